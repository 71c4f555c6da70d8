#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace ui_widgets {

// Line styles of a box border, in index order.
enum class BorderStyleC { solid = 0, dashed = 1, dotted = 2 };

// "BorderStyleC." followed by the value's name.
QString toString(BorderStyleC style);

class CustomBorderPainter;

// A box border drawn solid, dashed or dotted along the box's rounded outline.
struct CustomBorderDecoration {
  BorderStyleC style = BorderStyleC::solid;
  QColor color;
  qreal width = 1;
  // Lengths drawn and skipped; absent: the default pattern of the style.
  std::optional<std::vector<qreal>> dashPattern;
  qreal borderRadius = 0;

  // solid: infinity, 0; dashed: 5, 5; dotted: 2, 3.
  std::vector<qreal> _getDefaultDashPattern() const;
  CustomBorderPainter createPainter() const;
};

// Paints one box's border for a CustomBorderDecoration.
class CustomBorderPainter {
 public:
  CustomBorderPainter(BorderStyleC style, QColor color, qreal width, std::vector<qreal> dashPattern,
                      qreal borderRadius);

  // Draws the border of the box at offset with the given size.
  void paint(QPainter &painter, QPointF offset, QSizeF size) const;
  // Draws the dashed outline of roundedRect (a path of one contour) with pen.
  void _drawDashedBorder(QPainter &painter, const QPainterPath &roundedRect, const QPen &pen) const;

  BorderStyleC style() const { return _style; }
  const std::vector<qreal> &dashPattern() const { return _dashPattern; }

 private:
  BorderStyleC _style;
  QColor _color;
  qreal _width;
  std::vector<qreal> _dashPattern;
  qreal _borderRadius;
};

}  // namespace ui_widgets
