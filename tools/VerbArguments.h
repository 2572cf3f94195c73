#pragma once

#include <wx/string.h>

#include <map>
#include <set>
#include <vector>

// The arguments of one verb: a fixed number of positional values and
// "--name value" options from a known set.
class VerbArguments {
public:
    VerbArguments(std::set<wxString> optionNames, size_t positionalCount);

    // False with a one-line reason when the arguments do not fit.
    bool Parse(const std::vector<wxString>& arguments, wxString& error);

    const wxString& Positional(size_t index) const { return m_positional.at(index); }
    bool Has(const wxString& option) const { return m_options.count(option) != 0; }
    wxString Option(const wxString& option, const wxString& fallback = wxString()) const;

private:
    std::set<wxString> m_optionNames;
    size_t m_positionalCount;
    std::vector<wxString> m_positional;
    std::map<wxString, wxString> m_options;
};
