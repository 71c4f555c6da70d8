/*
 * Builds new rectangle, line and text shapes, chooses their size and place, and adds them to the
 * label. The add methods share one order: undo step, append, refresh, then
 * selectNewShapeForEditing, which selects the shape and may zoom in on it. Default sizes are
 * fitted to the label's dimensions, and centres are staggered by how many shapes the document
 * holds. Text gets a second pass in a posted frame, where it is resized and fitted again.
 */
#include "mobile_label_editor/canvas/mobile_canvas_view_policy.h"
#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/text/mobile_text_font_size_policy.h"
#include "mobile_label_editor/text/mobile_text_layout_policy.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

using Controller = MobileLabelContentEditorController;

namespace {
constexpr double kInsertStepMm = 5;
constexpr int kInsertStepsPerAxis = 5;
constexpr double kCharacterAllowancePx = 0.25;
constexpr double kAutoFocusShortSidePx = 48;
constexpr double kFocusScaleEpsilon = 1e-6;

double insertAxis(double labelExtent, double extent, double offset) {
  // Taken first because std::clamp needs its lower bound not to exceed the upper one. On a 50 mm
  // label a 20 mm shape may have its centre from 10 to 40: offset 5 gives 30, and offset 20 gives
  // 45, cut to 40.
  if (extent / 2 > labelExtent - extent / 2) {
    return labelExtent / 2;  // wider than the label: centred
  }
  return std::clamp(labelExtent / 2 + offset, extent / 2, labelExtent - extent / 2);
}

double clampInsertedEdge(double mm) {
  return std::clamp(mm, MobileTextFontSizePolicy::kMinBoxEdgeMm, MobileTextFontSizePolicy::kMaxBoxEdgeMm);
}

}  // namespace

QSizeF MobileLabelEditing::fitDefaultComponentSize(double width, double height,
                                                   bool preserveAspectRatio) const {
  return MobileSmallLabelLayoutPolicy::fitDefaultSize(
      preserveAspectRatio, _editor.document().labelFormat().labelWidth,
      _editor.document().labelFormat().labelHeight, width, height);
}

QPointF MobileLabelEditing::getNextInsertCenter(double width, double height) const {
  const int n = int(_editor.document().shapes().size());
  // With 7 shapes present, 7 % 5 = 2 gives dx = 10 and 7 / 5 = 1 gives dy = 5; the pattern starts
  // over after 25 shapes. The count is read before the append, so the first shape lands in the
  // middle.
  const double dx = (n % kInsertStepsPerAxis) * kInsertStepMm;
  const double dy = ((n / kInsertStepsPerAxis) % kInsertStepsPerAxis) * kInsertStepMm;
  return {insertAxis(_editor.document().labelFormat().labelWidth, width, dx),
          insertAxis(_editor.document().labelFormat().labelHeight, height, dy)};
}

bool MobileLabelEditing::shouldAutoFocusNewShape() const {
  // A view marked as manually adjusted is left alone. The negated comparisons turn away NaN as
  // well as zero.
  if (_isCanvasViewManuallyAdjusted || !(_canvasBaseScale > 0) || !(_canvasViewportSize.width() > 0) ||
      !(_canvasViewportSize.height() > 0)) {
    return false;
  }
  const double easy =
      MobileCanvasViewPolicy::easyEditScale(_canvasBaseScale, _canvasLabelHeightMm, _canvasLabelWidthMm);
  if (!(easy > 1)) {
    return false;
  }
  const auto bounds = selectedComponentBoundsMm();
  if (!bounds) {
    return false;
  }
  const QSizeF size = MobileCanvasViewPolicy::orientedSize(bounds->size(), _canvasLayoutQuarterTurns);
  // A short side of 5 mm at 4 pixels per mm and a view scale of 1.5 shows as 30 pixels, below the
  // limit of 48, so zooming in is considered.
  const double shortSidePx = std::min(size.width(), size.height()) * _canvasBaseScale * _canvasViewScale;
  if (!std::isfinite(shortSidePx) || shortSidePx >= kAutoFocusShortSidePx) {
    return false;
  }
  const double focus =
      MobileCanvasViewPolicy::focusScale(_canvasBaseScale, size.height(), size.width(), easy,
                                         _canvasViewportSize.height(), _canvasViewportSize.width());
  return focus > _canvasViewScale + kFocusScaleEpsilon;
}

void MobileLabelEditing::selectNewShapeForEditing(int index) {
  // Selecting comes first because shouldAutoFocusNewShape measures the selected component.
  selectShapeAndNavigate(index);
  if (shouldAutoFocusNewShape()) {
    focusSelectedComponent();
  }
}

