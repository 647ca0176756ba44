/*
 * Checks the fixed layout of the 147-item questionnaire and the instruction texts. TestSpec's
 * static helpers map an item number to its section and its position within that section, and give
 * its number of choices; the tests probe these at each section bound. Response strings are checked
 * for exact length and for the characters each item allows. BuildInstructions is checked three
 * ways: each text's length and 64-bit FNV-1a hash, its CR LF line breaks, and how the language
 * name is chosen. The local helpers fnv1a and countOf serve only the instruction tests.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/testdef/TestDefinition.h"

using namespace olp;

namespace {

// Standard 64-bit FNV-1a: start from the offset basis, then for each byte XOR it in and multiply
// by the FNV prime. Bytes are read as unsigned char so that high UTF-8 bytes are not sign-extended
// before the XOR.
std::uint64_t fnv1a(const std::string& bytes)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Counts non-overlapping matches, because each search restarts just past the end of the previous
// match. For example, "\r\n\r\n" gives 2 for "\r\n" and 2 for "\n". Equal counts therefore mean
// every LF is preceded by CR.
int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace

TEST(TestSpec, SectionOfItemAtTheBounds)
{
    // The cases show four sections: items 1-88, 89-121, 122-131 and 132-147. Positions count from
    // 1 within a section, so item 121 is at 121-88 = 33. Items 0 and 148 lie outside every section
    // and give 0 for both values.
    const struct
    {
        int item, section, position;
    } cases[] = {{1, 1, 1},    {88, 1, 88}, {89, 2, 1},   {121, 2, 33}, {122, 3, 1},
                 {131, 3, 10}, {132, 4, 1}, {147, 4, 16}, {0, 0, 0},    {148, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TestSpec::sectionOfItem(c.item), c.section) << c.item;
        EXPECT_EQ(TestSpec::positionInSection(c.item), c.position) << c.item;
    }
    // InRange includes both ends. Items in sections 1 and 3 have two choices and items in sections
    // 2 and 4 have four; this is checked at the last item of 1, 2 and 3 and the first of 4.
    EXPECT_TRUE(TestSpec::InRange(5, 5, 5));
    EXPECT_FALSE(TestSpec::InRange(4, 5, 9));
    EXPECT_FALSE(TestSpec::InRange(10, 5, 9));
    EXPECT_EQ(TestSpec::choiceCountOfItem(88), 2);
    EXPECT_EQ(TestSpec::choiceCountOfItem(121), 4);
    EXPECT_EQ(TestSpec::choiceCountOfItem(131), 2);
    EXPECT_EQ(TestSpec::choiceCountOfItem(132), 4);
}

TEST(TestSpec, ResponseStringRules)
{
    // A blank string is 147 '0' characters and is valid. One character fewer or more fails, so the
    // length must be exactly 147.
    const std::string blank = TestSpec::blankResponses();
    EXPECT_EQ(blank, std::string(147, '0'));
    EXPECT_TRUE(TestSpec::isValidResponseString(blank));
    EXPECT_FALSE(TestSpec::isValidResponseString(blank.substr(1)));
    EXPECT_FALSE(TestSpec::isValidResponseString(blank + "0"));

    std::string r = blank;
    // Indices are the item number minus 1; index 146 is item 147, the last item of section 4.
    r[87] = '2'; // False on item 88
    r[88] = '4'; // Very Often on item 89
    r[146] = '4';
    EXPECT_TRUE(TestSpec::isValidResponseString(r));
    // Each change breaks one rule: '3' on the two-choice items 88 and 131, '5' on the four-choice
    // item 121, and a space where only a digit is accepted.
    for (auto [item, c] : {std::pair{88, '3'}, {131, '3'}, {121, '5'}, {5, ' '}}) {
        std::string bad = r;
        bad[item - 1] = c;
        EXPECT_FALSE(TestSpec::isValidResponseString(bad)) << item << c;
    }
    // answerOf reads the item's character as a digit. A space or 'x' gives 0, and an item past the
    // end of the string also gives 0 instead of reading out of range.
    EXPECT_EQ(TestSpec::answerOf(r, 89), 4);
    EXPECT_EQ(TestSpec::answerOf("1 x", 2), 0);
    EXPECT_EQ(TestSpec::answerOf("1 x", 3), 0);
    EXPECT_EQ(TestSpec::answerOf("1", 147), 0);
}

TEST(Instructions, TextsAreExactByteForByte)
{
    // Length and FNV-1a hash of each UTF-8 text, lines joined by CR LF.
    const struct
    {
        const char* language;
        int text;
        std::size_t length;
        std::uint64_t hash;
    } cases[] = {
        {"English", 0, 1173, 0xf1964ea83266e758ULL}, {"English", 1, 231, 0xd90f98f426e7699cULL},
        {"English", 2, 437, 0x2f0d2af3fde5cc7eULL},  {"English", 3, 437, 0xcb8a9e52e0ddbe73ULL},
        {"English", 4, 190, 0x17d98a7d1dd9d804ULL},  {"Spanish", 0, 1753, 0x3361e4bd12f285d5ULL},
        {"Spanish", 1, 315, 0x5aa60c918cd557f1ULL},  {"Spanish", 2, 316, 0x56e75d63c4e27935ULL},
        {"Spanish", 3, 345, 0x0bf27e1e2d168ec1ULL},  {"Spanish", 4, 258, 0xebbb5f31d9a4d708ULL},
    };
    // Each language has five texts, indexed 0 to 4. A text must match its length and hash, must
    // not end with CR LF, and must contain no bare LF.
    for (const auto& c : cases) {
        const std::string text = BuildInstructions(c.language).text[c.text];
        EXPECT_EQ(text.size(), c.length) << c.language << " " << c.text;
        EXPECT_EQ(fnv1a(text), c.hash) << c.language << " " << c.text << ":\n" << text;
        EXPECT_NE(text.substr(text.size() - 2), "\r\n");
        EXPECT_EQ(countOf(text, "\n"), countOf(text, "\r\n")) << "every line break is CR LF";
    }
}

TEST(Instructions, LineStructure)
{
    // Text 4 is compared in full. It ends with the prompt and has no line break after it.
    const Instructions english = BuildInstructions("English");
    EXPECT_EQ(english.text[4], "Section 4\r\n\r\nThe statements in this section describe you or your situation.\r\n\r\n"
                               "Highlight the answer, 1, 2, 3 or 4, that is accurate for you, then press Enter.\r\n\r\n"
                               "\r\n     Press Enter to begin.");
    // The doubled spaces inside the searched sentence belong to the expected text, so the search
    // only matches if the spacing is kept exactly.
    EXPECT_NE(english.text[0].find("You may use  the Up and  Down Arrow  keys  to change  answers,  but be sure  the "
                                   "answer you selected is highlighted"),
              std::string::npos);
    EXPECT_NE(english.text[1].find("If a statement is TRUE highlight \"True\" then press Enter."), std::string::npos);

    const Instructions spanish = BuildInstructions("Spanish");
    // The last match of the phrase starting at size minus the phrase length means the phrase
    // closes text 1.
    EXPECT_EQ(spanish.text[1].rfind("«Enter». Oprima la tecla «Enter» para comenzar."),
              spanish.text[1].size() - std::string("«Enter». Oprima la tecla «Enter» para comenzar.").size());
    EXPECT_EQ(countOf(spanish.text[1], "\r\n"), 2);
    const std::string lastScaleLine = "\r\n            4. Muy frecuente";
    EXPECT_EQ(spanish.text[2].substr(spanish.text[2].size() - lastScaleLine.size()), lastScaleLine);
    // The first 20 bytes are 13 for the title, 2 for CR LF and 5 spaces of indent on the next
    // line.
    EXPECT_EQ(spanish.text[0].substr(0, 20), "Instrucciones\r\n     ");
}

TEST(Instructions, SpanishOnlyForThatNameInAnyCase)
{
    // Only a case-insensitive exact match of "Spanish" selects the Spanish texts. An empty name, a
    // trailing space or any other name falls back to English.
    const std::string spanishGeneral = BuildInstructions("Spanish").text[0];
    const std::string englishGeneral = BuildInstructions("English").text[0];
    for (const char* name : {"SPANISH", "spanish", "sPaNiSh"})
        EXPECT_EQ(BuildInstructions(name).text[0], spanishGeneral) << name;
    for (const char* name : {"", "Español", "Spanish ", "French", "English"})
        EXPECT_EQ(BuildInstructions(name).text[0], englishGeneral) << name;
    EXPECT_NE(spanishGeneral, englishGeneral);
}
