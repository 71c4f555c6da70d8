// What each linear symbology asks zint for, from its data and options.
#include "label_editor/elements/one_dimensional/codabar.h"
#include "label_editor/elements/one_dimensional/code128.h"
#include "label_editor/elements/one_dimensional/code39.h"
#include "label_editor/elements/one_dimensional/ean_upc.h"
#include "support/linear_barcode_fixture.h"
#include "testing/log_capture.h"

#include <nlohmann/json.hpp>

namespace linear_request_test {

using Json = nlohmann::ordered_json;

struct RequestCase {
  const char *name;
  LabelWidgetType kind;
  Json values;  // restored onto a new element
  ZintRequest expected;
};

void PrintTo(const RequestCase &c, std::ostream *os) {
  *os << c.name;
}

// Restoring a constant link gives the element other data.
Json withData(const char *data, Json values = Json::object()) {
  values["dataLinkers"] = Json::array({Json{{"linkerType", "Const"}, {"constData", data}}});
  return values;
}

ZintRequest eanUpc(int symbology, const char *data, double guard = 5.0) {
  return {.symbology = symbology,
          .data = data,
          .showText = true,
          .inputMode = 0,
          .outputOptions = 20480,
          .guardDescent = guard};
}

ZintRequest plain(int symbology, const char *data, std::optional<int> option2 = std::nullopt,
                  std::optional<int> inputMode = std::nullopt) {
  return {.symbology = symbology, .data = data, .showText = true, .inputMode = inputMode, .option2 = option2};
}

const RequestCase requestCases[] = {
    // Code 128: symbology by encoding mode, the code-set escape in plain mode only;
    // plain Code 128 reads its data as UTF-8 (input mode 1) for its ISO 8859-1 set.
    {"Code128New", LabelWidgetType::code128, Json::object(), plain(20, "12345678", {}, 1)},
    {"Code128SetB", LabelWidgetType::code128, {{"codeSetMode", 2}}, plain(20, "\\^B12345678", {}, 257)},
    {"Code128SetA", LabelWidgetType::code128, {{"codeSetMode", 1}}, plain(20, "\\^A12345678", {}, 257)},
    {"Code128SetC", LabelWidgetType::code128, {{"codeSetMode", 3}}, plain(20, "\\^C12345678", {}, 257)},
    {"Gs1Parens",
     LabelWidgetType::code128,
     {{"encodingMode", 1}, {"gs1ParensMode", true}},
     plain(16, "12345678", {}, 16)},
    // A code set left from plain mode is not sent with GS1-128 or HIBC.
    {"Gs1ParensWithHiddenSet",
     LabelWidgetType::code128,
     {{"encodingMode", 1}, {"gs1ParensMode", true}, {"codeSetMode", 3}},
     plain(16, "12345678", {}, 16)},
    {"HibcWithHiddenSet",
     LabelWidgetType::code128,
     {{"encodingMode", 2}, {"codeSetMode", 1}},
     plain(98, "12345678", {}, 0)},
    {"ParensInPlainMode",
     LabelWidgetType::code128,
     {{"encodingMode", 0}, {"gs1ParensMode", true}},
     plain(20, "12345678", {}, 1)},
    {"ParensInHibc",
     LabelWidgetType::code128,
     {{"encodingMode", 2}, {"gs1ParensMode", true}},
     plain(98, "12345678", {}, 0)},
    // Under the escapes the user's "\^" is written literally as "\^^".
    {"Code128UserEscapeQuoted", LabelWidgetType::code128, withData("A\\^B1", {{"codeSetMode", 2}}),
     plain(20, "\\^BA\\^^B1", {}, 257)},
    {"Code128UserEscapeWithoutSet", LabelWidgetType::code128, withData("A\\^B1"), plain(20, "A\\^B1", {}, 1)},
    // Check characters.
    {"Code39", LabelWidgetType::code39, Json::object(), plain(8, "12345678", 0)},
    {"Code39Mod43", LabelWidgetType::code39, {{"mod43Check", true}}, plain(8, "12345678", 1)},
    {"Code93", LabelWidgetType::code93, Json::object(), plain(25, "12345678", 0)},
    {"Code93Check", LabelWidgetType::code93, {{"showCheckDigit", true}}, plain(25, "12345678", 1)},
    {"Itf", LabelWidgetType::itf, Json::object(), plain(3, "12345678", 0)},
    {"ItfMod10", LabelWidgetType::itf, {{"mod10Check", true}}, plain(3, "12345678", 1)},
    {"Matrix25", LabelWidgetType::matrix25, Json::object(), plain(2, "12345678", 0)},
    {"Matrix25Mod10", LabelWidgetType::matrix25, {{"mod10Check", true}}, plain(2, "12345678", 1)},
    // ITF-14: a box unless bearer bars are asked for; the border width as stored.
    {"Itf14New",
     LabelWidgetType::itf14,
     Json::object(),
     {.symbology = 89, .data = "1234567890128", .showText = true, .outputOptions = 4, .borderWidth = 5}},
    {"Itf14Bearer",
     LabelWidgetType::itf14,
     {{"borderType", 1}, {"borderWidth", 9}},
     {.symbology = 89, .data = "1234567890128", .showText = true, .outputOptions = 2, .borderWidth = 9}},
    {"Itf14OtherType",
     LabelWidgetType::itf14,
     {{"borderType", 7}},
     {.symbology = 89, .data = "1234567890128", .showText = true, .outputOptions = 4, .borderWidth = 5}},
    // The EAN/UPC family with the add-on split.
    {"Ean13New", LabelWidgetType::ean13, Json::object(), eanUpc(15, "12345678")},
    {"Ean13AddOn5", LabelWidgetType::ean13, {{"addDigitSupplement", 5}}, eanUpc(15, "123+45678")},
    {"Ean13AddOn2", LabelWidgetType::ean13, {{"addDigitSupplement", 2}}, eanUpc(15, "123456+78")},
    {"Ean13OtherAddOn", LabelWidgetType::ean13, {{"addDigitSupplement", 3}}, eanUpc(15, "12345678")},
    {"Ean13Guard", LabelWidgetType::ean13, {{"guardBarHeight", 12.5}}, eanUpc(15, "12345678", 12.5)},
    {"Ean8New", LabelWidgetType::ean8, Json::object(), eanUpc(10, "12345670")},
    {"UpcANew", LabelWidgetType::upca, Json::object(), eanUpc(34, "12345678")},
    {"UpcENew", LabelWidgetType::upce, Json::object(), eanUpc(37, "12345670")},
    {"IsbnNew", LabelWidgetType::isbn, Json::object(), eanUpc(69, "9780306406157")},
    // Codabar: start letter, data, stop letter.
    {"CodabarNew", LabelWidgetType::codabar, Json::object(), plain(18, "A12345678A", 0)},
    {"CodabarMod16", LabelWidgetType::codabar, {{"mod16Check", true}}, plain(18, "A12345678A", 2)},
    {"CodabarStartStop",
     LabelWidgetType::codabar,
     {{"startChar", 3}, {"stopChar", 1}},
     plain(18, "D12345678B", 0)},
};

class LinearRequestTest : public LinearBarcodeFixture, public ::testing::WithParamInterface<RequestCase> {};
class LinearRequestRulesTest : public LinearBarcodeFixture {};

TEST_P(LinearRequestTest, SendsTheRequestOfItsDataAndOptions) {
  const RequestCase &c = GetParam();
  const auto element = make(c.kind);
  ASSERT_TRUE(element);
  if (!c.values.empty())
    element->updateAllValues(c.values);
  const ZintRequest request = element->buildZintRequest();
  EXPECT_EQ(request, c.expected) << request.toString().toStdString() << "\n"
                                 << c.expected.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, LinearRequestTest, ::testing::ValuesIn(requestCases),
                         [](const auto &info) { return std::string(info.param.name); });

// With a two-digit add-on a one-character data goes whole behind the "+"; without an
// add-on it goes unchanged.
TEST_F(LinearRequestRulesTest, ShortDataGoesBehindTheAddOnMark) {
  for (const LabelWidgetType kind :
       {LabelWidgetType(LabelWidgetType::ean8), LabelWidgetType(LabelWidgetType::ean13),
        LabelWidgetType(LabelWidgetType::upca), LabelWidgetType(LabelWidgetType::upce),
        LabelWidgetType(LabelWidgetType::isbn)}) {
    SCOPED_TRACE(kind.widgetType().toStdString());
    const auto element = make(kind);
    element->updateAllValues(withData("7", {{"addDigitSupplement", 2}}));
    EXPECT_EQ(element->buildZintRequest().data, "+7");
    element->updateAllValues(withData("7", {{"addDigitSupplement", 0}}));
    EXPECT_EQ(element->buildZintRequest().data, "7");
  }
  EXPECT_EQ(EanUpcController::splitAddOn("1234", 5), "+1234");
  EXPECT_EQ(EanUpcController::splitAddOn("12345", 5), "+12345");
  EXPECT_EQ(EanUpcController::splitAddOn("", 2), "+");
}

// Codabar and Code 39 show zint's text without their start and stop characters unless
// asked to keep them; the others show zint's text as it is.
TEST_F(LinearRequestRulesTest, StartAndStopCharactersLeaveTheDisplayedText) {
  struct HrtCase {
    LabelWidgetType kind;
    const char *keepKey;
    QString stripped;
    QString kept;
  };
  const HrtCase cases[] = {
      {LabelWidgetType::codabar, "showStartStopChar", "12345678", "A12345678A"},
      {LabelWidgetType::code39, "showStartStopChar", "12345678", "*12345678*"},
  };
  for (const HrtCase &c : cases) {
    SCOPED_TRACE(c.kind.widgetType().toStdString());
    const auto element = make(c.kind);
    ASSERT_TRUE(element->cachedVector());
    EXPECT_EQ(element->displayHrtText(), c.stripped);
    element->updateAllValues({{c.keepKey, true}});
    EXPECT_EQ(element->displayHrtText(), c.kept);
  }
  // Only the letters at the ends go; lower case counts, letters inside stay.
  const auto codabar = make(LabelWidgetType::codabar);
  codabar->updateAllValues(withData("1a2", {{"startChar", 1}, {"stopChar", 3}}));
  EXPECT_EQ(codabar->displayHrtText(), "1a2");
  const auto code128 = make(LabelWidgetType::code128);
  EXPECT_EQ(code128->displayHrtText(), "12345678");
}

// A start or stop index outside the four letters is a failed encoding with a clear
// text: nothing is thrown, the symbol is cleared and the box keeps its size.
TEST_F(LinearRequestRulesTest, CodabarLetterOutsideTheOptionsFailsTheEncoding) {
  LogCapture log;
  auto *element = add(LabelWidgetType::codabar, "c1");
  const double width = element->width();
  ASSERT_TRUE(element->cachedVector());
  for (const Json &values : {Json{{"startChar", 4}}, Json{{"startChar", 0}, {"stopChar", -1}}}) {
    EXPECT_NO_THROW(element->updateAllValues(values));
    EXPECT_FALSE(element->cachedVector());
    ASSERT_TRUE(element->cachedError());
    EXPECT_TRUE(element->cachedError()->contains("is not one of A, B, C, D"))
        << element->cachedError()->toStdString();
    EXPECT_DOUBLE_EQ(element->width(), width);
  }
  EXPECT_NO_THROW(element->updateData(false));
  EXPECT_NO_THROW(element->updateXDimension(4));
  EXPECT_TRUE(log.contains("条码编码失败"));
  element->updateAllValues({{"stopChar", 2}});
  EXPECT_TRUE(element->cachedVector());
  EXPECT_FALSE(element->cachedError());
  EXPECT_EQ(element->buildZintRequest().data, "A12345678C");
}

// Data zint refuses leaves the box as it was and keeps zint's message.
TEST_F(LinearRequestRulesTest, RefusedDataKeepsTheBoxAndTheMessage) {
  auto *element = add(LabelWidgetType::ean13, "e1");
  const double width = element->width();
  const std::vector<double> offset = element->leastOffset();
  element->updateAllValues(withData("12AB"));
  EXPECT_FALSE(element->cachedVector());
  ASSERT_TRUE(element->cachedError());
  EXPECT_FALSE(element->cachedError()->isEmpty());
  EXPECT_DOUBLE_EQ(element->width(), width);
  EXPECT_EQ(element->leastOffset(), offset);
}

}  // namespace linear_request_test
