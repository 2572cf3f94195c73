#pragma once

#include <wx/string.h>

// What the end of a run tells the person who started it from a terminal:
// where the results file is and the commands that open its report, export
// the PDF and compare it with another machine's results. Paths are written so
// that they paste into a shell as they are; the programs by their names when
// the folder they are in is on PATH, else by their full paths.
class NextSteps {
public:
    // resultsFile: the run's results file; programFolder: where the runner,
    // the result browser and the tool are.
    static wxString Text(const wxString& resultsFile, const wxString& programFolder);

private:
    static bool IsOnPath(const wxString& folder);
};
