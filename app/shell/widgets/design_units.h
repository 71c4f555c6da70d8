#pragma once

#include <QSizeF>

class QWidget;

namespace ui_widgets {

// Sizes of the phone and assistant screens, given in units of a 360 x 690 design
// screen and scaled to the scale root they are shown in: w by its width, h by its
// height, sp (font sizes) by the width, r (corner radii) by the smaller factor.
class DesignUnits {
 public:
  static constexpr qreal DesignWidth = 360;
  static constexpr qreal DesignHeight = 690;
  // The dynamic property that marks a widget as a scale root.
  static constexpr const char *ScaleRootProperty = "designScaleRoot";

  explicit DesignUnits(QSizeF root = QSizeF(DesignWidth, DesignHeight));
  // The units of the nearest scale root above widget (itself included), else of its
  // window once that has been shown or sized; else the design screen's.
  static DesignUnits of(const QWidget *widget);

  qreal w(qreal x) const { return x * _root.width() / DesignWidth; }
  qreal h(qreal y) const { return y * _root.height() / DesignHeight; }
  qreal sp(qreal s) const { return s * _root.width() / DesignWidth; }
  qreal r(qreal x) const;
  QSizeF root() const { return _root; }

 private:
  QSizeF _root;
};

}  // namespace ui_widgets
