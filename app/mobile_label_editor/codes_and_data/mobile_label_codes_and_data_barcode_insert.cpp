/*
 * Builds barcode shapes for insertion and controls their width and height while they are resized,
 * with lengths in millimetres. Insertion creates a draft outside the document, compares it with
 * the label and appends it only when it fits or when overflow is allowed on a label of usable
 * size. Resizing runs in two steps: the snap turns a requested width into a multiplier stored in
 * the shape and notes why a request was blocked, then the drag update derives the width from that
 * stored multiplier. The snap therefore has to run before the drag update.
 */
#include "mobile_label_editor/codes/barcode_hrt_offset.h"
#include "mobile_label_editor/codes/mobile_barcode_hrt_font_policy.h"
#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "mobile_label_editor/codes/mobile_barcode_size_policy.h"
#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <algorithm>
#include <cmath>

using Controller = MobileLabelContentEditorController;
using Size = MobileBarcodeSizePolicy;

namespace {
constexpr double kInsertFitToleranceMm = 0.01;
constexpr double kInsertHeightMm = 15;
constexpr int kInsertMultiplier = 3;

// The finite test is needed beside the sign test because positive infinity would pass `mm > 0`.
bool isValidInsertLengthMm(double mm) {
  return std::isfinite(mm) && mm > 0;
}
}  // namespace

// A type without a kind entry gets the digit string, so the null lookup result is never
// dereferenced.
QString MobileLabelCodesAndData::getDefaultDataForBarcodeType(const QString &type) {
  const MobileBarcodeKind *kind = mobile_barcode_kinds::named(type);
  return QString::fromLatin1(kind ? kind->defaultData : "12345678");
}

bool MobileLabelCodesAndData::hasValidBarcodeInsertLabelSize() const {
  return isValidInsertLengthMm(_editor.document().labelFormat().labelWidth) &&
         isValidInsertLengthMm(_editor.document().labelFormat().labelHeight);
}

// Reads the text settings from the shape, so font size, distance and type must be set before the
// call.
double MobileLabelCodesAndData::insertionBarcodeHeightMm(const MobileShape &shape) const {
  return Size::insertionHeightMm(shape.showHumanReadableText, BarcodeHrtOffset::supports(shape.barcodeType),
                                 shape.barcodeFontSize, shape.barcodeTextDistance);
}

// Only builds and measures the shape; nothing here appends it to the document. That lets
// addBarcodeShape build a second draft just to compare sizes. The returned lengths are a copy of
// the shape's size at this moment.
MobileBarcodeInsertDraft MobileLabelCodesAndData::createDefaultBarcodeInsertDraft(
    const QString &data, const QString &type, bool showHumanReadableText) {
  auto shape = std::make_shared<MobileShape>(MobileShapeType::barcode, 0, 0, 0, kInsertHeightMm);
  shape->barcodeType = type;
  shape->barcodeData = data;
  shape->multiplier = kInsertMultiplier;
  shape->showHumanReadableText = showHumanReadableText;
  shape->barcodeFontFamily = QStringLiteral("系统字体");
  // Dividing the logical size by the units per millimetre makes the stored font size a length in
  // millimetres.
  shape->barcodeFontSize =
      MobileBarcodeHrtFontPolicy::adaptiveDefaultLogicalSize(_editor.document().labelFormat().labelHeight) /
      MobileBarcodeHrtFontPolicy::kLogicalUnitsPerMm;
  shape->barcodeTextDistance = 0;
  shape->barcodeTextPosition = 0;
  shape->barcodeTextAlign = 1;
  // Whole modules first, then at most 80 % of each label side, then whole modules again
  // (the nearest multiplier may end slightly above the fitted width).
  snapBarcodeWidthForShape(*shape);
  const QSizeF fitted = _editor.editing().fitDefaultComponentSize(shape->width, kInsertHeightMm, false);
  applyBarcodeSnapFromWidth(*shape, fitted.width());
  // The height the readable text needs wins over the fitted height, so a draft can still end up
  // taller than a small label.
  shape->height = std::max(fitted.height(), insertionBarcodeHeightMm(*shape));
  return {shape, shape->width, shape->height};
}

