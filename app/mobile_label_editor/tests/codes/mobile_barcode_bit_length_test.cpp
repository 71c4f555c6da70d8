// The editor's two views of a linear barcode: the zint request built from a shape, and
// the module counts of the older encoders the geometry falls back on.
#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "testing/console_capture.h"
#include "zint/barcode_generation_service.h"

#include <gtest/gtest.h>

namespace {
using Controller = MobileLabelContentEditorController;

// Gives a shape that belongs to no document; the type text goes in unchanged, so spellings such as
// "ean-13" reach the code under test as written.
MobileShape barcodeOf(const char *type) {
  MobileShape shape(MobileShapeType::barcode, 20, 10, 30, 10);
  shape.barcodeType = QString::fromUtf8(type);
  return shape;
}

class MobileBarcodeBitLength : public testing::Test {
 protected:
  Controller controller;
};
}  // namespace

// Each symbology's default data: the count the older encoder gives and, where the
// two lay the symbol out alike, zint's own width of it (the two frame Code 39, Codabar
// and Matrix 2 of 5 differently).
TEST_F(MobileBarcodeBitLength, DefaultDataOfEverySymbology) {
  // For rows with zintAgrees the count can be traced by hand. CODE128 packs 12345678 into four
  // digit pairs: start 11, pairs 44, check 11 and stop 13 make 79. ITF14 needs 14 digits of 9
  // modules plus 9 for start and stop, 135 in all, so the 13 digits given must gain a check digit.
  struct Case {
    const char *type;
    const char *data;
    int modules;
    bool zintAgrees;
  };
  const Case cases[] = {
      {"CODE128", "12345678", 79, true},     {"EAN13", "1234567890128", 95, true},
      {"EAN8", "12345670", 67, true},        {"UPCA", "123456789012", 95, true},
      {"UPCE", "12345670", 51, true},        {"ISBN", "9780306406157", 95, true},
      {"CODE39", "12345678", 130, false},    {"CODE93", "12345678", 109, true},
      {"ITF", "12345678", 81, true},         {"Interleaved 2 of 5", "12345678", 81, true},
      {"ITF14", "1234567890128", 135, true}, {"MATRIX25", "12345678", 131, false},
      {"CODABAR", "12345678", 101, false},
  };
  for (const auto &c : cases) {
    const MobileShape shape = barcodeOf(c.type);
    const QString data = QString::fromUtf8(c.data);
    EXPECT_EQ(controller.codes().barcodeBitLengthForShape(shape, data), c.modules) << c.type;
    if (c.zintAgrees) {
      const MobileBarcodeZintSettings spec = controller.codes().barcodeZintSpecForShape(shape, data);
      // Four fields of the spec are carried over. Text, border and guard settings stay at the
      // request's defaults, so the width compared below rests on symbology, data, input mode and
      // option2 alone.
      ZintRequest request;
      request.symbology = spec.symbology;
      request.data = spec.data;
      request.inputMode = spec.inputMode;
      request.option2 = spec.option2;
      const auto result = BarcodeGenerationService::instance().generate(request);
      // Ends the whole test on a failure, since the width of a symbol that was not generated says
      // nothing.
      ASSERT_TRUE(result.success) << c.type << " " << result.message.toStdString();
      EXPECT_EQ(result.width, c.modules) << c.type;
    }
  }
}

TEST_F(MobileBarcodeBitLength, EmptyRefusedAndUnknownCountNothing) {
  ConsoleCapture console;
  for (const char *type : {"CODE128", "CODE39", "CODE93", "ITF", "ITF14", "MATRIX25", "CODABAR", "EAN8",
                           "EAN13", "UPCA", "UPCE", "ISBN"}) {
    EXPECT_EQ(controller.codes().barcodeBitLengthForShape(barcodeOf(type), QString()), 0) << type;
  }
  // Has to come before the refused data below, whose messages land in the same capture.
  EXPECT_EQ(console.text(), QString()) << "empty data is no error";

  // Refused data is reported on the console and counted as 0; no exception reaches the caller.
  EXPECT_EQ(MobileLabelCodesAndData::computeEan13BitLength(QStringLiteral("abc")), 0);
  EXPECT_TRUE(console.text().startsWith(QStringLiteral("Error in computeEan13BitLength: ")))
      << console.text().toStdString();
  EXPECT_EQ(controller.codes().barcodeBitLengthForShape(barcodeOf("CODE39"), QStringLiteral("a")), 0);
  // Searches rather than compares the start, because the EAN-13 message may still stand in front
  // of this one.
  EXPECT_TRUE(console.text().contains(QStringLiteral("Error in computeCode39BitLength: ")))
      << console.text().toStdString();
  EXPECT_EQ(controller.codes().barcodeBitLengthForShape(barcodeOf("QR"), QStringLiteral("12345678")), 0);
}

TEST_F(MobileBarcodeBitLength, ZintSettingsOfAShapeTakeItsOwnFields) {
  MobileShape ean = barcodeOf("ean-13");
  // Says how many trailing digits form the add-on: of the 15 digits passed below, 13 stay in the
  // symbol and the last two follow the plus sign.
  ean.ean13AddDigitSupplement = 2;
  // Above the upper bound of 20, which is what the expected guardDescent shows.
  ean.ean13GuardBarHeight = 30;
  ean.ean8AddDigitSupplement = 5;  // another symbology's field
  EXPECT_EQ(controller.codes().barcodeZintSpecForShape(ean, QStringLiteral("123456789012812")).dump(),
            QStringLiteral("symbology=15 data=1234567890128+12 showText=true inputMode=0 option2=- "
                           "outputOptions=20480 borderWidth=- guardDescent=20.0"));

  MobileShape codabar = barcodeOf("Codebar");
  // Start and stop are indexes into A to D, so 1 and 3 wrap the data 123 as B123D.
  codabar.codabarStartChar = 1;
  codabar.codabarStopChar = 3;
  codabar.codabarMod16Check = true;
  EXPECT_EQ(controller.codes().barcodeZintSpecForShape(codabar, QStringLiteral("123")).dump(),
            QStringLiteral("symbology=18 data=B123D showText=true inputMode=- option2=2 outputOptions=- "
                           "borderWidth=- guardDescent=-"));

  // Building a request for a type that is no linear symbology throws, while the module count for
  // the same type above just returns 0.
  EXPECT_THROW(controller.codes().barcodeZintSpecForShape(barcodeOf("QR"), QStringLiteral("1")),
               MobileBarcodeArgumentError);
}
