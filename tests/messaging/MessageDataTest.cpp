/*
 * Tests the message value type, an integer id plus a map from string keys to text values. Typed
 * setters store a text encoding, and typed getters parse it back; when a key is absent a getter
 * fails and leaves its output alone. Serialize and Deserialize turn a message into a text form
 * joined with "%%" and back again. The bits of the id decide which kind predicates hold and which
 * response id pairs with a request.
 */
#include "MessageData.h"

#include "Xml2Document.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(MessageDataTest, FreshMessagesHaveTheirIdAndNoValues)
{
    // A message built without an id has id 0.
    EXPECT_EQ(MessageData().GetId(), 0);
    MessageData message(0x1005);
    EXPECT_EQ(message.GetId(), 0x1005);
    EXPECT_TRUE(message.GetValues().empty());
    message.SetId(0x2005);
    EXPECT_EQ(message.GetId(), 0x2005);
}

TEST(MessageDataTest, TypedValuesAreStoredInTheirTextEncodings)
{
    MessageData message(0x1005);
    message.SetInt("i", -42);
    message.SetLong("l", 1234567890L);
    message.SetDouble("d", -1.0);
    message.SetDouble("f", 0.125);
    message.SetBool("t", true);
    message.SetBool("n", false);
    message.SetString("s", "text");
    // Doubles are written with six decimals, so -1.0 becomes "-1.000000" and 0.125 becomes
    // "0.125000"; booleans are written as the words true and false.
    const MessageData::ValueMap expected = {{"i", "-42"},      {"l", "1234567890"}, {"d", "-1.000000"},
                                            {"f", "0.125000"}, {"t", "true"},       {"n", "false"},
                                            {"s", "text"}};
    EXPECT_EQ(message.GetValues(), expected);
}

TEST(MessageDataTest, SettingAKeyAgainReplacesItsValue)
{
    MessageData message;
    message.SetString("status", "1");
    // A typed setter overwrites a string already stored under the same key, so there is still one
    // entry, and it now holds "0".
    message.SetInt("status", 0);
    EXPECT_EQ(message.GetValues().size(), 1u);
    EXPECT_EQ(message.GetValues().at("status"), "0");
}

TEST(MessageDataTest, KeysAreCaseSensitive)
{
    MessageData message;
    message.SetString("Status", "x");
    wxString value;
    EXPECT_FALSE(message.GetString("status", value));
}

TEST(MessageDataTest, ReadingAnAbsentKeyFailsAndKeepsTheDefault)
{
    const MessageData message;
    wxString text = "default";
    int number = 7;
    long big = 8;
    double real = 1.0;
    bool flag = true;
    // Each getter returns false for an absent key and leaves its output at the value it was given
    // above.
    EXPECT_FALSE(message.GetString("x", text));
    EXPECT_FALSE(message.GetInt("x", number));
    EXPECT_FALSE(message.GetLong("x", big));
    EXPECT_FALSE(message.GetDouble("x", real));
    EXPECT_FALSE(message.GetBool("x", flag));
    EXPECT_EQ(text, "default");
    EXPECT_EQ(number, 7);
    EXPECT_EQ(big, 8);
    EXPECT_EQ(real, 1.0);
    EXPECT_TRUE(flag);
}

struct IntCase {
    const char* stored;
    bool converts;
    int value;
};

TEST(MessageDataTest, IntegersConvertTheLeadingNumberAndTellWhetherAllOfItWas)
{
    // "12abc" gives 12 but reports false, because text is left over after the number. "abc" and
    // the empty text give 0. "3.5" stops at the point and gives 3. "99999999999" does not fit an
    // int, so the int reading keeps its truncated value and reports false.
    const IntCase cases[] = {
        {"42", true, 42},   {"-1", true, -1}, {"12abc", false, 12}, {"abc", false, 0},
        {"", false, 0},     {"3.5", false, 3}, {"99999999999", false, static_cast<int>(99999999999L)},
    };
    for (const IntCase& c : cases) {
        MessageData message;
        message.SetString("k", c.stored);
        int value = -7;
        EXPECT_EQ(message.GetInt("k", value), c.converts) << c.stored;
        EXPECT_EQ(value, c.value) << c.stored;
        long longValue = -7;
        const bool longConverts = message.GetLong("k", longValue);
        // Read as a long, the large number converts; in every other case the long reading agrees
        // with the int reading.
        if (std::string(c.stored) == "99999999999")
            EXPECT_TRUE(longConverts);
        else
            EXPECT_EQ(longConverts, c.converts) << c.stored;
    }
}

