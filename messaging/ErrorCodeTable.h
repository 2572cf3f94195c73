#pragma once

#include <wx/string.h>

#include <map>

// The fixed table of error codes and their English texts, shared by harness
// and controller: 1000-1031 harness errors, 2000-2016 controller errors,
// 3000-3002 script errors. The same codes go into a response's "status" and
// into the results file.
class ErrorCodeTable {
public:
    ErrorCodeTable();

    // Empty for a code the table does not hold.
    wxString GetText(int code) const;
    bool HasCode(int code) const;

private:
    std::map<int, wxString> m_texts;
};
