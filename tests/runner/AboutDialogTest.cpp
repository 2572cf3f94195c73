/*
 * Checks the about dialog in each interface language, with and without its picture files. The
 * dialog keeps a fixed size whatever size is passed, and its version and rights lines follow
 * LC_ALL. BENCHMARK_DIR points either at the installation folder or at a path that cannot exist,
 * which decides whether the picture panel gets a picture.
 */
#include "AboutDialog.h"
#include "wxImagePanel.h"

#include "ScopedEnv.h"
#include "TestPaths.h"
#include "WindowTestHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AboutDialogTest, FixedSizeAndLinesInTheUserInterfaceLanguage)
{
    REQUIRE_WINDOW_DISPLAY();
    struct Case {
        const char* locale;
        const char* versionLine;
        const char* rightsEnd;
    };
    const Case cases[] = {
        {"C", "Tarvik 2014 Version 1.5.1.47 ", "All rights reserved."},
        {"de_DE.UTF-8", "Tarvik 2014 Version 1.5.1.47 ", "Alle Rechte vorbehalten."},
        {"zh_CN.UTF-8", "Tarvik 2014 版本 1.5.1.47 ", "保留所有权利。"},
    };
    for (const bool withPictures : {true, false}) {
        ScopedEnv dir("BENCHMARK_DIR", withPictures ? SourceDir() + "/installation" : std::string("/nonexistent"));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.locale << (withPictures ? "" : ", no pictures"));
            ScopedEnv language("LC_ALL", std::string(c.locale));
            auto* dialog = new AboutDialog(nullptr, "Tarvik 2014", wxSize(682, 565), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
            // The requested 682 by 565 is ignored in favour of 550 by 560.
            EXPECT_EQ(dialog->GetSize(), wxSize(550, 560));
            // The expected version line ends in a blank.
            EXPECT_EQ(dialog->GetVersionLine(), wxString::FromUTF8(c.versionLine));
            EXPECT_TRUE(dialog->GetRightsLine().EndsWith(wxString::FromUTF8(c.rightsEnd)));
            // A missing members picture leaves the panel empty; the lines stay.
            EXPECT_EQ(dialog->GetPicturePanel()->HasPicture(), withPictures);
            // Destroyed at once, so no dialog outlives its loop pass and the ScopedEnv values it
            // was built under.
            DestroyNow(dialog);
        }
    }
}

} // namespace
