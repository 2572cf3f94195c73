/*
 * Turns calendar fields given in UTC into a timespec and sets the realtime clock from it; the
 * range checks run before timegm, so values that timegm would quietly normalise are refused
 * instead.
 */
#include "SystemClock.h"

#include <wx/log.h>

#include <cerrno>
#include <cstring>

namespace {

bool IsLeapYear(int year)
{
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must already lie in 1..12 because the index is month - 1; February of 2024 gives 29.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

bool SystemTimeToTimespec(const SystemTimeFields& fields, timespec& time)
{
    // The fields are unsigned, so the time of day needs only upper bounds; the day goes through
    // DaysInMonth, so 31 April is refused instead of becoming 1 May.
    if (fields.year < 1970 || fields.month < 1 || fields.month > 12 || fields.day < 1 ||
        fields.day > DaysInMonth(fields.year, fields.month) || fields.hour > 23 || fields.minute > 59 ||
        fields.second > 59 || fields.milliseconds > 999)
        return false;
    tm calendar {};
    calendar.tm_year = fields.year - 1900;
    calendar.tm_mon = fields.month - 1;
    calendar.tm_mday = fields.day;
    calendar.tm_hour = fields.hour;
    calendar.tm_min = fields.minute;
    calendar.tm_sec = fields.second;
    const time_t seconds = timegm(&calendar);
    if (seconds == static_cast<time_t>(-1))
        return false;
    time.tv_sec = seconds;
    // 999 ms becomes 999000000 ns, below the one-second limit on tv_nsec.
    time.tv_nsec = static_cast<long>(fields.milliseconds) * 1000000L;
    return true;
}

bool SetSystemClockUtc(const SystemTimeFields& fields)
{
    timespec time {};
    if (!SystemTimeToTimespec(fields, time)) {
        wxLogError("%s: %04u-%02u-%02u %02u:%02u:%02u.%03u is not a valid time", "SetSystemClockUtc",
                   unsigned(fields.year), unsigned(fields.month), unsigned(fields.day), unsigned(fields.hour),
                   unsigned(fields.minute), unsigned(fields.second), unsigned(fields.milliseconds));
        return false;
    }
    if (clock_settime(CLOCK_REALTIME, &time) != 0) {
        wxLogError("%s: cannot set the clock: %s", "SetSystemClockUtc", strerror(errno));
        return false;
    }
    return true;
}
