/*
 * Turns a drag on an element's corner or border into a new size, position and, for codes,
 * x-dimension. DragSizingSubject::of wraps the element in an adapter that answers for its kind,
 * size steps and limits, and startOf records the geometry the drag is measured from. cornerDrag or
 * borderDrag then computes a Result from that start and the canvas movement without changing the
 * element, or returns nothing when the movement gives no usable size. apply writes a Result back
 * to the element.
 */
#include "label_editor/elements/support/drag_area_sizing.h"

#include "label_editor/deprecated/editor_widgets/text_widget.h"
#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <algorithm>
#include <cmath>

namespace {

// Reads the element's own size steps.
std::array<double, 2> sizingStepsOf(const WidgetSpecificController &element) {
  // Missing entries count as 0, so callers can index both axes whatever the length of the list.
  const std::vector<double> &steps = element.leastOffset();
  return {steps.size() > 0 ? steps[0] : 0.0, steps.size() > 1 ? steps[1] : 0.0};
}

class FreeSizingSubject : public DragSizingSubject {
 public:
  explicit FreeSizingSubject(WidgetSpecificController *element) : _element(element) {}
  std::array<double, 2> leastOffset() const override { return sizingStepsOf(*_element); }

 private:
  WidgetSpecificController *_element;
};

// The older text: its size follows its text, so a resize sets the font size from the
// new width (width over the text's width per unit of font size).
class OlderTextSizingSubject : public DragSizingSubject {
 public:
  explicit OlderTextSizingSubject(deprecated::TextWidgetController *text) : _text(text) {}
  std::array<double, 2> leastOffset() const override { return sizingStepsOf(*_text); }
  void resized() override {
    // A width of 96 with 8 units of width per unit of font size gives font size 12. A zero offset
    // leaves the font size alone, as there is nothing to divide by.
    if (_text->leastOffsetX() != 0)
      _text->setFontSizeValue(TextWidgetController::fontSizeText(_text->width() / _text->leastOffsetX()));
  }

 private:
  deprecated::TextWidgetController *_text;
};

class MediaSizingSubject : public DragSizingSubject {
 public:
  explicit MediaSizingSubject(MediaWidgetController *media) : _media(media) {}
  std::array<double, 2> leastOffset() const override { return sizingStepsOf(*_media); }
  // cornerDrag tests only whether this is above zero; the proportions it then keeps are those of
  // the box at the start of the drag.
  double lockedRatio() const override { return _media->lockedAspectRatio(); }

 private:
  MediaWidgetController *_media;
};

class LinearSizingSubject : public DragSizingSubject {
 public:
  explicit LinearSizingSubject(Barcode1DController *code) : _code(code) {}
  Kind sizingKind() const override { return Kind::linearBarcode; }
  std::array<double, 2> leastOffset() const override { return sizingStepsOf(*_code); }
  double barsWidth() const override { return _code->barsWidth(); }
  double hrtTextWidth() const override { return _code->hrtTextWidth(); }
  double minAllowedWidth() const override { return _code->minAllowedWidth(); }
  double minAllowedHeight() const override { return _code->minAllowedHeight(); }
  int xDimension() const override { return _code->xDimension(); }
  void setXDimension(int x) override { _code->updateXDimension(x, false); }

 private:
  Barcode1DController *_code;
};

class Code2DSizingSubject : public DragSizingSubject {
 public:
  explicit Code2DSizingSubject(Barcode2DController *code) : _code(code) {}
  Kind sizingKind() const override { return Kind::code2D; }
  std::array<double, 2> leastOffset() const override { return sizingStepsOf(*_code); }
  int xDimension() const override { return _code->xDimension(); }
  void setXDimension(int x) override { _code->setXDimension(x); }

