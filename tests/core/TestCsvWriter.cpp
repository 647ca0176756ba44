/*
 * Checks that csvField quotes a value only when it holds a comma, a quote, a CR or LF, or a
 * leading space, doubling any embedded quotes. It also checks that CsvWriter joins fields with
 * commas and ends rows with LF, or, when built with true, starts with a byte order mark and ends
 * rows with CRLF.
 */
#include <gtest/gtest.h>

#include "core/dataout/CsvWriter.h"

using namespace olp;

TEST(CsvWriter, QuotesOnlyFieldsThatNeedIt)
{
    struct Case
    {
        const char* value;
        const char* field;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"DOE, JOHN", "\"DOE, JOHN\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {" padded", "\" padded\""},
        {"MU\xC3\x91OZ", "MU\xC3\x91OZ"},
        {"\"", "\"\"\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csvField(c.value), c.field) << c.value;
}

TEST(CsvWriter, PlainTextHasLfLinesAndNoMark)
{
    CsvWriter out;
    out.row({"a", "b,c"});
    // field() builds a row one value at a time until endRow(); the empty second field still gets
    // its comma, giving "1,".
    out.field("1");
    out.field("");
    out.endRow();
    EXPECT_EQ(out.text(), "a,\"b,c\"\n1,\n");
}

TEST(CsvWriter, SpreadsheetTextStartsWithByteOrderMarkAndEndsLinesWithCrLf)
{
    CsvWriter out(true);
    out.row({"name"});
    out.row({"JOS\xC3\x89"});
    EXPECT_EQ(out.text(), "\xEF\xBB\xBFname\r\nJOS\xC3\x89\r\n");
}
