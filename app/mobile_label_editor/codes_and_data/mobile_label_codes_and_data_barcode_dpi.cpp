/*
 * Moves the codes on a label from one printer resolution to another by rescaling their module
 * sizes in dots and refitting their boxes. The printer profile supplies an index that becomes a
 * dpi, while _barcodeGeometryDpi holds the dpi the shapes are currently fitted to.
 * synchronizeBarcodesForDpi compares that value with the requested dpi, handles each writable
 * shape by its type, and records the new dpi after the walk.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "label_editor/services/globals_printer_profile.h"
#include "mobile_label_editor/codes/mobile_barcode_dpi_policy.h"
#include "mobile_label_editor/codes/mobile_code_refit_scope.h"

#include <algorithm>
#include <array>
#include <cmath>

using Controller = MobileLabelContentEditorController;

namespace {
// The order matters because positions are matched to the printer's dpi index: 0 means 203, 1 means
// 300 and 2 means 600.
constexpr std::array<int, 3> kBarcodeDpis = {203, 300, 600};
constexpr double kSameWidthMm = 0.001;
constexpr int kMostLinearDots = 30;
constexpr int kMost2dDots = 99;

struct TopLeft {
  double left;
  double top;
};

TopLeft topLeftOf(const MobileShape &shape) {
  return {shape.x - shape.width / 2, shape.y - shape.height / 2};
}

// Shape positions are box centres, so this must run after a resize: a left edge of 40 with a new
// width of 30 puts x at 55.
void moveToTopLeft(MobileShape &shape, TopLeft corner) {
  shape.x = corner.left + shape.width / 2;
  shape.y = corner.top + shape.height / 2;
}
}  // namespace

int MobileLabelCodesAndData::getTphDpiIndex() const {
  return GlobalsPrinterProfile().dpiIndex();
}

int MobileLabelCodesAndData::getPrinterDpiForBarcode() const {
  // An index outside the table, such as -1 or 3, falls back to 300 dpi.
  const int index = getTphDpiIndex();
  return index >= 0 && index < static_cast<int>(kBarcodeDpis.size())
             ? kBarcodeDpis[static_cast<size_t>(index)]
             : 300;
}

int MobileLabelCodesAndData::getBarcodeGeometryDpiIndex() const {
  for (size_t i = 0; i < kBarcodeDpis.size(); ++i) {
    if (kBarcodeDpis[i] == _barcodeGeometryDpi) {
      return static_cast<int>(i);
    }
  }
  return getTphDpiIndex();
}

void MobileLabelCodesAndData::_setBarcodeXDimension(MobileShape &shape, int dots) {
  _syncBarcodeMultiplierForType(shape, std::clamp(dots, 1, kMostLinearDots));
}

bool MobileLabelCodesAndData::synchronizeBarcodesForDpi(int dpi) {
  // A repeated call with the same dpi stops here, so module sizes are not scaled twice.
  const int old = _barcodeGeometryDpi;
  if (!MobileBarcodeDpiPolicy::isSupportedDpi(old) || !MobileBarcodeDpiPolicy::isSupportedDpi(dpi) ||
      old == dpi) {
    return false;
  }
  // Kept alive until the return, so the scope spans both the resizing and the refresh.
  const auto restore = mobile_code_refit_scope::begin(_editor);
  bool refitted = false;
  for (const MobileShapePtr &shapePtr : _writableShapes()) {
    if (!shapePtr) {
      continue;
    }
    MobileShape &shape = *shapePtr;
    switch (shape.type) {
      case MobileShapeType::barcode: {
        const int from = shape.effectiveBarcodeXDimension();
        const int to = MobileBarcodeDpiPolicy::scaleXDimension(old, dpi, kMostLinearDots, from);
        const TopLeft corner = topLeftOf(shape);
        const double widthBefore = shape.width;
        // The new module size has to be stored before the snap, which reads it back from the
        // shape.
        _setBarcodeXDimension(shape, to);
        _snapBarcodeWidthForShapeInner(shape, dpi);
        // Without a unit width the box cannot snap: keep the modules' physical growth.
        if (std::abs(shape.width - widthBefore) <= kSameWidthMm) {
          // A module size below 1 on either side gives a scale of 1.0, which leaves the width as
          // it was.
          const double scale =
              from >= 1 && to >= 1 ? MobileBarcodeDpiPolicy::physicalScale(old, from, dpi, to) : 1.0;
          if (std::isfinite(scale) && scale > 0) {
            shape.width = widthBefore * scale;
          }
        }
        moveToTopLeft(shape, corner);
        refitted = true;
        break;
      }
      case MobileShapeType::qrCode: {
        const int from = std::clamp(shape.qrSize, 1, kMost2dDots);
        const TopLeft corner = topLeftOf(shape);
        shape.qrSize = MobileBarcodeDpiPolicy::scaleXDimension(old, dpi, kMost2dDots, from);
        resizeQrToModules(shape, dpi);
        moveToTopLeft(shape, corner);
        refitted = true;
        break;
      }
      case MobileShapeType::dataMatrix: {
        const int from = std::clamp(shape.dataMatrixXDimension, 1, kMost2dDots);
        shape.dataMatrixXDimension = MobileBarcodeDpiPolicy::scaleXDimension(old, dpi, kMost2dDots, from);
        // The field already holds the new size here, so the old one has to come from the saved
        // copy.
        resizeMatrixBarcodeForDpi(shape, old, from, dpi, shape.dataMatrixXDimension);
        refitted = true;
        break;
      }
      case MobileShapeType::pdf417:
      case MobileShapeType::hanxinCode: {
        const int from = std::clamp(shape.qrSize, 1, kMost2dDots);
        shape.qrSize = MobileBarcodeDpiPolicy::scaleXDimension(old, dpi, kMost2dDots, from);
        resizeMatrixBarcodeForDpi(shape, old, from, dpi, shape.qrSize);
        refitted = true;
        break;
      }
      default:
        break;
    }
  }
  // Recorded even when no code was found, so the next change of resolution scales from this dpi.
  _barcodeGeometryDpi = dpi;
  if (refitted) {
    _editor.document().refreshShapes();
  }
  return refitted;
}
