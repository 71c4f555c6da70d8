/*
 * Turns wished barcode widths and panel steps into whole module counts, because a barcode's width
 * here is its width at one module times a count from 1 to 30. The one-module width comes from the
 * geometry resolver, run on a copy of the shape, and the count is then raised until the symbol
 * covers its readable text. The step command writes the result with an undo state and a refresh,
 * while the snap only changes the shape it is given. Helpers for the least height and for holding
 * the left edge serve the same resizing.
 */
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_text_layout_policy.h"

#include <algorithm>
#include <cmath>
#include <utility>

using Controller = MobileLabelContentEditorController;

namespace {
// Absorbs floating-point noise in x - width / 2, so an edge that did not really move causes no
// correction and no refresh.
constexpr double kLeftEdgeToleranceMm = 0.000001;
constexpr double kLeastBarcodeHeightMm = 13.0 / 37.0;
constexpr double kBarcodeTextAllowanceMm = 52.0 / 37.0;
// Shared by the snap, the panel step and the blocked reason, which must agree on the upper limit.
constexpr int kMostModules = 30;

// The symbologies whose human-readable text keeps a distance from the bars.
bool takesTextDistance(const QString &type) {
  // Matched exactly, so the caller passes an already normalized type.
  static const QStringList kinds = {"CODE128", "CODE39", "CODE93", "ITF",  "CODABAR", "MATRIX25",
                                    "ITF14",   "UPCA",   "UPCE",   "EAN8", "EAN13",   "ISBN"};
  return kinds.contains(type);
}

// The field that holds a symbology's module size; the shared multiplier for the rest.
int &moduleSizeField(MobileShape &shape) {
  // Returns a reference into the given shape, so callers can assign the module count through it.
  // Types without a branch, such as CODABAR or EAN13, end at the multiplier.
  const QString type = shape.normalizedBarcodeType();
  if (type == QLatin1String("CODE128"))
    return shape.code128Size;
  if (type == QLatin1String("CODE39"))
    return shape.code39Size;
  if (type == QLatin1String("CODE93"))
    return shape.code93Size;
  if (type == QLatin1String("ITF"))
    return shape.itfSize;
  if (type == QLatin1String("ITF14"))
    return shape.itf14Size;
  if (type == QLatin1String("MATRIX25"))
    return shape.matrix25Size;
  if (type == QLatin1String("ISBN"))
    return shape.isbnSize;
  return shape.multiplier;
}

// The width in mm of a barcode's human-readable text, its font size in mm drawn at
// mm x 2.42002 pixels per pixel-per-mm like every stored text size; 0 when hidden.
double readableTextWidthMm(const MobileShape &shape, const QString &text) {
  // A width of 0 also ends the widening loops of the callers at once, as no symbol is narrower
  // than that.
  if (!shape.showHumanReadableText || text.isEmpty() || !std::isfinite(shape.barcodeFontSize) ||
      shape.barcodeFontSize <= 0) {
    return 0;
  }
  constexpr double k = MobileTextLayoutPolicy::kBasePixelsPerMm;
  MobileTextStyle style;
  style.families =
      QStringList{shape.barcodeFontFamily, QString::fromLatin1(MobileTextLayoutPolicy::kFallbackFamily)};
  style.fontPixelSize = shape.barcodeFontSize * k * MobileTextLayoutPolicy::kTextScaleFactor;
  // The layout is measured in pixels at k per mm, so dividing by k gives mm again.
  return MobileTextLayoutPolicy::unlimitedParagraphSize(text, style).width() / k;
}

// The width of the symbol at one module, or 0 when it cannot be measured.
double singleModuleWidthMm(const MobileShape &shape, const QString &text, int dpi,
                           const MobileBarcodeGeometryResolver &resolver) {
  // Callers take 0 as a refusal, which also covers a missing resolver.
  if (!resolver) {
    return 0;
  }
  MobileShape single = shape;
  // Both the type's own field and the shared multiplier become 1, so whichever the resolver reads,
  // it sees a single module.
  moduleSizeField(single) = 1;
  single.multiplier = 1;
  const double unit = resolver(single, text, dpi).width();
  return std::isfinite(unit) && unit > 0 ? unit : 0;
}

// Rounds to whole degrees first: 179.6 becomes 180 and counts as upright, while 90 does not.
bool isUprightForAnchor(double rotation) {
  return std::isfinite(rotation) && std::fmod(std::round(rotation), 180.0) == 0.0;
}
}  // namespace

