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

    // The screen of the display the program runs on; an invalid image when
    // there is no display or it cannot be read.
    static wxImage GrabScreen();

private:
    Xml2Document m_document;
};
