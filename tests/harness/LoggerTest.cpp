// Logger over the real logger library, fed by real tarvik2014-log processes as
// the workload scripts feed it during a run.

#include "Logger.h"

#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <vector>

// posix_spawn in Log is given this process's environment, so each spawned logging program sees the
// same BENCHMARK_LOGGER_KEY as the logger under test.
extern char** environ;

namespace {

using Fields = std::vector<std::string>;

// The path is the library built with the tests, not the installed one that
// Logger::DefaultLibraryPath names.
wxString LibraryPath()
{
    return BuildDir() + "/outside/logserver/liblogserver.so";
}

// Runs tarvik2014-log with the fields, as a script does; its exit code.
int Log(const Fields& fields)
{
    const std::string program = BuildDir() + "/outside/logserver/tarvik2014-log";
    // The const_cast only fits the char* array that posix_spawn takes. The strings stay owned by
    // program and fields, which outlive the child because Log waits for it.
    std::vector<char*> argv {const_cast<char*>(program.c_str())};
    for (const std::string& field : fields)
        argv.push_back(const_cast<char*>(field.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the program is given by its full path. A failed spawn,
    // a wait that reports no exit, or a child killed by a signal all give -1, which a real exit
    // status (0 to 255) never gives.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs one program per record, in order, so the library receives the records in the order listed.
// An ASSERT here leaves only this helper: it stops at the first run that exits non-zero and marks
// the test failed.
void LogAll(const std::vector<Fields>& records)
{
    for (const Fields& fields : records)
        ASSERT_EQ(Log(fields), 0) << "tarvik2014-log " << fields.front();
}

// Copies the wxArrayString into a vector so that EXPECT_EQ can compare it with a braced list and
// print both sides.
std::vector<wxString> AsVector(const wxArrayString& records)
{
    return std::vector<wxString>(records.begin(), records.end());
}

class LoggerTest : public testing::Test {
protected:
    // Every test, including each score case through LoggerScoreTest, runs with
    // BENCHMARK_LOGGER_KEY held at std::nullopt. A key set outside the test therefore cannot
    // change the key that the logger and the programs use.
    ScopedEnv m_builtInKey {"BENCHMARK_LOGGER_KEY", std::nullopt};
};

TEST_F(LoggerTest, ReadsTheRecordsInTheOrderTheScriptsWroteThem)
{
    const Logger logger(LibraryPath());
    ASSERT_TRUE(logger.IsLoaded());
    LogAll({{"MEASURE", "excel", "recalc", "12", "3400"},
            {"ERROR", "word", "open", "0x80004005", "document missing"},
            {"MEASUREMENT", "not", "a", "measure", "record"},
            {"MEASURE", "excel", "save", "13", "800"},
            {"INFO", "caf\xe9"}});

    // An empty filter returns every record in logging order, with its fields joined by commas. The
    // last record checks that a field with a byte beyond ASCII comes back as the UTF-8 text given
    // here.
    EXPECT_EQ(AsVector(logger.GetLogArray("")),
              (std::vector<wxString> {"MEASURE,excel,recalc,12,3400", "ERROR,word,open,0x80004005,document missing",
                                      "MEASUREMENT,not,a,measure,record", "MEASURE,excel,save,13,800",
                                      wxString::FromUTF8("INFO,caf\xc3\xa9")}));
    // The filter matches the first field as a whole: MEASUREMENT is left out even though it begins
    // with MEASURE.
    EXPECT_EQ(AsVector(logger.GetLogArray("MEASURE")),
              (std::vector<wxString> {"MEASURE,excel,recalc,12,3400", "MEASURE,excel,save,13,800"}));
    EXPECT_EQ(AsVector(logger.GetLogArray("ERROR")),
              std::vector<wxString> {"ERROR,word,open,0x80004005,document missing"});
    // A record type that no record has yields an empty array, not a failure.
    EXPECT_TRUE(logger.GetLogArray("WARNING").empty());
}

TEST_F(LoggerTest, EachLoggerStartsWithoutTheRecordsOfAnEarlierOne)
{
    {
        // The logger earlier is destroyed at the end of this block, before later loads the library
        // again. The empty result below shows that the records do not carry over to a new logger.
        const Logger earlier(LibraryPath());
        ASSERT_TRUE(earlier.IsLoaded());
        LogAll({{"MEASURE", "a", "b", "1", "100"}});
        ASSERT_EQ(earlier.GetLogArray("").size(), 1u);
    }
    const Logger later(LibraryPath());
    ASSERT_TRUE(later.IsLoaded());
    EXPECT_TRUE(later.GetLogArray("").empty());
}

TEST_F(LoggerTest, TheKeySettingIsUsedOnBothSides)
{
    // The same 32-character key reaches the library through the logger and reaches the spawned
    // programs through environ, and loading succeeds.
    const ScopedEnv key("BENCHMARK_LOGGER_KEY", "abcdefghijklmnopqrstuvwxyz012345");
    const Logger logger(LibraryPath());
    EXPECT_TRUE(logger.IsLoaded());
}

TEST_F(LoggerTest, ALibraryThatRefusesTheKeyIsNotUsable)
{
    // The library takes its key when it is loaded; a second logger that
    // builds another key shares the loaded library and is refused.
    const Logger first(LibraryPath());
    ASSERT_TRUE(first.IsLoaded());
    LogAll({{"MEASURE", "a", "b", "1", "100"}});

    // The variable is set only after first has loaded, so refused builds a different key from the
    // one the already loaded library took.
    const ScopedEnv otherKey("BENCHMARK_LOGGER_KEY", "abcdefghijklmnopqrstuvwxyz012345");
    const Logger refused(LibraryPath());
    // The capture starts after construction, so the refusal it must hold is reported by the
    // IsLoaded call itself.
    const LogCapture log;
    EXPECT_FALSE(refused.IsLoaded());
    EXPECT_TRUE(log.Has(wxLOG_Info, "Logger::IsLoaded: invalid Logger library key"));
    EXPECT_TRUE(refused.GetLogArray("").empty());
    // A refused logger gives -1 from GenerateScore rather than a score.
    EXPECT_EQ(refused.GenerateScore(50000, 1, false), -1.0);
}

TEST_F(LoggerTest, AKeySettingThatIsNoKeyIsReported)
{
    const ScopedEnv key("BENCHMARK_LOGGER_KEY", "not a key");
    // Here the capture starts before construction, because the malformed key is reported as an
    // error while the logger is being built.
    const LogCapture log;
    const Logger logger(LibraryPath());
    EXPECT_TRUE(log.Has(wxLOG_Error, "BENCHMARK_LOGGER_KEY must be 32 lower-case letters and digits"));
    EXPECT_FALSE(logger.IsLoaded());
}

TEST_F(LoggerTest, AMissingOrForeignLibraryIsReportedAndGivesNothing)
{
    struct Case {
        const char* name;
        wxString path;
        const char* said;
    };
    // libm.so.6 loads as a shared library but has no GetCount, so this case fails at the symbol
    // lookup, not at the load.
    const Case cases[] = {
        {"missing", "/nonexistent/liblogserver.so", "Logger::IsLoaded: failed to load Logger library"},
        {"no GetCount", "libm.so.6", "Logger::IsLoaded: could not find GetCount symbol in Logger library"},
    };
    for (const Case& c : cases) {
        const LogCapture log;
        const Logger logger(c.path);
        EXPECT_FALSE(logger.IsLoaded()) << c.name;
        EXPECT_TRUE(log.Has(wxLOG_Info, c.said)) << c.name << ": " << log.All();
        EXPECT_TRUE(logger.GetLogArray("").empty()) << c.name;
        // Loading failures are verbose only: the caller reports them.
        EXPECT_FALSE(log.Has(wxLOG_Error, "")) << c.name << ": " << log.All();
    }
}

TEST_F(LoggerTest, ByDefaultTheLibraryIsTakenFromTheInstallationsBinFolder)
{
    const ScopedEnv installation("BENCHMARK_DIR", "/opt/tarvik");
    // The default path is BENCHMARK_DIR with /bin/liblogserver.so appended.
    EXPECT_EQ(Logger::DefaultLibraryPath(), "/opt/tarvik/bin/liblogserver.so");
}

struct ScoreCase {
    const char* name;
    std::vector<Fields> records;
    int calibration;
    int opcount;
    bool debug;
    double score;
    // A log record the case must leave, at that level (wxLOG_Info: verbose).
    wxLogLevel level;
    const char* said;
};

// Builds count MEASURE records with OPIDs 1 to count, all with the same run time, for the cases
// that check the number of measurements.
std::vector<Fields> DistinctOperations(int count, const std::string& runTime)
{
    std::vector<Fields> records;
    for (int opid = 1; opid <= count; ++opid)
        records.push_back({"MEASURE", "s", "op", std::to_string(opid), runTime});
    return records;
}

// Worked examples. Run times 10000 + 15000 = 25000 against calibration 50000 give 50000 / 25000 ×
// 1000 = 2000. Runs of 10000 + 20000 give 1666.666…, rounded to 1666.667. Eleven runs of 1000
// against 55000 give 5000 in debug, where a wrong count is only a warning. Two runs of 2000000000
// sum past an int yet give 500. With opcount 0, two measurements still score.
const ScoreCase kScoreCases[] = {
    {"twice as fast as calibration", {{"MEASURE", "s", "a", "1", "10000"}, {"MEASURE", "s", "b", "2", "15000"}},
     50000, 2, false, 2000.0, wxLOG_Info, ""},
    {"rounded to three decimals", {{"MEASURE", "s", "a", "1", "10000"}, {"MEASURE", "s", "b", "2", "20000"}},
     50000, 0, false, 1666.667, wxLOG_Info, ""},
    {"other record types do not count",
     {{"ERROR", "s", "a", "1", "99999"}, {"MEASURE", "s", "a", "1", "25000"}, {"INFO", "x"}},
     50000, 1, false, 2000.0, wxLOG_Info, ""},
    {"no measurements", {}, 50000, 0, false, 0.0, wxLOG_Info, ""},
    {"one measurement short", DistinctOperations(11, "1000"), 50000, 12, false, -1.0, wxLOG_Info,
     "Logger::GenerateScore: incorrect number of measurements: got 11, expected 12"},
    {"one measurement short, debug", DistinctOperations(11, "1000"), 55000, 12, true, 5000.0, wxLOG_Warning,
     "Logger::GenerateScore: incorrect number of measurements: got 11, expected 12"},
    {"OPID not a whole number", {{"MEASURE", "s", "a", "12a", "1000"}}, 50000, 0, false, -1.0, wxLOG_Info,
     "Logger::GenerateScore: failed to convert OPID to integer"},
    {"OPID not a whole number, debug", {{"MEASURE", "s", "a", "12a", "1000"}}, 50000, 0, true, -1.0, wxLOG_Info,
     "Logger::GenerateScore: failed to convert OPID to integer"},
    {"OPID missing", {{"MEASURE", "s", "a"}}, 50000, 0, false, -1.0, wxLOG_Info,
     "Logger::GenerateScore: failed to convert OPID to integer"},
    {"run time not a number", {{"MEASURE", "s", "a", "1", "fast"}}, 50000, 0, false, -1.0, wxLOG_Info,
     "Logger::GenerateScore: failed to convert runtime to integer"},
    {"run time empty", {{"MEASURE", "s", "a", "1", ""}}, 50000, 0, false, -1.0, wxLOG_Info,
     "Logger::GenerateScore: failed to convert runtime to integer"},
    {"run time beyond an int", {{"MEASURE", "s", "a", "1", "4294967296"}}, 50000, 0, false, -1.0, wxLOG_Info,
     "Logger::GenerateScore: failed to convert runtime to integer"},
    {"OPID twice", {{"MEASURE", "s", "a", "7", "10000"}, {"MEASURE", "s", "a", "7", "25000"}}, 50000, 1, false,
     -1.0, wxLOG_Info, "Logger::GenerateScore: duplicate OPID 7 found"},
    {"OPID twice, debug: the last run time counts",
     {{"MEASURE", "s", "a", "7", "10000"}, {"MEASURE", "s", "a", "7", "25000"}}, 50000, 1, true, 2000.0,
     wxLOG_Warning, "Logger::GenerateScore: duplicate OPID 7 found"},
    {"run times that overflow an int when summed",
     {{"MEASURE", "s", "a", "1", "2000000000"}, {"MEASURE", "s", "b", "2", "2000000000"}}, 2000000000, 2, false,
     500.0, wxLOG_Info, ""},
};

class LoggerScoreTest : public LoggerTest, public testing::WithParamInterface<ScoreCase> {};

TEST_P(LoggerScoreTest, ScoresTheMeasurementsAgainstTheCalibration)
{
    const ScoreCase& c = GetParam();
    const Logger logger(LibraryPath());
    ASSERT_TRUE(logger.IsLoaded());
    // The records are logged before the capture starts, so the capture holds only what
    // GenerateScore reports.
    LogAll(c.records);

    const LogCapture log;
    EXPECT_DOUBLE_EQ(logger.GenerateScore(c.calibration, c.opcount, c.debug), c.score);
    // A case with expected text needs that record at its level; a case without any must score with
    // no warning logged.
    if (*c.said != '\0')
        EXPECT_TRUE(log.Has(c.level, c.said)) << log.All();
    else
        EXPECT_FALSE(log.Has(wxLOG_Warning, "")) << log.All();
}

INSTANTIATE_TEST_SUITE_P(Examples, LoggerScoreTest, testing::ValuesIn(kScoreCases),
                         [](const testing::TestParamInfo<ScoreCase>& info) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes '_'; for example, "OPID twice, debug"
                             // becomes OPID_twice__debug.
                             for (const char* c = info.param.name; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
