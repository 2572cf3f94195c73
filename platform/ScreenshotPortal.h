#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include <string>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

// Takes a picture of the screen through the desktop portal's Screenshot call
// on the session bus: the one way a Wayland compositor lets a program see the
// whole screen. The call is made without asking the person at the screen; a
// desktop that asks anyway, or a portal that stays silent, ends in a failure
// after the time-out rather than holding the run.
class ScreenshotPortal {
public:
    // Long enough for a compositor to render and save a large screen, short
    // enough that an unattended run is not held by a portal waiting for a
    // person to answer its question.
    static constexpr int kDefaultTimeoutMs = 10000;

    explicit ScreenshotPortal(int timeoutMs = kDefaultTimeoutMs);
    ScreenshotPortal(const ScreenshotPortal&) = delete;
    ScreenshotPortal& operator=(const ScreenshotPortal&) = delete;

    // The screen; an invalid image when there is no portal or it did not
    // give one, and Problem() says why.
    wxImage Capture();
    const wxString& Problem() const { return m_problem; }

    // Whether the portal's file at path lies in a folder that is the portal's
    // own below the temporary folders (so that removing it loses nothing of
    // the user's).
    static bool IsPortalTemporaryFile(const std::string& path);

private:
    struct Answer {
        bool received = false;
        unsigned response = 0;
        std::string uri;
    };

    static GDBusConnection* ConnectSessionBus(wxString& problem);
    static std::string SessionBusAddress();
    static std::string RequestPath(GDBusConnection* bus, const std::string& token);
    static std::string NewToken();
    static void OnResponse(GDBusConnection*, const char*, const char*, const char*, const char*,
                           GVariant* parameters, void* answer);
    // Asks for the picture and waits for the answer; m_problem when none comes.
    void Request(GDBusConnection* bus);
    unsigned Subscribe(GDBusConnection* bus, const std::string& path);
    std::string CallScreenshot(GDBusConnection* bus, const std::string& token);
    void WaitForAnswer(int timeoutMs);
    wxImage ImageFromAnswer();

    int m_timeoutMs;
    Answer m_answer;
    wxString m_problem;
};
