/*
 * Checks that StartDetached starts a command in a new session, not as its leader, not as a child
 * of the test, with standard input on /dev/null. It also checks that a program that cannot start
 * returns false with the system's error text.
 */
#include "DetachedProgram.h"

#include "Eventually.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

TEST(DetachedProgram, RunsInASessionOfItsOwnThatTheStarterNeedNotWaitFor)
{
    TempDir folder;
    const std::string report = folder.File("report");
    // The shell's process id, parent, session and standard input, once written whole.
    const wxString script = "set -- $(cut -d' ' -f4,6 /proc/$$/stat); "
                            "echo $$ $1 $2 $(readlink /proc/$$/fd/0) > '" + report + ".part'; "
                            "mv '" + report + ".part' '" + report + "'";
    wxString error;
    // The report goes to a .part file and is renamed, so the wait below never reads a half-written
    // line.
    ASSERT_TRUE(StartDetached({"sh", "-c", script}, error)) << error;
    ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(report); }, 30));

    std::istringstream fields(folder.Read("report"));
    long pid = 0, parent = 0, session = 0;
    std::string input;
    // cut takes fields 4 and 6 of the shell's /proc stat, its parent and session, into $1 and $2.
    fields >> pid >> parent >> session >> input;
    EXPECT_NE(session, static_cast<long>(::getsid(0))) << "a session of its own";
    EXPECT_NE(session, pid) << "no session leader, so no terminal can become its own";
    EXPECT_NE(parent, static_cast<long>(::getpid())) << "the starter is not its parent";
    EXPECT_EQ(input, "/dev/null");
}

TEST(DetachedProgram, AProgramThatCannotStartIsReported)
{
    wxString error;
    EXPECT_FALSE(StartDetached({"/nonexistent/tarvik2014-browser"}, error));
    EXPECT_EQ(error, "No such file or directory");
    // An empty command line is refused too; only the result is checked here, not the error text.
    EXPECT_FALSE(StartDetached({}, error));
}
