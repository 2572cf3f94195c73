#pragma once

#include "ToolVerb.h"


class ResultsFile;

// Shows a results file as a table, or exports its header, scores and ratings
// as JSON or CSV for other tools. Files whose signature does not hold are
// refused unless --no-verify is given; the output then says so.
class ResultsVerb : public ToolVerb {
public:
    wxString Name() const override;
    wxString Synopsis() const override;
    wxString Summary() const override;
    int Run(const std::vector<wxString>& arguments) override;

private:
    int Load(const wxString& fileName, bool noVerify, ResultsFile& results, bool& verified) const;
};
