/*
 * Measures text shapes, fits their boxes and applies multi-line and arc edits to the selected one.
 * Each edit returns early without a text shape or a real change, then pushes the undo state before
 * touching the shape, marks the document changed and calls autoResizeSelectedTextShape, which
 * refits the box and refreshes the canvas and panel. Shapes store mm while the layout policy
 * measures in pixels, so sizes are scaled on the way in and divided back on the way out. Switching
 * an arc on clears multi-line and sideways; switching multi-line on clears sideways and the arc.
 */
#include "i18n/app_localization.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/mobile_text_layout_policy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using Controller = MobileLabelContentEditorController;

namespace {
// A radius up to this value counts as no arc, and an arc value that moves by less than this is not
// recorded as an edit.
constexpr double kArcEpsilon = 1e-6;
constexpr double kDefaultArcRadiusMm = 20;
constexpr double kDefaultArcSweepDeg = 90;
constexpr double kLeastTextBoxMm = 0.5;

bool arcOn(double radius) {
  return std::isfinite(radius) && radius > kArcEpsilon;
}

double measureScale(double canvasBaseScale) {
  // The result is a divisor in _measureTextShape, so a zero, negative or non-finite canvas scale
  // must not get through.
  return std::isfinite(canvasBaseScale) && canvasBaseScale > 0 ? canvasBaseScale
                                                               : MobileTextLayoutPolicy::kBasePixelsPerMm;
}
}  // namespace

// Gives null for an index outside the list, negative ones included, and for a shape of another
// type, so callers test the result. The list keeps ownership.
MobileShape *Controller::selectedTextShape() const {
  if (_selectedShapeIndex < 0 || _selectedShapeIndex >= int(_shapes.size())) {
    return nullptr;
  }
  MobileShape *shape = _shapes[std::size_t(_selectedShapeIndex)].get();
  return shape && shape->type == MobileShapeType::text ? shape : nullptr;
}

// With straight set, the text is measured as if it had no arc, without changing the shape;
// updateSelectedTextArcEnabled derives its radius from that width.
QSizeF Controller::_measureTextShape(const MobileShape &t, bool straight) const {
  const double s = measureScale(canvasBaseScale);
  // An unusable font size falls back to 16 pixels expressed in mm: at a scale of 8 that is 2 mm,
  // and f * s below is 16 again.
  const double f = std::isfinite(t.textFontSize) && t.textFontSize > 0 ? t.textFontSize : 16 / s;
  MobileTextStyle style = MobileTextLayoutPolicy::textStyle(
      t.textFontFamily, f, t.isTextBold, t.isTextItalic, t.isTextUnderline, t.isTextOverline,
      t.isTextStrikethrough, t.textLetterSpacing, t.textLineSpacing);
  style.fontPixelSize = f * s * MobileTextLayoutPolicy::kTextScaleFactor;
  // The box must fit what is displayed, so the text is measured after data processing and the char
  // template. If nothing is left, the placeholder gives the box a size.
  QString text = t.displayCharTemplateDataFor(t.textContent);
  if (text.isEmpty()) {
    text = i18n::tr(QStringLiteral("mobileEditorTextPlaceholder"));
  }
  const double aspect = std::isfinite(t.textAspectRatio) && t.textAspectRatio > 0 ? t.textAspectRatio : 1;
  MobileArcSettings arc;
  arc.clockwise = t.textArcClockwise;
  arc.facingInward = t.textArcFacingInward;
  arc.angleDeg = t.textArcAngle;
  arc.radiusPx = straight ? 0 : t.textArcRadius * s;
  arc.sweepDeg = t.textArcSweep;
  // The width floor keeps a collapsed shape from offering the layout no room at all.
  const QSizeF px = MobileTextLayoutPolicy::measure(text, style, t.isMultiLine, t.isTextSideways, arc, aspect,
                                                    std::max(t.width, kLeastTextBoxMm) * s, t.textAlign);
  return {px.width() / s, px.height() / s};
}