TEST(MessageDataTest, DoublesReadBackWhatWasStored)
{
    MessageData message;
    message.SetDouble("idlemult", 1.5);
    message.SetString("bad", "fast");
    double value = 0.0;
    EXPECT_TRUE(message.GetDouble("idlemult", value));
    EXPECT_DOUBLE_EQ(value, 1.5);
    value = 2.0;
    // A double that cannot be parsed makes the read fail and leaves the caller's value at 2.0.
    EXPECT_FALSE(message.GetDouble("bad", value));
    EXPECT_DOUBLE_EQ(value, 2.0);
}

TEST(MessageDataTest, OnlyLowerCaseTrueAndFalseAreBooleans)
{
    const struct {
        const char* stored;
        bool reads;
        bool value;
    } cases[] = {{"true", true, true}, {"false", true, false}, {"TRUE", false, true},
                 {"1", false, true},   {"", false, true},      {" true", false, true}};
    for (const auto& c : cases) {
        MessageData message;
        message.SetString("debug", c.stored);
        bool value = true;
        EXPECT_EQ(message.GetBool("debug", value), c.reads) << c.stored;
        EXPECT_EQ(value, c.value) << c.stored;
    }
}

TEST(MessageDataTest, XmlDocumentsTravelAsTheirText)
{
    Xml2Document document;
    ASSERT_TRUE(document.ParseText("<doc><item>1</item></doc>", false));
    MessageData message;
    // The document is stored as its text, and GetXml parses that text again into a separate
    // document.
    message.SetXml("doc", document);
    Xml2Document copy;
    EXPECT_TRUE(message.GetXml("doc", copy));
    EXPECT_EQ(copy.GetNodeContent("/doc/item"), "1");

    message.SetString("broken", "<doc>");
    Xml2Document broken;
    // Text that does not parse as XML makes GetXml fail.
    EXPECT_FALSE(message.GetXml("broken", broken));
}

TEST(MessageDataTest, TextFormIsIdThenKeyValuePairs)
{
    MessageData message(4116);
    message.SetString("year", "2014");
    wxString text;
    EXPECT_TRUE(message.Serialize(text));
    // The text form is the id in decimal followed by each key and its value, all joined with "%%";
    // id 4116 and one pair give three tokens.
    EXPECT_EQ(text, "4116%%year%%2014");
    EXPECT_TRUE(MessageData().Serialize(text));
    // A message with no values serializes to its id alone.
    EXPECT_EQ(text, "0");
}

TEST(MessageDataTest, TextFormReadsBackTheSameMessage)
{
    MessageData message(0x1005);
    message.SetString("scenario", "<scenario name=\"OP\">\n  <x a='1'/>\n</scenario>");
    message.SetString("section", "scripts");
    message.SetString("empty", "");
    message.SetDouble("idlemult", 1.0);
    message.SetString("unicode", wxString::FromUTF8("Grüße 网关"));
    wxString text;
    message.Serialize(text);
    MessageData copy(99);
    copy.SetString("stale", "x");
    // Deserialize replaces both the id 99 and the stale entry, so the copy equals the original
    // exactly, including the multi-line XML, the empty value and the non-ASCII text.
    EXPECT_TRUE(copy.Deserialize(text));
    EXPECT_EQ(copy, message);
}