 private:
  Barcode2DController *_code;
};

double sizingSign(double v) {
  return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
}

// Halves away from zero, as std::round does.
int sizingClampedRound(double v, int upper) {
  // std::clamp lets NaN through and converting NaN to int is undefined, so non-finite values end
  // here as the smallest x-dimension.
  if (!std::isfinite(v))
    return 1;
  return int(std::clamp(std::round(v), 1.0, double(upper)));
}

// The x-dimension rule of a linear barcode: whole modules of its bars, never narrower
// than its text at the start of the drag.
void sizingLinearWidth(const drag_sizing::Start &start, const DragSizingSubject &subject, double step,
                       drag_sizing::Result &r) {
  if (step > 0) {
    // Only the bars grow with the x-dimension, so the change in box width is added to the bars'
    // width. With step 95, bars 190, and a box dragged from 200 to 290, (190 + 90) / 95 rounds to
    // 3 and the width becomes 285, or the text's width if that is larger.
    const int x = sizingClampedRound((start.barsWidth + r.width - start.width) / step,
                                     drag_sizing::kLinearXDimensionMax);
    r.xDimension = x;
    r.width = std::max(step * x, start.hrtTextWidth);
  } else {
    // Without a step the x-dimension stays unset in the result, and apply then leaves the code's
    // own value as it is.
    r.width = std::max(r.width, subject.minAllowedWidth());
  }
}

}  // namespace

// The first matching class wins, and any other element gets the free subject. The caller owns the
// subject, which keeps a plain pointer, so the element must be non-null and outlive it.
std::unique_ptr<DragSizingSubject> DragSizingSubject::of(WidgetSpecificController *element) {
  if (auto *media = qobject_cast<MediaWidgetController *>(element))
    return std::make_unique<MediaSizingSubject>(media);
  if (auto *linear = qobject_cast<Barcode1DController *>(element))
    return std::make_unique<LinearSizingSubject>(linear);
  if (auto *code = qobject_cast<Barcode2DController *>(element))
    return std::make_unique<Code2DSizingSubject>(code);
  if (auto *older = qobject_cast<deprecated::TextWidgetController *>(element))
    return std::make_unique<OlderTextSizingSubject>(older);
  return std::make_unique<FreeSizingSubject>(element);
}

