/*
 * Compares the screen's current physical size with the original width and height carried by the
 * request. SetRequest stores the request fields; DoWork then reads the outputs, logs them and sets
 * status 0, 1015 or 1031.
 */
#include "ActionVerifySettings.h"

#include "ErrorCodeTable.h"
#include "ScreenMetrics.h"

#include <wx/log.h>
#include <wx/utils.h>

ActionVerifySettings::ActionVerifySettings(wxEvtHandler* handler, int eventId)
    : ActionNormal(handler, eventId, MessageIds::kVerifySettings)
{
}

void ActionVerifySettings::SetRequest(const MessageData& request)
{
    // A key that is absent leaves its member at its default of 0 or false.
    request.GetLong("originalwidth", m_originalWidth);
    request.GetLong("originalheight", m_originalHeight);
    request.GetBool("nosysinfo", m_noSysInfo);
}

void ActionVerifySettings::DoWork()
{
    const char* method = "ActionVerifySettings::DoWork";
    // With "nosysinfo" set, the check is skipped entirely and the action succeeds.
    if (m_noSysInfo) {
        wxLogMessage("Skipping Verify...");
        SetStatus(0);
        return;
    }
    int width = 0;
    int height = 0;
    // The lambda fills width and height and logs every output, so the first read and each retry go
    // through the same steps.
    const auto readScreen = [&] {
        const std::vector<DisplayOutput> outputs = ScreenMetrics::Outputs();
        PhysicalScreenSize(outputs, width, height);
        wxLogMessage("%s: width: %d\theight: %d\toriginal width: %ld\tm_original height: %ld", method, width, height,
                     m_originalWidth, m_originalHeight);
        // Physical pixels; the scale tells how the desktop shows them.
        for (const DisplayOutput& output : outputs)
            wxLogMessage("%s: output %s", method, wxString::FromUTF8(output.Describe()));
    };
    readScreen();
    // A zero width counts as an unread screen. With kRetries at 10 and the default 2000 ms wait,
    // the screen is read at most 11 times over about 20 s before 1031 is set.
    for (int wait = 1; width == 0; ++wait) {
        if (wait > kRetries) {
            SetError(1031, ErrorCodeTable().GetText(1031));
            return;
        }
        wxMilliSleep(m_retryWaitMs);
        readScreen();
    }
    // Both dimensions must match exactly; the int readings are compared with the stored long
    // values.
    if (width == m_originalWidth && height == m_originalHeight)
        SetStatus(0);
    else
        SetError(1015, ErrorCodeTable().GetText(1015));
}
