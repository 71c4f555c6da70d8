/*
 * Works out the width and height a linear barcode needs in millimetres, and snaps or widens its
 * box to match. Preview text becomes encoder settings, the resolver turns those into a module
 * count, and the count gives a unit width that is weighed against the measured width of the
 * readable text. The cache entry found for a shape holds the geometry and carries two memos, one
 * for the text width and one for the layout numbers at the printer's resolution. The inner
 * resizing steps change the width and leave x alone, so callers that must hold the left edge read
 * it beforehand.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/codes/barcode_hrt_layout_policy.h"
#include "mobile_label_editor/codes/barcode_hrt_offset.h"
#include "mobile_label_editor/codes/mobile_barcode_font_policy.h"
#include "mobile_label_editor/codes/mobile_barcode_hrt_font_policy.h"
#include "mobile_label_editor/codes/mobile_barcode_kinds.h"
#include "mobile_label_editor/codes/mobile_barcode_size_policy.h"
#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"
#include "mobile_label_editor/codes/mobile_code_refit_scope.h"

#include <cmath>

using Controller = MobileLabelContentEditorController;
using Size = MobileBarcodeSizePolicy;

namespace {
bool isLinearBarcode(const MobileShape &shape) {
  return shape.type == MobileShapeType::barcode;
}

// Makes and keeps the layout numbers of a linear code at the resolution; none for a shape
// outside shared ownership (its numbers are made uncached by the caller). Apart from the
// lookup below: its frame is large and a pass over unchanged codes never comes here.
[[gnu::noinline]] const MobileBarcodeLayoutMemo *makeLayoutMemo(const Controller &controller,
                                                                const MobileShape &shape, int dpi) {
  if (shape.weak_from_this().expired()) {
    return nullptr;
  }
  const QString text = controller.codes().previewDataForShape(shape);
  MobileBarcodeLayoutMemo made;
  // The resolution is kept in the memo because the cache entry itself is not tied to one: the same
  // geometry serves 203 and 300 dpi, but the unit width differs.
  made.dpi = dpi;
  made.unitWidthMm = controller.codes().barcodeUnitWidthMmAt(shape, text, dpi);
  made.hrtTextWidthMm = controller.codes().barcodeHrtTextWidthMmOf(shape, text);
  made.minimumWidthMm = Size::minimumWidthMm(made.hrtTextWidthMm, made.unitWidthMm);
  made.xDimension = shape.effectiveBarcodeXDimension();
  CachedMobileBarcodeGeometry *entry =
      controller.codes().cachedBarcodeGeometryOf(shape);  // made (or renewed) by the two above
  if (!entry) {
    return nullptr;
  }
  // This snapshot of the shape's inputs is what the lookup compares later, so an input that
  // affects these numbers has to be part of it.
  made.madeFrom = MobileBarcodeLayoutInputs::of(shape);
  entry->layout = std::move(made);
  return &entry->layout;
}

// The layout numbers of an unchanged linear code at the printer's resolution, from the memo
// kept with its cache entry (a layout pass reads three of them for every code); made and
// kept when missing or when any input changed. None for a shape that has no cache entry.
const MobileBarcodeLayoutMemo *layoutMemoOf(const Controller &controller, const MobileShape &shape) {
  // Linked data takes the uncached route because the check below compares the shape's own inputs
  // and does not rebuild the preview text.
  if (!isLinearBarcode(shape) || !shape.dataLinkers.empty()) {
    return nullptr;
  }
  const int dpi = controller.codes().getPrinterDpiForBarcode();
  const CachedMobileBarcodeGeometry *entry = controller.codes().cachedBarcodeGeometryOf(shape);
  // All three conditions are needed: after a switch from 203 to 300 dpi the entry can still be
  // valid while its layout numbers are not.
  if (entry && entry->layout.dpi == dpi && entry->layout.madeFrom.matches(shape)) {
    return &entry->layout;
  }
  return makeLayoutMemo(controller, shape, dpi);
}

// The numbers made afresh, for data given by the caller or a shape the cache does not keep
// (apart from the cached answers, which a layout pass reads for every code).
[[gnu::noinline]] double uncachedMinimumWidthMm(const Controller &controller, const MobileShape &shape,
                                                const QString &text, int dpi) {
  return Size::minimumWidthMm(controller.codes().barcodeHrtTextWidthMmOf(shape, text),
                              controller.codes().barcodeUnitWidthMmAt(shape, text, dpi));
}

[[gnu::noinline]] double uncachedBarsWidthMm(const Controller &controller, const MobileShape &shape,
                                             const QString &text, int dpi) {
  return Size::barsWidthMm(shape.effectiveBarcodeXDimension(), shape.width,
                           controller.codes().barcodeUnitWidthMmAt(shape, text, dpi));
}

QString dataOrPreview(const Controller &controller, const MobileShape &shape,
                      const std::optional<QString> &data) {
  return data ? *data : controller.codes().previewDataForShape(shape);
}

// Accepts A to D in either case, so 'b' counts as a start or stop character and 'E' does not.
bool isCodabarStartStop(QChar c) {
  const QChar upper = c.toUpper();
  return upper >= QLatin1Char('A') && upper <= QLatin1Char('D');
}
}  // namespace

// Finds the entry for a shape, or renews it when type, text or encoder options differ. The result
// is null for a shape that no shared pointer owns. The pointer leads into the cache, and a later
// call with other text renews the entry, so it should not be held across such a call.
CachedMobileBarcodeGeometry *MobileLabelCodesAndData::_barcodeGeometryEntryFor(const MobileShape &shape,
                                                                               const QString &text) const {
  const MobileBarcodeZintOptions options = MobileBarcodeZintOptions::ofShape(shape);
  CachedMobileBarcodeGeometry *found = _barcodeGeometryCache.find(shape);
  if (found && found->sourceType == shape.barcodeType && found->sourceData == text &&
      found->sourceOptions == options) {
    return found;
  }
  // Entries follow the shape objects; a copy outside shared ownership is resolved uncached.
  std::weak_ptr<const MobileShape> owner = shape.weak_from_this();
  if (owner.expired()) {
    return nullptr;
  }
  const MobileBarcodeZintSettings spec = barcodeZintSpecForShape(shape, text);
  std::optional<MobileBarcodeGeometry> geometry;
  // Changed sources can still lead to the same encoding; the known geometry is then reused and the
  // resolver is not called.
  if (found && mobile_barcode_geometry::sameEncoding(found->spec, spec)) {
    // Copied out before the store below, which may replace the entry that found points to.
    geometry = found->geometry;
  } else {
    // An empty result is stored as well, so data that cannot be encoded is not resolved again
    // while the sources stay the same.
    geometry = _barcodeGeometryResolver ? _barcodeGeometryResolver(spec) : std::nullopt;
  }
  // The renewed entry takes over neither the text width nor the layout numbers, because both
  // depend on the sources that just changed.
  return &_barcodeGeometryCache.store(
      shape,
      CachedMobileBarcodeGeometry{std::move(owner), {}, spec, geometry, shape.barcodeType, text, options});
}

std::optional<MobileBarcodeGeometry> MobileLabelCodesAndData::barcodeGeometryForShape(
    const MobileShape &shape, std::optional<QString> data) const {
  const QString text = data ? *std::move(data) : previewDataForShape(shape);
  if (const CachedMobileBarcodeGeometry *entry = _barcodeGeometryEntryFor(shape, text)) {
    return entry->geometry;
  }
  // Reached for shapes without a cache entry; each such call runs the resolver again. Without a
  // resolver the result is empty.
  const MobileBarcodeZintSettings spec = barcodeZintSpecForShape(shape, text);
  return _barcodeGeometryResolver ? _barcodeGeometryResolver(spec) : std::nullopt;
}

// The unit width is the width of the whole code when each module is one dot wide, not the width of
// one module. A code of 95 modules at 300 dpi has 95 * 25.4 / 300, about 8.04 mm; at 203 dpi it is
// about 11.89 mm.
double MobileLabelCodesAndData::barcodeUnitWidthMmForShape(const MobileShape &shape,
                                                           std::optional<QString> data,
                                                           std::optional<int> overrideDpi) const {
  const QString text = data ? *std::move(data) : previewDataForShape(shape);
  return barcodeUnitWidthMmAt(shape, text, overrideDpi ? *overrideDpi : getPrinterDpiForBarcode());
}

double MobileLabelCodesAndData::barcodeUnitWidthMmAt(const MobileShape &shape, const QString &text,
                                                     int dpi) const {
  // Guards the divisions below. Zero is also the answer when no length can be found, so callers
  // have to treat it as an unknown width.
  if (dpi < 1) {
    return 0;
  }
  // The cached geometry is read in place (a layout pass asks for every code's unit width).
  const CachedMobileBarcodeGeometry *entry = _barcodeGeometryEntryFor(shape, text);
  // Filled just when there is no entry. It needs to be a named local because the reference on the
  // next line may bind to it.
  const std::optional<MobileBarcodeGeometry> uncached =
      entry ? std::nullopt : barcodeGeometryForShape(shape, text);
  const std::optional<MobileBarcodeGeometry> &geometry = entry ? entry->geometry : uncached;
  if (geometry && geometry->moduleCount > 0) {
    return geometry->moduleCount * 25.4 / dpi;
  }
  // Without a usable module count the width is estimated from the bit length and a factor for the
  // type. With 95 bits, 300 dpi and a factor of 1 this gives the same 8.04 mm as the main path.
  const int count = barcodeBitLengthForShape(shape, text);
  if (count < 1) {
    return 0;
  }
  const QString type = mobile_barcode_zint_settings::normalizeMobileBarcodeType(shape.barcodeType);
  return 25.4 / dpi * count * mobile_barcode_geometry::olderEncoderWidthFactor(type);
}

// Gives the text shown with the bars. The encoder's own text wins when it has one, otherwise the
// input is used, and hidden start and stop characters are then removed: "*ABC*" becomes "ABC", and
// Codabar "A123B" becomes "123".
QString MobileLabelCodesAndData::barcodeHrtTextForShape(const MobileShape &shape,
                                                        std::optional<QString> data) const {
  const QString input = data ? *data : previewDataForShape(shape);
  const std::optional<MobileBarcodeGeometry> geometry = barcodeGeometryForShape(shape, input);
  QString text = geometry && !geometry->hrtText.isEmpty() ? geometry->hrtText : input;
  const QString type = mobile_barcode_zint_settings::normalizeMobileBarcodeType(shape.barcodeType);
  if (type == QLatin1String("CODE39") && !shape.code39ShowStartStopChar) {
    // The two ends are tested one after the other, so a lone "*" is removed once and leaves an
    // empty text.
    if (text.startsWith(QLatin1Char('*'))) {
      text.remove(0, 1);
    }
    if (text.endsWith(QLatin1Char('*'))) {
      text.chop(1);
    }
  } else if (type == QLatin1String("CODABAR") && !shape.codabarShowStartStopChar) {
    if (!text.isEmpty() && isCodabarStartStop(text.front())) {
      text.remove(0, 1);
    }
    // The emptiness test is repeated because the removal above may have taken the last character,
    // and back() must not be called on an empty string.
    if (!text.isEmpty() && isCodabarStartStop(text.back())) {
      text.chop(1);
    }
  }
  return text;
}

double MobileLabelCodesAndData::barcodeHrtTextWidthMm(const MobileShape &shape,
                                                      std::optional<QString> data) const {
  return barcodeHrtTextWidthMmOf(shape, data ? *std::move(data) : previewDataForShape(shape));
}

double MobileLabelCodesAndData::barcodeHrtTextWidthMmOf(const MobileShape &shape,
                                                        const QString &input) const {
  // Zero means the text puts no demand on the width, either because it is hidden or because its
  // layout is fixed by the type.
  if (!shape.showHumanReadableText || BarcodeHrtLayoutPolicy::usesFixedTextLayout(shape.barcodeType)) {
    return 0;
  }
  // The text is measured in logical units and the result is divided by the same factor, so the
  // returned width is in millimetres.
  const double logicalSize = shape.barcodeFontSize * MobileBarcodeHrtFontPolicy::kLogicalUnitsPerMm;
  if (Size::_safeUnit(logicalSize) == 0) {
    return 0;
  }
  CachedMobileBarcodeGeometry *entry = _barcodeGeometryEntryFor(shape, input);
  // The text follows from the entry's sources and the start/stop flags: kept with the entry
  // for the font it was measured in.
  const MobileBarcodeHrtWidthMemo *memo = entry && entry->hrtWidth ? &*entry->hrtWidth : nullptr;
  // Type, data and options need no test here, because a change in any of them has already renewed
  // the entry and dropped this memo. The font and the two flags are compared since they can change
  // the width on their own.
  if (memo && memo->fontFamily == shape.barcodeFontFamily && memo->fontSize == shape.barcodeFontSize &&
      memo->code39ShowStartStopChar == shape.code39ShowStartStopChar &&
      memo->codabarShowStartStopChar == shape.codabarShowStartStopChar) {
    return memo->widthMm;
  }
  // This looks up the same entry again with the same text, so nothing is renewed and the entry
  // pointer stays good for the write below. Passing a different text here would break that.
  const QString text = barcodeHrtTextForShape(shape, input);
  const double widthMm =
      MobileBarcodeFontPolicy::textWidthLogical(text, shape.barcodeFontFamily, logicalSize) /
      MobileBarcodeHrtFontPolicy::kLogicalUnitsPerMm;
  if (entry) {
    entry->hrtWidth =
        MobileBarcodeHrtWidthMemo{shape.barcodeFontFamily, shape.barcodeFontSize,
                                  shape.code39ShowStartStopChar, shape.codabarShowStartStopChar, widthMm};
  }
  return widthMm;
}

double MobileLabelCodesAndData::minimumBarcodeHeightMm(const MobileShape &shape) const {
  return Size::minimumHeightMm(shape.showHumanReadableText, BarcodeHrtOffset::supports(shape.barcodeType),
                               shape.barcodeFontSize, shape.barcodeTextDistance);
}

bool MobileLabelCodesAndData::ensureBarcodeMinimumHeight(MobileShape &shape) {
  const double minimum = minimumBarcodeHeightMm(shape);
  // Written as a negation so that a height that is not a number also returns here unchanged.
  if (!(shape.height < minimum)) {
    return false;
  }
  // Moving the centre by half the growth keeps the top edge in place: y 10 with height 4 has its
  // top at 8, and with a minimum of 10 the centre goes to 13, so the top is still 8.
  shape.y += (minimum - shape.height) / 2;
  shape.height = minimum;
  return true;
}

// Widens a box that is too narrow and reports whether the width really changed. x is left alone,
// so the box grows to both sides unless the caller moves it afterwards.
bool MobileLabelCodesAndData::ensureBarcodeMinimumWidth(MobileShape &shape, const QString &data,
                                                        std::optional<int> overrideDpi) {
  const double target =
      Size::componentWidthMm(shape.effectiveBarcodeXDimension(), barcodeHrtTextWidthMm(shape, data),
                             barcodeUnitWidthMmForShape(shape, data, overrideDpi), shape.width);
  // A box that is already wide enough keeps its width, with a small tolerance against rounding. A
  // width that is not finite is always replaced.
  if (std::isfinite(shape.width) && shape.width >= target - Size::kWidthToleranceMm) {
    return false;
  }
  const double before = shape.width;
  shape.width = target;
  // The negated comparison also reports a change when the old width was not a number, since every
  // comparison with such a value is false.
  return !(std::abs(target - before) <= Size::kWidthToleranceMm);
}

void MobileLabelCodesAndData::ensureBarcodeWidthsForCurrentPreview(std::optional<int> overrideDpi) {
  bool changed = false;
  for (const MobileShapePtr &shapePtr : _writableShapes()) {
    MobileShape *shape = shapePtr.get();
    if (!shape || !isLinearBarcode(*shape)) {
      continue;
    }
    // Read before the width changes. With x 30 and width 20 the left edge is 20; after growing to
    // 24 the centre becomes 32 and the edge stays.
    const double left = shape->x - shape->width / 2;
    if (ensureBarcodeMinimumWidth(*shape, previewDataForShape(*shape), overrideDpi)) {
      shape->x = left + shape->width / 2;
      changed = true;
    }
  }
  if (!changed) {
    return;
  }
  const auto restore = mobile_code_refit_scope::begin(_editor);
  _editor.document().refreshShapes();
  // The selection may be negative, past the end of the list or on another kind of shape, so the
  // index is checked before it is used and the panel is updated for a linear code alone.
  if (_editor.editing().selectedShapeIndex() >= 0 &&
      _editor.editing().selectedShapeIndex() < int(_writableShapes().size()) &&
      _writableShapes()[std::size_t(_editor.editing().selectedShapeIndex())] &&
      isLinearBarcode(*_writableShapes()[std::size_t(_editor.editing().selectedShapeIndex())])) {
    _editor.editing().syncPositionToPanel();
  }
}

double MobileLabelCodesAndData::minimumBarcodeWidthMm(const MobileShape &shape,
                                                      std::optional<QString> data) const {
  // The memo describes the preview text, so data passed by the caller bypasses it, even when both
  // texts are equal.
  if (const MobileBarcodeLayoutMemo *memo = data ? nullptr : layoutMemoOf(_editor, shape)) {
    return memo->minimumWidthMm;
  }
  return uncachedMinimumWidthMm(_editor, shape, dataOrPreview(_editor, shape, data),
                                getPrinterDpiForBarcode());
}

double MobileLabelCodesAndData::barcodeBarsWidthMm(const MobileShape &shape,
                                                   std::optional<QString> data) const {
  if (const MobileBarcodeLayoutMemo *memo = data ? nullptr : layoutMemoOf(_editor, shape)) {
    // The box width is read from the shape on each call, as the memo holds just the module size
    // and unit width.
    return Size::barsWidthMm(memo->xDimension, shape.width, memo->unitWidthMm);
  }
  return uncachedBarsWidthMm(_editor, shape, dataOrPreview(_editor, shape, data), getPrinterDpiForBarcode());
}

double MobileLabelCodesAndData::barcodeBarsOffsetXMm(const MobileShape &shape,
                                                     std::optional<QString> data) const {
  return Size::barsOffsetXMm(barcodeBarsWidthMm(shape, std::move(data)), shape.width);
}

// Returns the same three numbers as the separate methods, with a single memo lookup or a single
// preview text behind them.
MobileBarcodeLayoutNumbers MobileLabelCodesAndData::barcodeLayoutNumbers(const MobileShape &shape) const {
  MobileBarcodeLayoutNumbers numbers;
  if (const MobileBarcodeLayoutMemo *memo = layoutMemoOf(_editor, shape)) {
    numbers.minimumWidthMm = memo->minimumWidthMm;
    numbers.barsWidthMm = Size::barsWidthMm(memo->xDimension, shape.width, memo->unitWidthMm);
  } else {
    // The preview data and the resolution made once for both (linked data builds a record).
    const QString text = previewDataForShape(shape);
    const int dpi = getPrinterDpiForBarcode();
    numbers.minimumWidthMm = uncachedMinimumWidthMm(_editor, shape, text, dpi);
    numbers.barsWidthMm = uncachedBarsWidthMm(_editor, shape, text, dpi);
  }
  numbers.barsOffsetXMm = Size::barsOffsetXMm(numbers.barsWidthMm, shape.width);
  return numbers;
}

// Fits the width to the module grid and stores the matching module size. x is not moved. Shapes
// other than linear codes are left untouched.
void MobileLabelCodesAndData::applyBarcodeSnapFromWidth(MobileShape &shape, double wantedWidth,
                                                        std::optional<QString> data,
                                                        std::optional<int> overrideDpi) {
  if (!isLinearBarcode(shape)) {
    return;
  }
  const QString text = data ? *data : previewDataForShape(shape);
  const double unit = barcodeUnitWidthMmForShape(shape, text, overrideDpi);
  const MobileBarcodeSnappedWidth snapped =
      Size::snapWidthMm(barcodeHrtTextWidthMm(shape, text), wantedWidth, unit);
  shape.width = snapped.widthMm;
  // No multiplier means that no module size was chosen, so the shape keeps its own while the width
  // is still taken over.
  if (snapped.multiplier) {
    _syncBarcodeMultiplierForType(shape, *snapped.multiplier);
  }
}

// Stores the value as given, without a range check, so limits such as the one in
// _setBarcodeXDimension have to be applied before the call.
void MobileLabelCodesAndData::_syncBarcodeMultiplierForType(MobileShape &shape, int multiplier) {
  shape.multiplier = multiplier;
  // A symbology with a module width of its own keeps the snapped one there too.
  if (const MobileBarcodeKind *kind = mobile_barcode_kinds::named(shape.barcodeType); kind && kind->ownSize) {
    // ownSize is a pointer to a member of the shape, so this writes the field that belongs to the
    // symbology.
    shape.*kind->ownSize = multiplier;
  }
}

// Derives the width from the module size the shape has now, which is why a new module size must be
// stored first. x stays as it is, and both callers restore the position they want.
void MobileLabelCodesAndData::_snapBarcodeWidthForShapeInner(MobileShape &shape,
                                                             std::optional<int> overrideDpi) {
  const QString data = previewDataForShape(shape);
  const std::optional<MobileBarcodeGeometry> geometry = barcodeGeometryForShape(shape, data);
  if (geometry) {
    // Settled once, so the width and the snap that follows use the same resolution.
    const int dpi = overrideDpi ? *overrideDpi : getPrinterDpiForBarcode();
    const double width = mobile_barcode_geometry::mobileBarcodeWidthMm(
        dpi, shape.effectiveBarcodeXDimension(), geometry->moduleCount);
    if (width > 0) {
      applyBarcodeSnapFromWidth(shape, width, data, dpi);
    }
    // With a known geometry the fallback below is skipped, even if the width came out as zero and
    // nothing was changed.
    return;
  }
  _snapFallbackWidthForType(shape, overrideDpi);
  const double unit = barcodeUnitWidthMmForShape(shape, data, overrideDpi);
  if (unit > 0) {
    // The module size is read after the fallback step, which is given the shape and may alter it.
    // A unit width of 8.04 mm at 2 dots asks for about 16.1 mm.
    applyBarcodeSnapFromWidth(shape, unit * shape.effectiveBarcodeXDimension(), data, overrideDpi);
  }
  // Runs even when the unit width is zero, so the box still gets its minimum width.
  ensureBarcodeMinimumWidth(shape, data, overrideDpi);
}

void MobileLabelCodesAndData::snapBarcodeWidthForShape(MobileShape &shape, std::optional<int> overrideDpi) {
  const double left = shape.x - shape.width / 2;
  _snapBarcodeWidthForShapeInner(shape, overrideDpi);
  // When expanding from the centre, x stays and both sides move. Otherwise the left edge is held:
  // x 50 with width 20 starts at 40, and at width 26 the centre becomes 53.
  if (!shape.expandFromCenter) {
    shape.x = left + shape.width / 2;
  }
}
