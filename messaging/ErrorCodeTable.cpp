/*
 * Builds a map from each code to its text out of a fixed UTF-8 array when a table is constructed,
 * then answers lookups against that map. Each table object builds its own map. A caller that
 * constructs a temporary table for one lookup, as ActionVerifySettings does, rebuilds the whole
 * map each time.
 */
#include "ErrorCodeTable.h"

namespace {

// One array entry: a numeric code and its text as UTF-8 bytes.
struct CodeText {
    int code;
    const char* text;  // UTF-8
};

// 1025, 1028-1030 and 2014 have no text of their own: the actions that use
// 1028 and 1029 make theirs.
const CodeText kCodeTexts[] = {
    {1000, "Unknown Harness Error"},
    {1001, "Unable to launch script"},
    {1002, "Failed to load scenario file"},
    {1003, "Failed to load logger library"},
    {1004, "Unused"},
    {1005, "Failed to generate score"},
    {1006, "Unknown or missing script"},
    {1007, "Failed to call process idle tasks"},
    {1008, "Error during process idle tasks"},
    {1009, "Error in running system configuration"},
    {1010, "Error during integrity check"},
    {1011, "Error during integrity check"},
    {1012, "Error during integrity check"},
    {1013, "Failed to save Harness state file"},
    {1014, "Failed to remove Harness state file"},
    {1015, "Screen resolution mismatch"},
    {1016, "Error while obtaining the battery status"},
    {1017, "Error - detected AC power during battery run"},
    {1018, "Error - system went to sleep during battery run"},
    {1019, "Error - Unable to set thread execution state"},
    {1020, "Error during process idle tasks"},
    {1021, "Wireless network adapter not found"},
    {1022, "Wireless network not connected"},
    {1023, "Wireless network adapter has bad gateway"},
    {1024, "无线网络适配器的网关无效"},
    {1026, "Wireless network cannot ping gateway (%s)"},
    {1027, "unable to locate volume"},
    {1031, "Error in obtaining screen resolution"},
    {2000, "Unknown Controller Error"},
    {2001, "Failed to read sceanrio file"},
    {2002, "Invalid message id"},
    {2003, "Lost connection to the harness"},
    {2004, "Invalid response message"},
    {2005, "Unexpected response message"},
    {2006, "Failed to send message data"},
    {2007, "Failed to save Controller state file"},
    {2008, "Failed to save results file"},
    {2009, "Failed to create project folder"},
    {2010, "Unable to reconnect to Harness"},
    {2011, "Invalid transition on the current state"},
    {2012, "The benchmark run was cancelled by the user"},
    {2013, "Attempting to run in battery mode without a battery"},
    {2015, "Did not complete required iterations."},
    {2016, "Error - detected AC power during battery run"},
    {3000, "Unknown script error"},
    {3001, "Scenario exceeded timeout"},
    {3002, "Script exited unexpectedly"},
};

}  // namespace

ErrorCodeTable::ErrorCodeTable()
{
    // emplace keeps the first entry for a code, so a code repeated in the array would keep its
    // earlier text. Converting from UTF-8 here keeps non-ASCII texts such as 1024's intact.
    for (const CodeText& entry : kCodeTexts)
        m_texts.emplace(entry.code, wxString::FromUTF8(entry.text));
}

wxString ErrorCodeTable::GetText(int code) const
{
    const auto found = m_texts.find(code);
    // An unknown code such as 1025 gives an empty string rather than an error, and HasCode is the
    // way to tell the two apart. A text is returned as stored, so 1026's "%s" is left for the
    // caller to fill.
    return found == m_texts.end() ? wxString() : found->second;
}

bool ErrorCodeTable::HasCode(int code) const
{
    // The count is only ever 0 or 1, because map keys are unique.
    return m_texts.count(code) != 0;
}
