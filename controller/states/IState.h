#pragma once

#include "StateKinds.h"

#include <wx/string.h>

class IController;

// One state of the controller. Each operation returns the identifier of the
// state to go to, or StateId::Stay.
class IState {
public:
    IState(IController& controller, const wxString& name, int kind);
    virtual ~IState() = default;
    IState(const IState&) = delete;
    IState& operator=(const IState&) = delete;

    virtual wxString GetName() const { return m_name; }
    // Called right after the state became current.
    virtual int Enter() { return StateId::Stay; }
    // Called for a response from the harness, already stored as the
    // controller state's last response.
    virtual int ProcessMessage() { return StateId::Stay; }
    // Called when the state's timer fired.
    virtual int ProcessTimer() { return StateId::Stay; }
    virtual int GetKind() const { return m_kind; }
    // Sends the halt-and-reboot interrupt when reboot is set; false when it
    // is not or when sending failed.
    virtual bool SendReboot(bool reboot);
    // Copies the file name from the source folder into the target folder
    // (both may use %VAR% references), replacing a file already there.
    virtual bool SaveFile(const wxString& sourceFolder, const wxString& targetFolder, const wxString& name);
    // The user stopped the run.
    virtual void OnAbort() {}

protected:
    IController& m_controller;
    wxString m_name;
    int m_kind;
};
