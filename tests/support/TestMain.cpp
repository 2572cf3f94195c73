#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/log.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    // Tests inspect log records through their own targets; keep stderr quiet.
    wxLog::DontCreateOnDemand();
    delete wxLog::SetActiveTarget(nullptr);
    return RUN_ALL_TESTS();
}
