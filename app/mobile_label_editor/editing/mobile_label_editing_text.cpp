/*
 * Sizes text to its content, both for text shapes and for the single legacy text layer. Text
 * shapes are measured in pixels at a fixed density, padded, converted back to millimetres and
 * shifted so that the proper edge stays in place. The legacy layer is measured at the canvas
 * scale, and its font can follow a resize gesture measured against the box at the gesture's start.
 * Sizes reported for the legacy layer are gathered and applied once per frame.
 */
#include "i18n/app_localization.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/text/mobile_arc_text_layout.h"
#include "mobile_label_editor/text/mobile_text_font_size_policy.h"
#include "mobile_label_editor/text/mobile_text_layout_policy.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numbers>

using Controller = MobileLabelContentEditorController;

namespace {
constexpr double kTextBoxFallbackWidthMm = 20;
constexpr double kTextBoxFallbackHeightMm = 5;
constexpr double kPadShareOfBox = 0.08;
constexpr double kPadShareOfFont = 0.15;
constexpr double kLeastPadPx = 0.5;
constexpr double kMostPadPx = 8;
constexpr double kUnchangedTextBoxMm = 0.01;
constexpr double kLegacyWidthShare = 0.9;
constexpr double kLegacyHeightShare = 0.8;
// Legacy boxes that differ by no more than this on both edges count as the same box.
constexpr double kSameLegacyBoxMm = 0.001;

bool isPositiveFiniteTextValue(double v) {
  return std::isfinite(v) && v > 0;
}

double clampTextEdge(double mm) {
  return std::clamp(mm, MobileTextFontSizePolicy::kMinBoxEdgeMm, MobileTextFontSizePolicy::kMaxBoxEdgeMm);
}

// The text as shown is measured, not the stored one. An empty text is measured as its placeholder,
// so its box does not shrink to the padding alone.
QString measuredTextOf(const MobileShape &shape) {
  const QString shown = shape.displayCharTemplateDataFor(shape.textContent);
  return shown.isEmpty() ? i18n::tr(QStringLiteral("mobileEditorTextPlaceholder")) : shown;
}
}  // namespace

// Null for no selection (-1), for the legacy text layer (-2) and for shapes of another type, so
// callers need a single check.
MobileShape *MobileLabelEditing::selectedTextShape() const {
  if (_selectedShapeIndex < 0 || _selectedShapeIndex >= int(_editor.document().shapes().size())) {
    return nullptr;
  }
  MobileShape *shape = _editor.document().shapes()[std::size_t(_selectedShapeIndex)].get();
  return shape && shape->type == MobileShapeType::text ? shape : nullptr;
}

// NaN, infinite and non-positive sizes are ignored and the previous size stays. Neither the
// document nor a shape is touched.
void MobileLabelEditing::setCurrentTextFontSize(double mm) {
  if (std::isfinite(mm) && mm > 0) {
    _currentTextStyle.textFontSize = mm;
  }
}

// Replaces the whole current style, including a size set through setCurrentTextFontSize.
void MobileLabelEditing::followLegacyTextLayer() {
  _currentTextStyle = _editor.document().textLayer();
}

