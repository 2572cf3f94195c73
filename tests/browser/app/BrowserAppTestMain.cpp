#include "BrowserTestFixture.h"

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (at build time) needs no display.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // A failed assertion of the toolkit fails the test instead of waiting in a dialog.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& function, const wxString& condition,
                          const wxString& message) {
        ADD_FAILURE_AT(file.utf8_str(), line) << function << ": " << condition << " " << message;
    });
    wxApp::SetInstance(new RecordingBrowserApp);
    if (!wxEntryStart(argc, argv))
        return 1;
    // Tests inspect log records through their own targets; no boxes pop up.
    wxLog::DontCreateOnDemand();
    delete wxLog::SetActiveTarget(nullptr);
    int status = 0;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        status = RUN_ALL_TESTS();
    }
    wxEntryCleanup();
    return status;
}