// Adds up the room for the text under the bars: with a 3 mm font and a distance of 1 mm, 1.4 * 3 +
// 1 + 1.405 gives about 6.6 mm. A type without text distance gets 5.6 mm from the same values.
double Controller::_minimumBarcodeHeightMm(const MobileShape &shape) const {
  if (!shape.showHumanReadableText) {
    return kLeastBarcodeHeightMm;
  }
  const double font =
      std::isfinite(shape.barcodeFontSize) && shape.barcodeFontSize > 0 ? shape.barcodeFontSize : 0;
  double distance = std::isfinite(shape.barcodeTextDistance) && shape.barcodeTextDistance > 0
                        ? shape.barcodeTextDistance
                        : 0;
  if (!takesTextDistance(shape.normalizedBarcodeType())) {
    distance = 0;
  }
  return std::max(kLeastBarcodeHeightMm, 1.4 * font + distance + kBarcodeTextAllowanceMm);
}

// Only at a multiple of 180 degrees does the width run along x, so only then can shifting x hold
// the left edge. Shapes that expand from the center keep x instead.
bool Controller::_anchorsLeftEdgeOnResize(const MobileShape &shape) const {
  return (shape.type == MobileShapeType::text || shape.type == MobileShapeType::barcode) &&
         !shape.expandFromCenter && isUprightForAnchor(shape.rotation);
}

// The caller must take leftBefore before it changes the width. With x 20 and width 10 the edge is
// at 15; after growing to 14, x becomes 22.
void Controller::_restoreLeftEdgeAfterResize(MobileShape &shape, bool anchored, double leftBefore) {
  // Written as a negated "greater than" so that a NaN position or width also returns here.
  if (!anchored || !(std::abs((shape.x - shape.width / 2) - leftBefore) > kLeftEdgeToleranceMm)) {
    return;
  }
  shape.x = leftBefore + shape.width / 2;
  _constrainShapeInPlace(shape);
  refreshShapes();
}

QString Controller::previewDataForShape(const MobileShape &shape) const {
  return shape.processedDataAt(_fallbackDataForShape(shape), _previewRecordIndex);
}

// Sets only the module count and the width; x, undo and refresh are left to the caller. Given data
// and dpi take the place of the preview text and the printer's dpi.
void Controller::_applyBarcodeSnapFromWidth(MobileShape &shape, double wantedWidth,
                                            std::optional<QString> data, std::optional<int> overrideDpi) {
  if (shape.type != MobileShapeType::barcode || !barcodeGeometryResolver || !std::isfinite(wantedWidth)) {
    return;
  }
  const QString text = data ? *data : previewDataForShape(shape);
  const int dpi = overrideDpi ? *overrideDpi : getPrinterDpiForBarcode();
  // The symbol at one module, measured on a copy so the shape only changes at the end.
  MobileShape single = shape;
  moduleSizeField(single) = 1;
  single.multiplier = 1;
  const double unit = barcodeGeometryResolver(single, text, dpi).width();
  if (!std::isfinite(unit) || unit <= 0) {
    return;
  }
  // With a unit of 12 mm, a wish of 40 mm rounds to 3 modules, or 36 mm. Readable text of 45 mm
  // then raises this to 4 modules, or 48 mm.
  int modules = std::clamp(int(std::lround(wantedWidth / unit)), 1, kMostModules);
  // Never narrower than its readable text (as far as 30 modules go).
  const double textWidth = readableTextWidthMm(shape, text);
  while (modules < kMostModules && unit * modules < textWidth) {
    ++modules;
  }
  moduleSizeField(shape) = modules;
  // Derived from the count and not from the wish, so width and module field stay in step.
  shape.width = unit * modules;
}