// Stores the text, then fits the box to it. The text is kept even when the box turns out
// unchanged. Neither an undo state nor a refresh happens here, so both are up to the caller.
void MobileLabelEditing::updateTextShapeContentAndSize(MobileShape &shape, const QString &text) {
  if (shape.type != MobileShapeType::text) {
    return;
  }
  shape.textContent = text;
  // A non-number edge stays as it is; an edge not above 0 takes the fallback box.
  double w = !std::isnan(shape.width) && shape.width <= 0 ? kTextBoxFallbackWidthMm : shape.width;
  double h = !std::isnan(shape.height) && shape.height <= 0 ? kTextBoxFallbackHeightMm : shape.height;
  const double oldWidth = w;
  const MobileTextStyle style = MobileTextLayoutPolicy::textStyleFor(shape);
  const QString measuredText = measuredTextOf(shape);
  const bool multiLine = MobileTextLayoutPolicy::usesMultiLineLayout(shape.isMultiLine, shape.isTextSideways,
                                                                     measuredText, shape.textArcRadius);
  constexpr double k = MobileTextLayoutPolicy::kBasePixelsPerMm;
  MobileArcSettings arc;
  arc.clockwise = shape.textArcClockwise;
  arc.facingInward = shape.textArcFacingInward;
  arc.angleDeg = shape.textArcAngle;
  // The radius is stored in millimetres and has to match the pixel density of the measurement; the
  // angles need no conversion.
  arc.radiusPx = shape.textArcRadius * k;
  arc.sweepDeg = shape.textArcSweep;
  const double stretch = isPositiveFiniteTextValue(shape.textAspectRatio) ? shape.textAspectRatio : 1;
  const QSizeF measured = MobileTextLayoutPolicy::measure(
      measuredText, style, shape.isMultiLine, shape.isTextSideways, arc, stretch, w * k, shape.textAlign);
  // The pad depends on the box it pads, so a second pass settles it.
  for (int pass = 0; pass < 2; ++pass) {
    // The smaller of 8 % of the shorter edge and 15 % of the font size. For a 100 x 40 px box with
    // a 20 px font that is min(3.2, 3) = 3 px.
    const double pad =
        std::clamp(std::min(std::min(w * k, h * k) * kPadShareOfBox, style.fontPixelSize * kPadShareOfFont),
                   kLeastPadPx, kMostPadPx);
    // Multi-line text is laid out to the width it has, so that width stays and only the height
    // follows the content.
    w = multiLine ? oldWidth : clampTextEdge((measured.width() + 2 * pad) / k);
    h = clampTextEdge((measured.height() + 2 * pad) / k);
  }
  // A NaN old edge fails this comparison, so the new size is still written; the shifts below skip
  // such an edge because there is nothing to measure the move from.
  if (std::abs(w - shape.width) <= kUnchangedTextBoxMm && std::abs(h - shape.height) <= kUnchangedTextBoxMm) {
    return;
  }
  const double beforeWidth = shape.width;
  const double beforeHeight = shape.height;
  shape.width = w;
  shape.height = h;
  // x is the box centre, so half the growth is added to hold the left edge: width 20 at x = 30
  // grown to 26 moves x to 33, and the left edge stays at 20.
  if (!shape.expandFromCenter && std::isfinite(beforeWidth)) {
    shape.x = shape.x - beforeWidth / 2 + w / 2;
  }
  // Multi-line text keeps its top edge and extends from there, while other text keeps its vertical
  // centre.
  if (multiLine && std::isfinite(beforeHeight)) {
    shape.y = shape.y - beforeHeight / 2 + h / 2;
  }
  constrainShapeInPlace(shape);
}

// With force the box is measured again although the text is the same, as needed after a change of
// layout. No undo state is pushed, so a caller that wants one pushes it beforehand.
void MobileLabelEditing::updateSelectedTextShapeContent(const QString &text, bool force) {
  MobileShape *shape = selectedTextShape();
  if (!shape || (!force && shape->textContent == text)) {
    return;
  }
  updateTextShapeContentAndSize(*shape, text);
  _editor.document().refreshShapes();
}

void MobileLabelEditing::autoResizeSelectedTextShape() {
  MobileShape *shape = selectedTextShape();
  if (!shape) {
    return;
  }
  updateSelectedTextShapeContent(shape->textContent, true);
  syncPositionToPanel();
}

void MobileLabelEditing::updateSelectedTextMultiLine(bool value) {
  MobileShape *shape = selectedTextShape();
  if (!shape || shape->isMultiLine == value) {
    return;
  }
  _editor.document().pushUndoState();
  shape->isMultiLine = value;
  // Multi-line layout excludes sideways and arc text, so turning it on clears both. Turning it off
  // brings neither back.
  if (value) {
    shape->isTextSideways = false;
    shape->textArcRadius = 0;
  }
  autoResizeSelectedTextShape();
}

