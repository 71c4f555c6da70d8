/*
 * Paints a 14 by 14 icon in the middle of a 20 by 20 control and reports its index when activated.
 * It does not flip its own flag: the colour changes once the caller passes a new flag list through
 * setParams().
 */
#include "shell/widgets/button_svg.h"

#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QPainter>
#include <QTextDocument>

namespace ui_widgets {

WidgetButtonSVG::WidgetButtonSVG(Params params, QWidget *parent)
    : FocusableControl(HoverRule::RequestFocus, true, parent), _params(std::move(params)) {
  setFixedSize(Size, Size);
  apply();
}

void WidgetButtonSVG::setParams(Params params) {
  _params = std::move(params);
  apply();
}

// An empty tooltip is passed on as empty, because converting it would give a pair of paragraph
// tags, which no longer counts as having no tooltip.
void WidgetButtonSVG::apply() {
  // Tooltip texts are shown as written, never as markup.
  setToolTip(_params.tooltip.isEmpty() ? QString() : Qt::convertFromPlainText(_params.tooltip));
  update();
}

// An index outside the list, as with an empty list, counts as not selected.
bool WidgetButtonSVG::isSelected() const {
  return _params.index >= 0 && _params.index < _params.selectedFlags.size() &&
         _params.selectedFlags[_params.index];
}

QColor WidgetButtonSVG::iconColor() const {
  return isSelected() ? QColor(Qt::white) : QColor::fromRgba(colors::iconOff);
}

void WidgetButtonSVG::activate() {
  // A copy: the callback may rebuild this control and replace its parameters.
  if (auto onChanged = _params.onChanged) {
    onChanged(_params.index);
  }
}

void WidgetButtonSVG::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isPressed()) {
    p.setOpacity(0.6);
  }
  const QPointF centre(Size / 2.0, Size / 2.0);
  paintIcon(p, _params.iconAsset, QRectF(centre - QPointF(7, 7), QSizeF(14, 14)), iconColor());
  paintRing(p, centre);
}

}  // namespace ui_widgets