MobileShapePtr MobileLabelEditing::nextRectShape(quint32 fillColor, bool filled, int kind,
                                                 double cornerRadius) const {
  constexpr int kCircle = 3;
  const QSizeF size = kind == kCircle ? fitDefaultComponentSize(20, 20) : fitDefaultComponentSize(30, 20);
  const double w = size.width();
  const double h = size.height();
  const double half = std::min(w, h) / 2;
  double radius = 0;
  switch (kind) {
    case 1:
      // The radius is held between 0 and half the shorter side, 10 for a 30 by 20 box. A
      // non-finite value becomes 0, since std::clamp would let NaN through.
      radius = std::isfinite(cornerRadius) ? std::clamp(cornerRadius, 0.0, half) : 0.0;
      break;
    case 2:
    case kCircle:
      radius = half;
      break;
    default:
      break;
  }
  const QPointF center = getNextInsertCenter(w, h);
  MobileShapeFields fields;
  // A quarter of the shorter side, at most 1: a 30 by 20 box gets 1, and one shrunk to 3 by 2 gets
  // 0.5.
  fields.thickness = std::min(std::min(w, h) / 4, 1.0);
  fields.rectShapeType = kind;
  fields.cornerRadius = radius;
  MobileShapeFill fill;
  // An unfilled box is transparent whatever colour was chosen.
  fill.fillColorValue = filled ? fillColor : 0x00000000u;
  fill.isFilled = filled;
  return std::make_shared<MobileShape>(MobileShapeType::rect, center.x(), center.y(), w, h, std::move(fields),
                                       fill);
}

void MobileLabelEditing::addRectShape(quint32 fillColor, bool filled, int kind, double cornerRadius) {
  // Recorded before the append, so that the step holds the label without the new shape.
  _editor.document().pushUndoState();
  _editor.document().appendShape(nextRectShape(fillColor, filled, kind, cornerRadius));
  _editor.document().refreshShapes();
  selectNewShapeForEditing(int(_editor.document().shapes().size()) - 1);
}

MobileShapePtr MobileLabelEditing::nextLineShape() const {
  // On a small label the length and the stroke shrink by the same factor.
  const QSizeF fitted = fitDefaultComponentSize(40, 1);
  // The centre is worked out with the stroke's height, although the shape itself gets height 0 and
  // carries the stroke in its thickness.
  const QPointF center = getNextInsertCenter(fitted.width(), fitted.height());
  MobileShapeFields fields;
  fields.thickness = fitted.height();
  return std::make_shared<MobileShape>(MobileShapeType::line, center.x(), center.y(), fitted.width(), 0,
                                       std::move(fields));
}

void MobileLabelEditing::addLineShape() {
  _editor.document().pushUndoState();
  _editor.document().appendShape(nextLineShape());
  _editor.document().refreshShapes();
  selectNewShapeForEditing(int(_editor.document().shapes().size()) - 1);
}

