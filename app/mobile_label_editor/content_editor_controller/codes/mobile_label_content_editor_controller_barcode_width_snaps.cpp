/*
 * Sets a linear barcode's width from a module count worked out per symbology, for use as a
 * fallback. _snapFallbackWidthForType normalizes the shape's type and looks up the matching snap
 * method in a table. Each of those methods supplies its own bit-length function, module size and
 * type name to snapToOlderEncoderWidth, which does the arithmetic and writes the width. Just the
 * width changes; position and height stay as they were.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/codes/mobile_barcode_geometry.h"
#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

using Controller = MobileLabelContentEditorController;

// A type that is not in the table leaves the shape untouched and reports nothing, so a new
// symbology needs both a snap method and a row here.
void MobileLabelCodesAndData::_snapFallbackWidthForType(MobileShape &shape, std::optional<int> overrideDpi) {
  using Member = void (MobileLabelCodesAndData::*)(MobileShape &, std::optional<int>);
  // Member pointers let one loop serve all the types. Names are matched whole, so "ITF" does not
  // catch "ITF14" and the order of the rows does not matter.
  static const std::pair<const char *, Member> kSnaps[] = {
      {"CODE128", &MobileLabelCodesAndData::_snapSelectedCode128Width},
      {"CODE39", &MobileLabelCodesAndData::_snapSelectedCode39Width},
      {"CODE93", &MobileLabelCodesAndData::_snapSelectedCode93Width},
      {"ITF", &MobileLabelCodesAndData::_snapSelectedItfWidth},
      {"INTERLEAVED2OF5", &MobileLabelCodesAndData::_snapSelectedItfWidth},
      {"ITF14", &MobileLabelCodesAndData::_snapSelectedItf14Width},
      {"MATRIX25", &MobileLabelCodesAndData::_snapSelectedMatrix25Width},
      {"ISBN", &MobileLabelCodesAndData::_snapSelectedIsbnWidth},
      {"EAN8", &MobileLabelCodesAndData::_snapSelectedEan8Width},
      {"EAN13", &MobileLabelCodesAndData::_snapSelectedEan13Width},
      {"UPCA", &MobileLabelCodesAndData::_snapSelectedUpcaWidth},
      {"UPCE", &MobileLabelCodesAndData::_snapSelectedUpceWidth},
      {"CODABAR", &MobileLabelCodesAndData::_snapSelectedCodabarWidth},
  };
  const QString type = mobile_barcode_zint_settings::normalizeMobileBarcodeType(shape.barcodeType);
  for (const auto &[name, snap] : kSnaps) {
    if (type == QLatin1String(name)) {
      (this->*snap)(shape, overrideDpi);
      return;
    }
  }
}

namespace {
// The width the older encoders give the shape's processed data: its module count at the
// module width in dots, scaled by the encoder's own correction; written only when it
// differs by more than a thousandth of a millimetre. Nothing without a module count.
void snapToOlderEncoderWidth(MobileShape &shape, int (*bitLength)(const QString &), int moduleDots,
                             const char *type, int dpi) {
  // The correction is looked up by the name the caller passes, not by the shape's own type, so
  // each wrapper must pair the right name with its bit-length function.
  const double factor = mobile_barcode_geometry::olderEncoderWidthFactor(QLatin1String(type));
  const int bits = bitLength(shape.effectiveBarcodeData());
  // Data that yields no modules keeps the old width instead of collapsing the box to zero. The dpi
  // check also guards the division below.
  if (bits <= 0 || dpi < 1) {
    return;
  }
  // 25.4 / dpi is the size of one dot in millimetres. For 100 modules of 2 dots at 203 dpi and a
  // factor of 1, the width is 200 * 0.1251, about 25.02 mm. A module size of 0 counts as 1 dot and
  // one of 40 as 30.
  const double width = bits * std::clamp(moduleDots, 1, 30) * (25.4 / dpi) * factor;
  // Skipping tiny differences keeps repeated snaps from nudging a width that already fits.
  if (std::abs(width - shape.width) > 0.001) {
    shape.width = width;
  }
}
}  // namespace

void MobileLabelCodesAndData::_snapSelectedCode128Width(MobileShape &shape, std::optional<int> overrideDpi) {
  // An override resolution wins over the printer's. The argument of value_or is evaluated either
  // way, so getPrinterDpiForBarcode is called even when an override is given.
  snapToOlderEncoderWidth(shape, &_computeCode128BitLength, shape.multiplier, "CODE128",
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::_snapSelectedCode39Width(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, &_computeCode39BitLength, shape.multiplier, "CODE39",
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::_snapSelectedCode93Width(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, &_computeCode93BitLength, shape.multiplier, "CODE93",
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::_snapSelectedItfWidth(MobileShape &shape, std::optional<int> overrideDpi) {
  // Serves both ITF and INTERLEAVED2OF5 from the table; the correction factor is looked up as
  // "ITF" for either name.
  snapToOlderEncoderWidth(shape, &_computeItfBitLength, shape.multiplier, "ITF",
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::_snapSelectedItf14Width(MobileShape &shape, std::optional<int> overrideDpi) {
  // Takes the module size from itf14Size, where the other snaps use the multiplier. Code that
  // changes just the multiplier of an ITF14 shape therefore does not alter the width computed
  // here.
  snapToOlderEncoderWidth(shape, &_computeItf14BitLength, shape.itf14Size, "ITF14",
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::_snapSelectedMatrix25Width(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, &_computeMatrix25BitLength, shape.multiplier, "MATRIX25",
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::_snapSelectedIsbnWidth(MobileShape &shape, std::optional<int> overrideDpi) {
  // Add-on digits and other ISBN options are not passed along: the bit-length function gets the
  // data string alone, as in all of these snaps.
  snapToOlderEncoderWidth(shape, &_computeIsbnBitLength, shape.multiplier, "ISBN",
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::_snapSelectedEan8Width(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, &_computeEan8BitLength, shape.multiplier, "EAN8",
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::_snapSelectedEan13Width(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, &_computeEan13BitLength, shape.multiplier, "EAN13",
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::_snapSelectedUpcaWidth(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, &_computeUpcaBitLength, shape.multiplier, "UPCA",
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::_snapSelectedUpceWidth(MobileShape &shape, std::optional<int> overrideDpi) {
  snapToOlderEncoderWidth(shape, &_computeUpceBitLength, shape.multiplier, "UPCE",
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
void MobileLabelCodesAndData::_snapSelectedCodabarWidth(MobileShape &shape, std::optional<int> overrideDpi) {
  // Start, stop and check settings are likewise not arguments here; the count comes from what
  // effectiveBarcodeData returns.
  snapToOlderEncoderWidth(shape, &_computeCodabarBitLength, shape.multiplier, "CODABAR",
                          overrideDpi.value_or(getPrinterDpiForBarcode()));
}
