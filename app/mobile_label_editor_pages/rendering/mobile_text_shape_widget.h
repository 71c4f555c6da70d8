#pragma once

#include "mobile_label_editor/mobile_shape_type.h"
#include "mobile_label_editor/text/mobile_text_layout_policy.h"
#include "mobile_label_editor_pages/rendering/canvas_node.h"

#include <QColor>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FrameScheduler;
class MobileShape;
class QPainter;
class QWidget;

// What a text shape's painting is made from, all in pixels: text, style, decorations,
// stretch and the four layouts (arc, sideways, multi-line, single line, the first that
// applies), mirroring, and whether the text is cut out of a black box (reversed).
struct MobileTextPainterInputs {
  QString text;
  MobileTextStyle style;
  QColor colour = Qt::black;
  MobileTextAlign textAlign = MobileTextAlign::center;
  bool underline = false;
  bool strikethrough = false;
  bool overline = false;
  double decorationStrokePx = 1;
  double aspectRatio = 1;
  bool isMultiLine = false;
  bool mirrorHorizontal = false;
  bool mirrorVertical = false;
  bool isSideways = false;
  double arcRadiusPx = 0;
  double arcAngle = 0;
  bool arcClockwise = true;
  bool arcFacingInward = false;
  double arcSweep = 0;
  bool reverse = false;

  bool operator==(const MobileTextPainterInputs &other) const;
};

namespace mobile_text_painting {
// Paints the text into a box of size at the painter's origin.
void paint(QPainter &painter, QSizeF size, const MobileTextPainterInputs &inputs);
}  // namespace mobile_text_painting

// A text shape on the canvas: the painted text turned by the shape's rotation inside
// an opaque tap area, in the box frame. Single-line text has corner handles and keeps
// its proportions; multi-line text has side handles too and resizes freely.
struct MobileTextShapeWidget {
  std::shared_ptr<const MobileShape> shape;
  bool isSelected = false;
  double scale = 1;
  bool readOnly = false;
  std::function<void()> onTap;
  std::function<void()> onInteractionStart;
  std::function<void(double dxMm, double dyMm)> onDragDelta;
  std::function<void()> onInteractionEnd;
  std::function<void(double widthMm, double heightMm)> onResize;
  std::function<void(double leftMm, double topMm)> onMove;
  std::optional<double> centerXMm;
  std::optional<double> widthMm;
  std::optional<double> heightMm;
  std::optional<QString> displayText;
  const QWidget *scopeContext = nullptr;
  std::weak_ptr<FrameScheduler> frames;

  // The box in mm, with the fallbacks for sizes not above 0.
  QSizeF boxMm() const;
  MobileTextPainterInputs painterInputs() const;
  std::shared_ptr<CanvasNode> build(CanvasGestureStateTable &table,
                                    const std::weak_ptr<const void> &owner) const;
};
