// What each 2D kind asks zint for, from its stored settings.
#include "two_dimensional_codes/code2d_fixture.h"

#include "testing/log_capture.h"
#include "zint/zint.h"

#include <gtest/gtest.h>

namespace code2d_request_test {

using Json = nlohmann::ordered_json;

// One row of the request table: the stored settings to restore onto an element of the kind, and
// the complete request they must lead to.
struct RequestCase {
  const char *name;
  LabelWidgetType kind;
  // Restored onto a new element; null: the new element as it is.
  Json values;
  ZintRequest expected;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside
// RequestCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const RequestCase &c, std::ostream *os) {
  *os << c.name;
}

// The defaults describe the request of a new QR element, so a row passes only what its settings
// change. The level is stored from 0 but sent from 1, hence option1 is 1 for stored level 0.
ZintRequest qr(int symbology = 58, int inputMode = 0, int option1 = 1, std::optional<int> option2 = {},
               std::optional<int> option3 = {}, const char *data = "12345678") {
  // Fields not named here, such as the height, keep the defaults of ZintRequest. The scale is the
  // module size in dots.
  return {.symbology = symbology,
          .data = data,
          .inputMode = inputMode,
          .option1 = option1,
          .option2 = option2,
          .option3 = option3,
          .scale = 6};
}

// In option3, 100 limits zint to square symbols and 101 allows the extension sizes. An empty value
// leaves the choice to zint, so {} and the default 100 are different requests.
ZintRequest dm(int symbology = 71, int inputMode = 0, std::optional<int> option2 = {},
               std::optional<int> option3 = 100) {
  return {.symbology = symbology,
          .data = "12345678",
          .inputMode = inputMode,
          .option2 = option2,
          .option3 = option3,
          .scale = 12};
}

// Input mode 64 makes zint take the height as the height of one row, so 3.0 means rows three
// modules high however many rows there are.
ZintRequest pdf(int symbology = 55, std::optional<int> option1 = {}, std::optional<int> option2 = {},
                std::optional<int> option3 = {}, double height = 3.0) {
  return {.symbology = symbology,
          .data = "12345678",
          .inputMode = 64,
          .option1 = option1,
          .option2 = option2,
          .option3 = option3,
          .height = height,
          .scale = 4};
}

// A new Han Xin element sends no options at all, which leaves level, version and mask to zint.
ZintRequest hx(std::optional<int> option1 = {}, std::optional<int> option2 = {},
               std::optional<int> option3 = {}) {
  return {.symbology = 116,
          .data = "12345678",
          .option1 = option1,
          .option2 = option2,
          .option3 = option3,
          .scale = 6};
}

// Values out of range are mostly left out of the request and not moved to the nearest limit: QR
// version 41, PDF417 level 10 and Han Xin mask 4 all end as automatic. The QR level is the
// exception and is clamped. Masks are counted differently by kind: QR entry m is sent as m x 256
// with 0 as automatic, so 8 gives 2048, while Han Xin sends (m + 1) x 256 with -1 as automatic, so
// 2 gives 768.
const RequestCase code2dRequestCases[] = {
    // QR Code: symbology and input mode by encoding mode; level + 1 clamped to 1..4.
    {"QrNew", LabelWidgetType::qrCode, nullptr, qr()},
    {"QrGs1", LabelWidgetType::qrCode, {{"encodingMode", 1}}, qr(58, 2)},
    {"QrHibc", LabelWidgetType::qrCode, {{"encodingMode", 2}}, qr(104, 0)},
    {"QrLevelH", LabelWidgetType::qrCode, {{"correctLevel", 3}}, qr(58, 0, 4)},
    {"QrStoredLevel7", LabelWidgetType::qrCode, {{"correctLevel", 7}}, qr(58, 0, 4)},
    {"QrNegativeLevel", LabelWidgetType::qrCode, {{"correctLevel", -3}}, qr(58, 0, 1)},
    {"QrVersion0", LabelWidgetType::qrCode, {{"versionNumber", 0}}, qr()},
    {"QrVersion40", LabelWidgetType::qrCode, {{"versionNumber", 40}}, qr(58, 0, 1, 40)},
    {"QrVersion41", LabelWidgetType::qrCode, {{"versionNumber", 41}}, qr()},
    // The stored mask is the panel's entry: 1..8 force masks 0..7.
    {"QrMaskAuto", LabelWidgetType::qrCode, {{"maskPattern", 0}}, qr()},
    {"QrMaskEntry1", LabelWidgetType::qrCode, {{"maskPattern", 1}}, qr(58, 0, 1, {}, 256)},
    {"QrMaskEntry8", LabelWidgetType::qrCode, {{"maskPattern", 8}}, qr(58, 0, 1, {}, 2048)},
    {"QrMaskEntry9", LabelWidgetType::qrCode, {{"maskPattern", 9}}, qr()},
    {"QrMaskPhoneAuto", LabelWidgetType::qrCode, {{"maskPattern", -1}}, qr()},
    // Data Matrix: square only wins over the extension sizes on automatic size.
    {"DmNew", LabelWidgetType::dataMatrix, nullptr, dm()},
    {"DmSquareAndDmre", LabelWidgetType::dataMatrix, {{"forceSquare", true}, {"enableDmre", true}}, dm()},
    {"DmDmreOnly",
     LabelWidgetType::dataMatrix,
     {{"forceSquare", false}, {"enableDmre", true}},
     dm(71, 0, {}, 101)},
    {"DmNeither", LabelWidgetType::dataMatrix, {{"forceSquare", false}}, dm(71, 0, {}, {})},
    {"DmFixedSize5",
     LabelWidgetType::dataMatrix,
     {{"versionNumber", 5}, {"forceSquare", true}, {"enableDmre", true}},
     dm(71, 0, 5, {})},
    {"DmSize49",
     LabelWidgetType::dataMatrix,
     {{"versionNumber", 49}, {"forceSquare", true}},
     dm(71, 0, {}, {})},
    {"DmGs1", LabelWidgetType::dataMatrix, {{"encodingMode", 1}, {"forceSquare", true}}, dm(71, 2)},
    {"DmHibc", LabelWidgetType::dataMatrix, {{"encodingMode", 2}, {"forceSquare", true}}, dm(102, 0)},
    // PDF417: level secureLevel - 1, columns 1..30, rows 3..90, row height.
    {"PdfNew", LabelWidgetType::pdf417, nullptr, pdf()},
    {"PdfSecure1", LabelWidgetType::pdf417, {{"secureLevel", 1}}, pdf(55, 0)},
    {"PdfSecure9", LabelWidgetType::pdf417, {{"secureLevel", 9}}, pdf(55, 8)},
    {"PdfSecure10", LabelWidgetType::pdf417, {{"secureLevel", 10}}, pdf()},
    {"PdfCols30Rows3", LabelWidgetType::pdf417, {{"cols", 30}, {"rows", 3}}, pdf(55, {}, 30, 3)},
    {"PdfCols31Rows2", LabelWidgetType::pdf417, {{"cols", 31}, {"rows", 2}}, pdf()},
    {"PdfRows90", LabelWidgetType::pdf417, {{"rows", 90}}, pdf(55, {}, {}, 90)},
    {"PdfHibc", LabelWidgetType::pdf417, {{"encodingMode", 1}}, pdf(106)},
    {"PdfCompact", LabelWidgetType::pdf417, {{"encodingMode", 2}}, pdf(56)},
    {"PdfHeightRatio", LabelWidgetType::pdf417, {{"height_ratio", 1.5}}, pdf(55, {}, {}, {}, 1.5)},
    // Han Xin: level 1..4, version 1..84, mask (m + 1) * 256.
    {"HxNew", LabelWidgetType::hanxinCode, nullptr, hx()},
    {"HxMaskAuto", LabelWidgetType::hanxinCode, {{"maskPattern", -1}}, hx()},
    {"HxMask2", LabelWidgetType::hanxinCode, {{"maskPattern", 2}}, hx({}, {}, 768)},
    {"HxMask0", LabelWidgetType::hanxinCode, {{"maskPattern", 0}}, hx({}, {}, 256)},
    {"HxMask4", LabelWidgetType::hanxinCode, {{"maskPattern", 4}}, hx()},
    {"HxLevel4Version84",
     LabelWidgetType::hanxinCode,
     {{"correctLevel", 4}, {"versionNumber", 84}},
     hx(4, 84)},
    {"HxLevel5Version85", LabelWidgetType::hanxinCode, {{"correctLevel", 5}, {"versionNumber", 85}}, hx()},
};

// Each row runs as its own test with a new editor, so rows cannot affect each other through shared
// settings.
class Code2DRequestTest : public Code2DFixture, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(Code2DRequestTest, BuildsTheRequest) {
  const RequestCase &c = GetParam();
  auto element = make(c.kind);
  ASSERT_TRUE(element);
  // Only null skips the restore. It marks the rows that check the defaults of a new element.
  if (!c.values.is_null())
    element->updateAllValues(c.values);
  // Comparing the text forms makes a failure print both requests in readable form.
  EXPECT_EQ(element->buildZintRequest().toString(), c.expected.toString());
}

// The row name becomes part of the test name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Kinds, Code2DRequestTest, ::testing::ValuesIn(code2dRequestCases),
                         [](const auto &info) { return std::string(info.param.name); });

