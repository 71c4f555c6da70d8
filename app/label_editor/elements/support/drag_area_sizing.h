#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>
#include <Qt>

#include <array>
#include <memory>
#include <optional>

class WidgetSpecificController;

// What the general drag area reads from an element beyond its geometry: its size
// steps and the rules of its kind. Linear barcodes give their bars and text widths,
// 2D codes their symbol size at one dot per module, images their locked ratio.
class DragSizingSubject {
 public:
  enum class Kind { free, linearBarcode, code2D };

  virtual ~DragSizingSubject() = default;
  virtual Kind sizingKind() const { return Kind::free; }
  // The size step in x and y (canvas units); a step below 0.1 leaves that axis free.
  virtual std::array<double, 2> leastOffset() const = 0;
  virtual double barsWidth() const { return 0; }
  virtual double hrtTextWidth() const { return 0; }
  virtual double minAllowedWidth() const { return 0; }
  virtual double minAllowedHeight() const { return 0; }
  virtual int xDimension() const { return 1; }
  virtual void setXDimension(int) {}
  // Greater than 0 when the element keeps its proportions (images).
  virtual double lockedRatio() const { return 0; }
  // After a drag wrote the new size, before the element re-reads its data (the older
  // text takes its font size from the new width).
  virtual void resized() {}

  // The subject of a real element: its kind's getters, or free sizing.
  static std::unique_ptr<DragSizingSubject> of(WidgetSpecificController *element);
};

namespace drag_sizing {

inline constexpr double kMinimumSide = 2.5;
inline constexpr double kFreeStep = 0.1;
inline constexpr int kLinearXDimensionMax = 30;
inline constexpr int kCode2DXDimensionMax = 99;
inline constexpr double kHandleSize = 8;
inline constexpr int kHandleFadeMs = 250;

// The values one corner or border drag works from.
struct Start {
  double width = 0;
  double height = 0;
  double x = 0;
  double y = 0;
  double barsWidth = 0;  // a linear barcode's bars width, else the width
  double hrtTextWidth = 0;
};

struct Result {
  double width = 0;
  double height = 0;
  double x = 0;
  double y = 0;
  std::optional<int> xDimension;
};

Start startOf(const WidgetSpecificController &element, const DragSizingSubject &subject);

// A point turned by degrees about the origin (unchanged at exactly 0).
QPointF turned(QPointF p, double degrees);
// The truncated whole number of steps in v.
double wholeSteps(double v, double step);

// The size a corner drag gives: direction (-1 or 1 on each axis), the canvas movement
// since the start, the element's rotation. Nothing when the movement gives no change.
std::optional<Result> cornerDrag(const Start &start, QPoint direction, QPointF canvasDelta, double rotation,
                                 const DragSizingSubject &subject);
// The size a border drag gives (direction (-1, 0), (1, 0), (0, -1) or (0, 1)). Nothing
// when the dragged side moved less than one step.
std::optional<Result> borderDrag(const Start &start, QPoint direction, QPointF canvasDelta, double rotation,
                                 const DragSizingSubject &subject);

// The anchor that keeps the side or corner opposite to the direction where it was.
QPointF keptOppositeAnchor(const Start &start, QPoint direction, double newWidth, double newHeight,
                           double rotation);

// The resize cursor of a side ("left", "right", "top", "bottom") of an element turned
// by degrees (its rotation plus the canvas's); the arrow for any other name.
Qt::CursorShape borderCursor(const QString &side, double degrees);

// Writes a result back: size, anchor, x-dimension, panel fields, data without undo.
void apply(WidgetSpecificController &element, DragSizingSubject &subject, const Result &result);

}  // namespace drag_sizing
