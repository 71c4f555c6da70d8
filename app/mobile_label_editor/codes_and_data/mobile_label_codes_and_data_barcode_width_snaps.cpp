/*
 * Sets a barcode's width from the module count of the older encoders, the module width in dots and
 * the printer resolution. One helper does the calculation, and the members differ only in how they
 * choose the barcode kind: by the shape's own type or by a fixed name. The kind supplies the
 * counting function and the shape field that holds the module width. Only the width is written;
 * position, undo state and refreshing are left to the caller.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/codes/mobile_barcode_geometry.h"
#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

using Controller = MobileLabelContentEditorController;

namespace {
// The width the older encoders give the shape's processed data: its module count at the
// module width in dots, scaled by the encoder's own correction; written only when it
// differs by more than a thousandth of a millimetre. Nothing without a module count.
void snapToOlderEncoderWidth(MobileShape &shape, const MobileBarcodeKind &kind, int dpi) {
  // A kind without a counting function keeps its present width.
  if (!kind.olderModuleCount) {
    return;
  }
  const double factor = mobile_barcode_geometry::olderEncoderWidthFactor(QLatin1String(kind.name));
  // The kind holds a pointer to a member, so different kinds can read their module width from
  // different fields of the shape.
  const int moduleDots = shape.*kind.snapModuleWidth;
  const int bits = kind.olderModuleCount(shape.effectiveBarcodeData());
  // A count of zero would collapse the width to nothing, and a resolution of zero would divide by
  // zero below.
  if (bits <= 0 || dpi < 1) {
    return;
  }
  // One inch is 25.4 mm, so 25.4 / dpi is the size of a dot. With 95 modules, 2 dots each, 203 dpi
  // and a factor of 1 the width is 95 * 2 * 25.4 / 203, about 23.77 mm. The clamp counts 0 dots as
  // 1 and 40 as 30.
  const double width = bits * std::clamp(moduleDots, 1, 30) * (25.4 / dpi) * factor;
  if (std::abs(width - shape.width) > 0.001) {
    shape.width = width;
  }
}
}  // namespace

// A type the table does not know leaves the width alone. The printer resolution is fetched even
// when an override is given, because value_or evaluates its argument first.
void MobileLabelCodesAndData::_snapFallbackWidthForType(MobileShape &shape, std::optional<int> overrideDpi) {
  if (const MobileBarcodeKind *kind = mobile_barcode_kinds::named(shape.barcodeType)) {
    snapToOlderEncoderWidth(shape, *kind, overrideDpi.value_or(getPrinterDpiForBarcode()));
  }
}

// This and the eleven members below use a fixed kind whatever type the shape carries, so the
// caller has to pick the matching one. The lookup is dereferenced directly, which requires the
// kinds table to keep an entry under exactly this name.
void MobileLabelCodesAndData::snapSelectedCode128Width(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, *mobile_barcode_kinds::named(QStringLiteral("CODE128")),
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::snapSelectedCode39Width(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, *mobile_barcode_kinds::named(QStringLiteral("CODE39")),
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::snapSelectedCode93Width(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, *mobile_barcode_kinds::named(QStringLiteral("CODE93")),
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::snapSelectedItfWidth(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, *mobile_barcode_kinds::named(QStringLiteral("ITF")),
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
// Looked up apart from ITF, so counting function, module field and correction factor come from its
// own entry.
void MobileLabelCodesAndData::snapSelectedItf14Width(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, *mobile_barcode_kinds::named(QStringLiteral("ITF14")),
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::snapSelectedMatrix25Width(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, *mobile_barcode_kinds::named(QStringLiteral("MATRIX25")),
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::snapSelectedIsbnWidth(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, *mobile_barcode_kinds::named(QStringLiteral("ISBN")),
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::snapSelectedEan8Width(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, *mobile_barcode_kinds::named(QStringLiteral("EAN8")),
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::snapSelectedEan13Width(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, *mobile_barcode_kinds::named(QStringLiteral("EAN13")),
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
// UPCA and UPCE below likewise have separate entries; one does not stand in for the other.
void MobileLabelCodesAndData::snapSelectedUpcaWidth(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, *mobile_barcode_kinds::named(QStringLiteral("UPCA")),
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::snapSelectedUpceWidth(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, *mobile_barcode_kinds::named(QStringLiteral("UPCE")),
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::snapSelectedCodabarWidth(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, *mobile_barcode_kinds::named(QStringLiteral("CODABAR")),
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
