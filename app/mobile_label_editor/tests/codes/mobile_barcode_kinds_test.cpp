// The phone's symbology rows against what the rest of the program takes from them: the
// desktop's kinds, the names stored documents hold and the encoder.
#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "label_editor/elements/one_dimensional/linear_symbologies.h"
#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "zint/barcode_generation_service.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace {
using mobile_barcode_kinds::all;
using mobile_barcode_kinds::named;
using mobile_barcode_kinds::ofDesktopKind;

// zint's verdict on the phone's settings of a symbology and data: empty when encoded.
std::string encodeFailure(const QString &type, const QString &data) {
  const MobileBarcodeZintSettings spec =
      mobile_barcode_zint_settings::buildMobileBarcodeZintSettings({}, data, type);
  const zint::BarcodeResult result = BarcodeGenerationService::instance().generate(spec.request());
  return result.success ? std::string()
                        : result.message.toStdString() + " (" + spec.dump().toStdString() + ")";
}

// The key under which a shape of the row stores the field the row names as its own module
// width: the one key of the stored shape that takes a value set only through that field.
std::string storedOwnSizeKey(const MobileBarcodeKind &kind) {
  MobileLabelContentEditorController controller;
  auto shape = std::make_shared<MobileShape>(MobileShapeType::barcode, 20, 10, 30, 10);
  shape->barcodeType = QString::fromLatin1(kind.name);
  (*shape).*kind.ownSize = 29;
  controller.document().setShapes({shape});
  const nlohmann::ordered_json stored = controller.document().createContentSnapshot()["shapes"][0];
  std::string found;
  for (const auto &[key, value] : stored.items()) {
    if (value.is_number_integer() && value.get<int>() == 29) {
      found += found.empty() ? key : "," + key;
    }
  }
  return found;
}
}  // namespace

// Each linear desktop kind has exactly one row, and every name a shape, a document or the
// menu gives the row finds it again.
TEST(MobileBarcodeKinds, EveryLinearDesktopKindHasOneRowFoundByItsNames) {
  std::set<const MobileBarcodeKind *> rows;
  for (const LabelWidgetType desktop : LabelWidgetType::linearCodes()) {
    SCOPED_TRACE(desktop.widgetType().toStdString());
    const MobileBarcodeKind *kind = ofDesktopKind(desktop);
    ASSERT_TRUE(kind);
    rows.insert(kind);
    EXPECT_EQ(named(QString::fromLatin1(kind->name)), kind);
    EXPECT_EQ(named(QString::fromLatin1(kind->menuText)), kind);
    EXPECT_EQ(named(desktop.widgetType()), kind);
    EXPECT_TRUE(linearSymbology(desktop));
  }
  EXPECT_EQ(rows.size(), all().size());
  EXPECT_EQ(named(QStringLiteral("Interleaved2of5")), ofDesktopKind(LabelWidgetType::itf));
  EXPECT_EQ(named(QStringLiteral("codebar")), ofDesktopKind(LabelWidgetType::codabar));
  for (const LabelWidgetType other :
       {LabelWidgetType(LabelWidgetType::qrCode), LabelWidgetType(LabelWidgetType::text)}) {
    EXPECT_FALSE(ofDesktopKind(other)) << other.widgetType().toStdString();
  }
  EXPECT_FALSE(named(QStringLiteral("QRCODE")));
  EXPECT_FALSE(named(QStringLiteral("ITF1")));
}

// A new barcode of each row starts with the row's data, which the encoder takes as the
// row's symbology; so does the data a desktop element of the kind starts with, once the
// phone opens it.
TEST(MobileBarcodeKinds, EachDefaultDataEncodesAsItsSymbologyOnBothLayouts) {
  for (const MobileBarcodeKind &kind : all()) {
    SCOPED_TRACE(kind.name);
    const QString type = QString::fromLatin1(kind.name);
    const QString data = QString::fromLatin1(kind.defaultData);
    EXPECT_EQ(MobileLabelCodesAndData::getDefaultDataForBarcodeType(type), data);
    EXPECT_EQ(mobile_barcode_zint_settings::buildMobileBarcodeZintSettings({}, data, type).symbology,
              kind.zintSymbology);
    EXPECT_EQ(encodeFailure(type, data), "");
    const LinearSymbology *desktop = linearSymbology(kind.desktopKind);
    ASSERT_TRUE(desktop);
    EXPECT_EQ(encodeFailure(type, desktop->defaultData), "") << desktop->defaultData.toStdString();
  }
}

// Every table of the phone that names a symbology reads its value from the row: a row
// without one (a new kind, or a new table written without its field in every row) fails
// here. Each symbology of today has an older encoder, which counts the row's default
// data, so the width snap has modules to follow for a new code; a new kind drawn by zint
// alone has no module count and is left out of that check.
TEST(MobileBarcodeKinds, EveryRowGivesEveryTableItsValue) {
  const std::set<std::string> zintOnly;  // none yet
  // A symbology's own module width is stored under its key in labels and drafts.
  const std::map<std::string, std::string> ownSizeKey = {
      {"CODE128", "code128Size"}, {"CODE39", "code39Size"},     {"CODE93", "code93Size"}, {"ITF", "itfSize"},
      {"ITF14", "itf14Size"},     {"MATRIX25", "matrix25Size"}, {"ISBN", "isbnSize"},
  };
  for (const MobileBarcodeKind &kind : all()) {
    SCOPED_TRACE(kind.name);
    if (!zintOnly.count(kind.name)) {
      ASSERT_TRUE(kind.olderModuleCount);
      EXPECT_GT(kind.olderModuleCount(QString::fromLatin1(kind.defaultData)), 0);
      EXPECT_TRUE(kind.snapModuleWidth);
    } else {
      EXPECT_FALSE(kind.olderModuleCount);
    }
    // Only the EAN/UPC family and Codabar take the shape's multiplier as their module width.
    const bool multiplierWidth =
        kind.options == MobileBarcodeOptions::eanUpc || kind.options == MobileBarcodeOptions::codabar;
    EXPECT_EQ(kind.ownSize == nullptr, multiplierWidth);
    if (kind.ownSize) {
      EXPECT_EQ(storedOwnSizeKey(kind), ownSizeKey.at(kind.name))
          << "the row's own module width is another's";
    }
    EXPECT_EQ(kind.guardBarHeight != nullptr, kind.eanUpcFamily());
    EXPECT_EQ(kind.addDigitSupplement != nullptr, kind.eanUpcFamily());
  }
}