// These tests take no parameter, so they have a fixture of their own instead of sharing the
// parameterized one.
class Code2DEncodingTest : public Code2DFixture {};

// The parameters each kind writes to the debug log before it asks zint.
TEST_F(Code2DEncodingTest, DebugLinesNameTheParameters) {
  auto qr = make(LabelWidgetType::qrCode);
  // The log line shows the settings as stored, not as sent to zint: level 1 and mask entry 4
  // appear unchanged, although the request would carry 2 and 1024. The module size is not set
  // here, so its default of 6 appears.
  qr->updateAllValues({{"encodingMode", 2}, {"versionNumber", 3}, {"correctLevel", 1}, {"maskPattern", 4}});
  EXPECT_EQ(static_cast<QRCodeController &>(*qr).parameterLogLine(),
            "Generating QR code with parameters: version=3, correctLevel=1, maskPattern=4, x_dimension=6 "
            "encodingMode=2");
  auto pdf = make(LabelWidgetType::pdf417);
  pdf->updateAllValues({{"secureLevel", 2}, {"cols", 3}, {"rows", 9}, {"x_dimension", 5}});
  EXPECT_EQ(
      static_cast<PDF417Controller &>(*pdf).parameterLogLine(),
      "Generating PDF417 code with parameters: encodingMode=0, secureLevel=2, cols=3, rows=9, x_dimension=5");
  // Nothing is restored, so the line shows the defaults, with -1 as the automatic mask.
  auto hx = make(LabelWidgetType::hanxinCode);
  EXPECT_EQ(
      static_cast<HanxinCodeController &>(*hx).parameterLogLine(),
      "Generating Han Xin code with parameters: version=0, correctLevel=0, maskPattern=-1, x_dimension=6");
}

