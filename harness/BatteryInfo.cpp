/*
 * Reads the batteries from PowerSupply into a list of designed, full-charged and current
 * capacities, plus a mains flag. The charge and wear figures are then computed from that list, per
 * battery or over the sums of all of them. Battery numbers are 1-based. Any number outside 1 to
 * the count gives 0 instead of an error.
 */
#include "BatteryInfo.h"

#include "PowerSupply.h"

#include <wx/log.h>

#include <algorithm>

bool BatteryInfo::Refresh()
{
    PowerSupply supply;
    // The batteries found are kept even when listing reports failure. The return value only tells
    // the caller.
    const bool listed = supply.Refresh();
    // Numbered in the order of their names (BAT0, BAT1, ..., BAT10), so that
    // battery n is the same one from one reading to the next.
    std::vector<PowerSupply::Battery> found = supply.GetBatteries();
    // Names are ordered by length first, then by text. BAT2 (4 characters) comes before BAT10 (5
    // characters), where plain text order would put BAT10 first.
    std::sort(found.begin(), found.end(), [](const PowerSupply::Battery& a, const PowerSupply::Battery& b) {
        return a.name.length() != b.name.length() ? a.name.length() < b.name.length() : a.name < b.name;
    });
    // The old list is cleared, so a battery that disappeared no longer counts.
    m_batteries.clear();
    for (const PowerSupply::Battery& battery : found)
        m_batteries.push_back({battery.designed, battery.fullCharged, battery.current});
    m_enumerated = supply.IsEnumerated();
    // A mains supply that is online says it most plainly; without one, the
    // batteries' own charging state tells.
    m_onAcLine = supply.IsMainsOnline() || supply.IsBatteryOnAcLine();
    return listed;
}

void BatteryInfo::SetBatteries(const std::vector<Battery>& batteries, bool onAcLine)
{
    m_batteries = batteries;
    // Batteries supplied by the caller count as listed.
    m_enumerated = true;
    m_onAcLine = onAcLine;
}

BatteryInfo::Battery BatteryInfo::Totals() const
{
    Battery totals;
    for (const Battery& battery : m_batteries) {
        totals.designed += battery.designed;
        totals.fullCharged += battery.fullCharged;
        totals.current += battery.current;
    }
    return totals;
}

double BatteryInfo::GetChargeFraction(int n) const
{
    if (n < 1 || n > GetCount())
        return 0.0;
    const Battery& battery = m_batteries[n - 1];
    // For example, a current capacity of 30 over a full-charged capacity of 60 gives 0.5. A
    // battery with no full-charged capacity gives 0 rather than a division by zero.
    return battery.fullCharged > 0.0 ? battery.current / battery.fullCharged : 0.0;
}

double BatteryInfo::GetOverallChargeFraction() const
{
    const Battery totals = Totals();
    // The fraction of the sums weights each battery by its size. Batteries of 60 at 30 and 20 at
    // 20 give 50 / 80 = 0.625, not the 0.75 that averaging the two fractions would give.
    return totals.fullCharged > 0.0 ? totals.current / totals.fullCharged : 0.0;
}

double BatteryInfo::Wear(double designed, double fullCharged)
{
    if (designed <= 0.0)
        return 0.0;
    // With a designed capacity of 50 and a full-charged capacity of 40, the wear is 0.2. A
    // full-charged capacity of 55 would give -0.1, which is clamped to 0.
    const double wear = (designed - fullCharged) / designed;
    return wear < 0.0 ? 0.0 : wear;
}

double BatteryInfo::GetWear(int n) const
{
    if (n < 1 || n > GetCount())
        return 0.0;
    const Battery& battery = m_batteries[n - 1];
    wxLogVerbose("****** %.2f - %.2f / %.2f", battery.designed, battery.fullCharged, battery.designed);
    return Wear(battery.designed, battery.fullCharged);
}

double BatteryInfo::GetOverallWear() const
{
    const Battery totals = Totals();
    wxLogVerbose("Battery Wear: %.2f - %.2f / %.2f", totals.designed, totals.fullCharged, totals.designed);
    return Wear(totals.designed, totals.fullCharged);
}
