/*
 * Parses one verb's argument list against the option names, flag names and positional count fixed
 * at construction. Parse must run before Positional, Has or Option are used, and each call
 * replaces what the previous call stored.
 */
#include "VerbArguments.h"

VerbArguments::VerbArguments(std::set<wxString> optionNames, size_t positionalCount, std::set<wxString> flagNames)
    : m_optionNames(std::move(optionNames))
    , m_flagNames(std::move(flagNames))
    , m_positionalCount(positionalCount)
{
}

bool VerbArguments::Parse(const std::vector<wxString>& arguments, wxString& error)
{
    // Cleared so that a second Parse keeps nothing from the first one.
    m_positional.clear();
    m_options.clear();
    for (size_t i = 0; i < arguments.size(); ++i) {
        const wxString& argument = arguments[i];
        // Anything not starting with "--" is positional, and so is a lone "--", which is kept as a
        // value rather than treated as a separator.
        if (!argument.StartsWith("--") || argument == "--") {
            m_positional.push_back(argument);
            continue;
        }
        const wxString name = argument.Mid(2);
        // Flags are checked before options, so a name in both sets is taken as a flag; a flag
        // stores an empty value so that Has reports it.
        if (m_flagNames.count(name) != 0) {
            m_options[name] = wxString();
            continue;
        }
        if (m_optionNames.count(name) == 0) {
            error = wxString::Format("unknown option %s", argument);
            return false;
        }
        if (i + 1 >= arguments.size()) {
            error = wxString::Format("option %s needs a value", argument);
            return false;
        }
        // The next argument is taken as the value even when it starts with "--"; when an option is
        // repeated, the last value wins.
        m_options[name] = arguments[++i];
    }
    // For example, with a count of 2 and three positionals given, this reports "expected 2
    // arguments, got 3".
    if (m_positional.size() != m_positionalCount) {
        error = wxString::Format("expected %zu argument%s, got %zu", m_positionalCount,
                                 m_positionalCount == 1 ? "" : "s", m_positional.size());
        return false;
    }
    return true;
}

wxString VerbArguments::Option(const wxString& option, const wxString& fallback) const
{
    const auto found = m_options.find(option);
    return found == m_options.end() ? fallback : found->second;
}
