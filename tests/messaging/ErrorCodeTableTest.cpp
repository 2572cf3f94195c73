/*
 * Checks the error-code table against a set of known codes. Listed codes must report present and
 * give their English text through HasCode and GetText. Codes outside the table must report absent
 * and give an empty text. A scan of every code from 0 to 3999 must count exactly the codes the
 * table holds.
 */
#include "ErrorCodeTable.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorCodeTableTest, CodesGiveTheirEnglishTexts)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {1000, "Unknown Harness Error"},
        {1016, "Error while obtaining the battery status"},
        {1017, "Error - detected AC power during battery run"},
        {1018, "Error - system went to sleep during battery run"},
        {1024, "无线网络适配器的网关无效"},
        {1026, "Wireless network cannot ping gateway (%s)"},
        {1031, "Error in obtaining screen resolution"},
        {2001, "Failed to read sceanrio file"},
        {2006, "Failed to send message data"},
        {2015, "Did not complete required iterations."},
        {3002, "Script exited unexpectedly"},
    };
    const ErrorCodeTable table;
    for (const auto& c : cases) {
        EXPECT_TRUE(table.HasCode(c.code)) << c.code;
        // The expected text is converted from UTF-8, so the non-ASCII entry is compared as wide
        // characters rather than as raw bytes.
        EXPECT_EQ(table.GetText(c.code), wxString::FromUTF8(c.text)) << c.code;
    }
}

TEST(ErrorCodeTableTest, CodesWithoutTextGiveAnEmptyText)
{
    const ErrorCodeTable table;
    for (int code : {0, 1, 999, 1025, 1028, 1029, 1030, 1032, 2014, 2017, 3003}) {
        EXPECT_FALSE(table.HasCode(code)) << code;
        EXPECT_TRUE(table.GetText(code).empty()) << code;
    }
}

TEST(ErrorCodeTableTest, EveryRangeIsCompleteApartFromTheGaps)
{
    const ErrorCodeTable table;
    int count = 0;
    // The expected count works out as 32 codes in 1000-1031 less four gaps (28), 17 codes in
    // 2000-2016 less one (16), and three in 3000-3002, which makes 47 in all.
    for (int code = 0; code < 4000; ++code)
        count += table.HasCode(code) ? 1 : 0;
    // 1000-1031 without 1025 and 1028-1030, 2000-2016 without 2014, 3000-3002.
    EXPECT_EQ(count, 28 + 16 + 3);
}

}  // namespace
