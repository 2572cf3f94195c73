/*
 * Defines the controller's two wx event types; a state-change event always has identifier 0.
 */
#include "ControllerEvents.h"

wxDEFINE_EVENT(EVT_STATE_CHANGED, StateChangedEvent);
wxDEFINE_EVENT(EVT_CONTROLLER_DONE, ControllerDoneEvent);

StateChangedEvent::StateChangedEvent(int kind)
    : wxEvent(0, EVT_STATE_CHANGED)
    , m_kind(kind)
{
}

ControllerDoneEvent::ControllerDoneEvent(int id)
    : wxEvent(id, EVT_CONTROLLER_DONE)
{
}
