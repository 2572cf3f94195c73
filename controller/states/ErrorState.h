#pragma once

#include "IState.h"

// Every failure of a run ends here. Gathers evidence in an error folder of
// the results folder (application log, screen capture, controller state) and
// either retries a failed script from the last checkpoint or ends the run
// with the error recorded.
class ErrorState : public IState {
public:
    explicit ErrorState(IController& controller);

    int Enter() override;
    int ProcessMessage() override;
    void OnAbort() override;

    bool MakeErrorDirectory();
    bool RequestScreenCapture();
    int DoRetry();

    // The folder of the current error (inside the results folder's "Errors").
    wxString GetErrorDirectory() const;
    // The outside program run before a retry decision, when the installation has it.
    static wxString GetProcessErrorProgram();

private:
    // Results file's error := the controller state's; the run ends.
    int EndRun();
    void RunProcessError();

    wxString m_errorFolderName;
};