// Hands the reason out once: the exchange empties the field, so a second call returns nothing
// until it is set again.
std::optional<QString> Controller::consumeBarcodeResizeBlockedReason() {
  return std::exchange(_barcodeResizeBlockedReason, {});
}

// Only the sign of the direction matters, and one call moves by one module unless the text demands
// more. Returns true only after the shape was changed; the refusals come before the undo state, so
// they leave no empty undo step.
bool Controller::stepSelectedBarcodeWidthFromPanel(int direction) {
  if (direction == 0 || _selectedShapeIndex < 0 || _selectedShapeIndex >= int(_shapes.size()) ||
      !_shapes[std::size_t(_selectedShapeIndex)]) {
    return false;
  }
  MobileShape &shape = *_shapes[std::size_t(_selectedShapeIndex)];
  if (shape.type != MobileShapeType::barcode || shape.locked) {
    return false;
  }
  const QString text = previewDataForShape(shape);
  const double unit = singleModuleWidthMm(shape, text, getPrinterDpiForBarcode(), barcodeGeometryResolver);
  if (unit <= 0) {
    return false;
  }
  const int current = std::clamp(shape.effectiveBarcodeXDimension(), 1, kMostModules);
  // A step down can be undone by the text: at 3 modules of 12 mm with 30 mm of text, 2 modules
  // give 24 mm, so the loop returns to 3 and nothing changes.
  int modules = std::clamp(direction < 0 ? current - 1 : current + 1, 1, kMostModules);
  // Never narrower than its readable text (as far as 30 modules go).
  const double textWidth = readableTextWidthMm(shape, text);
  while (modules < kMostModules && unit * modules < textWidth) {
    ++modules;
  }
  const double width = unit * modules;
  // Both must match, because a width that has drifted from its module count is still put right at
  // an unchanged count.
  if (std::abs(width - shape.width) <= kLeftEdgeToleranceMm && modules == current) {
    return false;
  }
  pushUndoState();
  const bool anchored = _anchorsLeftEdgeOnResize(shape);
  // Must be read before the width is overwritten below.
  const double leftBefore = shape.x - shape.width / 2;
  shape.width = width;
  moduleSizeField(shape) = modules;
  if (anchored) {
    shape.x = leftBefore + width / 2;
  }
  _constrainShapeInPlace(shape);
  refreshShapes();
  // Comes last, since the panel copies the shape's position and size after the constraint has run.
  syncPositionToPanel();
  return true;
}

// Gives a message key only at the ends of the range: count 1 for a step down, count 30 for a step
// up. It changes nothing.
std::optional<QString> Controller::barcodeWidthStepBlockedReason(int direction) const {
  if (direction == 0 || _selectedShapeIndex < 0 || _selectedShapeIndex >= int(_shapes.size()) ||
      !_shapes[std::size_t(_selectedShapeIndex)]) {
    return std::nullopt;
  }
  const MobileShape &shape = *_shapes[std::size_t(_selectedShapeIndex)];
  if (shape.type != MobileShapeType::barcode || shape.locked) {
    return std::nullopt;
  }
  const int current = std::clamp(shape.effectiveBarcodeXDimension(), 1, kMostModules);
  if (direction < 0 && current == 1) {
    const QString text = previewDataForShape(shape);
    const double unit = singleModuleWidthMm(shape, text, getPrinterDpiForBarcode(), barcodeGeometryResolver);
    // At one module the text may be what holds the width, which gets its own message. A symbol
    // that cannot be measured has unit 0 and falls through to the plain minimum.
    if (unit > 0 && shape.showHumanReadableText &&
        readableTextWidthMm(shape, text) > unit + kLeftEdgeToleranceMm) {
      return QStringLiteral("mobileBarcodeWidthLimitedByText");
    }
    return QStringLiteral("mobileBarcodeWidthAtMinimum");
  }
  if (direction > 0 && current == kMostModules) {
    return QStringLiteral("mobileBarcodeWidthAtMaximum");
  }
  return std::nullopt;
}