namespace drag_sizing {

Start startOf(const WidgetSpecificController &element, const DragSizingSubject &subject) {
  Start s;
  s.width = element.width();
  s.height = element.height();
  s.x = element.xPos();
  s.y = element.yPos();
  const bool linear = subject.sizingKind() == DragSizingSubject::Kind::linearBarcode;
  // Other kinds get their box width here and no text width, so the bar measurements are asked of
  // linear barcodes alone.
  s.barsWidth = linear ? subject.barsWidth() : s.width;
  s.hrtTextWidth = linear ? subject.hrtTextWidth() : 0;
  return s;
}

// Rotates a vector about the origin. The drag functions pass the negated rotation to bring canvas
// movement into the element's own axes: for an element at 90 degrees, a canvas movement of (10, 0)
// becomes (0, -10).
QPointF turned(QPointF p, double degrees) {
  if (degrees == 0)
    return p;
  const double radians = degrees * M_PI / 180;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  return {p.x() * c - p.y() * s, p.x() * s + p.y() * c};
}

double wholeSteps(double v, double step) {
  return std::trunc(v / step);
}

// Finds the position that holds the opposite side or corner still while the size changes. Only a
// drag on the left or top side shifts the origin, and the shift is turned with the element.
// Widening from 100 to 120 by the left side moves x by -20 at 0 degrees, but y by -20 at 90
// degrees. It needs the final size, so callers run it after all limits and rounding.
QPointF keptOppositeAnchor(const Start &start, QPoint direction, double newWidth, double newHeight,
                           double rotation) {
  const double rx = direction.x() < 0 ? start.width - newWidth : 0;
  const double ry = direction.y() < 0 ? start.height - newHeight : 0;
  const double theta = rotation * M_PI / 180;
  return {start.x + rx * std::cos(theta) - ry * std::sin(theta),
          start.y + rx * std::sin(theta) + ry * std::cos(theta)};
}

std::optional<Result> cornerDrag(const Start &start, QPoint direction, QPointF canvasDelta, double rotation,
                                 const DragSizingSubject &subject) {
  const double w0 = start.width;
  const double h0 = start.height;
  const double sx = direction.x();
  const double sy = direction.y();
  const std::array<double, 2> least = subject.leastOffset();
  const double locked = subject.lockedRatio();
  Result r;
  if (locked > 0) {
    const QPointF local = turned(canvasDelta, -rotation);
    const double diagonal = w0 * w0 + h0 * h0;
    // A start box of zero size has no diagonal to scale along; the negated test also catches NaN.
    if (!(diagonal > 0))
      return std::nullopt;
    // Projects the movement onto the box's diagonal and scales both sides by the same factor. A 30
    // by 40 box dragged outward by (3, 4) gives 250 / 2500 + 1 = 1.1, so 33 by 44.
    const double k = (sx * local.x() * w0 + sy * local.y() * h0) / diagonal + 1;
    r.width = w0 * k;
    r.height = h0 * k;
  } else {
    double stepX = least[0];
    double stepY = least[1];
    // Movement is cut into steps along the canvas axes, and at a quarter turn the element's width
    // runs along the canvas's y axis, so the steps change places.
    if (rotation == 90 || rotation == 270)
      std::swap(stepX, stepY);
    QPointF moved = canvasDelta;
    // If either axis is free, each is handled alone: a stepped one snaps to whole steps and a free
    // one keeps its raw movement.
    if (stepX < kFreeStep || stepY < kFreeStep) {
      if (stepX >= kFreeStep)
        moved.setX(wholeSteps(moved.x(), stepX) * stepX);
      if (stepY >= kFreeStep)
        moved.setY(wholeSteps(moved.y(), stepY) * stepY);
      const QPointF local = turned(moved, -rotation);
      r.width = w0 + sx * local.x();
      r.height = h0 + sy * local.y();
    } else {
      const double u = wholeSteps(moved.x(), stepX);
      const double v = wholeSteps(moved.y(), stepY);
      if (u == 0 || v == 0)
        return std::nullopt;
      // Both axes advance by the same number of steps, the smaller of the two. With steps 2 and 3,
      // a movement of (7, 4) holds 3 and 1 whole steps, so the size changes by one step each way,
      // 2 and 3.
      const double n = std::min(std::abs(u), std::abs(v));
      const QPointF local = turned(QPointF(n * sizingSign(u) * stepX, n * sizingSign(v) * stepY), -rotation);
      const double gx = sx * local.x();
      const double gy = sy * local.y();
      // A corner drag that would widen the box while flattening it, or the reverse, gives no
      // result, since the sides must change together.
      if (!((gx > 0 && gy > 0) || (gx < 0 && gy < 0)))
        return std::nullopt;
      r.width = w0 + gx;
      r.height = h0 + gy;
    }
  }
  if (locked <= 0) {
    r.width = std::max(r.width, kMinimumSide);
    r.height = std::max(r.height, kMinimumSide);
  } else if (r.width < kMinimumSide || r.height < kMinimumSide) {
    // The larger factor brings the shorter side exactly to the minimum and keeps the proportions.
    // From a 100 by 50 start, the height ends at kMinimumSide and the width at twice that.
    const double s = std::max(kMinimumSide / w0, kMinimumSide / h0);
    r.width = w0 * s;
    r.height = h0 * s;
  }
  switch (subject.sizingKind()) {
    case DragSizingSubject::Kind::linearBarcode:
      r.height = std::max(r.height, subject.minAllowedHeight());
      sizingLinearWidth(start, subject, least[0], r);
      break;
    case DragSizingSubject::Kind::code2D:
      if (least[0] > 0) {
        // Equal steps mean the larger of the two dragged sides decides. For a 40 by 40 start with
        // step 20, dragging to 50 by 70 takes 70, which rounds to x-dimension 4 and gives 80 by
        // 80.
        if (std::abs(least[0] - least[1]) < 0.001)
          r.width = std::max(r.width, r.height);
        const int x = sizingClampedRound(r.width / least[0], kCode2DXDimensionMax);
        r.xDimension = x;
        r.width = least[0] * x;
        // The height follows the rounded width in the start's proportions, replacing the dragged
        // height.
        r.height = w0 != 0 ? h0 / w0 * r.width : r.height;
      }
      break;
    case DragSizingSubject::Kind::free:
      break;
  }
  const QPointF anchor = keptOppositeAnchor(start, direction, r.width, r.height, rotation);
  r.x = anchor.x();
  r.y = anchor.y();
  return r;
}

std::optional<Result> borderDrag(const Start &start, QPoint direction, QPointF canvasDelta, double rotation,
                                 const DragSizingSubject &subject) {
  // Unlike a corner drag, the movement is turned into the element's axes before it is cut into
  // steps, so the steps need no swap at a quarter turn.
  const QPointF local = turned(canvasDelta, -rotation);
  const std::array<double, 2> least = subject.leastOffset();
  Result r;
  r.width = start.width;
  r.height = start.height;
  // One side: its growth in whole steps, or nothing at all below one step.
  const auto grow = [](double movement, double step, double from) -> std::optional<double> {
    double m = movement;
    if (step >= kFreeStep) {
      const double o = wholeSteps(m, step);
      if (o == 0)
        return std::nullopt;
      m = o * step;
    }
    return from + m;
  };
  if (direction.x() != 0) {
    // Multiplying by the side's sign makes outward movement positive. Pulling the left border 12
    // units left gives +12, which with a step of 5 grows the width by 10.
    const std::optional<double> w = grow(sizingSign(direction.x()) * local.x(), least[0], start.width);
    if (!w)
      return std::nullopt;
    r.width = *w;
  }
  if (direction.y() != 0) {
    const std::optional<double> h = grow(sizingSign(direction.y()) * local.y(), least[1], start.height);
    if (!h)
      return std::nullopt;
    r.height = *h;
  }
  r.width = std::max(r.width, kMinimumSide);
  r.height = std::max(r.height, kMinimumSide);
  if (subject.sizingKind() == DragSizingSubject::Kind::linearBarcode) {
    // Each limit applies only to the dragged axis, so a height drag leaves the width and
    // x-dimension alone.
    if (direction.x() != 0)
      sizingLinearWidth(start, subject, least[0], r);
    if (direction.y() != 0)
      r.height = std::max(r.height, subject.minAllowedHeight());
  }
  const QPointF anchor = keptOppositeAnchor(start, direction, r.width, r.height, rotation);
  r.x = anchor.x();
  r.y = anchor.y();
  return r;
}

Qt::CursorShape borderCursor(const QString &side, double degrees) {
  // A resize cursor looks the same after half a turn, so angles are folded into 0 to 180: -30
  // becomes 150, where a left or right border gets the backward diagonal.
  double m = std::fmod(degrees, 180.0);
  if (m < 0)
    m += 180;
  const bool upright = side == QLatin1String("left") || side == QLatin1String("right");
  const bool flat = side == QLatin1String("top") || side == QLatin1String("bottom");
  if (!upright && !flat)
    return Qt::ArrowCursor;
  if (m > 20 && m < 70)
    return upright ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
  if (m >= 70 && m < 110)
    return upright ? Qt::SizeVerCursor : Qt::SizeHorCursor;
  if (m >= 110 && m < 160)
    return upright ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor;
  return upright ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

void apply(WidgetSpecificController &element, DragSizingSubject &subject, const Result &result) {
  // The size comes after the x-dimension, so the result's width and height are the last ones set
  // here.
  if (result.xDimension)
    subject.setXDimension(*result.xDimension);
  element.setWidthValue(result.width);
  element.setHeightValue(result.height);
  element.setXPos(result.x);
  element.setYPos(result.y);
  element.updateTextControllers();
  // Must follow setWidthValue, because the older text derives its font size from the element's new
  // width.
  subject.resized();
  element.updateData(false);
}

}  // namespace drag_sizing
