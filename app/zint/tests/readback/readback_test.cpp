/*
 * Generates symbols, renders their vector output to an image and decodes that image, so the checks
 * rest on what a reader would see and not on what the encoder reports. readBackRequest is the
 * common path, and the table of cases compares its format and text with the expected ones. Matrix
 * 2 of 5 goes through a reader function of its own. Module counts and Han Xin sizes are taken from
 * the result without decoding.
 */
#include "barcode_readback/barcode_readback.h"
#include "zint/barcode_generation_service.h"

#include <gtest/gtest.h>

namespace {

// Renders a generated symbol and reads it back.
barcode_readback::Decoded readBackRequest(const ZintRequest &request,
                                          zint::BarcodeResult *resultOut = nullptr) {
  const auto result = BarcodeGenerationService::instance().generate(request);
  if (resultOut) {
    *resultOut = result;
  }
  // A fatal ASSERT can't be used in a function that returns a value, so the run goes on after a
  // failure and the next check has to guard the missing output.
  EXPECT_TRUE(result.success) << request.toString().toStdString() << " " << result.toString().toStdString();
  if (!result.vectorOutput) {
    return {};
  }
  // The image scale follows the request: scale 6 is read at 12, and an absent scale at 2.
  return barcode_readback::readVector(*result.vectorOutput, 2 * request.scale.value_or(1.0));
}

// The linear elements' request shape: text shown, EAN/UPC with the guard options.
ZintRequest eanRequest(int symbology, const QString &data) {
  return {.symbology = symbology,
          .data = data,
          .showText = true,
          .inputMode = 0,
          .outputOptions = 20480,
          .guardDescent = 5.0};
}

// option2 comes before inputMode, so a caller that wants only the input mode passes {} first.
ZintRequest linearRequest(int symbology, const QString &data, std::optional<int> option2 = {},
                          std::optional<int> inputMode = {}) {
  return {.symbology = symbology, .data = data, .showText = true, .inputMode = inputMode, .option2 = option2};
}

struct ReadBackCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char *name;
  ZintRequest request;
  barcode_readback::Decoded want;
};

void PrintTo(const ReadBackCase &c, std::ostream *os) {
  *os << c.name;
}

class ZintReadBack : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(ZintReadBack, DecodesToTheIntendedData) {
  const auto &c = GetParam();
  const auto got = readBackRequest(c.request);
  EXPECT_EQ(got.format, c.want.format) << c.request.toString().toStdString();
  EXPECT_EQ(got.text, c.want.text) << c.request.toString().toStdString();
  // Compared only where a row gives one. "]C1" and "]d2" mark GS1 data, which format and text
  // alone would not tell from a plain Code 128 or Data Matrix.
  if (!c.want.symbologyIdentifier.isEmpty()) {
    EXPECT_EQ(got.symbologyIdentifier, c.want.symbologyIdentifier);
  }
}

using barcode_readback::expected;

