/*
 * Steps the selected barcode's width by one module at a time, explains why a step is not possible,
 * and keeps the left edge of text and barcodes in place when their width changes. Positions are
 * stored as centres, so the left edge has to be read before the width changes and the centre
 * worked out again afterwards. The blocked reason left by a drag snap is handed out here once and
 * then cleared.
 */
#include "mobile_label_editor/codes/mobile_barcode_size_policy.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

using Controller = MobileLabelContentEditorController;

namespace {
constexpr double kLeftEdgeToleranceMm = 0.000001;
// Shared by the step and by its blocked reason, so both agree on where the upper end lies.
constexpr int kMostModules = 30;

// Rounds to whole degrees first: 179.7 becomes 180 and counts as upright, while 90 leaves a
// remainder and does not. Negative half turns pass as well.
bool isUprightForAnchor(double rotation) {
  return std::isfinite(rotation) && std::fmod(std::round(rotation), 180.0) == 0.0;
}
}  // namespace

// Shapes that expand from their centre are excluded, and so are turned ones, for which x minus
// half the width is not the visible left edge.
bool MobileLabelCodesAndData::anchorsLeftEdgeOnResize(const MobileShape &shape) {
  return (shape.type == MobileShapeType::text || shape.type == MobileShapeType::barcode) &&
         !shape.expandFromCenter && isUprightForAnchor(shape.rotation);
}

// The caller must take both the anchor flag and the left edge before resizing. If the left edge
// was 10 and the width grew from 20 to 30 around centre 20, the edge is now 5 and x becomes 25.
void MobileLabelCodesAndData::restoreLeftEdgeAfterResize(MobileShape &shape, bool anchored,
                                                         double leftBefore) {
  if (!anchored) {
    return;
  }
  // A left edge that is no number is put back too.
  const double moved = std::abs((shape.x - shape.width / 2) - leftBefore);
  if (!(std::isnan(moved) || moved > kLeftEdgeToleranceMm)) {
    return;
  }
  shape.x = leftBefore + shape.width / 2;
  _editor.editing().constrainShapeInPlace(shape);
  _editor.document().refreshShapes();
}

QString MobileLabelCodesAndData::previewDataForShape(const MobileShape &shape) const {
  return shape.processedDataAt(fallbackDataForShape(shape), _previewRecordIndex);
}

// Reading also clears the reason, so a second call returns none until another snap stores one.
std::optional<QString> MobileLabelCodesAndData::consumeBarcodeResizeBlockedReason() {
  return std::exchange(_barcodeResizeBlockedReason, {});
}

// Returns true only if something changed. Just the sign of the direction counts, so 5 moves one
// module like 1 does.
bool MobileLabelCodesAndData::stepSelectedBarcodeWidthFromPanel(int direction) {
  if (direction == 0 || _editor.editing().selectedShapeIndex() < 0 ||
      _editor.editing().selectedShapeIndex() >= int(_writableShapes().size()) ||
      !_writableShapes()[std::size_t(_editor.editing().selectedShapeIndex())]) {
    return false;
  }
  MobileShape &shape = *_writableShapes()[std::size_t(_editor.editing().selectedShapeIndex())];
  if (shape.type != MobileShapeType::barcode || shape.locked) {
    return false;
  }
  const QString text = previewDataForShape(shape);
  const double unit = barcodeUnitWidthMmForShape(shape, text);
  if (unit <= 0) {
    return false;
  }
  const int current = std::clamp(shape.effectiveBarcodeXDimension(), 1, kMostModules);
  // At either end the clamp repeats the current count. The step can then still correct a width
  // that does not match it.
  const int modules = std::clamp(direction < 0 ? current - 1 : current + 1, 1, kMostModules);
  // Never narrower than its readable text: the bars sit centred in the wider box.
  const MobileBarcodeSnappedWidth snapped =
      MobileBarcodeSizePolicy::snapWidthMm(barcodeHrtTextWidthMm(shape, text), modules * unit, unit);
  const int next = snapped.multiplier.value_or(current);
  const double width = snapped.widthMm;
  // Both tests are needed: a width held by the readable text can stay the same while the
  // multiplier changes.
  if (std::abs(width - shape.width) <= kLeftEdgeToleranceMm && next == current) {
    return false;
  }
  // Pushed after the early returns, so a step without effect adds no undo state.
  _editor.document().pushUndoState();
  const bool anchored = anchorsLeftEdgeOnResize(shape);
  const double leftBefore = shape.x - shape.width / 2;
  shape.width = width;
  _syncBarcodeMultiplierForType(shape, next);
  if (anchored) {
    shape.x = leftBefore + width / 2;
  }
  _editor.editing().constrainShapeInPlace(shape);
  _editor.document().refreshShapes();
  _editor.editing().syncPositionToPanel();
  return true;
}

// No reason does not mean a step is possible: a locked shape, another type or an empty selection
// gives none as well.
std::optional<QString> MobileLabelCodesAndData::barcodeWidthStepBlockedReason(int direction) const {
  if (direction == 0 || _editor.editing().selectedShapeIndex() < 0 ||
      _editor.editing().selectedShapeIndex() >= int(_writableShapes().size()) ||
      !_writableShapes()[std::size_t(_editor.editing().selectedShapeIndex())]) {
    return std::nullopt;
  }
  const MobileShape &shape = *_writableShapes()[std::size_t(_editor.editing().selectedShapeIndex())];
  if (shape.type != MobileShapeType::barcode || shape.locked) {
    return std::nullopt;
  }
  const int current = std::clamp(shape.effectiveBarcodeXDimension(), 1, kMostModules);
  // At one module the text is named as the limit only if it is shown and wider than the bars.
  if (direction < 0 && current == 1) {
    const QString text = previewDataForShape(shape);
    const double unit = barcodeUnitWidthMmForShape(shape, text);
    if (unit > 0 && shape.showHumanReadableText &&
        barcodeHrtTextWidthMm(shape, text) > unit + kLeftEdgeToleranceMm) {
      return QStringLiteral("mobileBarcodeWidthLimitedByText");
    }
    return QStringLiteral("mobileBarcodeWidthAtMinimum");
  }
  if (direction > 0 && current == kMostModules) {
    return QStringLiteral("mobileBarcodeWidthAtMaximum");
  }
  return std::nullopt;
}