// Measures the legacy layer in pixels at the given scale and divides back to millimetres. The
// paragraph is taken to fill 90 % of the box width and 80 % of its height, so 90 x 40 px at scale
// 10 gives a 10 x 5 mm box.
QSizeF MobileLabelEditing::calculateTextSize(double scale) const {
  const QString text = _editor.document().textLayer().textContent.isEmpty()
                           ? QStringLiteral("Text")
                           : _editor.document().textLayer().textContent;
  MobileTextStyle style;
  style.families = QStringList{_editor.document().textLayer().textFontFamily.isEmpty()
                                   ? QStringLiteral("思源黑体")
                                   : _editor.document().textLayer().textFontFamily,
                               QString::fromLatin1(MobileTextLayoutPolicy::kFallbackFamily)};
  style.fontPixelSize =
      _editor.document().textLayer().textFontSize * scale * MobileTextLayoutPolicy::kTextScaleFactor;
  // Family, size and decorations only: the drawn layer reports its own laid-out size.
  style.underline = _editor.document().textLayer().isTextUnderline;
  style.overline = _editor.document().textLayer().isTextOverline;
  style.lineThrough = _editor.document().textLayer().isTextStrikethrough;
  const QSizeF paragraph = MobileTextLayoutPolicy::unlimitedParagraphSize(text, style);
  const double width = paragraph.width();
  const double height = paragraph.height();
  // Keeps the division defined: a scale that is 0, negative or not finite divides by 1.
  const double s = isPositiveFiniteTextValue(scale) ? scale : 1;
  return {width / s / kLegacyWidthShare, height / s / kLegacyHeightShare};
}

void MobileLabelEditing::autoUpdateTextSize(double scale) {
  const QSizeF size = calculateTextSize(scale);
  // Tested before clamping, because a clamp would let NaN through. An edge that could not be
  // measured keeps its stored value.
  const double w =
      std::isfinite(size.width()) ? clampTextEdge(size.width()) : _editor.document().textLayer().textWidthMm;
  const double h = std::isfinite(size.height()) ? clampTextEdge(size.height())
                                                : _editor.document().textLayer().textHeightMm;
  _editor.document().setTextWidthMm(w);
  _editor.document().setTextHeightMm(h);
  updateTextPosition(_editor.document().textLayer().textXMm, _editor.document().textLayer().textYMm);
  // -2 is the selection index of the legacy text layer; the position panel follows the new size
  // only while that layer is selected.
  if (_selectedShapeIndex == -2) {
    setPositionPanelWidth(w);
    setPositionPanelHeight(h);
  }
}

void MobileLabelEditing::autoResizeCanvasTextLayer() {
  // Until a base scale above 0 has been reported through updateCanvasMetrics, 1 is used, so the
  // text can still be measured.
  const double base = _canvasBaseScale > 0 ? _canvasBaseScale : 1;
  autoUpdateTextSize(base * _canvasViewScale);
}

void MobileLabelEditing::updateCanvasTextContentAndAutoResize(const QString &text) {
  if (text == _editor.document().textLayer().textContent) {
    return;
  }
  _editor.document().setTextContent(text);
  autoResizeCanvasTextLayer();
}

// Scales the font by the smaller of the two edge ratios, so that it follows the tighter edge.
// Resizing from 40 x 10 to 80 x 15 gives ratios 2 and 1.5, and the font is scaled by 1.5.
void MobileLabelEditing::updateTextSizeWithFontScale(double width, double height, double referenceHeight,
                                                     double referenceWidth) {
  double refW = _editor.document().textLayer().textWidthMm;
  double refH = _editor.document().textLayer().textHeightMm;
  // The caller's box counts only while it is still the current one.
  if (std::abs(referenceWidth - _editor.document().textLayer().textWidthMm) <= kSameLegacyBoxMm &&
      std::abs(referenceHeight - _editor.document().textLayer().textHeightMm) <= kSameLegacyBoxMm) {
    refW = referenceWidth;
    refH = referenceHeight;
  }
  double refFont = _editor.document().textLayer().textFontSize;
  // During a gesture the font follows the ratio to the start box, not a product of steps.
  if (_isLegacyTextResizing && _legacyResizeStartWidth > 0 && _legacyResizeStartHeight > 0) {
    refW = _legacyResizeStartWidth;
    refH = _legacyResizeStartHeight;
    refFont = _legacyResizeStartFontSize;
  }
  // A reference edge not above 0 gives ratio 1 instead of a division by zero.
  const double rx = refW > 0 ? width / refW : 1;
  const double ry = refH > 0 ? height / refH : 1;
  _editor.document().setTextFontSize(MobileTextFontSizePolicy::scaleMm(refFont, std::min(rx, ry)));
  updateTextSize(width, height);
}