// An unusable label or draft length counts as not fitting. The tolerance is added to each side
// separately: on a label 40 mm wide a draft of 40.005 mm passes and one of 40.02 mm fails.
bool MobileLabelCodesAndData::barcodeInsertDraftFitsLabel(const MobileBarcodeInsertDraft &draft) const {
  if (!hasValidBarcodeInsertLabelSize() || !isValidInsertLengthMm(draft.widthMm) ||
      !isValidInsertLengthMm(draft.heightMm)) {
    return false;
  }
  return draft.widthMm <= _editor.document().labelFormat().labelWidth + kInsertFitToleranceMm &&
         draft.heightMm <= _editor.document().labelFormat().labelHeight + kInsertFitToleranceMm;
}

// The required size is reported for every outcome, so a caller can show it when the insert is
// blocked. A blocked insert returns before the undo state is pushed and leaves the document's
// shapes alone.
MobileBarcodeInsertResult MobileLabelCodesAndData::addBarcodeShape(
    const QString &type, MobileBarcodeOverflowBehavior overflowBehavior, bool showHumanReadableText) {
  QString data = _editor.editing().pendingBarcodeData().trimmed();
  if (data.isEmpty()) {
    data = getDefaultDataForBarcodeType(type);
  }
  const MobileBarcodeInsertDraft draft = createDefaultBarcodeInsertDraft(data, type, showHumanReadableText);
  const bool fits = barcodeInsertDraftFitsLabel(draft);
  bool fitsWithoutText = false;
  if (!fits && showHumanReadableText) {
    // The draft without text is measured only when text was requested and did not fit. In the
    // other cases the flag stays false, even if a version without text would fit.
    fitsWithoutText = barcodeInsertDraftFitsLabel(createDefaultBarcodeInsertDraft(data, type, false));
  }
  MobileBarcodeInsertResult result;
  result.requiredWidthMm = draft.widthMm;
  result.requiredHeightMm = draft.heightMm;
  result.fitsWithoutHumanReadableText = fitsWithoutText;
  // Permission to overflow does not help when the label size itself is unusable; that insert stays
  // blocked.
  const bool add =
      fits || (overflowBehavior == MobileBarcodeOverflowBehavior::allow && hasValidBarcodeInsertLabelSize());
  if (!add) {
    result.outcome = MobileBarcodeInsertOutcome::blocked;
    return result;
  }
  const QPointF center = _editor.editing().getNextInsertCenter(draft.widthMm, draft.heightMm);
  draft.shape->x = center.x();
  draft.shape->y = center.y();
  // The undo state is taken before the append, so undoing removes the new shape.
  _editor.document().pushUndoState();
  _editor.document().appendShape(draft.shape);
  _editor.document().refreshShapes();
  // The appended shape is taken to be the last in the list, hence size minus one.
  _editor.editing().selectNewShapeForEditing(int(_writableShapes().size()) - 1);
  result.outcome = fits ? MobileBarcodeInsertOutcome::added : MobileBarcodeInsertOutcome::addedOutOfBounds;
  return result;
}

// Picks the message key for a width request outside the allowed range. Ignoring the tolerance,
// with a unit width of 20 mm and a text width of 28 mm, a request for 15 mm is limited by the
// text; with the text hidden the same request is at the minimum. A request for 20 mm gives no
// reason.
std::optional<QString> MobileLabelCodesAndData::_barcodeResizeBlockedReasonFor(const MobileShape &shape,
                                                                               double hrtWidthMm,
                                                                               double requestedWidthMm,
                                                                               double unitWidthMm) const {
  if (!std::isfinite(requestedWidthMm) || !std::isfinite(unitWidthMm) || !(unitWidthMm > 0)) {
    return std::nullopt;
  }
  const double tolerance = Size::kWidthToleranceMm;
  if (requestedWidthMm > Size::kMaxMultiplier * unitWidthMm + tolerance) {
    return QStringLiteral("mobileBarcodeWidthAtMaximum");
  }
  if (requestedWidthMm < unitWidthMm - tolerance) {
    if (shape.showHumanReadableText && hrtWidthMm > unitWidthMm + tolerance &&
        requestedWidthMm < hrtWidthMm - tolerance) {
      return QStringLiteral("mobileBarcodeWidthLimitedByText");
    }
    return QStringLiteral("mobileBarcodeWidthAtMinimum");
  }
  return std::nullopt;
}

