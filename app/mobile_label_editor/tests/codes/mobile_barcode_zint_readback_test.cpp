#include "barcode_readback/barcode_readback.h"
#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "zint/barcode_generation_service.h"

#include <gtest/gtest.h>

namespace {
ZintRequest zintRequestOf(const MobileBarcodeZintSettings &spec) {
  ZintRequest request;
  request.symbology = spec.symbology;
  request.data = spec.data;
  request.showText = spec.showText;
  request.inputMode = spec.inputMode;
  request.option2 = spec.option2;
  request.outputOptions = spec.outputOptions;
  request.borderWidth = spec.borderWidth;
  request.guardDescent = spec.guardDescent;
  request.scale = 1;
  return request;
}

// The symbol as the printer gets it: one pixel per dot, so a module is `multiplier` pixels.
QString readAtItsDots(const MobileShape &shape, const MobileBarcodeZintSettings &spec) {
  const auto result = BarcodeGenerationService::instance().generate(zintRequestOf(spec));
  if (!result.success || !result.vectorOutput) {
    return QStringLiteral("<not encoded: %1>").arg(result.message);
  }
  const QImage picture = barcode_readback::render(*result.vectorOutput, 2, shape.multiplier);
  if (shape.normalizedBarcodeType() == QLatin1String("MATRIX25")) {
    return barcode_readback::readMatrix25(picture).value_or(QStringLiteral("<unread>"));
  }
  const barcode_readback::Decoded decoded = barcode_readback::read(picture);
  return decoded.valid ? decoded.text : QStringLiteral("<unread>");
}
}  // namespace

// The editor's default data of each symbology, built into zint settings, encoded by zint and
// read back by an independent reader.
TEST(MobileBarcodeZintReadback, EveryDefaultSymbolReadsBack) {
  struct Case {
    const char *type;
    const char *data;
  };
  const Case cases[] = {
      {"CODE128", "12345678"},  {"CODE39", "12345678"},     {"CODE93", "12345678"},
      {"ITF", "12345678"},      {"ITF14", "1234567890128"}, {"MATRIX25", "12345678"},
      {"CODABAR", "12345678"},  {"EAN8", "12345670"},       {"EAN13", "1234567890128"},
      {"UPCA", "123456789012"}, {"UPCE", "12345670"},       {"ISBN", "9780306406157"},
  };
  for (const auto &c : cases) {
    const auto spec = mobile_barcode_zint_settings::buildMobileBarcodeZintSettings(
        {}, QString::fromUtf8(c.data), QString::fromUtf8(c.type));
    const auto result = BarcodeGenerationService::instance().generate(zintRequestOf(spec));
    ASSERT_TRUE(result.success) << c.type << " " << result.message.toStdString();
    ASSERT_TRUE(result.vectorOutput) << c.type;
    if (QLatin1String(c.type) == QLatin1String("MATRIX25")) {
      const auto text = barcode_readback::readMatrix25(barcode_readback::render(*result.vectorOutput, 2));
      EXPECT_EQ(text.value_or(QString()), QString::fromUtf8(c.data)) << c.type;
      continue;
    }
    const auto decoded = barcode_readback::readVector(*result.vectorOutput, 2);
    EXPECT_TRUE(decoded.valid) << c.type;
    // Codabar keeps its start and stop letters, UPC-A reads as EAN-13 with a 0, ITF-14
    // gains its check digit.
    EXPECT_TRUE(decoded.text.contains(QString::fromUtf8(c.data)))
        << c.type << " read " << decoded.text.toStdString();
  }
}

// Every symbology inserted by the editor, at the dots per module it was given and at one
// dot per module, reads back to its data.
TEST(MobileBarcodeZintReadback, InsertedBarcodesReadBackAtTheirModuleWidth) {
  const char *const types[] = {"CODE128", "CODE39", "CODE93", "ITF",  "ITF14", "MATRIX25",
                               "CODABAR", "EAN8",   "EAN13",  "UPCA", "UPCE",  "ISBN"};
  MobileLabelContentEditorController controller;
  for (const char *type : types) {
    SCOPED_TRACE(type);
    ASSERT_EQ(controller.addBarcodeShape(QString::fromLatin1(type)).outcome,
              MobileBarcodeInsertOutcome::added);
    const MobileShape &shape = *controller.shapes().back();
    const QString data = controller.previewDataForShape(shape);
    EXPECT_EQ(data,
              MobileLabelContentEditorController::getDefaultDataForBarcodeType(QString::fromLatin1(type)));
    for (const int multiplier : {3, 1}) {
      SCOPED_TRACE(multiplier);
      controller.updateSelectedBarcodeMultiplier(multiplier);
      ASSERT_EQ(shape.effectiveBarcodeXDimension(), multiplier);
      const QString read = readAtItsDots(shape, controller._barcodeZintSpecForShape(shape, data));
      // Codabar keeps its start and stop letters, UPC-A reads as EAN-13 with a 0, ITF-14
      // gains its check digit.
      EXPECT_TRUE(read.contains(data)) << "read " << read.toStdString();
    }
  }
}
