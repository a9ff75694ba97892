/*
 * Checks how readRtf turns RTF bytes into runs of UTF-8 text with formatting. A table of inputs
 * covers the characters alone: textOf joins the runs and drops their formats before comparing. The
 * format tests compare whole runs, so they also catch a wrong split or a format that leaks out of
 * its group. The nesting tests go up to and far past kRtfMaxGroupDepth, where text is skipped but
 * reading goes on.
 */
#include "launcher/rtf_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Joins the runs without looking at their formats, so a text case passes however the reader splits
// its output.
std::string textOf(const std::vector<TRtfRun>& runs) {
  std::string text;
  for (const TRtfRun& run : runs) text += run.text;
  return text;
}

struct TTextCase {
  const char* name;
  // Filled from C string literals, which end at the first zero byte, so a case cannot contain one
  // this way.
  std::string rtf;
  // UTF-8 bytes. Literals are split where a hex digit follows an escape, as in "\x93" "3.",
  // because \x would otherwise take that digit into its own value.
  std::string text;
};

// Cases are named by their names in test listings.
void PrintTo(const TTextCase& c, std::ostream* out) { *out << c.name; }

class RtfTextTest : public testing::TestWithParam<TTextCase> {};

TEST_P(RtfTextTest, ShowsTheTextAsUtf8) { EXPECT_EQ(textOf(readRtf(GetParam().rtf)), GetParam().text); }

const TTextCase kTextCases[] = {
    {"Words", "{\\rtf1 Hello world}", "Hello world"},
    {"SourceLineEndsAreNoText", "{\\rtf1 a\r\nb\nc}", "abc"},
    {"ParagraphLineAndTab", "{\\rtf1 a\\par b\\line c\\tab d\\par\r\n}", "a\nb\nc\td\n"},
    {"EscapedLineEndIsAParagraph", "{\\rtf1 a\\\nb}", "a\nb"},
    {"DestinationsAreSkipped",
     "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
     "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Title}{\\author Someone}}{\\*\\generator Gen;}"
     "{\\pict\\pngblip 89504e47}\\f0 Text}",
     "Text"},
    {"UnknownStarredDestinationIsSkipped", "{\\rtf1 a{\\*\\somethingnew hidden {nested} words}b}", "ab"},
    {"EscapedCharacters", "{\\rtf1 \\\\ \\{ \\}|\\~|\\-|\\_}", "\\ { }|\xC2\xA0||\xE2\x80\x91"},
    // As word processors write typographic punctuation in Italian text.
    {"QuotesDashesAndBullets",
     "{\\rtf1 L\\rquote utente accetta l\\rquote uso \\ldblquote cos\\'ec com\\rquote \\'e8\\rdblquote  \\emdash  vedi "
     "punti 1\\endash 3.\\par\\bullet\\tab \\lquote a\\rquote}",
     "L\xE2\x80\x99utente accetta l\xE2\x80\x99uso \xE2\x80\x9C" "cos\xC3\xAC com\xE2\x80\x99\xC3\xA8\xE2\x80\x9D "
     "\xE2\x80\x94 vedi punti 1\xE2\x80\x93" "3.\n\xE2\x80\xA2\t\xE2\x80\x98" "a\xE2\x80\x99"},
    {"SpacesAndZeroWidthMarks",
     "{\\rtf1 a\\emspace b\\enspace c\\qmspace d\\zwj e\\zwnj f\\ltrmark g\\rtlmark h\\zwbo i\\zwnbo j}",
     "a\xE2\x80\x83" "b\xE2\x80\x82" "c\xE2\x80\x85" "d\xE2\x80\x8D" "e\xE2\x80\x8C" "f\xE2\x80\x8E"
     "g\xE2\x80\x8F" "h\xE2\x80\x8B" "i\xEF\xBB\xBF" "j"},
    // A symbol is a character: one of the fallbacks after a Unicode
    // character, and hidden inside a skipped destination.
    {"SymbolCountsAsAFallbackCharacter", "{\\rtf1 \\u8364\\bullet x{\\*\\hidden \\emdash}}", "\xE2\x82\xAC" "x"},
    {"CodePage1252", "{\\rtf1 \\'e8 \\'80 \\'93x\\'94 \\'9f}",
     "\xC3\xA8 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC5\xB8"},
    {"UndefinedCodePageByteShowsNothing", "{\\rtf1 a\\'81b}", "ab"},
    {"BadHexIsText", "{\\rtf1 a\\'zz}", "azz"},
    {"LiteralHighByteIsCodePage1252", "{\\rtf1 caf\xE9 \x80}", "caf\xC3\xA9 \xE2\x82\xAC"},
    {"UnicodeWithOneFallback", "{\\rtf1 \\u8364?x}",
     "\xE2\x82\xAC"
     "x"},
    {"UnicodeWithoutFallback", "{\\rtf1\\uc0 \\u8364 x}",
     "\xE2\x82\xAC"
     "x"},
    {"UnicodeWithTwoFallbacks", "{\\rtf1\\uc2 \\u8364??x}",
     "\xE2\x82\xAC"
     "x"},
    {"HexFallbackCountsAsOne", "{\\rtf1 \\u8364\\'80x}",
     "\xE2\x82\xAC"
     "x"},
    {"NegativeUnicode", "{\\rtf1 \\u-3913?}", "\xEF\x82\xB7"},
    {"SurrogatePair", "{\\rtf1 \\u-10179?\\u-8704?}", "\xF0\x9F\x98\x80"},
    {"LoneSurrogateIsReplaced", "{\\rtf1 \\u-10179?x\\u-8704?}", "\xEF\xBF\xBDx\xEF\xBF\xBD"},
    {"FallbackCountIsKeptPerGroup", "{\\rtf1 {\\uc3 \\u8364???}\\u8364?x}",
     "\xE2\x82\xAC\xE2\x82\xAC"
     "x"},
    {"FallbackStopsAtGroupEnd", "{\\rtf1\\uc5 {\\u8364?}visible}",
     "\xE2\x82\xAC"
     "visible"},
    {"HugeFallbackCountIsLimited", "{\\rtf1\\uc99999999999999999999 \\u8364 ??abcdefghij}",
     "\xE2\x82\xAC"
     "ghij"},
    {"NegativeFallbackCountIsNone", "{\\rtf1\\uc-4 \\u8364 x}",
     "\xE2\x82\xAC"
     "x"},
    {"ControlCharactersShowNothing",
     "{\\rtf1\\uc0 a\\u0 \\u7 b\x01"
     "c}",
     "abc"},
    {"BinaryDataIsSkippedBracesAndAll", "{\\rtf1 a{\\pict\\bin4 {{{{}b}", "ab"},
    {"BinaryLengthBeyondTheEnd", "{\\rtf1 a\\bin999999999999 xyz", "a"},
    {"NegativeBinaryLength", "{\\rtf1 a\\bin-5 x}", "ax"},
    {"ExtraClosingBracesAreIgnored", "{\\rtf1 a}}}b}", "ab"},
    {"MissingClosingBraces", "{\\rtf1 {\\b a{\\i b", "ab"},
    {"TruncatedControl", "{\\rtf1 a\\", "a"},
    {"TruncatedHex", "{\\rtf1 a\\'4", "a4"},
    {"PlainTextFile", "Just text\r\nline 2 \xE8\rend", "Just text\nline 2 \xC3\xA8\nend"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RtfTextTest, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TTextCase>& info) { return std::string(info.param.name); });

