/*
 * Answers --help and --version from the raw command line. Find scans the arguments, Answer writes
 * the usage or the version line to standard output as UTF-8, and AnswerIfAsked chains both for a
 * program's main.
 */
#include "InformationRequest.h"

#include "ProductIdentity.h"

#include <cstdio>
#include <cstring>

InformationRequest::Kind InformationRequest::Find(int argc, char** argv)
{
    // Starts at 1 to skip the program name and stops at the first null entry. The first match
    // wins: "--version -h" gives kVersion.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0
            || std::strcmp(argument, "/h") == 0)
            return Kind::kHelp;
        if (std::strcmp(argument, "--version") == 0)
            return Kind::kVersion;
    }
    return Kind::kNone;
}

wxString InformationRequest::VersionLine(const wxString& displayName)
{
    return wxString::Format("%s %s", displayName, GetProductVersion());
}

void InformationRequest::Answer(Kind kind, const wxString& displayName, const wxString& usage)
{
    wxString text = kind == Kind::kVersion ? VersionLine(displayName) : usage;
    if (!text.EndsWith("\n"))
        text += "\n";
    const wxScopedCharBuffer bytes = text.utf8_str();
    std::fwrite(bytes.data(), 1, bytes.length(), stdout);
    // Flushed so the text is out before the program ends.
    std::fflush(stdout);
}

bool InformationRequest::AnswerIfAsked(int argc, char** argv, const wxString& displayName,
                                       const std::function<wxString()>& usage)
{
    const Kind kind = Find(argc, argv);
    if (kind == Kind::kNone)
        return false;
    // usage() is called only for a help request, so building the usage text costs nothing
    // otherwise.
    Answer(kind, displayName, kind == Kind::kHelp ? usage() : wxString());
    return true;
}
