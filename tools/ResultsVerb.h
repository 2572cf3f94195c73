#pragma once

#include "ToolVerb.h"

#include <wx/string.h>

#include <utility>
#include <vector>

class ResultsFile;

// Shows a results file as a table, or exports its header, scores and ratings
// as JSON or CSV for other tools. Files whose signature does not hold are
// refused unless --no-verify is given; the output then says so. "pdf" writes
// the file's report as the result browser prints it (signature required; on
// a virtual display where there is none);
// "compare" puts several files side by side.
class ResultsVerb : public ToolVerb {
public:
    wxString Name() const override;
    wxString Synopsis() const override;
    wxString Summary() const override;
    int Run(const std::vector<wxString>& arguments) override;

private:
    int RunPdf(const std::vector<wxString>& arguments) const;
    int DrawOnAVirtualDisplay(const std::vector<wxString>& arguments) const;
    int RunCompare(const std::vector<wxString>& arguments) const;
    bool CollectFiles(const wxString& argument, std::vector<wxString>& files) const;
    int Load(const wxString& fileName, bool noVerify, ResultsFile& results, bool& verified) const;
    // Load without printing: why the file cannot be used goes into reason.
    int Examine(const wxString& fileName, bool noVerify, ResultsFile& results, bool& verified, wxString& reason) const;
    // The files compare leaves out (each with its reason), under the table
    // in the formats people read; the machine formats stay as they are.
    static wxString LeftOutNote(const std::vector<std::pair<wxString, wxString>>& leftOut, const wxString& format);
};
