/*
 * Drives the tool's sign, verify, expand, sha1 and speedprobe verbs, and its argument handling,
 * through RunTool from the included helpers. Signatures are also checked inside the test, by
 * parsing the signed file with Xml2Document and calling CheckSig with the signing key text. The
 * exit codes the tests expect are 0 for success, 1 when a check fails, and 2 for bad input, which
 * also writes exactly one line to stderr. The last test points BENCHMARK_KEY_SOURCE_FILE at a key
 * file, so signing and verifying follow that setting.
 */
#include "CryptoHelpers.h"
#include "KeyText.h"
#include "Xml2Document.h"

#include "CommandRun.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

namespace {

} // namespace

TEST(ToolVerbs, SignThenVerifyWithDefaultAndGivenPassPhrases)
{
    TempDir dir;
    dir.Write("a.xml", "<results><data><v>1</v></data><other/></results>");
    const std::string file = dir.File("a.xml");

    // Without options the whole document is signed with an empty pass phrase, which is what the
    // in-process CheckSig call passes.
    CommandOutcome signedDefault = RunTool("sign " + file);
    ASSERT_EQ(signedDefault.exitCode, 0) << signedDefault.err;
    Xml2Document document;
    ASSERT_TRUE(document.ParseFile(file, false));
    EXPECT_TRUE(document.CheckSig(GetKeyText(kSigningKeyText), ""));
    EXPECT_EQ(RunTool("verify " + file).exitCode, 0);

    // A signature on /results/data verifies only when verify is given the same node and pass
    // phrase; another phrase exits 1 with a single stderr line saying the signature does not hold.
    ASSERT_EQ(RunTool("sign " + file + " --node /results/data --passphrase 'secret words'").exitCode, 0);
    EXPECT_EQ(RunTool("verify " + file + " --node /results/data --passphrase 'secret words'").exitCode, 0);
    const CommandOutcome wrong = RunTool("verify " + file + " --node /results/data --passphrase 'other words!'");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(CountLines(wrong.err), 1);
    EXPECT_NE(wrong.err.find("does not hold"), std::string::npos) << wrong.err;
}

TEST(ToolVerbs, VerifyFailsAfterAnEdit)
{
    TempDir dir;
    dir.Write("a.xml", "<config><name>value</name></config>");
    ASSERT_EQ(RunTool("sign " + dir.File("a.xml")).exitCode, 0);
    std::string content = dir.Read("a.xml");
    // Five characters are replaced, one letter changes case, and that is enough to make verify
    // exit 1.
    content.replace(content.find("value"), 5, "valuE");
    dir.Write("a.xml", content);
    EXPECT_EQ(RunTool("verify " + dir.File("a.xml")).exitCode, 1);
}

TEST(ToolVerbs, BadInputGivesOneLineAndExitCode2AndLeavesFilesAlone)
{
    TempDir dir;
    dir.Write("text.txt", "not < xml");
    dir.Write("a.xml", "<config/>");
    // The cases cover missing files, a non-XML file, node paths that match nothing, an unknown
    // option, an option without its value, verbs without their file, an unknown verb and no
    // arguments at all.
    const std::string cases[] = {
        "sign " + dir.File("missing.xml"),
        "verify " + dir.File("missing.xml"),
        "sign " + dir.File("text.txt"),
        "sign " + dir.File("a.xml") + " --node /config/none",
        "verify " + dir.File("a.xml") + " --node /other",
        "sign " + dir.File("a.xml") + " --bogus x",
        "sign " + dir.File("a.xml") + " --node",
        "sign",
        "sha1 " + dir.File("missing.xml"),
        "speedprobe --pieces 0",
        "speedprobe --pieces 2x",
        "expand",
        "frobnicate",
        "",
    };
    for (const std::string& arguments : cases) {
        const CommandOutcome outcome = RunTool(arguments);
        EXPECT_EQ(outcome.exitCode, 2) << arguments;
        EXPECT_EQ(CountLines(outcome.err), 1) << arguments << ": " << outcome.err;
    }
    // Failed runs must leave both files byte for byte as written, and the folder must still hold
    // exactly those two entries.
    EXPECT_EQ(dir.Read("text.txt"), "not < xml");
    EXPECT_EQ(dir.Read("a.xml"), "<config/>");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(ToolVerbs, ExpandSha1AndHelp)
{
    TempDir dir;
    dir.Write("abc.txt", "abc");
    ScopedEnv root("BENCHMARK_DIR", "/opt/tarvik");
    EXPECT_EQ(RunTool("expand '%BENCHMARK_DIR%/Config/'").out, "/opt/tarvik/Config/\n");
    // The file holds exactly the three bytes abc with no newline, so the output is their SHA-1 in
    // lowercase hex followed by one newline.
    EXPECT_EQ(RunTool("sha1 " + dir.File("abc.txt")).out, "a9993e364706816aba3e25717850c26c9cd0d89d\n");
    const CommandOutcome help = RunTool("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* verb : {"expand TEXT", "sign FILE", "verify FILE", "sha1 FILE"})
        EXPECT_NE(help.out.find(verb), std::string::npos) << verb;
}

TEST(ToolVerbs, SpeedProbePrintsTheMillisecondsOfItsWork)
{
    // Exit 0 also says the work gave its fixed checksum.
    for (const char* arguments : {"speedprobe --pieces 2", "speedprobe --memory --pieces 1"}) {
        // The output must be a single line of decimal digits with a positive value, once for the
        // plain run and once with --memory.
        const CommandOutcome probe = RunTool(arguments);
        ASSERT_EQ(probe.exitCode, 0) << arguments << ": " << probe.err;
        ASSERT_EQ(CountLines(probe.out), 1) << probe.out;
        EXPECT_GT(std::stol(probe.out), 0) << probe.out;
        EXPECT_EQ(probe.out.find_first_not_of("0123456789\n"), std::string::npos) << probe.out;
    }
}

TEST(ToolVerbs, UsesTheKeySourceSettingLikeEveryProgram)
{
    TempDir dir;
    std::string source;
    // The key file holds kKeySourceLength characters cycling through the digits 0 to 9, so its
    // first ten are 0123456789.
    for (size_t i = 0; i < kKeySourceLength; ++i)
        source.push_back(static_cast<char>('0' + i % 10));
    dir.Write("key.txt", source);
    dir.Write("a.xml", "<config/>");
    ScopedEnv key("BENCHMARK_KEY_SOURCE_FILE", dir.File("key.txt"));
    ASSERT_EQ(RunTool("sign " + dir.File("a.xml")).exitCode, 0);
    Xml2Document document;
    ASSERT_TRUE(document.ParseFile(dir.File("a.xml"), false));
    EXPECT_TRUE(document.CheckSig(GetKeyText(kSigningKeyText), ""));
    {
        // nullopt unsets the variable until the closing brace; the tool then falls back to its
        // built-in key and rejects the signature with exit 1.
        ScopedEnv builtIn("BENCHMARK_KEY_SOURCE_FILE", std::nullopt);
        EXPECT_EQ(RunTool("verify " + dir.File("a.xml")).exitCode, 1);
    }
    // A key file of the wrong length is bad input, so verify exits 2 instead of 1.
    dir.Write("key.txt", "too short");
    EXPECT_EQ(RunTool("verify " + dir.File("a.xml")).exitCode, 2);
}