// The blocked reason is overwritten on each call, also with none, so a reason from an earlier drag
// step does not linger. The snapped width is returned and not assigned here; the multiplier is
// what gets stored.
double MobileLabelCodesAndData::snapBarcodeWidthForResize(MobileShape &shape, double requestedWidthMm,
                                                          std::optional<QString> data) {
  const QString text = data ? *std::move(data) : previewDataForShape(shape);
  const double unit = barcodeUnitWidthMmForShape(shape, text);
  const double hrt = barcodeHrtTextWidthMm(shape, text);
  _barcodeResizeBlockedReason = _barcodeResizeBlockedReasonFor(shape, hrt, requestedWidthMm, unit);
  const MobileBarcodeSnappedWidth snapped = Size::snapWidthMm(hrt, requestedWidthMm, unit);
  if (snapped.multiplier) {
    _syncBarcodeMultiplierForType(shape, *snapped.multiplier);
  }
  return snapped.widthMm;
}

// Finds the writable shape by address, because snapping stores a multiplier. A copy that is not in
// the list gets its requested width back unchanged.
double MobileLabelCodesAndData::snapBarcodeWidthForResize(const MobileShape &shape, double requestedWidthMm) {
  for (const MobileShapePtr &held : _writableShapes()) {
    if (held.get() == &shape) {
      return snapBarcodeWidthForResize(*held, requestedWidthMm);
    }
  }
  return requestedWidthMm;
}

void MobileLabelCodesAndData::_applyBarcodeComponentWidthForCurrentMultiplier(MobileShape &shape,
                                                                              const QString &data) {
  shape.width = Size::componentWidthMm(shape.effectiveBarcodeXDimension(), barcodeHrtTextWidthMm(shape, data),
                                       barcodeUnitWidthMmForShape(shape, data), shape.width);
}

void MobileLabelCodesAndData::updateSelectedBarcodeSizeFromDrag(double width, double height) {
  const int index = _editor.editing().selectedShapeIndex();
  if (index < 0 || index >= int(_writableShapes().size()) || !_writableShapes()[std::size_t(index)]) {
    return;
  }
  // The copied pointer keeps the shape alive through the calls below, even if one of them changes
  // the list.
  const MobileShapePtr keep = _writableShapes()[std::size_t(index)];
  MobileShape &shape = *keep;
  if (shape.type != MobileShapeType::barcode) {
    _editor.editing().updateSelectedShapeSize(width, height);
    return;
  }
  // The width only signals a change: the multiplier the last snap stored decides it.
  if (!(std::abs(width - shape.width) <= Size::kWidthToleranceMm)) {
    // A NaN width leads here too, since the negated `<=` is true for it.
    _applyBarcodeComponentWidthForCurrentMultiplier(shape, previewDataForShape(shape));
  }
  // The finite test must come before the maximum: a NaN as first argument of std::max would be
  // returned as the result.
  shape.height =
      std::max(std::isfinite(height) ? height : Size::kMinimumLengthMm, minimumBarcodeHeightMm(shape));
  _editor.editing().constrainShapeInPlace(shape);
  _editor.document().refreshShapes();
  // The panel is written only if the same index is still selected after the calls above. It shows
  // edges while the shape stores its centre: centre 50 and width 30 give an x of 35.
  if (_editor.editing().selectedShapeIndex() == index) {
    _editor.editing().setPositionPanelWidth(shape.width);
    _editor.editing().setPositionPanelHeight(shape.height);
    _editor.editing().setPositionPanelX(shape.x - shape.width / 2);
    _editor.editing().setPositionPanelY(shape.y - shape.height / 2);
  }
}
