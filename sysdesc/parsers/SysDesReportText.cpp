/*
 * Turns report value texts into numbers and short strings. Each numeric reader passes its digits
 * to AccumulateDigits, which stops at the first non-digit and leaves the position there. Callers
 * tell a whole-text number from a leading one by where it stopped.
 */
#include "SysDesReportText.h"

#include <climits>

namespace SysDesReportText {

namespace {

bool IsDigit(wxUniChar c)
{
    // Only ASCII digits count; any other character ends a number.
    return c >= '0' && c <= '9';
}

// Digits from the position on, accumulated with saturation so that an absurd
// report value cannot overflow.
long AccumulateDigits(const wxString& text, size_t& position)
{
    long value = 0;
    for (; position < text.length() && IsDigit(text[position]); ++position) {
        const long digit = static_cast<long>(text[position].GetValue() - '0');
        // Checks before multiplying. Once value exceeds (LONG_MAX - digit) / 10, the result stays
        // LONG_MAX for every later digit, so a run of thirty nines gives LONG_MAX.
        value = value > (LONG_MAX - digit) / 10 ? LONG_MAX : value * 10 + digit;
    }
    return value;
}

} // namespace

bool ReadDecimal(const wxString& text, long& value)
{
    size_t position = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        ++position;
    const size_t firstDigit = position;
    const long magnitude = AccumulateDigits(text, position);
    // An empty text, a lone sign or trailing text fails: "-" stops at position 1 with no digit
    // read, and "12a" stops at 2 of 3.
    if (position == firstDigit || position != text.length())
        return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

long LeadingDecimal(const wxString& text)
{
    size_t position = 0;
    // "  -42 kB" gives -42; "abc" gives 0.
    while (position < text.length() && (text[position] == ' ' || text[position] == '\t'))
        ++position;
    bool negative = false;
    if (position < text.length() && (text[position] == '-' || text[position] == '+')) {
        negative = text[position] == '-';
        ++position;
    }
    const long magnitude = AccumulateDigits(text, position);
    return negative ? -magnitude : magnitude;
}

int NumberWord(const wxString& word)
{
    long number = 0;
    if (ReadDecimal(word, number))
        return static_cast<int>(number);
    // "tweleve" is how the report spells twelve; the correct spelling is not
    // one of its words.
    static const char* const kWords[] = {"zero", "one", "two", "three", "four", "five", "six",
                                         "seven", "eight", "nine", "ten", "eleven", "tweleve"};
    const wxString lower = word.Lower();
    // A word's index in the table is its value, so "Three" gives 3 once lowered.
    for (size_t i = 0; i < sizeof(kWords) / sizeof(kWords[0]); ++i) {
        if (lower == kWords[i])
            return static_cast<int>(i);
    }
    return -1;
}

int TimeSettingSeconds(const wxString& value, const wxString& prefix)
{
    wxString text = value;
    const int unit = text.Find(" Seconds");
    if (unit != wxNOT_FOUND)
        text.Truncate(static_cast<size_t>(unit));
    const int start = prefix.empty() ? wxNOT_FOUND : text.Find(prefix);
    if (start != wxNOT_FOUND)
        text.erase(static_cast<size_t>(start), prefix.length());
    return static_cast<int>(LeadingDecimal(text));
}

bool CapacityInMilliwattHours(const wxString& value, int& capacity)
{
    if (value.Lower().Find("mwh") == wxNOT_FOUND)
        return false;
    const size_t lastBlank = value.rfind(' ');
    // The number must open the text. "48000 mWh" reads "48000 " as 48000, while "Capacity 48000
    // mWh" gives 0. A text with no blank still returns true, with 0. The mWh test ignores case.
    capacity = lastBlank == wxString::npos ? 0 : static_cast<int>(LeadingDecimal(value.Left(lastBlank + 1)));
    return true;
}

wxString PercentageDigits(const wxString& value)
{
    size_t start = 0;
    for (size_t i = value.length(); i > 0; --i) {
        const wxUniChar c = value[i - 1];
        // Scans from the end: "Dim display: 50%" passes '%', '0', '5' and ' ', stops at ':', and
        // the digits after it give "50".
        const bool partOfNumber = c == ' ' || c == '%' || c == wxUniChar(0xC2) || c == wxUniChar(0xA0) || IsDigit(c);
        if (!partOfNumber) {
            start = i;
            break;
        }
    }
    while (start < value.length() && !IsDigit(value[start]))
        ++start;
    size_t end = start;
    while (end < value.length() && IsDigit(value[end]))
        ++end;
    return value.Mid(start, end - start);
}

wxString BetweenLastTwoBlanks(const wxString& value)
{
    const size_t last = value.rfind(' ');
    // With the last blank at 0 there can be no earlier blank, and last - 1 would wrap below zero.
    if (last == wxString::npos || last == 0)
        return wxString();
    const size_t earlier = value.rfind(' ', last - 1);
    if (earlier == wxString::npos)
        return wxString();
    return value.Mid(earlier, last - earlier);
}

wxString AddressOrDisabled(const wxString& address)
{
    // Only an exact match is replaced; a text with blanks around the address stays as it is.
    return address == "0.0.0.0" ? wxString("Disabled") : address;
}

} // namespace SysDesReportText