void Controller::autoResizeSelectedTextShape() {
  MobileShape *t = selectedTextShape();
  if (!t) {
    return;
  }
  const QString text = t->displayCharTemplateDataFor(t->textContent);
  const bool wraps =
      MobileTextLayoutPolicy::usesMultiLineLayout(t->isMultiLine, t->isTextSideways, text, t->textArcRadius);
  const QSizeF measured = _measureTextShape(*t);
  // A wrapping text keeps its width and grows downwards from its top edge.
  if (!wraps && std::isfinite(measured.width())) {
    t->width = std::max(measured.width(), kLeastTextBoxMm);
  }
  if (std::isfinite(measured.height())) {
    const double oldHeight = t->height;
    t->height = std::max(measured.height(), kLeastTextBoxMm);
    if (wraps) {
      // y is the centre, so half the height difference is added to hold the top edge. With y 20
      // and height 4 the top is 18; growing to 10 gives y 23, and the top is still 18. Text that
      // does not wrap keeps its centre instead.
      t->y = t->y - oldHeight / 2 + t->height / 2;
    }
  }
  refreshShapes();
  syncPositionToPanel();
}

void Controller::autoResizeCanvasTextLayer() {
  if (_selectedShapeIndex != -2) {
    return;
  }
  // The legacy layer is drawn from the current style; its box follows the canvas.
  refreshShapes();
  syncPositionToPanel();
}

void Controller::addTextWidget() {
  // Taken before the shape exists, so that undoing removes it.
  pushUndoState();
  MobileShapeFields fields;
  fields.textContent = _pendingTextContent.isEmpty() ? QStringLiteral("12345678") : _pendingTextContent;
  fields.textFontFamily = _textFontFamily;
  fields.textFontSize = _textFontSize;
  fields.textAlign = _textAlign;
  fields.isTextBold = _isTextBold;
  fields.isTextItalic = _isTextItalic;
  fields.isTextUnderline = _isTextUnderline;
  fields.isTextOverline = _isTextOverline;
  fields.isTextStrikethrough = _isTextStrikethrough;
  fields.textColorSchemeIndex = _textColorSchemeIndex;
  fields.isTextMirrorHorizontal = _isTextMirrorHorizontal;
  fields.isTextMirrorVertical = _isTextMirrorVertical;
  // Starts at the label's centre, 52 and 37.5 on a 104 by 75 label. The 10 by 4 size is
  // provisional and stays only if the measured width or height is not finite.
  auto shape = std::make_shared<MobileShape>(MobileShapeType::text, _labelWidth / 2, _labelHeight / 2, 10, 4,
                                             std::move(fields));
  const QSizeF measured = _measureTextShape(*shape);
  if (std::isfinite(measured.width()) && std::isfinite(measured.height())) {
    shape->width = std::max(measured.width(), kLeastTextBoxMm);
    shape->height = std::max(measured.height(), kLeastTextBoxMm);
  }
  _shapes.push_back(std::move(shape));
  if (!isApplyingState) {
    setHasUnsavedChanges(true);
  }
  // The index is only valid once the shape has been appended, and the resulting selection is what
  // syncPositionToPanel should see.
  setSelectedShapeIndex(int(_shapes.size()) - 1);
  refreshShapes();
  syncPositionToPanel();
}

void Controller::updateSelectedTextMultiLine(bool value) {
  MobileShape *t = selectedTextShape();
  if (!t || t->isMultiLine == value) {
    return;
  }
  pushUndoState();
  t->isMultiLine = value;
  // Turning multi-line off brings back neither the sideways flag nor the arc radius.
  if (value) {
    t->isTextSideways = false;
    t->textArcRadius = 0;
  }
  setHasUnsavedChanges(true);
  autoResizeSelectedTextShape();
}