// A library failure: the text is kept, the drawing dropped, QR Code and Han Xin log it
// first; generateBarcode passes it on while regenerateBarcode keeps it.
TEST_F(Code2DEncodingTest, ALibraryFailureIsKeptLoggedAndPassedOn) {
  // A null log text marks a kind that must not write an error line of its own.
  struct FailureCase {
    LabelWidgetType kind;
    const char *log;
  };
  const FailureCase cases[] = {
      {LabelWidgetType::qrCode, "Error generating QR code with Zint"},
      {LabelWidgetType::hanxinCode, "Error generating Han Xin code with Zint"},
      {LabelWidgetType::dataMatrix, nullptr},
      {LabelWidgetType::pdf417, nullptr},
  };
  for (const FailureCase &c : cases) {
    SCOPED_TRACE(c.kind.widgetType().toStdString());
    // The element starts with a good symbol, so there is a drawing to drop and a size to keep when
    // the library fails.
    auto element = encoded(c.kind);
    ASSERT_TRUE(element->cachedVector());
    const double width = element->width();
    const std::vector<double> offset = element->leastOffset();
    // Opened after the first encoding and outside the block below, so it holds the failures and
    // can still be read once the override is gone.
    LogCapture log;
    {
      // The override lasts only to the end of this block. The block must close before the recovery
      // step below, which needs the real function again.
      zint::ScopedFunctionOverride broken(
          {.encodeAndBufferVector = [](zint::native::zint_symbol *, const unsigned char *, int, int) -> int {
            throw zint::LibraryError("libzint.so.2.11: cannot open shared object file");
          }});
      EXPECT_THROW(element->generateBarcode(), zint::LibraryError);
      EXPECT_EQ(element->cachedError(), QStringLiteral("libzint.so.2.11: cannot open shared object file"));
      EXPECT_FALSE(element->cachedVector());
      // The setter encodes through the path that keeps the error, so a library failure while
      // editing does not escape to the caller.
      EXPECT_NO_THROW(element->updateXDimension(3));
    }
    // The new module size of 3 does not show in the width, because the size is only taken from a
    // symbol that was made.
    EXPECT_EQ(element->width(), width);
    EXPECT_EQ(element->leastOffset(), offset);
    // Two attempts failed inside the block, the direct generateBarcode call and the module size
    // change, so the line must appear exactly twice.
    if (c.log)
      EXPECT_EQ(log.text().count(QString::fromLatin1(c.log)), 2) << log.text().toStdString();
    else
      EXPECT_FALSE(log.text().contains(QStringLiteral("Error generating")));
    // The library back: the next change encodes again.
    element->updateXDimension(4);
    // A successful encoding has to bring the drawing back and also clear the old error, or the
    // element would go on reporting a failure that is over.
    EXPECT_TRUE(element->cachedVector());
    EXPECT_FALSE(element->cachedError());
  }
}

}  // namespace code2d_request_test
