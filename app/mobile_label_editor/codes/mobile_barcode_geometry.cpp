/*
 * Runs the encoder for linear and 2D codes and reduces its result to module counts and text, then
 * turns module counts into millimetres. An encoder failure or exception comes back as an empty
 * optional, so callers have to test for it.
 */
#include "mobile_label_editor/codes/mobile_barcode_geometry.h"

#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "zint/barcode_generation_service.h"

#include <algorithm>
#include <cmath>

namespace mobile_barcode_geometry {

bool sameEncoding(const MobileBarcodeZintSettings &a, const MobileBarcodeZintSettings &b) {
  return a.symbology == b.symbology && a.data == b.data && a.inputMode == b.inputMode &&
         a.option2 == b.option2 && a.outputOptions == b.outputOptions && a.borderWidth == b.borderWidth &&
         a.guardDescent == b.guardDescent;
}

std::optional<MobileBarcodeGeometry> resolveMobileBarcodeGeometry(const MobileBarcodeZintSettings &spec) {
  ZintRequest request = spec.request();
  // Forces the text on whatever the settings say, since hrtText is gathered from the strings the
  // encoder draws.
  request.showText = true;
  try {
    const zint::BarcodeResult result = BarcodeGenerationService::instance().generate(request);
    if (!result.success || !result.vectorOutput || result.width <= 0) {
      return std::nullopt;
    }
    MobileBarcodeGeometry geometry;
    geometry.moduleCount = result.width;
    for (const zint::VectorString &piece : result.vectorOutput->strings) {
      geometry.hrtText += piece.text;
    }
    return geometry;
  } catch (...) {
    return std::nullopt;
  }
}

double olderEncoderWidthFactor(const QString &type) {
  const MobileBarcodeKind *kind = mobile_barcode_kinds::named(type);
  // A name that is no known symbology stands in as a box kind, which falls to the default factor
  // of 1.
  switch (kind ? kind->desktopKind : LabelWidgetType::unfilledBox) {
    case LabelWidgetType::code39:
      return 0.99245;
    case LabelWidgetType::itf:
    case LabelWidgetType::itf14:
      return 0.79029;
    case LabelWidgetType::codabar:
      return 1.00011;
    default:
      return 1.0;
  }
}

double mobileBarcodeWidthMm(int dpi, int multiplier, double moduleCount) {
  if (!std::isfinite(moduleCount) || moduleCount <= 0 || dpi < 1) {
    return 0;
  }
  // Dots over dots per inch, times 25.4 mm: 100 modules at multiplier 2 and 203 dpi are 200 dots,
  // about 25.02 mm.
  return moduleCount * std::clamp(multiplier, 1, 30) * 25.4 / dpi;
}

std::optional<Mobile2DBarcodeGeometry> resolveMobile2DBarcodeGeometry(const ZintRequest &request) {
  try {
    const zint::BarcodeResult result = BarcodeGenerationService::instance().generate(request);
    // Only the counts are read here, so unlike the linear run no vector output is required.
    if (!result.success || result.width <= 0 || result.rows <= 0) {
      return std::nullopt;
    }
    return Mobile2DBarcodeGeometry{double(result.width), double(result.rows)};
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace mobile_barcode_geometry