// Has to run before the first updateTextSizeWithFontScale of a gesture, with endLegacyTextResize
// after the last one. The fallbacks 1 and 16 keep the start values above 0; with an edge at 0 the
// gesture branch would not be taken.
void MobileLabelEditing::beginLegacyTextResize() {
  _legacyResizeStartWidth =
      _editor.document().textLayer().textWidthMm > 0 ? _editor.document().textLayer().textWidthMm : 1;
  _legacyResizeStartHeight =
      _editor.document().textLayer().textHeightMm > 0 ? _editor.document().textLayer().textHeightMm : 1;
  _legacyResizeStartFontSize =
      _editor.document().textLayer().textFontSize > 0 ? _editor.document().textLayer().textFontSize : 16;
  _isLegacyTextResizing = true;
}

void MobileLabelEditing::endLegacyTextResize() {
  _isLegacyTextResizing = false;
}

// Merges size reports into one update per frame. Reports of 10 x 5, 12 x 5 and 12 x 6 before the
// frame cause a single update to 12 x 6.
void MobileLabelEditing::scheduleTextLayerSizeUpdate(double width, double height) {
  if (!isPositiveFiniteTextValue(width) || !isPositiveFiniteTextValue(height)) {
    return;
  }
  _pendingTextLayerWidth = width;
  _pendingTextLayerHeight = height;
  if (_isTextLayerSizeUpdateScheduled) {
    return;  // the last values win
  }
  // The scheduled flag is still false at this point, so a later report can post once a scheduler
  // exists.
  if (!_editor.frameScheduler()) {
    return;
  }
  _isTextLayerSizeUpdateScheduled = true;
  // The controller may be destroyed before the frame runs. QPointer then reads null, and part is
  // touched only after that check.
  QPointer<Controller> self(&_editor);
  _editor.frameScheduler()->postFrame([self, part = this] {
    if (!self) {
      return;
    }
    // Cleared ahead of the early return, so a skipped update does not block later reports.
    part->_isTextLayerSizeUpdateScheduled = false;
    const double w = part->_pendingTextLayerWidth;
    const double h = part->_pendingTextLayerHeight;
    // A size that is already stored is not written again, so a layer that keeps reporting its own
    // size does not keep updating it.
    if (self->isDisposed() || w <= 0 || h <= 0 ||
        (std::abs(w - self->document().textLayer().textWidthMm) <= kSameLegacyBoxMm &&
         std::abs(h - self->document().textLayer().textHeightMm) <= kSameLegacyBoxMm)) {
      return;
    }
    self->editing().updateTextSize(w, h);
  });
  _editor.frameScheduler()->requestFrame();
}

// Length of the text set out straight, as the sum of the glyph widths that the arc layout uses. It
// yields the radius when an arc is turned on. Decorations and line height are cleared on a copy of
// the style, so the shape is not changed.
double MobileLabelEditing::textStraightWidthMm(const MobileShape &shape) const {
  MobileTextStyle style = MobileTextLayoutPolicy::textStyleFor(shape);
  style.underline = false;
  style.overline = false;
  style.lineThrough = false;
  style.lineHeightFactor.reset();
  double sum = 0;
  for (double w : MobileTextLayoutPolicy::arcGlyphWidths(measuredTextOf(shape), style)) {
    sum += w;
  }
  return sum / MobileTextLayoutPolicy::kBasePixelsPerMm;
}