// Many expected texts contain check characters that the encoder adds. EAN-13 pads 12345678 to
// twelve digits; weighted by 3 and 1 from the right they sum to 76, so the check digit is 4. Code
// 39 sums the digits to 36, which stands for "-"; HIBC adds 41 for its "+", and 77 modulo 43 is
// 34, a "Y". ITF with its check digit would have nine digits, and as it encodes pairs a zero is
// put in front: 0123456784.
INSTANTIATE_TEST_SUITE_P(
    Zint, ZintReadBack,
    ::testing::Values(
        ReadBackCase{"Ean8", eanRequest(10, "12345670"), expected("EAN-8", "12345670")},
        ReadBackCase{"Ean8AddOn", eanRequest(10, "1234567+12"), expected("EAN-8", "12345670 12")},
        ReadBackCase{"Ean13", eanRequest(15, "12345678"), expected("EAN-13", "0000123456784")},
        ReadBackCase{"Ean13Short", eanRequest(15, "1234567"), expected("EAN-13", "0000012345670")},
        ReadBackCase{"UpcA", eanRequest(34, "12345678"), expected("UPC-A", "000123456784")},
        ReadBackCase{"UpcE", eanRequest(37, "12345670"), expected("UPC-E", "12345670")},
        ReadBackCase{"Isbn", eanRequest(69, "9780306406157"), expected("EAN-13", "9780306406157")},
        ReadBackCase{"Code128", linearRequest(20, "12345678", {}, 0), expected("Code128", "12345678")},
        ReadBackCase{"Code128SetB", linearRequest(20, "\\^B12345678", {}, 256),
                     expected("Code128", "12345678")},
        ReadBackCase{"Code128SetC", linearRequest(20, "\\^C12345678", {}, 256),
                     expected("Code128", "12345678")},
        ReadBackCase{"Gs1_128", linearRequest(16, "(01)12345678901231", {}, 16),
                     expected("Code128", "0112345678901231", "]C1")},
        ReadBackCase{"Hibc128", linearRequest(98, "12345678", {}, 0), expected("Code128", "+12345678Y")},
        ReadBackCase{"Code39Check", linearRequest(8, "12345678", 1), expected("Code39", "12345678-")},
        ReadBackCase{"Code93", linearRequest(25, "12345678", 0), expected("Code93", "12345678")},
        ReadBackCase{"Codabar", linearRequest(18, "A12345678A", 0), expected("Codabar", "A12345678A")},
        ReadBackCase{"CodabarCheck", linearRequest(18, "A12345678A", 2), expected("Codabar", "A12345678:A")},
        ReadBackCase{"ItfCheck", linearRequest(3, "12345678", 1), expected("ITF", "0123456784")},
        ReadBackCase{"Itf14",
                     {.symbology = 89,
                      .data = "1234567890128",
                      .showText = true,
                      .outputOptions = 4,
                      .borderWidth = 5},
                     expected("ITF", "12345678901286")},
        ReadBackCase{"QrCode",
                     {.symbology = 58, .data = "12345678", .inputMode = 0, .option1 = 1, .scale = 6},
                     expected("QRCode", "12345678")},
        ReadBackCase{"HibcQr",
                     {.symbology = 104, .data = "12345678", .inputMode = 0, .option1 = 1, .scale = 6},
                     expected("QRCode", "+12345678Y")},
        ReadBackCase{"DataMatrix",
                     {.symbology = 71, .data = "12345678", .inputMode = 0, .option3 = 100, .scale = 12},
                     expected("DataMatrix", "12345678")},
        ReadBackCase{
            "Gs1DataMatrix",
            {.symbology = 71, .data = "[01]12345678901231", .inputMode = 2, .option3 = 100, .scale = 12},
            expected("DataMatrix", "0112345678901231", "]d2")},
        ReadBackCase{"Pdf417",
                     {.symbology = 55, .data = "12345678", .inputMode = 64, .height = 3.0, .scale = 4},
                     expected("PDF417", "12345678")},
        ReadBackCase{"CompactPdf417",
                     {.symbology = 56, .data = "12345678", .inputMode = 64, .height = 3.0, .scale = 4},
                     expected("PDF417", "12345678")},
        ReadBackCase{"HibcPdf417",
                     {.symbology = 106, .data = "12345678", .inputMode = 64, .height = 3.0, .scale = 4},
                     expected("PDF417", "+12345678Y")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZintReadBack, ModuleCounts) {
  struct Case {
    ZintRequest request;
    int width;
    int rows;
  };
  // Code 128 packs the eight digits into four pairs: start, pairs and check make 6 * 11 modules,
  // and the stop adds 13, giving 79. PDF417 with two data columns is 17 + 17 + 34 + 17 + 18 = 103
  // wide. A stacked or matrix symbol also has to match in rows, while a linear one has a single
  // row.
  const Case cases[] = {
      {{.symbology = 20, .data = "12345678"}, 79, 1},
      {{.symbology = 8, .data = "12345678"}, 129, 1},
      {{.symbology = 58, .data = "12345678", .option1 = 1}, 21, 21},
      {{.symbology = 71, .data = "12345678", .option3 = 100}, 12, 12},
      {{.symbology = 55, .data = "12345678", .inputMode = 64, .height = 3.0}, 103, 7},
      {{.symbology = 116, .data = "12345678"}, 23, 23},
  };
  for (const auto &c : cases) {
    const auto result = BarcodeGenerationService::instance().generate(c.request);
    EXPECT_EQ(result.width, c.width) << c.request.toString().toStdString();
    EXPECT_EQ(result.rows, c.rows) << c.request.toString().toStdString();
  }
}

TEST(ZintReadBack, Ean8DefaultIsNotTheEan13ThatTheOldIdsGave) {
  // Before the mapping, 2.11 turned id 10 into EAN-13 "0000123456708".
  const auto got = readBackRequest(eanRequest(10, "12345670"));
  // Taken as EAN-13 data, the eight digits would be padded to twelve and gain a check digit of 8.
  // This only excludes that reading; the Ean8 row of the table checks the right one.
  EXPECT_NE(got.text, "0000123456708");
}

TEST(ZintReadBack, Matrix25ByTheWidthTable) {
  struct Case {
    std::optional<int> option2;
    const char *text;
  };
  // Option 1 adds the check digit 4, while 0 and an absent option both leave the data as it is.
  for (const Case &c : {Case{0, "12345678"}, Case{1, "123456784"}, Case{{}, "12345678"}}) {
    const auto result =
        BarcodeGenerationService::instance().generate(linearRequest(2, "12345678", c.option2));
    ASSERT_TRUE(result.vectorOutput);
    const auto text = barcode_readback::readMatrix25(barcode_readback::render(*result.vectorOutput, 2.0));
    EXPECT_EQ(text, std::optional<QString>(QString::fromLatin1(c.text)));
  }
  // Another symbology's bars are not taken for Matrix 2 of 5.
  const auto itf = BarcodeGenerationService::instance().generate(linearRequest(3, "12345678", 0));
  ASSERT_TRUE(itf.vectorOutput);
  // The reader must answer with nothing here; a text made from ITF bars would mean that the checks
  // above prove little.
  EXPECT_EQ(barcode_readback::readMatrix25(barcode_readback::render(*itf.vectorOutput, 2.0)), std::nullopt);
}

TEST(ZintReadBack, HanXinSizePerVersionAndMasks) {
  for (int version : {1, 2, 40, 84}) {
    const auto result = BarcodeGenerationService::instance().generate(
        {.symbology = 116, .data = "12345678", .option2 = version});
    EXPECT_TRUE(result.success);
    // The side grows by two modules per version: version 1 is 23 wide and version 84 is 189.
    EXPECT_EQ(result.width, 21 + 2 * version) << version;
    EXPECT_EQ(result.rows, 21 + 2 * version) << version;
  }
  // Each forced mask gives another matrix.
  std::vector<QImage> matrices;
  for (int mask = 0; mask < 4; ++mask) {
    // The mask is forced through multiples of 256 in option3, here 256, 512, 768 and 1024. Version
    // and data stay the same, so a difference between the images can only come from the mask.
    const auto result = BarcodeGenerationService::instance().generate(
        {.symbology = 116, .data = "12345678", .option2 = 1, .option3 = (mask + 1) * 256});
    // Leaves the test when there is no output. Going on without it would also break the match
    // between mask number and position in the vector.
    ASSERT_TRUE(result.vectorOutput);
    matrices.push_back(barcode_readback::render(*result.vectorOutput, 2.0, 1, 0));
    // Compares the new image with the earlier ones, so the four masks are checked in all six
    // pairs.
    for (int other = 0; other < mask; ++other) {
      EXPECT_NE(matrices[std::size_t(mask)], matrices[std::size_t(other)]) << mask << " vs " << other;
    }
  }
}

// A UPC-A number is an EAN-13 number with a leading zero. Bringing both to one form lets the UpcA
// row pass whichever of the two names the reader reports.
TEST(ZintReadBack, UpcAIsComparedAsEan13) {
  EXPECT_EQ(barcode_readback::expected("UPC-A", "000123456784"),
            barcode_readback::expected("EAN-13", "0000123456784"));
}

}  // namespace
