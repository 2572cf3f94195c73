/*
 * Tests BufferLog as the active wxLog target. Each test installs a RecordingLog first, then builds
 * a BufferLog, which the first test shows takes over as active and passes records on to the
 * RecordingLog. Records are added to a buffer that FlushToFile appends to a file and then empties.
 * SetLogFile names the file, and SetWriteThrough writes on each record. A size threshold forces a
 * write followed by a note line. Records are sent straight through LogRecord with a timestamp, so
 * they skip wxLog's own delivery.
 */
#include "BufferLog.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <thread>

namespace {

// Records what reaches it, to check that records pass through.
class RecordingLog : public wxLog {
public:
    std::vector<wxString> records;

protected:
    // Locks because the many-threads test hands records on from several threads at once.
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override
    {
        std::lock_guard lock(m_mutex);
        records.push_back(msg);
    }

private:
    std::mutex m_mutex;
};

// Fills in the timestamp by hand, since the buffer lines begin with a date and time taken from the
// record info.
void Log(BufferLog& log, const wxString& text)
{
    wxLogRecordInfo info;
    info.timestampMS = wxGetUTCTimeMillis().GetValue();
    log.LogRecord(wxLOG_Message, text, info);
}

// Makes a BufferLog the active target for one test and restores the previous target.
class BufferLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_previous = new RecordingLog;
        wxLog::SetActiveTarget(m_previous);
        // Built while the RecordingLog is active, so the RecordingLog is the target that BufferLog
        // hands records on to.
        m_log = new BufferLog;
        m_folder = wxString(m_dir.Path().string()) + "/";
    }
    // The test owns both targets. The active target is cleared before each delete, so no later
    // wxLog call reaches a deleted object.
    void TearDown() override
    {
        wxLog::SetActiveTarget(nullptr);
        m_log->DetachOldLog();
        delete m_log;
        wxLog::SetActiveTarget(nullptr);
        delete m_previous;
    }

    TempDir m_dir;
    RecordingLog* m_previous = nullptr;
    BufferLog* m_log = nullptr;
    wxString m_folder;
};

} // namespace

TEST_F(BufferLogTest, BecomesActiveAndPassesRecordsToThePreviousTarget)
{
    EXPECT_EQ(wxLog::GetActiveTarget(), m_log);
    wxLogMessage("%s: hello", "Test::Method");
    ASSERT_EQ(m_previous->records.size(), 1u);
    EXPECT_TRUE(m_previous->records[0].Contains("Test::Method: hello"));
    const std::string buffer = m_log->GetBuffer().ToStdString();
    // One line per record: date and time to the second, the text, then CR LF.
    EXPECT_TRUE(std::regex_match(buffer, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d: Test::Method: hello\r\n)")))
        << buffer;
}

TEST_F(BufferLogTest, FlushAppendsAndEmptiesTheBuffer)
{
    // Existing content must survive, since flushing appends rather than overwrites.
    m_dir.Write("applog.txt", "earlier run\n");
    Log(*m_log, "first");
    Log(*m_log, "second");
    EXPECT_TRUE(m_log->FlushToFile(m_folder, "applog.txt"));
    EXPECT_TRUE(m_log->GetBuffer().empty());
    const std::string file = m_dir.Read("applog.txt");
    EXPECT_TRUE(file.starts_with("earlier run\n"));
    EXPECT_NE(file.find(": first\r\n"), std::string::npos);
    EXPECT_NE(file.find(": second\r\n"), std::string::npos);
}

TEST_F(BufferLogTest, MissingFolderKeepsLinesUntilItAppears)
{
    // The folder does not exist yet, so write-through cannot write and the lines stay buffered.
    // The first record after the folder appears writes all three lines in order.
    const wxString folder = m_folder + "later/";
    m_log->SetLogFile(folder, "applog.txt");
    m_log->SetWriteThrough();
    Log(*m_log, "one");
    Log(*m_log, "two");
    EXPECT_TRUE(m_log->GetBuffer().Contains("one"));
    std::filesystem::create_directory(m_dir.Path() / "later");
    Log(*m_log, "three");
    EXPECT_TRUE(m_log->GetBuffer().empty());
    const std::string file = m_dir.Read("later/applog.txt");
    EXPECT_LT(file.find("one"), file.find("two"));
    EXPECT_LT(file.find("two"), file.find("three"));
}

TEST_F(BufferLogTest, ReachingTheThresholdWritesTheBufferAndANote)
{
    m_log->SetLogFile(m_folder, "applog.txt");
    // Each record is 600000 characters. The first stays below the 1048576-byte threshold and
    // nothing is written. After the second the buffer holds over 1200000 characters, so everything
    // is written, followed by the note.
    Log(*m_log, wxString('x', 600000));
    EXPECT_FALSE(m_dir.Read("applog.txt").size());
    Log(*m_log, wxString('y', 600000));
    EXPECT_TRUE(m_log->GetBuffer().empty());
    const std::string file = m_dir.Read("applog.txt");
    EXPECT_NE(file.find("yyyy\r\n"), std::string::npos);
    EXPECT_TRUE(file.ends_with(": current buffer size is greater than or equal 1048576 bytes\r\n"));
}

TEST_F(BufferLogTest, SetLogFileSwitchesWriteThroughOff)
{
    // The order matters: SetLogFile after SetWriteThrough turns write-through off again, so the
    // record stays in the buffer.
    m_log->SetWriteThrough();
    m_log->SetLogFile(m_folder, "applog.txt");
    Log(*m_log, "kept");
    EXPECT_TRUE(m_log->GetBuffer().Contains("kept"));
}

TEST_F(BufferLogTest, RecordsFromManyThreadsAreNeitherLostNorInterleaved)
{
    m_log->SetLogFile(m_folder, "applog.txt");
    m_log->SetThreshold(4096);  // flush often while the threads are writing
    constexpr int kThreads = 4;
    constexpr int kRecords = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kRecords; ++i)
                Log(*m_log, wxString::Format("thread %d record %d end", t, i));
        });
    }
    for (auto& thread : threads)
        thread.join();
    m_log->FlushToFile(m_folder, "applog.txt");
    const std::string file = m_dir.Read("applog.txt");
    // The 4096 threshold puts note lines among the records. A line split by another thread's text
    // would fail this match. The regex ends at CR because the lines are cut at LF.
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d: (thread \d record \d+ end|current buffer size is greater than or equal 4096 bytes)\r)");
    int records = 0;
    size_t start = 0;
    while (start < file.size()) {
        const size_t end = file.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string text = file.substr(start, end - start);
        ASSERT_TRUE(std::regex_match(text, line)) << text;
        records += text.find("thread") != std::string::npos;
        start = end + 1;
    }
    // 4 threads times 500 records gives 2000 lines, with note lines left out of the count.
    EXPECT_EQ(records, kThreads * kRecords);
}