bool Controller::selectedTextArcEnabled() const {
  const MobileShape *t = selectedTextShape();
  return t && arcOn(t->textArcRadius);
}
double Controller::selectedTextArcRadius() const {
  const MobileShape *t = selectedTextShape();
  return t && arcOn(t->textArcRadius) ? t->textArcRadius : 0;
}
double Controller::selectedTextArcAngle() const {
  const MobileShape *t = selectedTextShape();
  return t ? t->textArcAngle : 0;
}
double Controller::selectedTextArcSweep() const {
  const MobileShape *t = selectedTextShape();
  return t ? t->textArcSweep : 0;
}
bool Controller::selectedTextArcClockwise() const {
  const MobileShape *t = selectedTextShape();
  // Without a text shape this answers true, matching the default of a shape's textArcClockwise.
  return t ? t->textArcClockwise : true;
}
bool Controller::selectedTextArcFacingInward() const {
  const MobileShape *t = selectedTextShape();
  return t && t->textArcFacingInward;
}

void Controller::updateSelectedTextArcEnabled(bool value) {
  MobileShape *t = selectedTextShape();
  if (!t || arcOn(t->textArcRadius) == value) {
    return;
  }
  pushUndoState();
  if (value) {
    // The radius that bends the straight text into a quarter circle.
    const double width = _measureTextShape(*t, true).width();
    // Arc length is radius times angle, so a straight width of 31.4 mm over a quarter turn (about
    // 1.571 rad) gives a radius of about 20 mm.
    t->textArcRadius =
        std::isfinite(width) && width > 0 ? width / (std::numbers::pi / 2) : kDefaultArcRadiusMm;
    t->textArcSweep = kDefaultArcSweepDeg;
    t->isMultiLine = false;
    t->isTextSideways = false;
  } else {
    // Only the radius is reset. Angle, direction and facing survive for the next time, while
    // switching on again computes a new radius and sets the sweep to 90.
    t->textArcRadius = 0;
  }
  setHasUnsavedChanges(true);
  autoResizeSelectedTextShape();
}

void Controller::updateSelectedTextArcRadius(double mm) {
  MobileShape *t = selectedTextShape();
  if (!t) {
    return;
  }
  // Zero, negative and non-finite input all become 0, which switches the arc off.
  const double radius = std::isfinite(mm) && mm > 0 ? mm : 0;
  if (std::abs(radius - t->textArcRadius) < kArcEpsilon) {
    return;
  }
  pushUndoState();
  t->textArcRadius = radius;
  if (arcOn(radius)) {
    t->isMultiLine = false;
    t->isTextSideways = false;
  }
  setHasUnsavedChanges(true);
  autoResizeSelectedTextShape();
}

void Controller::updateSelectedTextArcAngle(double degrees) {
  MobileShape *t = selectedTextShape();
  if (!t) {
    return;
  }
  // fmod keeps the sign of its input, hence the correction below: -90 becomes 270, 450 becomes 90,
  // and 360 becomes 0.
  double angle = std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0;
  if (angle < 0) {
    angle += 360.0;
  }
  if (std::abs(angle - t->textArcAngle) < kArcEpsilon) {
    return;
  }
  pushUndoState();
  t->textArcAngle = angle;
  setHasUnsavedChanges(true);
  autoResizeSelectedTextShape();
}

void Controller::updateSelectedTextArcSweep(double degrees) {
  MobileShape *t = selectedTextShape();
  if (!t) {
    return;
  }
  // Unlike the angle, the sweep is capped and not wrapped: 400 becomes 360, a full circle, where
  // wrapping would leave 40.
  const double sweep = std::isfinite(degrees) && degrees > 0 ? std::min(degrees, 360.0) : 0;
  if (std::abs(sweep - t->textArcSweep) < kArcEpsilon) {
    return;
  }
  pushUndoState();
  t->textArcSweep = sweep;
  setHasUnsavedChanges(true);
  autoResizeSelectedTextShape();
}

void Controller::updateSelectedTextArcClockwise(bool value) {
  MobileShape *t = selectedTextShape();
  if (!t || t->textArcClockwise == value) {
    return;
  }
  pushUndoState();
  t->textArcClockwise = value;
  setHasUnsavedChanges(true);
  autoResizeSelectedTextShape();
}

void Controller::updateSelectedTextArcFacingInward(bool value) {
  MobileShape *t = selectedTextShape();
  if (!t || t->textArcFacingInward == value) {
    return;
  }
  pushUndoState();
  t->textArcFacingInward = value;
  setHasUnsavedChanges(true);
  autoResizeSelectedTextShape();
}
