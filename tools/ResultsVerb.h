#pragma once

#include "ToolVerb.h"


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
};
