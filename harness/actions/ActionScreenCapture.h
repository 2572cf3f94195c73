#pragma once

#include "ActionNormal.h"
#include "Xml2Document.h"

#include <wx/image.h>

// Captures the whole screen of the machine under test as a JPEG picture
// document, so that the controller can keep it with the evidence of an error.
class ActionScreenCapture : public ActionNormal {
public:
    ActionScreenCapture(wxEvtHandler* handler, int eventId);

    void DoWork() override;
    // "status", "errormessage" on failure, and "image" when the capture worked.
    void GetResponse(MessageData& response) override;

    // The screen of the display the program runs on: through the desktop's
    // screenshot portal on a Wayland session, else (or when that fails) from
    // the X server; an invalid image when neither gives one.
    static wxImage GrabScreen();

private:
    // The X root window's pixels; invalid without a display or when refused.
    static wxImage GrabXScreen();

    Xml2Document m_document;
};