TRtfFormat format(bool bold, bool italic, bool underline, int halfPoints) {
  return TRtfFormat{bold, italic, underline, halfPoints};
}

TEST(RtfFormatTest, GroupsKeepTheirFormattingAndPlainResetsIt) {
  const std::vector<TRtfRun> expected = {
      {"a", format(false, false, false, 20)},
      {"b", format(true, false, false, 20)},
      {"c", format(true, true, false, 20)},
      {"d", format(false, false, true, 20)},
      {"e", format(false, false, false, 20)},
      {"f", format(true, false, false, 20)},
      {"g", format(false, false, false, 20)},
      {"h", format(true, false, false, 24)},
      {"i", format(false, false, false, 24)},
      {"j", format(false, false, false, kRtfMinHalfPoints)},
      {"k", format(false, false, false, kRtfMaxHalfPoints)},
      {"l", format(false, false, false, 24)},
      {"m", format(false, false, true, 24)},
      {"n", format(false, false, false, 24)},
  };
  // A nonzero parameter switches a property on, so \b2 is bold, and 0 switches it off. \plain
  // drops bold and returns the size from 20 to 24. Sizes 0 and 99999 are clamped to the two
  // limits, and \fs without a number gives 24 instead of keeping the 20 before it. The size
  // changes for j, k and l end with their groups.
  EXPECT_EQ(readRtf("{\\rtf1\\fs20 a{\\b b{\\i c}}{\\ul d\\ul0 e}\\b2 f\\b0 g\\plain\\b h\\plain i{\\fs0 j}"
                    "{\\fs99999 k}{\\fs20\\fs l}\\ul m\\ulnone n}"),
            expected);
}

TEST(RtfFormatTest, EquallyFormattedTextIsOneRun) {
  const std::vector<TRtfRun> expected = {{"abcd", TRtfFormat{}}};
  // Neither the empty groups nor the skipped font table may break the run, even though \b changes
  // the format for a moment.
  EXPECT_EQ(readRtf("{\\rtf1 ab{\\b}{\\fonttbl x}c{}d}"), expected);
}

std::string nested(int depth, const std::string& inner) {
  return std::string(static_cast<size_t>(depth), '{') + inner + std::string(static_cast<size_t>(depth), '}');
}

TEST(RtfNestingTest, GroupsWithinTheLimitKeepTheirTextAndRestoreTheFormat) {
  // The \rtf1 and \b groups already take two levels, so the deepest group here is at
  // kRtfMaxGroupDepth - 1. The \i stands in the innermost group and must be gone again at y.
  const std::string rtf = "{\\rtf1 {\\b " + nested(kRtfMaxGroupDepth - 3, "\\i x") + "y}z}";
  const std::vector<TRtfRun> expected = {
      {"x", format(true, true, false, 24)}, {"y", format(true, false, false, 24)}, {"z", TRtfFormat{}}};
  EXPECT_EQ(readRtf(rtf), expected);
}

TEST(RtfNestingTest, GroupsBeyondTheLimitAreSkippedAndTheTextAfterThemShows) {
  // Deep enough to exhaust the call stack of a recursive reader.
  const std::string rtf = "{\\rtf1 a" + nested(200000, "\\b x\\}") + "b}";
  // A single run in the default format also shows that the \b inside the skipped groups did not
  // reach the text after them.
  const std::vector<TRtfRun> expected = {{"ab", TRtfFormat{}}};
  EXPECT_EQ(readRtf(rtf), expected);
}

TEST(RtfNestingTest, UnclosedDeepGroupsEndWithTheInput) {
  // The x lies beyond the depth limit and is dropped; the missing closing braces must not cost the
  // text already read.
  EXPECT_EQ(textOf(readRtf("{\\rtf1 a" + std::string(100000, '{') + "x")), "a");
}

}  // namespace
