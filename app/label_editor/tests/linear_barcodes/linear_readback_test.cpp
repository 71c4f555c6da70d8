// What a linear barcode element encodes reads back, with an independent reader, as
// the data it was given.
#include "barcode_readback/barcode_readback.h"
#include "support/linear_barcode_fixture.h"

#include <nlohmann/json.hpp>

namespace linear_readback_test {

using Json = nlohmann::ordered_json;
using barcode_readback::expected;

// zint's vector draws one module two units wide at its default scale.
constexpr double kReadbackUnitsPerModule = 2.0;

// GoogleTest builds the test's name from `name`, so it must be unique in the table and hold only
// letters and digits.
struct ReadbackCase {
  const char *name;
  LabelWidgetType kind;
  Json values;
  barcode_readback::Decoded read;
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of ReadbackCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ReadbackCase &c, std::ostream *os) {
  *os << c.name;
}

// The expected texts include what the encoder adds. Ean13 pads "12345678" to 000012345678; with
// weights 1 and 3 the sum is 76, so the check digit is 4. Code39Mod43 sums its digits to 36, the
// value of "-". CodabarMod16 adds 16 for each "A" to 36, giving 68, and needs 12, which is ":", to
// reach 80. ItfMod10 gains a 4, which makes nine digits, and so a leading zero, because ITF
// encodes digits in pairs.
const ReadbackCase readbackCases[] = {
    // Every new element.
    {"Code128", LabelWidgetType::code128, Json::object(), expected("Code128", "12345678")},
    {"Code39", LabelWidgetType::code39, Json::object(), expected("Code39", "12345678")},
    {"Code93", LabelWidgetType::code93, Json::object(), expected("Code93", "12345678")},
    {"Itf", LabelWidgetType::itf, Json::object(), expected("ITF", "12345678")},
    {"Itf14", LabelWidgetType::itf14, Json::object(), expected("ITF", "12345678901286")},
    {"Ean8", LabelWidgetType::ean8, Json::object(), expected("EAN-8", "12345670")},
    {"Ean13", LabelWidgetType::ean13, Json::object(), expected("EAN-13", "0000123456784")},
    {"UpcA", LabelWidgetType::upca, Json::object(), expected("UPC-A", "000123456784")},
    {"UpcE", LabelWidgetType::upce, Json::object(), expected("UPC-E", "12345670")},
    {"Codabar", LabelWidgetType::codabar, Json::object(), expected("Codabar", "A12345678A")},
    {"Isbn", LabelWidgetType::isbn, Json::object(), expected("EAN-13", "9780306406157")},
    // Options that change the symbol.
    {"Code128SetB", LabelWidgetType::code128, {{"codeSetMode", 2}}, expected("Code128", "12345678")},
    {"Code128SetBWithEscapeInData",
     LabelWidgetType::code128,
     {{"codeSetMode", 2},
      {"dataLinkers", Json::array({Json{{"linkerType", "Const"}, {"constData", "A\\^B1"}}})}},
     expected("Code128", "A\\^B1")},
    {"Gs1WithHiddenSet",
     LabelWidgetType::code128,
     {{"encodingMode", 1},
      {"gs1ParensMode", true},
      {"codeSetMode", 3},
      {"dataLinkers", Json::array({Json{{"linkerType", "Const"}, {"constData", "(01)12345678901231"}}})}},
     expected("Code128", "0112345678901231", "]C1")},
    {"HibcWithHiddenSet",
     LabelWidgetType::code128,
     {{"encodingMode", 2}, {"codeSetMode", 2}},
     expected("Code128", "+12345678Y")},
    {"Code39Mod43", LabelWidgetType::code39, {{"mod43Check", true}}, expected("Code39", "12345678-")},
    {"CodabarLetters",
     LabelWidgetType::codabar,
     {{"startChar", 3}, {"stopChar", 1}},
     expected("Codabar", "D12345678B")},
    {"CodabarMod16", LabelWidgetType::codabar, {{"mod16Check", true}}, expected("Codabar", "A12345678:A")},
    {"ItfMod10", LabelWidgetType::itf, {{"mod10Check", true}}, expected("ITF", "0123456784")},
    {"Itf14Bearer", LabelWidgetType::itf14, {{"borderType", 1}}, expected("ITF", "12345678901286")},
    {"Ean13AddOn5",
     LabelWidgetType::ean13,
     {{"addDigitSupplement", 5}},
     expected("EAN-13", "0000000001236 45678")},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the fixture's own.
class LinearReadbackTest : public LinearBarcodeFixture, public ::testing::WithParamInterface<ReadbackCase> {};

TEST_P(LinearReadbackTest, ItsSymbolReadsBack) {
  const ReadbackCase &c = GetParam();
  const auto element = make(c.kind);
  // Rows with an empty object skip the restore, so they read back the element exactly as it was
  // created.
  if (!c.values.empty())
    element->updateAllValues(c.values);
  // This has to be fatal, since the vector is dereferenced next; the message carries the encoder's
  // error if there is one.
  ASSERT_TRUE(element->cachedVector()) << element->cachedError().value_or(QString()).toStdString();
  const auto got = barcode_readback::readVector(*element->cachedVector(), kReadbackUnitsPerModule);
  // Printed with each mismatch, so that a wrong request can be told from a wrong drawing or
  // reading.
  const std::string request = element->buildZintRequest().toString().toStdString();
  EXPECT_EQ(got.format, c.read.format) << request;
  EXPECT_EQ(got.text, c.read.text) << request;
  // Only the GS1 row names an identifier. "]C1" marks GS1 data, which the text alone can't show: a
  // plain Code 128 of the same digits would read alike.
  if (!c.read.symbologyIdentifier.isEmpty()) {
    EXPECT_EQ(got.symbologyIdentifier, c.read.symbologyIdentifier) << request;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LinearReadbackTest, ::testing::ValuesIn(readbackCases),
                         [](const auto &info) { return std::string(info.param.name); });

class LinearMatrix25ReadbackTest : public LinearBarcodeFixture {};

// ZXing cannot read Matrix 2 of 5: the widths of the standard stand in.
TEST_F(LinearMatrix25ReadbackTest, ReadsBackWithAndWithoutCheckDigit) {
  // The check digit weights the digits 3, 1, 3 and so on from the right: 24+7+18+5+12+3+6+1 = 76,
  // so 4 brings it to 80.
  const std::pair<Json, QString> cases[] = {{Json::object(), "12345678"},
                                            {Json{{"mod10Check", true}}, "123456784"}};
  for (const auto &[values, text] : cases) {
    // A new element for each case keeps one case's options out of the next.
    const auto element = make(LabelWidgetType::matrix25);
    element->updateAllValues(values);
    ASSERT_TRUE(element->cachedVector());
    // Comparing against an optional makes an unreadable symbol a plain mismatch, with no empty
    // result to dereference.
    EXPECT_EQ(barcode_readback::readMatrix25(
                  barcode_readback::render(*element->cachedVector(), kReadbackUnitsPerModule)),
              std::optional<QString>(text));
  }
}

}  // namespace linear_readback_test
