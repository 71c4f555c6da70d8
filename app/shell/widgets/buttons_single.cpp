/*
 * Draws a round marker 18 pixels wide whose fill and check mark follow the caller's flag list.
 * Activation passes on the index and changes nothing here; new flags arrive through setParams().
 */
#include "shell/widgets/buttons_single.h"

#include "shell/widgets/ui_style.h"

#include <QPainter>

namespace ui_widgets {

WidgetButtonSingle::WidgetButtonSingle(Params params, QWidget *parent)
    : FocusableControl(HoverRule::HighlightOnly, false, parent), _params(std::move(params)) {
  setFixedSize(Size, Size);
}

void WidgetButtonSingle::setParams(Params params) {
  _params = std::move(params);
  update();
}

// A negative index or one past the end of the list reads as not selected.
bool WidgetButtonSingle::isSelected() const {
  return _params.index >= 0 && _params.index < _params.selectedFlags.size() &&
         _params.selectedFlags[_params.index];
}

// A given colour wins over the selection, so with one set the disc looks the same in both states
// and only the check mark can tell them apart.
QColor WidgetButtonSingle::discColor() const {
  if (_params.color) {
    return *_params.color;
  }
  return QColor::fromRgba(isSelected() ? colors::markerOn : colors::markerOff);
}

void WidgetButtonSingle::activate() {
  // A copy: the callback may rebuild this control and replace its parameters.
  if (auto onChanged = _params.onChanged) {
    onChanged(_params.index);
  }
}

void WidgetButtonSingle::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isPressed()) {
    p.setOpacity(0.6);
  }
  const QPointF centre(Size / 2.0, Size / 2.0);
  p.setPen(Qt::NoPen);
  p.setBrush(discColor());
  p.drawEllipse(centre, 7, 7);
  if (showsCheck()) {
    QFont font = uiFont(11, 400, 0);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(centre - QPointF(7, 7), QSizeF(14, 14)), Qt::AlignCenter, QStringLiteral("\u2713"));
  }
  paintRing(p, centre);
}

}  // namespace ui_widgets
