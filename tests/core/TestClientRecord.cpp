/*
 * Tests the fixed-width client record, the Windows-1252 text conversion and the code tables.
 * sampleRecord fills every field, toBytes lays the fields out in one string, and the tests read
 * that string at fixed 1-based positions and parse it back with fromBytes. Direct field assignment
 * shows how the width limits work. The text test converts UTF-8 to Windows-1252 and back, and the
 * code-table test loads the tables and looks up report texts by code.
 */
#include <gtest/gtest.h>

#include "core/records/ClientRecord.h"
#include "core/records/CodeTables.h"
#include "core/util/Text.h"

using namespace olp;

namespace {

// Each field gets a value no wider than its slot, so its bytes can be found at a known position;
// Responses fills all 147 of its characters.
ClientRecord sampleRecord()
{
    ClientRecord r;
    r.Name = "Doe, John";
    r.SSN = "123-45-6789";
    r.Age = "34";
    r.Gender = "1";
    r.Race = "5";
    r.Education = "4";
    r.Marital = "2";
    r.TestDate = "12/13/2026";
    r.TAdmin = "1";
    r.FirstConviction = "19";
    r.TotalArrests = "03";
    r.DomesticArrests = "01";
    r.AlcoholArrests = "02";
    r.DrugArrests = "00";
    r.AssaultArrests = "01";
    r.Responses = std::string(147, '1');
    r.EditCount = "0";
    r.NameDeleted = "0";
    r.CarriedScore = "7";
    return r;
}

} // namespace

TEST(ClientRecord, FieldsSitAtTheirPositions)
{
    const std::string bytes = sampleRecord().toBytes();
    // 217 bytes is the whole record: the last case, CarriedScore at 216, is two characters wide
    // and ends at 217.
    ASSERT_EQ(bytes.size(), 217u);
    struct Case
    {
        int position; // 1-based
        std::string text;
    };
    // Each case covers a run of neighbouring fields. At 40, "1542" is Gender, Race, Education and
    // Marital, one character each; 44 is the 10-character TestDate followed by TAdmin; 55 is
    // FirstConviction followed by the five two-digit arrest counts. Name is padded with blanks to
    // 25 characters and Age to 3.
    const Case cases[] = {
        {1, "Doe, John                "},
        {26, "123-45-6789"},
        {37, "34 "},
        {40, "1542"},
        {44, "12/13/20261"},
        {55, "190301020001"},
        {67, std::string(147, '1')},
        {214, "00"},
        {216, "7 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytes.substr(c.position - 1, c.text.size()), c.text) << "at position " << c.position;
}

TEST(ClientRecord, RoundTripsThroughBytes)
{
    const ClientRecord r = sampleRecord();
    // Record equality covers every field, so all of them must survive the trip through bytes.
    EXPECT_EQ(ClientRecord::fromBytes(r.toBytes()), r);
}

TEST(ClientRecord, ShortInputIsPaddedAndLongValuesAreCut)
{
    // Bytes missing from a short input come out as blanks of the full field width: Name goes from
    // 5 characters to 25 and Responses is 147 blanks.
    ClientRecord r = ClientRecord::fromBytes("Smith");
    EXPECT_EQ(r.Name.str(), "Smith" + std::string(20, ' '));
    EXPECT_EQ(r.Responses.str(), std::string(147, ' '));
    // Assigning a value cuts it to the field width: 30 characters keep 25 for Name, and "1234"
    // keeps "123" for Age.
    r.Name = std::string(30, 'x');
    EXPECT_EQ(r.Name.str(), std::string(25, 'x'));
    r.Age = "1234";
    EXPECT_EQ(r.Age.str(), "123");
}

TEST(Text, Windows1252RoundTripAndRefusal)
{
    std::string bytes;
    ASSERT_TRUE(utf8ToCp1252("José Muñoz €", bytes));
    EXPECT_EQ(bytes, "Jos\xE9 Mu\xF1oz \x80");
    EXPECT_EQ(cp1252ToUtf8(bytes), "José Muñoz €");

    // Every byte, the five Windows-1252 leaves undefined too, comes back unchanged.
    std::string all;
    // Starts at 1, so the NUL byte is left out of the round trip.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    ASSERT_TRUE(utf8ToCp1252(cp1252ToUtf8(all), bytes));
    EXPECT_EQ(bytes, all);
    // An undefined byte such as 0x81 becomes the control code point U+0081, which is how the round
    // trip above gets it back. The literal is split so that E is not read as a further hex digit.
    EXPECT_EQ(cp1252ToUtf8("NA\x81"
                           "E"),
              "NA\u0081E");

    // Each refusal must return false and leave the output string exactly as it was.
    std::string untouched = "keep";
    EXPECT_FALSE(utf8ToCp1252("Zhōu", untouched)) << "ō has no Windows-1252 byte";
    EXPECT_FALSE(utf8ToCp1252("\xC3", untouched)) << "truncated UTF-8";
    EXPECT_FALSE(utf8ToCp1252("a\xFF", untouched)) << "invalid UTF-8";
    EXPECT_EQ(untouched, "keep");
}

TEST(CodeTables, ReportTextsAndEntryTexts)
{
    CodeTables codes;
    codes.LoadCodeTables();
    EXPECT_EQ(codes.race.entryTexts.at(5), "American Indian");
    EXPECT_EQ(codes.race.reportText("5"), "Native American");
    EXPECT_EQ(codes.education.entryTexts.at(5), "Partial college");
    EXPECT_EQ(codes.education.reportText("5"), "Partial College          ");
    // A blank code reads as 0, and codes past the end of a table give blanks of the table's width.
    EXPECT_EQ(codes.gender.reportText(" "), "N/A   ") << "a blank code reads as 0";
    EXPECT_EQ(codes.gender.reportText("3"), "      ") << "the extra slot holds blanks";
    EXPECT_EQ(codes.gender.reportText("9"), "      ") << "beyond the table: blanks, no overrun";
    EXPECT_EQ(codes.marital.reportText("6"), std::string(15, ' '));
    EXPECT_EQ(codes.education.reportText("9"), std::string(25, ' '));
    // Gender's four entries are codes 0 to 3, with 3 being the blank extra slot checked above.
    EXPECT_EQ(codes.gender.reportTexts.size(), 4u);
    EXPECT_EQ(codes.race.reportTexts.size(), 8u);
    EXPECT_EQ(codes.education.reportTexts.size(), 9u);
    EXPECT_EQ(codes.marital.reportTexts.size(), 7u);
}