// Every key and value comes back as it was, whatever '%' signs it holds;
// keys are sent in sorted order, so a value ending in '%' is followed by the
// next key (here the status) and must not swallow it.
TEST(MessageDataTest, PercentSignsInKeysAndValuesRoundTrip)
{
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"statusmessage", "Battery 100%"},
        {"errormessage", "disk 99%"},
        {"errormessage", "%"},
        {"errormessage", "%%"},
        {"errormessage", "%%%"},
        {"errormessage", "50%%done"},
        {"errormessage", "%25 stays %25"},
        {"errormessage", "%BENCHMARK_DIR%/bin"},
        {"100%", "key ends in a percent sign"},
        {"%%", ""},
    };
    for (const auto& c : cases) {
        MessageData message(0x2005);
        message.SetString(c.key, c.value);
        message.SetInt("status", 3001);
        // "statusmessage" sorts after "status", so this last key makes sure that case also has a
        // pair following it.
        message.SetString("zzz", "last");
        wxString text;
        message.Serialize(text);
        MessageData copy;
        copy.Deserialize(text);
        EXPECT_EQ(copy, message) << c.key << " = " << c.value << " sent as " << text;
    }
}

TEST(MessageDataTest, ReadingTextFormsKeepsEmptyTokens)
{
    const struct {
        const char* text;
        int id;
        MessageData::ValueMap values;
    } cases[] = {
        {"4116%%year%%%%month%%5", 4116, {{"year", ""}, {"month", "5"}}},
        {"4116%%year", 4116, {{"year", ""}}},
        {"4116%%year%%", 4116, {{"year", ""}}},
        {"4116%%a%%1%%a%%2", 4116, {{"a", "2"}}},
        {"4116", 4116, {}},
        {"junk%%a%%1", 0, {{"a", "1"}}},
    };
    // In these cases an empty token between two separators becomes an empty value. A key at the
    // end with no value gets an empty value, with or without a trailing separator. A repeated key
    // keeps its last value. An id that is not a number gives 0, while the pairs are still read.
    for (const auto& c : cases) {
        MessageData message;
        message.Deserialize(c.text);
        EXPECT_EQ(message.GetId(), c.id) << c.text;
        EXPECT_EQ(message.GetValues(), c.values) << c.text;
    }
}

TEST(MessageDataTest, KindsFollowTheFlagBitsOfTheId)
{
    const struct {
        int id;
        bool request, response, interrupt, log, status, battery;
    } cases[] = {
        {0x1001, true, false, false, false, false, false},  {0x101F, true, false, false, false, false, false},
        {0x2005, false, true, false, false, false, false},  {0x4001, false, false, true, false, false, false},
        {0x8005, false, false, false, true, false, false},  {0x10000, false, false, false, false, true, false},
        {0x20001, false, false, false, false, false, true}, {0, false, false, false, false, false, false},
    };
    // Each case expects at most one kind to hold; id 0 matches none, and 0x101F still counts as a
    // request.
    for (const auto& c : cases) {
        const MessageData message(c.id);
        EXPECT_EQ(message.IsRequest(), c.request) << c.id;
        EXPECT_EQ(message.IsResponse(), c.response) << c.id;
        EXPECT_EQ(message.IsInterrupt(), c.interrupt) << c.id;
        EXPECT_EQ(message.IsLog(), c.log) << c.id;
        EXPECT_EQ(message.IsStatus(), c.status) << c.id;
        EXPECT_EQ(message.IsBattery(), c.battery) << c.id;
    }
}

TEST(MessageDataTest, ResponsesPairWithTheirRequests)
{
    EXPECT_EQ(ResponseIdFor(0x1005), 0x2005);
    EXPECT_EQ(ResponseIdFor(0x1019), 0x2019);
    // Only requests have a response id; a response id or an interrupt id gives 0.
    EXPECT_EQ(ResponseIdFor(0x2005), 0);
    EXPECT_EQ(ResponseIdFor(0x4001), 0);
    // MatchesRequest holds only for the request whose response id this message carries.
    EXPECT_TRUE(MessageData(0x2005).MatchesRequest(0x1005));
    EXPECT_FALSE(MessageData(0x2005).MatchesRequest(0x1006));
}

TEST(MessageDataTest, OnlyRebootPowerOffAndSleepArePowerActions)
{
    // Every request id from the first to the last is checked, and only those up to 0x1003 count as
    // power actions.
    for (int id = MessageIds::kFirstRequest; id <= MessageIds::kLastRequest; ++id)
        EXPECT_EQ(IsPowerActionRequest(id), id <= 0x1003) << id;
}

}  // namespace
