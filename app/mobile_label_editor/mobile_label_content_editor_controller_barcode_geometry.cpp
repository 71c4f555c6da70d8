/*
 * Keeps linear barcodes wide enough for the record being previewed at the printer's resolution.
 * The width pass asks the geometry resolver for each barcode's minimum, widens those below it and
 * refreshes the shapes once at the end if a width changed. The resolution helpers supply the
 * default dpi and track the one the geometry is set for.
 */
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "label_editor/services/globals_printer_profile.h"

#include <array>
#include <cmath>

namespace {
constexpr std::array<int, 3> kBarcodeDpis = {203, 300, 600};
// Absorbs rounding: a barcode short of its minimum by no more than this counts as wide enough.
constexpr double kBarcodeWidthTolerance = 0.000001;

bool isLinearBarcode(const MobileShape &shape) {
  return shape.type == MobileShapeType::barcode;
}
}  // namespace

int MobileLabelContentEditorController::getPrinterDpiForBarcode() const {
  const int index = GlobalsPrinterProfile().dpiIndex();
  return index >= 0 && index < static_cast<int>(kBarcodeDpis.size())
             ? kBarcodeDpis[static_cast<size_t>(index)]
             : 300;
}

int MobileLabelContentEditorController::_getBarcodeGeometryDpiIndex() const {
  for (size_t i = 0; i < kBarcodeDpis.size(); ++i) {
    if (kBarcodeDpis[i] == barcodeGeometryDpi) {
      return static_cast<int>(i);
    }
  }
  // A stored resolution outside the table falls back to the profile's index, passed on without a
  // range check.
  return GlobalsPrinterProfile().dpiIndex();
}

bool MobileLabelContentEditorController::synchronizeBarcodesForDpi(int dpi) {
  if (std::find(kBarcodeDpis.begin(), kBarcodeDpis.end(), dpi) == kBarcodeDpis.end() ||
      dpi == barcodeGeometryDpi) {
    return false;
  }
  // Re-fitting the module widths to the new resolution belongs to the codes side.
  barcodeGeometryDpi = dpi;
  return true;
}

// Only widens: a barcode already wider than its minimum keeps its width. Does nothing until a
// resolver is set.
void MobileLabelContentEditorController::_ensureBarcodeWidthsForCurrentPreview(
    std::optional<int> overrideDpi) {
  if (!barcodeGeometryResolver) {
    return;
  }
  const int dpi = overrideDpi ? *overrideDpi : getPrinterDpiForBarcode();
  bool changed = false;
  for (const auto &shapePtr : _shapes) {
    MobileShape *shape = shapePtr.get();
    if (!shape || !isLinearBarcode(*shape)) {
      continue;
    }
    // The minimum depends on the encoded text, so it is taken from the previewed record's data and
    // can differ from record to record.
    const QString data = shape->processedDataAt(shape->barcodeData, _previewRecordIndex);
    const double minimum = barcodeGeometryResolver(*shape, data, dpi).width();
    if (!std::isfinite(minimum) || shape->width >= minimum - kBarcodeWidthTolerance) {
      continue;
    }
    // x is the centre, so it has to move for the left edge to stay put. With x 50, width 20 and
    // minimum 30, left is 40 and x becomes 55.
    const double left = shape->x - shape->width / 2;
    const double oldWidth = shape->width;
    shape->width = minimum;
    shape->x = left + minimum / 2;
    if (std::abs(shape->width - oldWidth) > kBarcodeWidthTolerance) {
      changed = true;
    }
  }
  if (!changed) {
    return;
  }
  // Both flags are saved and put back, not cleared, so a call made while a state is being applied
  // leaves that in force, and the automatic widening leaves the unsaved-changes flag as it was.
  const bool wasApplying = isApplyingState;
  const bool wasDirty = _hasUnsavedChanges;
  isApplyingState = true;
  refreshShapes();
  isApplyingState = wasApplying;
  setHasUnsavedChanges(wasDirty);
}

void MobileLabelContentEditorController::_snapBarcodeWidthForShape(MobileShape &, std::optional<int>) {
  // Whole-module widths arrive with the linear geometry's snap.
}

bool MobileLabelContentEditorController::_ensureBarcodeMinimumWidth(MobileShape &, const QString &,
                                                                    std::optional<int>) {
  return false;
}
