/*
 * Tests the older Code 39, Code 93 and Codabar encoders through the same helpers: data is
 * verified, turned into modules, drawn as bars and text, and read back by ZXing. Refusals are
 * checked both from verify and from reading the modules, because convert can be used without
 * verify. The tables of cases hold the barcode objects themselves, so one test body serves all
 * three symbologies. What belongs to one symbology, such as its text boxes, check characters or
 * spaces between characters, has a test of its own.
 */
#include "label_editor/deprecated/barcodes/src/codabar.h"
#include "label_editor/deprecated/barcodes/src/code39.h"
#include "label_editor/deprecated/barcodes/src/code93.h"
#include "legacy_barcodes/legacy_barcodes_support.h"

#include <gtest/gtest.h>

// A namespace of the file's own keeps the older code's names from reaching the
// files compiled after it in one batch.
namespace legacy_code39_93_codabar_test {
using namespace deprecated;

namespace {

using legacy_barcodes_test::barsOf;
using legacy_barcodes_test::elementsOf;
using legacy_barcodes_test::messageOf;
using legacy_barcodes_test::modulesOf;
using legacy_barcodes_test::readModules;
using legacy_barcodes_test::textsOf;

// A symbol character takes 13 modules, its trailing narrow space included, and the encoder adds a
// start and a stop: 3 × 13 = 39 for a single X.
TEST(LegacyCode39, OneCharacterIsStartCharacterAndStop) {
  const auto code39 = Barcode::code39();
  EXPECT_EQ(code39->toString(), "Barcode CODE 39");
  EXPECT_EQ(modulesOf(BarcodeCode39(), "X").size(), 39u);

  // Without text the runs alternate, start with a bar and cover the 39 modules.
  const auto plain = elementsOf(*code39, "X", {.drawText = false, .fontHeight = std::nullopt, .height = 30});
  double widths = 0;
  bool black = true;
  for (const auto &bar : barsOf(plain)) {
    EXPECT_EQ(bar.black, black);
    EXPECT_DOUBLE_EQ(bar.left, widths);
    EXPECT_DOUBLE_EQ(bar.height, 30);
    widths += bar.width;
    black = !black;
  }
  EXPECT_DOUBLE_EQ(widths, 39);
  EXPECT_TRUE(textsOf(plain).empty());
  // The last module is the narrow space after the stop.
  EXPECT_FALSE(std::get<BarcodeBar>(plain.back()).black);

  // The line shows every symbol character over its own 13 modules.
  const auto texts = textsOf(elementsOf(
      *code39, "X", {.drawText = true, .fontHeight = 8, .height = 30, .textPadding = 2, .width = 39}));
  // The assertion stops the test here on a wrong count, since the loop below indexes three texts
  // without a check.
  ASSERT_EQ(texts.size(), 3u);
  const char *expected[] = {"*", "X", "*"};
  // The boxes begin at 0, 13 and 26. Their top is the height less the font height, 30 - 8 = 22;
  // the padding shortens the bars and does not move the text.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(texts[k].text, expected[k]);
    EXPECT_DOUBLE_EQ(texts[k].left, 13 * k);
    EXPECT_DOUBLE_EQ(texts[k].width, 13);
    EXPECT_DOUBLE_EQ(texts[k].top, 22);
    EXPECT_DOUBLE_EQ(texts[k].height, 8);
    EXPECT_EQ(texts[k].align, BarcodeTextAlign::center);
  }
}

// The pointer is to the general Barcode, which is enough for verify and lets one table mix the
// symbologies.
struct LegacyLinearRefusal {
  const char *name;
  std::shared_ptr<const Barcode> barcode;
  QString data;
  QString message;
};

// Failures then show the short name of the case instead of the bytes of a pointer and two strings.
void PrintTo(const LegacyLinearRefusal &c, std::ostream *os) {
  *os << c.name;
}

class LegacyLinearVerify : public ::testing::TestWithParam<LegacyLinearRefusal> {};

// The whole message is compared, so a case fails if another rule refuses the data first.
TEST_P(LegacyLinearVerify, RefusesWithTheRuleThatFailed) {
  const auto &c = GetParam();
  EXPECT_EQ(messageOf([&] { c.barcode->verify(c.data); }), c.message);
}

// Builds the byte list that the length messages quote: "AB" gives [65, 66] and empty data gives
// []. It is computed because the long cases have 1001 entries.
QString legacyListed(const QString &data) {
  QStringList values;
  for (char byte : data.toUtf8()) {
    // The cast matters where char is signed: the byte 0xC3 would otherwise be listed as -61
    // instead of 195.
    values << QString::number(static_cast<unsigned char>(byte));
  }
  return '[' + values.join(", ") + ']';
}

// Length refusals quote the whole data as byte values, while character refusals quote only the
// first character that fails, such as the c of ABc. The asterisk of Code 39 and the letters A to D
// of Codabar mark the start and stop of a symbol, so they are refused as data. The long cases have
// 1001 characters, one more than the limit.
INSTANTIATE_TEST_SUITE_P(
    Rules, LegacyLinearVerify,
    ::testing::Values(LegacyLinearRefusal{"Code39TooLong", Barcode::code39(), QString(1001, 'A'),
                                          "Unable to encode \"" + legacyListed(QString(1001, 'A')) +
                                              "\", maximum length is 1000 for CODE 39 Barcode"},
                      LegacyLinearRefusal{"Code39LowerCase", Barcode::code39(), "ABc",
                                          "Unable to encode \"c\" to CODE 39 Barcode"},
                      LegacyLinearRefusal{"Code39Asterisk", Barcode::code39(), "A*B",
                                          "Unable to encode \"*\" to CODE 39 Barcode"},
                      LegacyLinearRefusal{"Code39Empty", Barcode::code39(), "",
                                          "Unable to encode \"[]\", minimum length is 1 for CODE 39 Barcode"},
                      LegacyLinearRefusal{"Code93TooLong", Barcode::code93(), QString(1001, '1'),
                                          "Unable to encode \"" + legacyListed(QString(1001, '1')) +
                                              "\", maximum length is 1000 for CODE 93 Barcode"},
                      LegacyLinearRefusal{"Code93LowerCase", Barcode::code93(), "test",
                                          "Unable to encode \"t\" to CODE 93 Barcode"},
                      LegacyLinearRefusal{"CodabarStartLetter", Barcode::codabar(), "1A2",
                                          "Unable to encode \"A\" to CODABAR Barcode"},
                      LegacyLinearRefusal{"CodabarLowerCase", Barcode::codabar(), "d",
                                          "Unable to encode \"d\" to CODABAR Barcode"},
                      LegacyLinearRefusal{"CodabarAsterisk", Barcode::codabar(), "1*",
                                          "Unable to encode \"*\" to CODABAR Barcode"},
                      LegacyLinearRefusal{"CodabarTooLong", Barcode::codabar(), QString(1001, '0'),
                                          "Unable to encode \"" + legacyListed(QString(1001, '0')) +
                                              "\", maximum length is 1000 for CODABAR Barcode"}),
    [](const auto &info) { return info.param.name; });

// This plain test can share its suite name with the parameterized one because the instances of
// that one run under the prefix Rules. The sets hold 43 characters for Code 39 and Code 93 and 16
// for Codabar.
TEST(LegacyLinearVerify, AcceptsTheirWholeCharacterSets) {
  EXPECT_NO_THROW(Barcode::code39()->verify("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"));
  EXPECT_NO_THROW(Barcode::code93()->verify("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"));
  EXPECT_NO_THROW(Barcode::codabar()->verify("0123456789-$:/.+"));
  // A length of exactly 1000 is still accepted; the table above refuses 1001.
  EXPECT_NO_THROW(Barcode::code39()->verify(QString(1000, 'Z')));
}

// convert refuses the characters itself, when the reader reaches them.
TEST(LegacyLinearConvert, RefusesCharactersOutsideItsTable) {
  // The case keeps a reference to its encoder, so the three encoders below have to be declared
  // before the loop and outlive it.
  struct Case {
    const Barcode1D &barcode;
    QString data, message;
  };
  const BarcodeCode39 code39;
  const BarcodeCode93 code93;
  const BarcodeCodabar codabar;
  for (const auto &c : {
           Case{code39, "AB!", "Unable to encode \"!\" to CODE 39 Barcode"},
           Case{code39, "a", "Unable to encode \"a\" to CODE 39 Barcode"},
           Case{code93, "AB*", "Unable to encode \"*\" to CODE 93 Barcode"},
           Case{codabar, "12B", "Unable to encode \"B\" to CODABAR Barcode"},
           Case{codabar, "C", "Unable to encode \"C\" to CODABAR Barcode"},
           Case{codabar, "D", "Unable to encode \"D\" to CODABAR Barcode"},
           Case{codabar, "1a", "Unable to encode \"a\" to CODABAR Barcode"},
           Case{codabar, "1*", "Unable to encode \"*\" to CODABAR Barcode"},
           Case{codabar, "1%", "Unable to encode \"%\" to CODABAR Barcode"},
       }) {
    // Reading all modules is what brings out the error: for 12B the two digits come first and the
    // B is refused after them. The data is printed with a failure because these cases have no
    // name.
    EXPECT_EQ(messageOf([&] { modulesOf(c.barcode, c.data); }), c.message) << c.data.toStdString();
  }
}

TEST(LegacyCode93, TestGetsCheckCharactersEightAndM) {
  // T E S T = 29 14 28 29.
  EXPECT_EQ(BarcodeCode93::checkValues({29, 14, 28, 29}), std::make_pair(8, 22));
  const auto modules = modulesOf(BarcodeCode93(), "TEST");
  // Eight characters of 9 modules and the closing bar make 73. The assertion has to hold before
  // the iterator offsets below are valid.
  ASSERT_EQ(modules.size(), 73u);
  // Start, T, E, S, T, then C and K: they carry the patterns of the data "8" and "M".
  const auto eight = modulesOf(BarcodeCode93(), "8");
  const auto m = modulesOf(BarcodeCode93(), "M");
  // Five characters come before C, so it begins at 5 × 9 = 45. In the one-character symbol the
  // data follows the start character, at module 9.
  EXPECT_TRUE(std::equal(modules.begin() + 45, modules.begin() + 54, eight.begin() + 9));
  // K is the next character, modules 54 to 62.
  EXPECT_TRUE(std::equal(modules.begin() + 54, modules.begin() + 63, m.begin() + 9));
  // Stop, then the termination bar.
  EXPECT_TRUE(std::equal(modules.begin() + 63, modules.begin() + 72, modules.begin()));
  EXPECT_TRUE(modules.back());
}

TEST(LegacyCodabar, DigitsBetweenStartAAndStopB) {
  const auto modules = modulesOf(BarcodeCodabar(), "123");
  // A (10) and a space, three digits (9) each with a space, B (10) and nothing after.
  ASSERT_EQ(modules.size(), 10u + 1 + 3 * 10 + 10);
  // The start letter fills modules 0 to 9, so the first space is module 10. A digit and its space
  // take ten more, which puts the others at 20, 30 and 40.
  for (std::size_t space : {10u, 20u, 30u, 40u}) {
    EXPECT_FALSE(modules[space]) << space;
  }
  // The symbol ends on a bar because no space follows the stop letter.
  EXPECT_TRUE(modules.back());
  const auto got = readModules(modules);
  EXPECT_EQ(got.format, "Codabar");
  // The reader reports the start and stop letters that the encoder added, so the text is longer
  // than the data.
  EXPECT_EQ(got.text, "A123B");
  // The line is the data alone.
  const auto texts = textsOf(
      elementsOf(BarcodeCodabar(), "123", {.drawText = true, .fontHeight = 5, .height = 20, .width = 51}));
  // Codabar draws a single text, unlike Code 39 with its box for each symbol character.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "123");
}

// The text differs from the data for Codabar, where the reader returns the start and stop letters
// too. The pointer is to the linear class because the test reads modules.
struct LegacyLinearReadBack {
  const char *name;
  std::shared_ptr<const Barcode1D> barcode;
  QString data;
  QString format;
  QString text;
  std::size_t modules;
};

void PrintTo(const LegacyLinearReadBack &c, std::ostream *os) {
  *os << c.name;
}

class LegacyLinearReadBackTest : public ::testing::TestWithParam<LegacyLinearReadBack> {};

TEST_P(LegacyLinearReadBackTest, ZxingReadsTheModules) {
  const auto &c = GetParam();
  const auto modules = modulesOf(*c.barcode, c.data);
  // The count catches extra or absent modules that a tolerant reader might accept. For Codabar the
  // digits, - and $ take 10 modules with their space and the signs : / . + take 11, so the full
  // set gives 10 + 1 + 120 + 44 + 10 = 185.
  EXPECT_EQ(modules.size(), c.modules);
  // The very modules that were counted go to the reader, so both checks speak of the same symbol.
  const auto got = readModules(modules);
  EXPECT_EQ(got.format, c.format);
  EXPECT_EQ(got.text, c.text);
}

// 13 × (n + 2) for Code 39, 9 × (n + 4) + 1 for Code 93. The long Code 93 data runs
// both check weights past their wrap (20 and 15).
INSTANTIATE_TEST_SUITE_P(
    Symbols, LegacyLinearReadBackTest,
    ::testing::Values(
        LegacyLinearReadBack{"Code39Digits", std::make_shared<BarcodeCode39>(), "0123456789", "Code39",
                             "0123456789", 13 * 12},
        LegacyLinearReadBack{"Code39Letters", std::make_shared<BarcodeCode39>(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                             "Code39", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 13 * 28},
        LegacyLinearReadBack{"Code39Signs", std::make_shared<BarcodeCode39>(), "A-. $/+%B", "Code39",
                             "A-. $/+%B", 13 * 11},
        LegacyLinearReadBack{"Code93Test", std::make_shared<BarcodeCode93>(), "TEST", "Code93", "TEST", 73},
        LegacyLinearReadBack{"Code93All", std::make_shared<BarcodeCode93>(),
                             "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", "Code93",
                             "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", 9 * 47 + 1},
        LegacyLinearReadBack{"Code93OneCharacter", std::make_shared<BarcodeCode93>(), "Z", "Code93", "Z", 46},
        LegacyLinearReadBack{"CodabarAll", std::make_shared<BarcodeCodabar>(), "0123456789-$:/.+", "Codabar",
                             "A0123456789-$:/.+B", 10 + 1 + 12 * 10 + 4 * 11 + 10}),
    [](const auto &info) { return info.param.name; });

// The symbology names printed here are the ones that end the refusal messages.
TEST(LegacyEnumerations, TextForms) {
  EXPECT_EQ(toString(BarcodeCodabarStartStop::A), "BarcodeCodabarStartStop.A");
  EXPECT_EQ(toString(BarcodeCodabarStartStop::B), "BarcodeCodabarStartStop.B");
  EXPECT_EQ(Barcode::code93()->toString(), "Barcode CODE 93");
  EXPECT_EQ(Barcode::codabar()->toString(), "Barcode CODABAR");
}

}  // namespace

}  // namespace legacy_code39_93_codabar_test
