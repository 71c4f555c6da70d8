/*
 * Feeds short replies to OmiResponseParser and compares the lines that come out, in order and
 * field by field. A reply is first normalized, which settles line ends, blanks and hyphens, and
 * then split into content, tag and annotation lines. The table covers one rule per row through
 * tokenize; two further tests look at normalize by itself and at a clean and a noisy form of one
 * reply. The helpers on top build the expected lines.
 */
#include "assistant/omi_response_parser.h"

#include <gtest/gtest.h>

namespace {

// Name and opening flag are left empty, as the whole OmiLine is compared and not just its text.
OmiLine content(const char *text) {
  return {OmiLine::Kind::Content, QString::fromUtf8(text), {}, false};
}
// raw is the complete line as it stands in the reply, including words around the tag; name is the
// bare tag name. They differ in rows such as "done </option>".
OmiLine tag(const char *raw, const char *name, bool opening) {
  return {OmiLine::Kind::Tag, QString::fromUtf8(raw), QString::fromLatin1(name), opening};
}
// An annotation is expected without its text: the line keeps its place, but the words after ">"
// are not handed on.
OmiLine note() {
  return {OmiLine::Kind::Annotation, {}, {}, false};
}

// Used only for the failure message, where it shows the kind, text, name and flag of what was
// really parsed.
std::string describe(const QList<OmiLine> &lines) {
  std::string out;
  for (const OmiLine &line : lines) {
    const char *kind = line.kind == OmiLine::Kind::Content ? "content"
                       : line.kind == OmiLine::Kind::Tag   ? "tag"
                                                           : "note";
    out += std::string("[") + kind + " '" + line.text.toStdString() + "' " + line.name.toStdString() +
           (line.isOpening ? " open" : "") + "] ";
  }
  return out;
}

struct ParserCase {
  const char *name;
  const char *reply;
  QList<OmiLine> lines;
};

class ParserTable : public ::testing::TestWithParam<ParserCase> {};

TEST_P(ParserTable, TokenizesAsTheMarkUpSays) {
  const ParserCase &c = GetParam();
  const QList<OmiLine> got = OmiResponseParser::tokenize(QString::fromUtf8(c.reply));
  EXPECT_EQ(got, c.lines) << describe(got);
}

// In the C++ source "\\n" stands for a backslash and the letter n, two characters in the reply,
// which the parser treats as a line break. A line is a tag line only if the name matches exactly,
// letter case and closing bracket included.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ParserTable,
    ::testing::Values(
        ParserCase{"OpeningOptionAlone", "<option>", {tag("<option>", "option", true)}},
        ParserCase{"ClosingOptionAlone", "</option>", {tag("</option>", "option", false)}},
        // Words before a closing tag: a tag line, counted as opening, its words gone.
        ParserCase{"WordsBeforeClosingTag", "done </option>", {tag("done </option>", "option", true)}},
        ParserCase{"OtherLetterCaseIsContent", "<Option>", {content("<Option>")}},
        ParserCase{"LongerWordIsContent", "<optionx>", {content("<optionx>")}},
        ParserCase{
            "JumpResultsIsNotLink", "<linkJumpResults>", {tag("<linkJumpResults>", "linkJumpResults", true)}},
        ParserCase{"MultiSelect", "<multiSelect>", {tag("<multiSelect>", "multiSelect", true)}},
        ParserCase{"FirstTagNamesTheLine", "<image></video>", {tag("<image></video>", "image", true)}},
        ParserCase{"NoteLine", "a\n> for nobody\nb", {content("a"), note(), content("b")}},
        // Only inner lines lose their leading blanks: a blank before ">" at the very start stays.
        ParserCase{"BlankBeforeNoteAtStart", " > x\nb", {content("> x"), content("b")}},
        ParserCase{"SpacedHyphenJoins", "a - b", {content("a-b")}},
        ParserCase{"OneSidedHyphenStays", "a -b", {content("a -b")}},
        ParserCase{"BlankLinesGo",
                   "one\n\n   \n two \r\n\r\nthree",
                   {content("one"), content("two"), content("three")}},
        ParserCase{"EscapedLineBreakSplits", "one\\ntwo", {content("one"), content("two")}},
        ParserCase{"Empty", "", {}}, ParserCase{"BlanksOnly", "   ", {}},
        ParserCase{"ChineseContent", "抱歉，这个问题我还不会", {content("抱歉，这个问题我还不会")}}),
    [](const auto &info) { return std::string(info.param.name); });

// Blanks next to a line break go and empty lines vanish, while the two blanks at the very start
// and end stay. Normalizing alone therefore does not trim the reply; tokenize takes off the rest.
TEST(OmiResponseParser, NormalizingCleansOnlyAroundLineFeeds) {
  EXPECT_EQ(OmiResponseParser::normalize(QStringLiteral("  a \r\n\r\n  b\\n c  ")),
            QStringLiteral("  a\nb\nc  "));
}

TEST(OmiResponseParser, TheSameLinesWithAndWithoutNoise) {
  const QString clean = QStringLiteral("<option>\nYes\nNo\n</option>");
  // Mixes CRLF, an empty line, indentation, a written-out line break and a lone tab; none of these
  // may add or change a line.
  const QString noisy = QStringLiteral("<option>\r\n\r\n   Yes  \\n\n\t\nNo\r\n</option>");
  EXPECT_EQ(OmiResponseParser::tokenize(clean), OmiResponseParser::tokenize(noisy));
}

}  // namespace
