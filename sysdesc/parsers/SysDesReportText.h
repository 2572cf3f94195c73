#pragma once

#include <wx/string.h>

// Text rules for the values of the system-information report. The report
// writes numbers with units and in words; these turn its texts into the
// numbers the summary items need.
namespace SysDesReportText {

// The whole text as a decimal integer (an optional sign, then digits only).
bool ReadDecimal(const wxString& text, long& value);

// The number at the start of the text (leading blanks skipped), as the C
// library's atoi reads it: 0 when there is none.
long LeadingDecimal(const wxString& text);

// A count written as digits or as an English number word ("zero" .. "eleven"
// and the report's spelling "tweleve"); -1 for anything else.
int NumberWord(const wxString& word);

// A power setting such as "Turn off display after 600 Seconds": the part
// from " Seconds" on and the first occurrence of the prefix are removed, the
// rest is read as a number.
int TimeSettingSeconds(const wxString& value, const wxString& prefix);

// A battery capacity such as "48000 mWh": the number in front of the last
// blank; false when the text does not speak of mWh.
bool CapacityInMilliwattHours(const wxString& value, int& capacity);

// The percentage in a power setting: the first run of digits after the last
// character that belongs neither to the number nor to its "%" and blanks
// (blank, "%", the no-break space and the lead byte U+00C2 that it shows as
// when its UTF-8 form is widened). Empty when there is no such run.
wxString PercentageDigits(const wxString& value);

// The part of the text between its last two blanks, the earlier blank
// included ("After 15 Minutes" gives " 15"); empty with fewer than two blanks.
wxString BetweenLastTwoBlanks(const wxString& value);

// An adapter address: the unassigned address "0.0.0.0" reads as "Disabled".
wxString AddressOrDisabled(const wxString& address);

} // namespace SysDesReportText
