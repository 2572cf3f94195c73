#pragma once

#include <wx/event.h>

// Posted to the controller's owner after every change of state; carries the
// kind of the new current state.
class StateChangedEvent : public wxEvent {
public:
    explicit StateChangedEvent(int kind = 0);
    wxEvent* Clone() const override { return new StateChangedEvent(*this); }
    int GetKind() const { return m_kind; }

private:
    int m_kind;
};

// Posted to the controller's owner when a run is over (identifier 1).
class ControllerDoneEvent : public wxEvent {
public:
    explicit ControllerDoneEvent(int id = 1);
    wxEvent* Clone() const override { return new ControllerDoneEvent(*this); }
};

wxDECLARE_EVENT(EVT_STATE_CHANGED, StateChangedEvent);
wxDECLARE_EVENT(EVT_CONTROLLER_DONE, ControllerDoneEvent);