void MobileLabelEditing::addTextWidget() {
  _editor.document().pushUndoState();
  // The trim serves the test alone: blank text gives way to the sample, while other text keeps its
  // outer spaces.
  const QString text =
      _pendingTextContent.trimmed().isEmpty() ? QStringLiteral("12345678") : _pendingTextContent;
  // k is pixels per millimetre and converts both ways below. If no font size is set, 16 pixels are
  // used, which is 2 mm at k = 8.
  const double k = _canvasBaseScale > 0 ? _canvasBaseScale : MobileTextLayoutPolicy::kBasePixelsPerMm;
  const double fontMm = currentTextFontSize() > 0 ? currentTextFontSize() : 16 / k;
  const MobileLegacyTextLayer &style = _currentTextStyle;
  MobileTextStyle laidOutStyle;
  laidOutStyle.families =
      QStringList{style.textFontFamily, QString::fromLatin1(MobileTextLayoutPolicy::kFallbackFamily)};
  laidOutStyle.fontPixelSize = fontMm * k * MobileTextLayoutPolicy::kTextScaleFactor;
  laidOutStyle.weight = style.isTextBold ? 700 : 400;
  laidOutStyle.italic = style.isTextItalic;
  const QSizeF laidOut = MobileTextLayoutPolicy::unlimitedParagraphSize(text, laidOutStyle);
  qsizetype longest = 0;
  for (const QString &line : text.split(QLatin1Char('\n'))) {
    longest = std::max(longest, line.size());
  }
  // The allowance grows with the longest line: 40 characters add 10 pixels, or 1.25 mm at k = 8.
  const double width = clampInsertedEdge((laidOut.width() + double(longest) * kCharacterAllowancePx) / k);
  const double height = clampInsertedEdge(laidOut.height() / k);
  const QSizeF fitted = fitDefaultComponentSize(width, height);
  // The tighter of the two ratios also shrinks the font, so that the text does not outgrow the
  // fitted box in either direction.
  const double s = std::min(fitted.width() / width, fitted.height() / height);
  const QPointF center = getNextInsertCenter(fitted.width(), fitted.height());
  MobileShapeFields fields;
  fields.textContent = text;
  fields.textFontSize = fontMm * s;
  fields.textFontFamily = style.textFontFamily;
  fields.textAlign = style.textAlign;
  fields.isTextBold = style.isTextBold;
  fields.isTextItalic = style.isTextItalic;
  fields.isTextUnderline = style.isTextUnderline;
  fields.isTextOverline = style.isTextOverline;
  fields.isTextStrikethrough = style.isTextStrikethrough;
  fields.textColorSchemeIndex = style.textColorSchemeIndex;
  fields.isTextMirrorHorizontal = style.isTextMirrorHorizontal;
  fields.isTextMirrorVertical = style.isTextMirrorVertical;
  fields.isTextSideways = false;
  fields.textArcRadius = 0;
  fields.textArcAngle = 0;
  fields.textArcSweep = 0;
  fields.textArcClockwise = true;
  fields.textArcFacingInward = false;
  auto shape = std::make_shared<MobileShape>(MobileShapeType::text, center.x(), center.y(), fitted.width(),
                                             fitted.height(), std::move(fields));
  // Held weakly, so that the waiting callback does not keep a removed shape alive.
  std::weak_ptr<MobileShape> added = shape;
  _editor.document().appendShape(std::move(shape));
  const int index = int(_editor.document().shapes().size()) - 1;
  _editor.document().refreshShapes();
  selectNewShapeForEditing(index);
  if (!_editor.frameScheduler()) {
    return;
  }
  // Once drawn, the text is measured as the canvas shows it and fitted again.
  QPointer<Controller> self(&_editor);
  _editor.frameScheduler()->postFrame([self, added, index] {
    // Before the frame comes, the shape may be removed or another one may take its index.
    // Selection and identity are both checked, or the refit could resize a different shape.
    const auto shape = added.lock();
    if (!self || self->isDisposed() || !shape || self->editing().selectedShapeIndex() != index ||
        index >= int(self->document().shapes().size()) ||
        self->document().shapes()[std::size_t(index)] != shape) {
      return;
    }
    // The resize can change the box, so the fit to the label follows it and may shrink the font
    // too. Panel and focus come last, to work from the final geometry.
    self->editing().autoResizeSelectedTextShape();
    self->editing().fitNewShapeGeometryToLabel(*shape, true);
    self->document().refreshShapes();
    self->editing().syncPositionToPanel();
    self->editing().focusSelectedComponent();
  });
  _editor.frameScheduler()->requestFrame();
}

double MobileLabelEditing::fitNewShapeGeometryToLabel(MobileShape &shape, bool scaleTextFont) {
  const double w = shape.width;
  const double h = shape.height;
  const QSizeF fitted = fitDefaultComponentSize(w, h);
  // A zero side counts as unscaled, which avoids dividing by zero. A 60 by 20 box fitted to 30 by
  // 10 gives s = 0.5, so a font size of 4 becomes 2 when scaleTextFont is set.
  const double sx = w > 0 ? fitted.width() / w : 1;
  const double sy = h > 0 ? fitted.height() / h : 1;
  double s = std::min(sx, sy);
  s = std::isfinite(s) ? std::clamp(s, 0.0, 1.0) : 1.0;
  shape.width = fitted.width();
  shape.height = fitted.height();
  if (scaleTextFont && s < 1 && shape.textFontSize > 0) {
    shape.textFontSize *= s;
  }
  // While the shape is no larger than the label, the bounds for its centre are in order: on a 50
  // mm label a 20 mm wide shape at x = 45 moves to 40. A larger shape would reverse them, so it
  // goes to constrainShapeInPlace.
  if (std::isfinite(_editor.document().labelFormat().labelWidth) &&
      std::isfinite(_editor.document().labelFormat().labelHeight) &&
      fitted.width() <= _editor.document().labelFormat().labelWidth &&
      fitted.height() <= _editor.document().labelFormat().labelHeight) {
    shape.x = std::clamp(shape.x, fitted.width() / 2,
                         _editor.document().labelFormat().labelWidth - fitted.width() / 2);
    shape.y = std::clamp(shape.y, fitted.height() / 2,
                         _editor.document().labelFormat().labelHeight - fitted.height() / 2);
  } else {
    constrainShapeInPlace(shape);
  }
  return s;
}
