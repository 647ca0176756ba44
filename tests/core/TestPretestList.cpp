/*
 * Checks the supervisor's pretest list. maintainListLine formats one numbered entry and
 * selectedIdOfLine reads the ID back from such a line. pretestListEntries reads entries from a
 * PretestDatabase in table order, and clientDatabaseListing lays them out as printed pages with a
 * dated heading and at most kListEntriesPerPage entries each.
 */
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "TempFolder.h"
#include "core/records/PretestDatabase.h"
#include "core/supervisor/PretestList.h"

using namespace olp;
using namespace olp::test;

namespace {

PretestListEntry entry(const std::string& name, const std::string& id)
{
    // Row ID 0, with the name fitted to 25 characters and the ID to 11, the widths the entries
    // read from the table have.
    return {0, fitWidth(name, 25), fitWidth(id, 11)};
}

std::vector<PretestListEntry> entries(int count)
{
    std::vector<PretestListEntry> list;
    for (int i = 1; i <= count; ++i)
        list.push_back(entry("CLIENT " + std::to_string(i), std::to_string(100000 + i)));
    return list;
}

} // namespace

TEST(PretestList, LineShowsNumberIdAndName)
{
    struct Case
    {
        int number;
        PretestListEntry entry;
        std::string line;
    };
    // The number is right-aligned in three columns and followed by "- ", then the ID in 11, two
    // blanks and the name in 25. A four-digit number widens its field instead of being cut.
    const Case cases[] = {
        {7, entry("DOE, JANE", "123-45-6789"), "  7- 123-45-6789  DOE, JANE                "},
        {12, entry("ROE", "42"), " 12- 42           ROE                      "},
        {1000, entry("X-Y", "1"), "1000- 1            X-Y                      "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string line = maintainListLine(c.number, c.entry);
        EXPECT_EQ(line, c.line);
        // The ID is read back from the line, whatever the name holds.
        EXPECT_EQ(selectedIdOfLine(line), c.entry.ssn);
    }
    EXPECT_EQ(selectedIdOfLine("no dash"), "");
}

TEST(PretestList, EntriesFollowTableOrder)
{
    TempFolder dir;
    PretestDatabase::createTemplate(dir.file("db"));
    PretestDatabase db;
    db.open(dir.file("db"));
    for (const char* id : {"333", "111", "222"}) {
        ClientRecord r;
        r.Name = std::string("N") + id;
        r.SSN = id;
        db.addRow(r);
    }
    const auto list = pretestListEntries(db);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(trimmed(list[0].ssn), "333");
    EXPECT_EQ(trimmed(list[2].name), "N222");
    EXPECT_EQ(list[0].name.size(), 25u);
    EXPECT_LT(list[0].rowId, list[1].rowId);
}

TEST(PretestList, PrintedPageLayout)
{
    const auto lines = splitLines(clientDatabaseListing({entry("DOE, JANE", "123-45-6789")}, "03/14/2024"));
    // Every line is indented 21 columns. An entry line holds the number in 5 columns, the name in
    // 25, five blanks and then the ID.
    const std::vector<std::string> expected = {
        "",
        sp(21) + "OLP Pre-Post Client Database, 03/14/2024, Page 1 ",
        "",
        sp(21) + " #" + sp(3) + "Client Name" + sp(19) + "ID Number",
        sp(21) + "---" + sp(2) + "-----------" + sp(19) + "---------",
        sp(21) + "1" + sp(4) + "DOE, JANE" + sp(16) + sp(5) + "123-45-6789",
    };
    EXPECT_EQ(lines, expected);
}

TEST(PretestList, FiftyThreeEntriesAPage)
{
    struct Case
    {
        int entries;
        int pages;
        int onLastPage;
    };
    // 53 entries fit a page, so 1200 entries fill 22 pages (1166) and leave 34 on a 23rd. No
    // entries still print one page with its heading.
    for (const Case c : {Case{0, 1, 0}, Case{53, 1, 53}, Case{54, 2, 1}, Case{60, 2, 7}, Case{1200, 23, 34}}) {
        SCOPED_TRACE(c.entries);
        const std::string text = clientDatabaseListing(entries(c.entries), "01/02/2024");
        const auto lines = splitLines(text);
        int pages = 0;
        int entryLines = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find("Client Database") != std::string::npos) {
                ++pages;
                entryLines = 0;
                EXPECT_EQ(lines[i],
                          sp(21) + "OLP Pre-Post Client Database, 01/02/2024, Page " + std::to_string(pages) + " ");
                // The head of every page after the first starts with a form-feed line.
                EXPECT_EQ(lines[i - 1], pages == 1 ? "" : "\f");
                // This skips the three lines after the heading (blank, column titles, dashes); the
                // loop's increment then lands on the first entry.
                i += 3;
                continue;
            }
            if (lines[i] != "\f" && !lines[i].empty())
                ++entryLines;
            EXPECT_LE(entryLines, kListEntriesPerPage);
        }
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(entryLines, c.onLastPage);
        if (c.entries > 0) {
            // Columns 21 to 25 of the last line hold the running entry number, which should equal
            // the count, so numbering carries on across pages.
            EXPECT_EQ(lines.back().substr(21, 5), fitWidth(std::to_string(c.entries), 5));
        }
    }
}
