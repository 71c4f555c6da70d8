/*
 * Tests the older EAN-13, EAN-8, ISBN, UPC-A and UPC-E encoders, from the check digit to the drawn
 * symbol. The check digit and length rules come first, since the later expectations build on them
 * and some call the check digit function themselves. Symbols are then read back by ZXing, and
 * UPC-E numbers are expanded to UPC-A and compressed again. The layout tests look at the drawn
 * elements, where positions are counted in modules and some symbologies keep a margin for the
 * outer digits. Refusals are compared by their full message.
 */
#include "label_editor/deprecated/barcodes/src/ean13.h"
#include "label_editor/deprecated/barcodes/src/ean8.h"
#include "label_editor/deprecated/barcodes/src/isbn.h"
#include "label_editor/deprecated/barcodes/src/upca.h"
#include "label_editor/deprecated/barcodes/src/upce.h"
#include "legacy_barcodes/legacy_barcodes_support.h"

#include <gtest/gtest.h>

// A namespace of the file's own keeps the older code's names from reaching the
// files compiled after it in one batch.
namespace legacy_ean_test {
using namespace deprecated;
using legacy_barcodes_test::elementsOf;
using legacy_barcodes_test::messageOf;
using legacy_barcodes_test::modulesOf;

namespace {

// Weights alternate 3, 1, 3 from the right, so odd and even lengths follow one rule. For
// 12345678901 the sum is 26 × 3 + 20 = 98 and 2 completes it to 100. For 1234567 the sum is 60,
// already a multiple of ten, which gives 0 and not 10. Empty data sums to 0 and gives 0 as well.
TEST(LegacyEan, CheckDigitWeighsThreeFromTheRight) {
  EXPECT_EQ(BarcodeEan::checkSumModulo10("978030640615"), "7");
  EXPECT_EQ(BarcodeEan::checkSumModulo10("12345678901"), "2");
  EXPECT_EQ(BarcodeEan::checkSumModulo10("1234567"), "0");
  EXPECT_EQ(BarcodeEan::checkSumModulo10(""), "0");
}

// One digit less than the full length gets its check digit appended, the full length has its last
// digit compared, and 11 digits for a length of 13 are refused.
TEST(LegacyEan, CheckLengthAppendsOrChecksTheCheckDigit) {
  const BarcodeEan13 ean13;
  EXPECT_EQ(ean13.checkLength("978030640615", 13), "9780306406157");
  EXPECT_EQ(ean13.checkLength("9780306406157", 13), "9780306406157");
  // The sum over the first twelve digits is 93, so the check digit is 7 and the given 8 is
  // refused.
  EXPECT_EQ(messageOf([&] { ean13.checkLength("9780306406158", 13); }),
            "Unable to encode \"9780306406158\" to EAN 13 Barcode, checksum \"8\" should be \"7\"");
  EXPECT_EQ(messageOf([&] { ean13.checkLength("97803064061", 13); }),
            "Unable to encode \"97803064061\" to EAN 13 Barcode, it is not 13 digits");
  // The ISBN class names itself in the EAN-13 messages.
  EXPECT_EQ(messageOf([] { modulesOf(BarcodeIsbn(), "97803064061"); }),
            "Unable to encode \"97803064061\" to ISBN Barcode, it is not 13 digits");
}

// The expected result holds the format as well as the text, so a symbol read as another symbology
// fails even when its digits match.
struct EanSymbolCase {
  const char *name;
  std::shared_ptr<const Barcode1D> barcode;
  QString data;
  std::size_t modules;
  barcode_readback::Decoded want;
};

void PrintTo(const EanSymbolCase &c, std::ostream *os) {
  *os << c.name;
}

class LegacyEanSymbol : public ::testing::TestWithParam<EanSymbolCase> {};

// Counting the modules separately catches a wrong length that the reader might tolerate.
TEST_P(LegacyEanSymbol, ZxingReadsTheModules) {
  const auto &c = GetParam();
  const auto modules = modulesOf(*c.barcode, c.data);
  EXPECT_EQ(modules.size(), c.modules);
  const auto got = legacy_barcodes_test::readModules(modules);
  EXPECT_EQ(got.format, c.want.format);
  EXPECT_EQ(got.text, c.want.text);
}

using barcode_readback::expected;
// 95 modules are two guards of 3, a centre of 5 and twelve digits of 7; EAN-8 has eight digits, 3
// + 28 + 5 + 28 + 3 = 67, and UPC-E has six and a longer end guard, 3 + 42 + 6 = 51. The check
// digit of UPC-E is that of the expanded number: 0123451 stands for 01210000345. The last case
// gives the full UPC-A number and expects the same symbol as its short form.
INSTANTIATE_TEST_SUITE_P(
    Symbols, LegacyEanSymbol,
    ::testing::Values(
        EanSymbolCase{"Ean13", std::make_shared<BarcodeEan13>(), "978030640615", 95,
                      expected("EAN-13", "9780306406157")},
        // Every leading digit chooses other parities.
        EanSymbolCase{"Ean13Lead5", std::make_shared<BarcodeEan13>(), "501234567890", 95,
                      expected("EAN-13", "5012345678900")},
        EanSymbolCase{"Ean13Lead8", std::make_shared<BarcodeEan13>(), "871234567890", 95,
                      expected("EAN-13", "871234567890" + BarcodeEan::checkSumModulo10("871234567890"))},
        EanSymbolCase{"Isbn", std::make_shared<BarcodeIsbn>(), "9780306406157", 95,
                      expected("EAN-13", "9780306406157")},
        EanSymbolCase{"Ean8", std::make_shared<BarcodeEan8>(), "1234567", 67, expected("EAN-8", "12345670")},
        EanSymbolCase{"UpcA", std::make_shared<BarcodeUpcA>(), "12345678901", 95,
                      expected("UPC-A", "123456789012")},
        EanSymbolCase{"UpcESystem0", std::make_shared<BarcodeUpcE>(), "0123451", 51,
                      expected("UPC-E", "0123451" + BarcodeEan::checkSumModulo10("01210000345"))},
        EanSymbolCase{"UpcESystem1", std::make_shared<BarcodeUpcE>(), "1234565", 51,
                      expected("UPC-E", "1234565" + BarcodeEan::checkSumModulo10("12345600005"))},
        EanSymbolCase{"UpcEFromUpcA", std::make_shared<BarcodeUpcE>(),
                      "01210000345" + BarcodeEan::checkSumModulo10("01210000345"), 51,
                      expected("UPC-E", "0123451" + BarcodeEan::checkSumModulo10("01210000345"))}),
    [](const auto &info) { return info.param.name; });

// The sixth digit tells where the zeros go. 123451 ends in 1: 12, then 1 and four zeros, then 345.
// 123453 ends in 3: 123, five zeros, 45. 123454 ends in 4: 1234, five zeros, 5. 123457 ends in 7:
// 12345, four zeros, 7. Six digits alone get the number system 0 in front.
TEST(LegacyUpcE, ExpansionRulesBySixthDigit) {
  struct Case {
    QString upce, upca;
  };
  for (const auto &c : {
           Case{"0123451", "01210000345" + BarcodeEan::checkSumModulo10("01210000345")},
           Case{"123457", "01234500007" + BarcodeEan::checkSumModulo10("01234500007")},
           Case{"123453", "01230000045" + BarcodeEan::checkSumModulo10("01230000045")},
           Case{"123454", "01234000005" + BarcodeEan::checkSumModulo10("01234000005")},
           Case{"01234519", "012100003459"},  // a given check digit is kept, not compared
       }) {
    // In the last case the given 9 stays at the end, although the computed check digit would be 4.
    EXPECT_EQ(BarcodeUpcE::upceToUpca(c.upce), c.upca) << c.upce.toStdString();
  }
  EXPECT_EQ(messageOf([] { BarcodeUpcE::upceToUpca("12345"); }),
            "Unable to convert \"12345\" to UPC A Barcode");
  // The last character is a digit in Unicode but not an ASCII one, so the length of six does not
  // help it.
  EXPECT_EQ(messageOf([] { BarcodeUpcE::upceToUpca(QString::fromUtf8("12345٦")); }),
            QString::fromUtf8("Unable to convert \"12345٦\" to UPC A Barcode"));
  // Number system 2 is refused, and the message quotes the six digits without it.
  EXPECT_EQ(messageOf([] { BarcodeUpcE::upceToUpca("2123456"); }),
            "Unable to convert \"123456\" to UPC A Barcode");
}

// Steps of 7 cover the range quickly and still meet each last digit, since 7 and 10 share no
// factor, so all expansion rules are exercised.
TEST(LegacyUpcE, CompressionExpandsBackForEveryNumber) {
  for (int n = 0; n < 1000000; n += 7) {
    for (const QString &system : {QStringLiteral("0"), QStringLiteral("1")}) {
      const QString upce = system + QString::asprintf("%06d", n);
      const QString upca = BarcodeUpcE::upceToUpca(upce);
      // The result is six digits without the number system or check digit, so the system is put
      // back before expanding.
      const QString compressed = BarcodeUpcE::upcaToUpce(upca);
      // The UPC-A numbers are compared, not the short forms, because different short forms can
      // expand to the same number: 000000 and 000003 both give zeros. An assertion ends the test
      // at the first mismatch instead of reporting thousands.
      ASSERT_EQ(BarcodeUpcE::upceToUpca(system + compressed), upca) << upce.toStdString();
    }
  }
  // Several forms expand to zeros: the first rule's wins.
  EXPECT_EQ(BarcodeUpcE::upcaToUpce("000000000000"), "000000");
  // The digits have no run of zeros that an expansion rule could have inserted, so there is no
  // short form.
  EXPECT_EQ(messageOf([] { BarcodeUpcE::upcaToUpce("012345678905"); }),
            "Unable to convert \"012345678905\" to UPC E Barcode");
  // The zeros would fit the rule for 1, but the number system is 2.
  EXPECT_EQ(messageOf([] { BarcodeUpcE::upcaToUpce("212100003455"); }),
            "Unable to convert \"212100003455\" to UPC E Barcode");
}

// An empty expected message means that verify accepts the data. UPC-E takes short forms up to
// eight digits or UPC-A numbers from eleven, so nine and ten digits are refused with the minimum
// of 11. The eleven digits 01234567890 get their check digit 5 first, so the refusal quotes
// twelve.
TEST(LegacyEanVerify, LengthsDigitsAndCompression) {
  struct Case {
    const char *name;
    std::shared_ptr<const Barcode> barcode;
    QString data, message;
  };
  for (const auto &c : {
           Case{"Ean13Ok", std::make_shared<BarcodeEan13>(), "978030640615", ""},
           Case{"Ean13Letter", std::make_shared<BarcodeEan13>(), "97803064061a",
                "Unable to encode \"a\" to EAN 13 Barcode"},
           Case{"Ean8Short", std::make_shared<BarcodeEan8>(), "123456",
                "Unable to encode \"123456\" to EAN 8 Barcode, it is not 8 digits"},
           Case{"UpcAOk", std::make_shared<BarcodeUpcA>(), "12345678901", ""},
           Case{"UpcEOk", std::make_shared<BarcodeUpcE>(), "0123451", ""},
           Case{"UpcENine", std::make_shared<BarcodeUpcE>(), "012345678",
                "Unable to encode \"012345678\", minimum length is 11 for UPC E Barcode"},
           Case{"UpcETen", std::make_shared<BarcodeUpcE>(), "0123456789",
                "Unable to encode \"0123456789\", minimum length is 11 for UPC E Barcode"},
           Case{"UpcENotCompressible", std::make_shared<BarcodeUpcE>(), "01234567890",
                "Unable to convert \"012345678905\" to UPC E Barcode"},
       }) {
    EXPECT_EQ(messageOf([&] { c.barcode->verify(c.data); }), c.message) << c.name;
  }
  // The letter fails the same way when the symbol is read.
  EXPECT_EQ(messageOf([] { modulesOf(BarcodeEan13(), "97803064061a"); }),
            "Unable to encode \"a\" to EAN 13 Barcode");
  EXPECT_EQ(Barcode::ean8()->toString(), "Barcode EAN 8");
}

// The bar that starts at a module, among the elements.
const BarcodeBar *legacyBarAt(const std::vector<BarcodeElementValue> &elements, double left) {
  // The result points into the caller's vector, which has to stay alive and unchanged while the
  // pointer is used. A position inside a white run gives null.
  for (const auto &element : elements) {
    // The half-open span lets a wide bar be found from any of its modules and keeps the module
    // after it out.
    if (const auto *bar = std::get_if<BarcodeBar>(&element);
        bar && bar->black && bar->left <= left && left < bar->left + bar->width) {
      return bar;
    }
  }
  return nullptr;
}

TEST(LegacyEanLayout, UpcAGuardsAndOuterDigitsReachIntoTheLine) {
  // The width is chosen to fit: 95 modules and a margin of one font height on both sides, 95 + 2 ×
  // 10 = 115.
  const double f = 10, p = 2, h = 60, w = 115;
  const auto elements =
      elementsOf(BarcodeUpcA(), "12345678901",
                 {.drawText = true, .fontHeight = f, .height = h, .textPadding = p, .width = w});
  // Bars start at F; module m is at F + m.
  const auto heightAt = [&](int module) {
    // The half module aims at the middle, away from the edges where two runs meet.
    const auto *bar = legacyBarAt(elements, f + module + 0.5);
    // -1 equals none of the expected heights, so a white module cannot pass for a bar.
    return bar ? bar->height : -1;
  };
  // Start guard and the first digit (modules 0..9), its last bar may end at 10.
  for (int module : {0, 2}) {
    // Guard bars reach half the font height into the line: 60 - 5 = 55, against 60 - 10 - 2 = 48
    // for ordinary bars.
    EXPECT_DOUBLE_EQ(heightAt(module), h - f / 2) << module;
  }
  // A digit also has white modules, so the first two flags ask for at least one short bar among
  // its seven modules. The third starts true and falls as soon as one bar is not long.
  bool secondDigitShort = false, eleventhDigitShort = false, lastDigitLong = true;
  for (int m = 10; m < 17; ++m) {
    secondDigitShort |= heightAt(m) == h - f - p;
  }
  for (int m = 78; m < 85; ++m) {
    eleventhDigitShort |= heightAt(m) == h - f - p;
  }
  // Modules 85 to 91 are the check digit and 92 to 94 the end guard; both have to be long.
  for (int m = 85; m < 95; ++m) {
    // White modules report -1 and are skipped, or they would clear the flag.
    if (heightAt(m) > 0) {
      lastDigitLong &= heightAt(m) == h - f / 2;
    }
  }
  EXPECT_TRUE(secondDigitShort);
  EXPECT_TRUE(eleventhDigitShort);
  EXPECT_TRUE(lastDigitLong);

  std::vector<BarcodeText> texts;
  for (const auto &element : elements) {
    if (const auto *text = std::get_if<BarcodeText>(&element)) {
      texts.push_back(*text);
    }
  }
  ASSERT_EQ(texts.size(), 12u);
  EXPECT_EQ(texts.front().text, "1");
  EXPECT_EQ(texts.front().align, BarcodeTextAlign::right);
  // The first digit stands in the left margin and ends one module before the bars, which start at
  // 10.
  EXPECT_DOUBLE_EQ(texts.front().width, f - 1);
  // The guard and the first digit take 3 + 7 = 10 modules, so the second digit starts at 20.
  EXPECT_DOUBLE_EQ(texts[1].left, f + 10);
  // Five digits of 7 modules and the centre guard of 5 lie between, which puts the seventh digit
  // at 60.
  EXPECT_DOUBLE_EQ(texts[6].left, f + 10 + 35 + 5);
  EXPECT_EQ(texts.back().text, "2");
  EXPECT_EQ(texts.back().align, BarcodeTextAlign::left);
  // The right margin begins at 115 - 10 = 105, and the check digit leaves one module free.
  EXPECT_DOUBLE_EQ(texts.back().left, w - f + 1);
  for (const auto &text : texts) {
    EXPECT_DOUBLE_EQ(text.top, h - f);
    EXPECT_DOUBLE_EQ(text.height, f);
  }
}

TEST(LegacyEanLayout, DigitBoxesPerSymbology) {
  const double f = 10, h = 60, w = 120;
  // One set of options serves all symbologies, so the differences below come from their layouts
  // alone.
  const BarcodeMakeOptions options{
      .drawText = true, .fontHeight = f, .height = h, .textPadding = 2, .width = w};
  const auto textsOf = [&](const Barcode &barcode, const QString &data) {
    std::vector<BarcodeText> texts;
    for (const auto &element : elementsOf(barcode, data, options)) {
      if (const auto *text = std::get_if<BarcodeText>(&element)) {
        texts.push_back(*text);
      }
    }
    return texts;
  };
  const auto ean13 = textsOf(BarcodeEan13(), "978030640615");
  ASSERT_EQ(ean13.size(), 13u);
  // EAN-13 has only its leading digit in the margin, so index 1 is the first digit under the bars,
  // right after the 3 guard modules.
  EXPECT_DOUBLE_EQ(ean13[1].left, f + 3);
  EXPECT_DOUBLE_EQ(ean13[7].left, f + 3 + 42 + 5);
  EXPECT_EQ(ean13[12].text, "7");

  const auto ean8 = textsOf(BarcodeEan8(), "1234567");
  ASSERT_EQ(ean8.size(), 8u);
  // EAN-8 keeps all its digits under the bars. The fifth follows the guard, four digits and the
  // centre: 3 + 28 + 5 = 36.
  EXPECT_DOUBLE_EQ(ean8[0].left, 3);
  EXPECT_DOUBLE_EQ(ean8[4].left, 3 + 28 + 5);

  const auto upce = textsOf(BarcodeUpcE(), "0123451");
  ASSERT_EQ(upce.size(), 8u);
  QString digits;
  for (int k = 1; k <= 6; ++k) {
    digits += upce[k].text;
    EXPECT_DOUBLE_EQ(upce[k].left, f + 3 + 7 * (k - 1));
  }
  EXPECT_EQ(digits, "123451");  // the data's six digits, unchanged
  EXPECT_EQ(upce.front().text, "0");
  // The check digit is placed from the full width, 120 - 10 + 1 = 111, not from the end of the 51
  // modules.
  EXPECT_DOUBLE_EQ(upce.back().left, w - f + 1);

  // ISBN: the line above the bars, the bars below it.
  const auto isbnElements = elementsOf(BarcodeIsbn(), "9780306406157", options);
  // The reference points into the vector above, which is why the elements have a name and are not
  // a temporary.
  const auto &line = std::get<BarcodeText>(isbnElements.back());
  // The hyphens set off the three-digit prefix and the check digit.
  EXPECT_EQ(line.text, "ISBN 978-030640615-7");
  EXPECT_DOUBLE_EQ(line.top, 0);
  EXPECT_DOUBLE_EQ(line.width, w);
  // The font height and the padding above push the bars down to 10 + 2 = 12.
  EXPECT_DOUBLE_EQ(std::get<BarcodeBar>(isbnElements.front()).top, f + 2);
  EXPECT_DOUBLE_EQ(std::get<BarcodeBar>(isbnElements.front()).left, f);
  // UPC-E's bars start at F, EAN-8's at 0.
  EXPECT_DOUBLE_EQ(std::get<BarcodeBar>(elementsOf(BarcodeUpcE(), "0123451", options).front()).left, f);
  // With no digit outside the guards, EAN-8 needs no margin on the left.
  EXPECT_DOUBLE_EQ(std::get<BarcodeBar>(elementsOf(BarcodeEan8(), "1234567", options).front()).left, 0);
}

}  // namespace

}  // namespace legacy_ean_test
