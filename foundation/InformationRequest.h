#pragma once

#include <wx/string.h>

#include <functional>

// --help and --version are answered before a program starts its toolkit, on
// standard output, so that they work where there is no display (over SSH, in
// scripts, on a server) and end the program with status 0.
class InformationRequest {
public:
    enum class Kind { kNone, kHelp, kVersion };

    // What the arguments (argv[0] is the program) ask for: kHelp for "--help",
    // "-h" or "/h", kVersion for "--version", the first one found.
    static Kind Find(int argc, char** argv);
    // The program's name and the product version, as --version prints it.
    static wxString VersionLine(const wxString& displayName);
    // Prints the usage (kHelp) or the version line (kVersion) on standard output.
    static void Answer(Kind kind, const wxString& displayName, const wxString& usage);
    // What a program's main does first: answers a request found in the
    // arguments and says whether it did (the program then ends with 0).
    static bool AnswerIfAsked(int argc, char** argv, const wxString& displayName,
                              const std::function<wxString()>& usage);
};
