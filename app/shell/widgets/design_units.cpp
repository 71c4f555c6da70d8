#include "shell/widgets/design_units.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace ui_widgets {

DesignUnits::DesignUnits(QSizeF root) : _root(root) {
  // An empty root (a window not laid out yet) scales as the design screen.
  if (_root.width() <= 0 || _root.height() <= 0)
    _root = QSizeF(DesignWidth, DesignHeight);
}

DesignUnits DesignUnits::of(const QWidget *widget) {
  for (const QWidget *at = widget; at; at = at->parentWidget()) {
    if (at->property(ScaleRootProperty).toBool())
      return DesignUnits(at->size());
    // A window counts once it has been shown or given a size. Before that its size is
    // Qt's placeholder (640 x 480), not a screen's: a page built before the shell
    // places it scales as the design screen and lays out again once placed.
    if (at->isWindow() &&
        (at->isVisible() || at->testAttribute(Qt::WA_Resized) || at->testAttribute(Qt::WA_WState_Created)))
      return DesignUnits(at->size());
  }
  return DesignUnits();
}

qreal DesignUnits::r(qreal x) const {
  return x * std::min(_root.width() / DesignWidth, _root.height() / DesignHeight);
}

}  // namespace ui_widgets
