#include "barcode_readback/barcode_readback.h"
#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "zint/barcode_generation_service.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace {
ZintRequest zintRequestOf(const MobileBarcodeZintSettings &spec) {
  ZintRequest request = spec.request();
  request.scale = 1;
  return request;
}

// What the reader names each symbology and reads from its default data: Codabar keeps
// its start and stop letters, UPC-A reads as EAN-13 with a 0, ITF-14 gains its check
// digit; Matrix 2 of 5 is read by the test's own decoder.
const std::map<std::string, std::pair<std::string, std::string>> kDefaultReads = {
    {"CODE128", {"Code128", "12345678"}},   {"CODE39", {"Code39", "12345678"}},
    {"CODE93", {"Code93", "12345678"}},     {"ITF", {"ITF", "12345678"}},
    {"ITF14", {"ITF", "12345678901286"}},   {"MATRIX25", {"Matrix25", "12345678"}},
    {"CODABAR", {"Codabar", "A12345678A"}}, {"EAN8", {"EAN-8", "12345670"}},
    {"EAN13", {"EAN-13", "1234567890128"}}, {"UPCA", {"EAN-13", "0123456789012"}},
    {"UPCE", {"UPC-E", "12345670"}},        {"ISBN", {"EAN-13", "9780306406157"}},
};

// The reader's name of the symbology and the text read.
std::pair<std::string, std::string> readPicture(const QImage &picture, bool matrix25) {
  if (matrix25) {
    const auto text = barcode_readback::readMatrix25(picture);
    return {text ? "Matrix25" : "", text.value_or(QString()).toStdString()};
  }
  const barcode_readback::Decoded decoded = barcode_readback::read(picture);
  return {decoded.format.toStdString(), decoded.text.toStdString()};
}

// The symbol as the printer gets it: one pixel per dot, so a module is `multiplier` pixels.
std::pair<std::string, std::string> readAtItsDots(const MobileShape &shape,
                                                  const MobileBarcodeZintSettings &spec) {
  const auto result = BarcodeGenerationService::instance().generate(zintRequestOf(spec));
  if (!result.success || !result.vectorOutput) {
    return {"<not encoded>", result.message.toStdString()};
  }
  const QImage picture = barcode_readback::render(*result.vectorOutput, 2, shape.multiplier);
  return readPicture(picture, shape.normalizedBarcodeType() == QLatin1String("MATRIX25"));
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
    const QImage picture = barcode_readback::render(*result.vectorOutput, 2);
    EXPECT_EQ(readPicture(picture, QLatin1String(c.type) == QLatin1String("MATRIX25")),
              kDefaultReads.at(c.type))
        << c.type;
  }
}

// Every symbology inserted by the editor, at the dots per module it was given and at one
// dot per module, reads back as itself with exactly its data.
TEST(MobileBarcodeZintReadback, InsertedBarcodesReadBackAtTheirModuleWidth) {
  const char *const types[] = {"CODE128", "CODE39", "CODE93", "ITF",  "ITF14", "MATRIX25",
                               "CODABAR", "EAN8",   "EAN13",  "UPCA", "UPCE",  "ISBN"};
  MobileLabelContentEditorController controller;
  for (const char *type : types) {
    SCOPED_TRACE(type);
    ASSERT_EQ(controller.codes().addBarcodeShape(QString::fromLatin1(type)).outcome,
              MobileBarcodeInsertOutcome::added);
    const MobileShape &shape = *controller.document().shapes().back();
    const QString data = controller.codes().previewDataForShape(shape);
    EXPECT_EQ(data, MobileLabelCodesAndData::getDefaultDataForBarcodeType(QString::fromLatin1(type)));
    for (const int multiplier : {3, 1}) {
      SCOPED_TRACE(multiplier);
      controller.codes().updateSelectedBarcodeMultiplier(multiplier);
      ASSERT_EQ(shape.effectiveBarcodeXDimension(), multiplier);
      EXPECT_EQ(readAtItsDots(shape, controller.codes().barcodeZintSpecForShape(shape, data)),
                kDefaultReads.at(type));
    }
  }
}
