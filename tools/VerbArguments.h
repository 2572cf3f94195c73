#pragma once

#include <wx/string.h>

#include <map>
#include <set>
#include <vector>

// The arguments of one verb: a fixed number of positional values,
// "--name value" options and "--name" flags, each from a known set.
class VerbArguments {
public:
    VerbArguments(std::set<wxString> optionNames, size_t positionalCount, std::set<wxString> flagNames = {});

    // False with a one-line reason when the arguments do not fit.
    bool Parse(const std::vector<wxString>& arguments, wxString& error);

    const wxString& Positional(size_t index) const { return m_positional.at(index); }
    // Whether the option or flag was given.
    bool Has(const wxString& name) const { return m_options.count(name) != 0; }
    wxString Option(const wxString& option, const wxString& fallback = wxString()) const;

private:
    std::set<wxString> m_optionNames;
    std::set<wxString> m_flagNames;
    size_t m_positionalCount;
    std::vector<wxString> m_positional;
    std::map<wxString, wxString> m_options;
};
