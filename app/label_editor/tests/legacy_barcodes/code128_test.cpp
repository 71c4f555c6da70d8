/*
 * Tests the older Code 128 encoder and the drawing code for linear barcodes at three stages: the
 * symbol values chosen for some data, the black and white modules made from them, and the bars and
 * text drawn from those modules. The modules are also read back by ZXing, which checks them
 * independently of the expected value lists. Two tables of cases drive the parameterized tests,
 * one for the chosen values and one for the text read back. The tests share only constants and
 * helpers, so they can run in any order.
 */
#include "label_editor/deprecated/barcodes/src/code128.h"
#include "legacy_barcodes/legacy_barcodes_support.h"

#include <gtest/gtest.h>

// A namespace of the file's own keeps the older code's names from reaching the
// files compiled after it in one batch.
namespace legacy_code128_test {
using namespace deprecated;

namespace {

// The function characters are single UTF-16 code units, so a case can splice them into a QString
// between letters and digits.
constexpr QChar kLegacyFnc1(BarcodeCode128::fnc1), kLegacyFnc2(BarcodeCode128::fnc2),
    kLegacyFnc3(BarcodeCode128::fnc3);

using legacy_barcodes_test::elementsOf;
using legacy_barcodes_test::messageOf;
using legacy_barcodes_test::modulesOf;

// The second argument is the exact number of modules: 10 needs four bits, yet a count of 5 adds a
// fifth, white module. A count of 0 gives an empty vector even for the value 1.
TEST(LegacyFrame, AddReadsTheLowestBitFirst) {
  EXPECT_EQ(Barcode1D::add(5, 3), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(Barcode1D::add(10, 5), (std::vector<bool>{false, true, false, true, false}));
  EXPECT_EQ(Barcode1D::add(1, 0), std::vector<bool>{});
}

// Positions and sizes print with one decimal even when whole, so a width of 2 reads 2.0. Fields
// left unset read 0.0, and the alignment defaults to center.
TEST(LegacyFrame, TextForms) {
  EXPECT_EQ(Barcode::code128()->toString(), "Barcode CODE 128");
  EXPECT_EQ(BarcodeException("no").toString(), "BarcodeException: no");
  BarcodeBar bar;
  bar.black = true;
  bar.width = 2;
  bar.height = 38.5;
  EXPECT_EQ(bar.toString(), "BarcodeBar [X] 0.0 0.0 2.0 38.5");
  bar.black = false;
  EXPECT_EQ(bar.toString(), "BarcodeBar [ ] 0.0 0.0 2.0 38.5");
  BarcodeText text;
  text.text = "12";
  text.top = 40;
  text.width = 100;
  text.height = 10;
  EXPECT_EQ(text.toString(), "BarcodeText \"12\" 0.0 40.0 100.0 10.0 BarcodeTextAlign.center");
  EXPECT_EQ(toString(BarcodeTextAlign::right), "BarcodeTextAlign.right");
}

TEST(LegacyFrame, MakeGivesAlternatingRunsThenTheLine) {
  const auto code128 = Barcode::code128();
  // The cast reaches the linear class, whose modules serve as the reference for the drawn bars.
  const auto *linear = dynamic_cast<const Barcode1D *>(code128.get());
  const auto modules = modulesOf(*linear, "12");
  const auto elements = elementsOf(
      *code128, "12", {.drawText = true, .fontHeight = 10, .height = 50, .textPadding = 2, .width = 100});
  ASSERT_FALSE(elements.empty());
  double next = 0;
  bool black = true;
  // Stopping one short of the end leaves out the text, which is the last element. A text among the
  // bars would make std::get throw and fail the test.
  for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
    const auto &bar = std::get<BarcodeBar>(elements[i]);
    EXPECT_EQ(bar.black, black) << i;
    // Each run has to begin where the one before it ended, so the bars leave no gap and do not
    // overlap.
    EXPECT_DOUBLE_EQ(bar.left, next);
    EXPECT_DOUBLE_EQ(bar.top, 0);
    // Font height 10 and padding 2 come off the height of 50, which leaves 38 for the bars.
    EXPECT_DOUBLE_EQ(bar.height, 50 - 12);
    // A run covers as many modules as it is wide: one at 11 with width 2 is compared with modules
    // 11 and 12.
    for (double m = 0; m < bar.width; ++m) {
      EXPECT_EQ(modules[std::size_t(bar.left + m)], bar.black);
    }
    next += bar.width;
    black = !black;
  }
  // Widths are counted in modules and not stretched to the requested width of 100, so the last run
  // ends at the module count.
  EXPECT_DOUBLE_EQ(next, double(modules.size()));
  BarcodeText line;
  line.text = "12";
  line.top = 40;
  line.width = 100;
  line.height = 10;
  EXPECT_EQ(std::get<BarcodeText>(elements.back()), line);

  // Without text the bars take the whole height and no line follows; an absent font
  // height reads as 0.
  const auto plain =
      elementsOf(*code128, "12", {.drawText = false, .fontHeight = std::nullopt, .height = 50});
  EXPECT_EQ(plain.size(), elements.size() - 1);
  EXPECT_DOUBLE_EQ(std::get<BarcodeBar>(plain.front()).height, 50);
  const auto noFont = elementsOf(
      *code128, "12", {.drawText = true, .fontHeight = std::nullopt, .height = 50, .textPadding = 2});
  // The padding still comes off when the font height is absent: 50 - 0 - 2 = 48.
  EXPECT_DOUBLE_EQ(std::get<BarcodeBar>(noFont.front()).height, 48);
}

TEST(LegacyFrame, LineBlanksWhatIsNotPrintable) {
  const auto code128 = Barcode::code128();
  // The control character between B and C turns into a space, while the one in front leaves
  // nothing behind, so the line starts at A.
  const auto elements = elementsOf(*code128, QString(QChar(1)) + "AB" + QChar(2) + "C",
                                   {.drawText = true, .fontHeight = 10, .height = 50, .width = 80});
  EXPECT_EQ(std::get<BarcodeText>(elements.back()).text, "AB C");
}

// The values include the start character (103, 104 or 105 for sets A, B and C) but neither the
// check character nor the stop.
struct ShortestCodeCase {
  const char *name;
  QString data;
  std::vector<int> values;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failure would print the raw bytes of the case.
void PrintTo(const ShortestCodeCase &c, std::ostream *os) {
  *os << c.name;
}

class LegacyCode128ShortestCode : public ::testing::TestWithParam<ShortestCodeCase> {};

TEST_P(LegacyCode128ShortestCode, ChoosesTheSets) {
  const auto &c = GetParam();
  EXPECT_EQ(BarcodeCode128::shortestCode(c.data), c.values);
  // Start, data, check character and stop (11 + 2 modules).
  const auto modules = modulesOf(BarcodeCode128(), c.data);
  // The added 1 is the check character, which shortestCode leaves out. For "1234" this gives 11 ×
  // (3 + 1) + 13 = 57 modules.
  EXPECT_EQ(modules.size(), 11 * (c.values.size() + 1) + 13);
}

// A capital A is 65 - 32 = 33, and control 1 is 65 in set A. 99 switches to set C and 101 to set
// A, so A12345 becomes start A, 33, 99, the pairs 12 and 34, then 101 and 21 for the 5. Where sets
// A and C need equally many characters, as in A1234B, set C is expected.
INSTANTIATE_TEST_SUITE_P(
    Examples, LegacyCode128ShortestCode,
    ::testing::Values(ShortestCodeCase{"Digits", "1234", {105, 12, 34}},
                      ShortestCodeCase{"DigitsAtTheEnd", "AB1234", {103, 33, 34, 99, 12, 34}},
                      ShortestCodeCase{"DigitsInside", "A1234B", {103, 33, 99, 12, 34, 101, 34}},
                      ShortestCodeCase{
                          "OddStreakLeavesItsLastDigit", "A12345", {103, 33, 99, 12, 34, 101, 21}},
                      ShortestCodeCase{"ThreeDigitsInsideStayInA", "A123B", {103, 33, 17, 18, 19, 34}},
                      ShortestCodeCase{"OddDigitsAtTheStart", "123", {105, 12, 101, 19}},
                      ShortestCodeCase{"TwoDigitsAtTheStart", "12A", {105, 12, 101, 33}},
                      ShortestCodeCase{"OneDigit", "1A", {103, 17, 33}},
                      ShortestCodeCase{"LowerCaseInB", "ab", {104, 65, 66}},
                      ShortestCodeCase{"ControlsInA", QString(QChar(1)) + QChar(2), {103, 65, 66}},
                      ShortestCodeCase{"LowerThenControl", QString("a") + QChar(1), {104, 65, 101, 65}},
                      ShortestCodeCase{"Fnc1ThenDigits", QString(kLegacyFnc1) + "1234", {105, 102, 12, 34}},
                      ShortestCodeCase{"Fnc1Inside", QString("A") + kLegacyFnc1 + "B", {103, 33, 102, 34}},
                      ShortestCodeCase{"Empty", "", {}}),
    [](const auto &info) { return info.param.name; });

// FNC1 passes between two letters but is refused as the last character, and the message then
// quotes the whole data. A character that no set holds is quoted alone.
TEST(LegacyCode128, RefusalsNameTheCharacterOrTheData) {
  struct Case {
    QString data, message;
  };
  for (const auto &c : {
           Case{QString("A") + kLegacyFnc1,
                QString("Unable to encode \"A") + kLegacyFnc1 + "\" to CODE 128 Barcode"},
           Case{QString::fromUtf8("Aé"), QString::fromUtf8("Unable to encode \"é\" to CODE 128 Barcode")},
           Case{QString::fromUtf8("Ł"), QString::fromUtf8("Unable to encode \"Ł\" to CODE 128 Barcode")},
       }) {
    // Choosing the values, reading the modules and verifying have to agree on the wording, so the
    // message does not depend on which step meets the data first.
    EXPECT_EQ(messageOf([&] { BarcodeCode128::shortestCode(c.data); }), c.message);
    EXPECT_EQ(messageOf([&] { modulesOf(BarcodeCode128(), c.data); }), c.message);
    EXPECT_EQ(messageOf([&] { BarcodeCode128().verify(c.data); }), c.message);
  }
}

TEST(LegacyCode128, ConvertThrowsOnlyWhenRead) {
  const BarcodeCode128 code128;
  // The range does no encoding before begin, so a caller that wants the error earlier has to call
  // verify.
  auto modules = code128.convert(QString::fromUtf8("é"));
  EXPECT_THROW(modules.begin(), BarcodeException);
}

TEST(LegacyCode128, VerifyChecksLengthAndWholeCodeUnits) {
  const BarcodeCode128 code128;
  EXPECT_NO_THROW(code128.verify("Ab12"));
  // 1000 is the longest accepted length and 1001 the first refused.
  EXPECT_NO_THROW(code128.verify(QString(1000, 'A')));
  // The message lists the data as decimal byte values, 65 for an A. Comparing only its two ends
  // avoids spelling out 1001 numbers.
  const QString message = messageOf([&] { code128.verify(QString(1001, 'A')); });
  EXPECT_TRUE(message.startsWith("Unable to encode \"[65, 65, ")) << message.toStdString();
  EXPECT_TRUE(message.endsWith(", 65]\", maximum length is 1000 for CODE 128 Barcode"))
      << message.toStdString();
  // U+0141 cut to 8 bits would read as "A": it is refused as convert refuses it.
  EXPECT_THROW(code128.verify(QString(QChar(0x0141))), BarcodeException);
  // 0xC5 opens a two-byte UTF-8 sequence and nothing follows it, so the bytes hold no whole
  // character. The explicit length of 1 passes just that byte.
  EXPECT_THROW(code128.verifyBytes(QByteArray("\xC5", 1)), std::invalid_argument);
}

// Empty data chooses no values, not even a start character, which leaves 11 + 13 = 24 modules.
TEST(LegacyCode128, EmptyDataIsCheckCharacterAndStop) {
  const auto modules = modulesOf(BarcodeCode128(), "");
  EXPECT_EQ(modules.size(), 24u);
  EXPECT_TRUE(
      elementsOf(BarcodeCode128(), "", {.drawText = false, .fontHeight = std::nullopt, .height = 10}).size() >
      0);
}

// The text is kept apart from the data because function characters do not come back from the
// reader: A, FNC2, B, FNC3, C reads as ABC.
struct ReadBackCase {
  const char *name;
  QString data;
  QString text;
};

void PrintTo(const ReadBackCase &c, std::ostream *os) {
  *os << c.name;
}

class LegacyCode128ReadBack : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(LegacyCode128ReadBack, ZxingReadsTheModules) {
  const auto &c = GetParam();
  const auto got = legacy_barcodes_test::readModules(modulesOf(BarcodeCode128(), c.data));
  EXPECT_EQ(got.format, "Code128");
  EXPECT_EQ(got.text, c.text);
}

// Set B runs up to 127, so DEL is included after the printable characters.
QString legacyAllPrintable() {
  QString data;
  for (char16_t c = 32; c <= 127; ++c) {
    data += QChar(c);
  }
  return data;
}

// The range begins at 1, so NUL is not part of the data.
QString legacyAllControls() {
  QString data;
  for (char16_t c = 1; c < 32; ++c) {
    data += QChar(c);
  }
  return data;
}

// Padding to two digits keeps the pairs aligned: 7 adds 07, and the 200 digits split into the
// values 0 to 99 in order.
QString legacyAllPairs() {
  QString data;
  for (int pair = 0; pair < 100; ++pair) {
    data += QString::asprintf("%02d", pair);
  }
  return data;
}

// Together the cases use every symbol character: all of set B, the controls of set A,
// all pairs of set C, the switches, FNC1 to FNC3 and the three starts.
INSTANTIATE_TEST_SUITE_P(
    Symbols, LegacyCode128ReadBack,
    ::testing::Values(
        ReadBackCase{"Digits", "1234", "1234"}, ReadBackCase{"Mixed", "A1234B", "A1234B"},
        ReadBackCase{"OddStreak", "A12345", "A12345"},
        ReadBackCase{"SetB", legacyAllPrintable(), legacyAllPrintable()},
        ReadBackCase{"SetA", legacyAllControls(), legacyAllControls()},
        ReadBackCase{"SetC", legacyAllPairs(), legacyAllPairs()},
        ReadBackCase{"Switches", QString("a") + QChar(1) + "b1234c", QString("a") + QChar(1) + "b1234c"},
        ReadBackCase{"FunctionCharacters", QString("A") + kLegacyFnc2 + "B" + kLegacyFnc3 + "C", "ABC"},
        ReadBackCase{"Gs1", QString(kLegacyFnc1) + "0112345678901231", "0112345678901231"}),
    [](const auto &info) { return info.param.name; });

}  // namespace

}  // namespace legacy_code128_test
