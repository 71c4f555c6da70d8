/*
 * Checks the Code 25, ITF and ITF-14 encoders on their modules, their laid out elements and their
 * refusals. Code 25 symbols are decoded by a small reader written here from bar widths, while ITF
 * and ITF-14 modules go through the read-back harness. The ITF cases also follow the data as it is
 * prepared, with a leading zero or a check digit, and compare the digits in the bars with those in
 * the text. For ITF-14 the element order matters too: symbol bars first, then the text if there is
 * one, then four bearer bars.
 */
#include "label_editor/deprecated/barcodes/src/code25.h"
#include "label_editor/deprecated/barcodes/src/itf14.h"
#include "legacy_barcodes/legacy_barcodes_support.h"

#include <gtest/gtest.h>

#include <optional>

// A namespace of the file's own keeps the older code's names from reaching the
// files compiled after it in one batch.
namespace legacy_two_of_five_test {
using namespace deprecated;

namespace {

using legacy_barcodes_test::barsOf;
using legacy_barcodes_test::elementsOf;
using legacy_barcodes_test::messageOf;
using legacy_barcodes_test::modulesOf;
using legacy_barcodes_test::readModules;
using legacy_barcodes_test::textsOf;

// Industrial 2 of 5 read from its bars: every space one module, bars 1 (narrow) or 3
// (wide); start wide-wide-narrow, stop wide-narrow-wide, five bars per digit, two of
// them wide, by the standard's 2-of-5 widths. None when the modules are no such symbol.
std::optional<QString> twoOfFiveReadIndustrial(const std::vector<bool> &modules) {
  // The index is the digit, and the letters are its five bars from left to right.
  static const char *const digits[] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                       "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
  QString bars;
  // The loop has no step of its own: i jumps to the end of each run of equal modules.
  for (std::size_t i = 0; i < modules.size();) {
    std::size_t end = i;
    while (end < modules.size() && modules[end] == modules[i]) {
      ++end;
    }
    const std::size_t run = end - i;
    // Spaces carry no data in this symbology, so they are checked and then dropped; only bars are
    // collected.
    if (!modules[i] && run != 1) {
      return std::nullopt;
    }
    if (modules[i]) {
      if (run != 1 && run != 3) {
        return std::nullopt;
      }
      bars += run == 3 ? 'w' : 'n';
    }
    i = end;
  }
  // Start and stop take three bars each, which leaves a multiple of five for the digits. The count
  // also refuses a start and stop that overlap: "wwnw" has 4 bars, and (4 - 6) % 5 is -2, not 0.
  if (!bars.startsWith("wwn") || !bars.endsWith("wnw") || (bars.size() - 6) % 5 != 0) {
    return std::nullopt;
  }
  QString text;
  // k starts behind the start's three bars and ends before the stop's three. A symbol without
  // digits gives an empty text, not nullopt.
  for (qsizetype k = 3; k + 3 < bars.size(); k += 5) {
    const QString digit = bars.mid(k, 5);
    const auto *found = std::find(std::begin(digits), std::end(digits), digit.toStdString());
    if (found == std::end(digits)) {
      return std::nullopt;
    }
    text += QChar('0' + int(found - std::begin(digits)));
  }
  return text;
}

TEST(LegacyCode25, ModulesReadAsIndustrialTwoOfFive) {
  for (const QString data : {"0123456789", "7", "90"}) {
    const auto modules = modulesOf(BarcodeCode25(), data);
    // Start and stop are 10 modules each, a digit 13, with one space between digits: 20 + 13 n +
    // (n - 1) = 14 n + 19, so 33 for "7" and 47 for "90".
    EXPECT_EQ(modules.size(), std::size_t(14 * data.size() + 19));
    // The symbol opens with a space-free start and ends in the stop's last bar.
    EXPECT_EQ(twoOfFiveReadIndustrial(modules), data);
    EXPECT_TRUE(modules.front());
    EXPECT_TRUE(modules.back());
  }
}

TEST(LegacyCode25, TableAsGiven) {
  const auto &table = BarcodeCode25::patterns();
  // Ten digits, the start and the stop.
  EXPECT_EQ(table.size(), 12u);
  EXPECT_EQ(table.at("0"), "1010111011101");
  EXPECT_EQ(table.at("9"), "1011101011101");
  // The start ends in a space and the stop begins with one, so neither needs a separator next to
  // the digits.
  EXPECT_EQ(table.at("start"), "1110111010");
  EXPECT_EQ(table.at("stop"), "0111010111");
  // "8": start, the digit, stop; no space after the only digit.
  QString text;
  for (bool module : modulesOf(BarcodeCode25(), "8")) {
    text += module ? '1' : '0';
  }
  EXPECT_EQ(text,
            "1110111010"
            "1110101011101"
            "0111010111");
}

TEST(LegacyCode25, RefusesWhatIsNoDigit) {
  // The message names the refused character alone, not the whole data.
  EXPECT_EQ(messageOf([] { modulesOf(BarcodeCode25(), "12a"); }),
            "Unable to encode \"a\" to CODE 25 Barcode");
  // "start" is a key of the table but no character.
  EXPECT_EQ(messageOf([] { modulesOf(BarcodeCode25(), "s"); }), "Unable to encode \"s\" to CODE 25 Barcode");
  // verify and convert refuse a character with the same message.
  EXPECT_EQ(messageOf([] { Barcode::code25()->verify("1-2"); }), "Unable to encode \"-\" to CODE 25 Barcode");
  EXPECT_EQ(messageOf([] { Barcode::code25()->verify(""); }),
            "Unable to encode \"[]\", minimum length is 1 for CODE 25 Barcode");
  EXPECT_NO_THROW(Barcode::code25()->verify("0123456789"));
}

TEST(LegacyItf, OddCountRefusedEvenEncoded) {
  const auto itf = Barcode::itf();
  // modulesOf needs the linear type, while the factory returns the general one.
  const auto *linear = dynamic_cast<const BarcodeItf *>(itf.get());
  ASSERT_NE(linear, nullptr);
  const QString odd = "ITF barcode can only encode an even number of digits.";
  EXPECT_EQ(messageOf([&] { itf->verify("123"); }), odd);
  EXPECT_EQ(messageOf([&] { modulesOf(*linear, "123"); }), odd);
  // Nine modules per digit, as two of its five elements are three wide, plus 4 for the start and 5
  // for the stop: 9 x 4 + 9 = 45.
  EXPECT_EQ(modulesOf(*linear, "1234").size(), 45u);
  EXPECT_NO_THROW(itf->verify("1234"));
  EXPECT_EQ(messageOf([&] { itf->verify(""); }),
            "Unable to encode \"[]\", minimum length is 1 for ITF Barcode");
  // A pair with a letter is named whole by convert; verify names the letter.
  EXPECT_EQ(messageOf([&] { modulesOf(*linear, "12a4"); }), "Unable to encode \"a4\" to ITF Barcode");
  EXPECT_EQ(messageOf([&] { itf->verify("12a4"); }), "Unable to encode \"a\" to ITF Barcode");
  // Without a border the bars start at 0 and take the default height.
  const auto bars = barsOf(elementsOf(
      *itf, "1234", {.drawText = true, .fontHeight = 6, .height = 30, .textPadding = 2, .width = 45}));
  EXPECT_DOUBLE_EQ(bars.front().left, 0);
  EXPECT_DOUBLE_EQ(bars.front().top, 0);
  // The text line takes its font height and padding from the bars: 30 - 6 - 2 = 22.
  EXPECT_DOUBLE_EQ(bars.front().height, 22);
}

struct LegacyItfPreparation {
  const char *name;
  BarcodeItfOptions options;
  QString data;
  // The digits the symbol carries, or the message that refuses them.
  QString digits;
  // Empty when the data is accepted; it decides which half of the test runs.
  QString refusal;
};

void PrintTo(const LegacyItfPreparation &c, std::ostream *os) {
  *os << c.name;
}

class LegacyItfPrepare : public ::testing::TestWithParam<LegacyItfPreparation> {};

TEST_P(LegacyItfPrepare, ZeroAndCheckDigitAsAsked) {
  const auto &c = GetParam();
  // The zero depends on the count after the check digit is added. 123456 would become seven
  // digits, so it turns into 0123456 and then 01234565; 1234567 becomes eight, so it gets no zero.
  // The check digit weights the digits 3, 1, 3 and so on from the right: 12345 gives 15 + 4 + 9 +
  // 2 + 3 = 33, and 7 fills up to 40.
  const BarcodeItf itf(c.options);
  if (!c.refusal.isEmpty()) {
    EXPECT_EQ(messageOf([&] { itf.verify(c.data); }), c.refusal);
    // convert must refuse as verify does, since a caller may encode without verifying first.
    EXPECT_EQ(messageOf([&] { modulesOf(itf, c.data); }), c.refusal);
    return;
  }
  EXPECT_NO_THROW(itf.verify(c.data));
  const auto modules = modulesOf(itf, c.data);
  EXPECT_EQ(modules.size(), std::size_t(9 * c.digits.size() + 9));
  const auto texts =
      textsOf(elementsOf(itf, c.data, {.drawText = true, .fontHeight = 5, .height = 30, .width = 60}));
  ASSERT_EQ(texts.size(), 1u);
  // The text shows the digits as encoded, with the added zero and check digit, not the data as
  // given.
  EXPECT_EQ(texts[0].text, c.digits);
  const auto got = readModules(modules);
  EXPECT_EQ(got.format, "ITF");
  EXPECT_EQ(got.text, c.digits);
}

// Check digits: 12345 -> 7, 123456 -> 5, 1234567 -> 0.
INSTANTIATE_TEST_SUITE_P(
    Options, LegacyItfPrepare,
    ::testing::Values(
        LegacyItfPreparation{"Plain", {}, "123456", "123456", {}},
        LegacyItfPreparation{
            "ZeroForOddCount", {.zeroPrepend = true, .fixedLength = std::nullopt}, "12345", "012345", {}},
        LegacyItfPreparation{
            "NoZeroForEvenCount", {.zeroPrepend = true, .fixedLength = std::nullopt}, "123456", "123456", {}},
        LegacyItfPreparation{
            "CheckDigitMakesEven", {.addChecksum = true, .fixedLength = std::nullopt}, "12345", "123457", {}},
        LegacyItfPreparation{"CheckDigitLeavesOdd",
                             {.addChecksum = true, .fixedLength = std::nullopt},
                             "123456",
                             {},
                             "ITF barcode can only encode an even number of digits."},
        LegacyItfPreparation{"ZeroThenCheckDigit",
                             {.addChecksum = true, .zeroPrepend = true, .fixedLength = std::nullopt},
                             "123456",
                             "01234565",
                             {}},
        LegacyItfPreparation{"CheckDigitWithoutZero",
                             {.addChecksum = true, .zeroPrepend = true, .fixedLength = std::nullopt},
                             "1234567",
                             "12345670",
                             {}}),
    [](const auto &info) { return info.param.name; });

TEST(LegacyItf14, ThirteenDigitsGetTheirCheckDigit) {
  const auto itf14 = Barcode::itf14();
  EXPECT_EQ(itf14->toString(), "Barcode ITF 14");
  const auto *linear = dynamic_cast<const BarcodeItf14 *>(itf14.get());
  ASSERT_NE(linear, nullptr);
  const auto modules = modulesOf(*linear, "1234567890128");
  // 135 modules: the check digit is encoded like any other digit.
  EXPECT_EQ(modules.size(), 9u * 14 + 9);
  const auto got = readModules(modules);
  EXPECT_EQ(got.format, "ITF");
  EXPECT_EQ(got.text, "12345678901286");
  // Data that already carries the right check digit gives the same symbol, so nothing is added
  // twice.
  EXPECT_EQ(modulesOf(*linear, "12345678901286"), modules);

  const auto texts = textsOf(
      elementsOf(*itf14, "1234567890128", {.drawText = true, .fontHeight = 10, .height = 60, .width = 200}));
  ASSERT_EQ(texts.size(), 1u);
  // The fourteen digits are grouped 1, 2, 5, 5 and 1 for reading; the bars carry them without the
  // spaces.
  EXPECT_EQ(texts[0].text, "1 23 45678 90128 6");
  // The text line stands at the bottom of the box: 60 - 10 = 50.
  EXPECT_DOUBLE_EQ(texts[0].top, 50);

  EXPECT_NO_THROW(itf14->verify("1234567890128"));
  EXPECT_NO_THROW(itf14->verify("12345678901286"));
  // With fourteen digits the last is checked, not replaced. The weighted sum of the first thirteen
  // is 124, so 6 is needed to reach 130.
  EXPECT_EQ(messageOf([&] { itf14->verify("12345678901287"); }),
            "Unable to encode \"12345678901287\" to ITF 14 Barcode, checksum \"7\" should be \"6\"");
  // Twelve digits are refused by length; no zeros are put in front to fill them up.
  EXPECT_EQ(messageOf([&] { itf14->verify("123456789012"); }),
            "Unable to encode \"123456789012\" to ITF 14 Barcode, it is not 14 digits");
  EXPECT_EQ(messageOf([&] { modulesOf(*linear, "123456789012"); }),
            "Unable to encode \"123456789012\" to ITF 14 Barcode, it is not 14 digits");
}

TEST(LegacyItf14, BearerBarsFrameTheBarsAboveTheText) {
  // W 200, H 60, F 10, P 2: b = 3, T = 12.
  const auto elements =
      elementsOf(BarcodeItf14(), "1234567890128",
                 {.drawText = true, .fontHeight = 10, .height = 60, .textPadding = 2, .width = 200});
  // The indexes below count back from the end and are unsigned, so a shorter list would wrap
  // round.
  ASSERT_GE(elements.size(), 5u);
  std::vector<BarcodeBar> bearers;
  for (std::size_t i = elements.size() - 4; i < elements.size(); ++i) {
    // std::get throws when the element is a text, so a changed order fails here instead of
    // comparing the wrong element.
    bearers.push_back(std::get<BarcodeBar>(elements[i]));
  }
  // Top, bottom, left, right. The frame is H - T = 48 high, so the bottom bearer starts at 48 - 3
  // = 45. The sides fill the 48 - 2 x 3 = 42 between the two, and the right one starts at 200 - 3
  // = 197.
  const std::vector<BarcodeBar> expected{
      BarcodeBar::of(true, 0, 0, 200, 3), BarcodeBar::of(true, 0, 45, 200, 3),
      BarcodeBar::of(true, 0, 3, 3, 42), BarcodeBar::of(true, 197, 3, 3, 42)};
  ASSERT_EQ(bearers.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_DOUBLE_EQ(bearers[i].left, expected[i].left) << i;
    EXPECT_DOUBLE_EQ(bearers[i].top, expected[i].top) << i;
    EXPECT_DOUBLE_EQ(bearers[i].width, expected[i].width) << i;
    EXPECT_DOUBLE_EQ(bearers[i].height, expected[i].height) << i;
    EXPECT_TRUE(bearers[i].black);
  }
  // The bottom bearer ends above the text line (top H - F = 50).
  const auto text = std::get<BarcodeText>(elements[elements.size() - 5]);
  // 45 + 3 = 48, which leaves the padding of 2 before the text.
  EXPECT_LE(bearers[1].top + bearers[1].height, text.top);
  // The symbol's bars sit between the bearers, inside the quiet zone b + 0.07 W.
  const auto first = std::get<BarcodeBar>(elements.front());
  EXPECT_TRUE(first.black);
  // The bearer's 3 plus the quiet zone's 0.07 x 200 = 14.
  EXPECT_DOUBLE_EQ(first.left, 3 + 14);
  EXPECT_DOUBLE_EQ(first.top, 3);
  EXPECT_DOUBLE_EQ(first.height, 42);

  // Without text the bearers reach the bottom.
  const auto plain = elementsOf(BarcodeItf14(), "1234567890128",
                                {.drawText = false, .fontHeight = std::nullopt, .height = 60, .width = 200});
  // The bearers are still the last four elements, so the third from the end is the bottom one, at
  // 60 - 3 = 57.
  EXPECT_DOUBLE_EQ(std::get<BarcodeBar>(plain[plain.size() - 3]).top, 57);
  // The whole height less two bearers: 60 - 2 x 3 = 54.
  EXPECT_DOUBLE_EQ(std::get<BarcodeBar>(plain.front()).height, 54);
}

}  // namespace

}  // namespace legacy_two_of_five_test
