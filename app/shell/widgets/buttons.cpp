/*
 * Draws one option as a disc and a label on a row 20 pixels high, and asks the layout for the
 * width its label needs. Activation reports only the index; the marker moves when the caller
 * passes an updated flag list through setParams().
 */
#include "shell/widgets/buttons.h"

#include "shell/widgets/ui_style.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace ui_widgets {

WidgetButton::WidgetButton(Params params, QWidget *parent)
    : FocusableControl(HoverRule::RequestFocus, false, parent), _params(std::move(params)) {
  setFixedHeight(Height);
}

void WidgetButton::setParams(Params params) {
  _params = std::move(params);
  // The size hint depends on the label, so the layout has to ask for it again.
  updateGeometry();
  update();
}

bool WidgetButton::isSelected() const {
  return _params.index >= 0 && _params.index < _params.selectedFlags.size() &&
         _params.selectedFlags[_params.index];
}

QSize WidgetButton::sizeHint() const {
  const qreal text = QFontMetricsF(uiFont(12)).horizontalAdvance(_params.label);
  // The label starts at 26 + 18 + 13 = 57, as in paintEvent(). A text 40.3 wide is rounded up to
  // 41, and the spare pixel makes the hint 99.
  return QSize(Indent + Marker + Gap + qCeil(text) + 1, Height);
}

QSize WidgetButton::minimumSizeHint() const {
  return sizeHint();  // a row too narrow for its options must not cut their labels
}

void WidgetButton::activate() {
  // A copy: the callback may rebuild this control and replace its parameters.
  if (auto onChanged = _params.onChanged) {
    onChanged(_params.index);
  }
}

bool WidgetButton::inPressArea(const QPointF &pos) const {
  // The blank indent left of the marker does not take presses: x = 25 is outside, x = 26 inside.
  return pos.x() >= Indent;
}

void WidgetButton::keySeen(bool handled) {
  qDebug().noquote() << (handled ? "_handleKeyPress: 11" : "_handleKeyPress: 222");
}

void WidgetButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (isPressed()) {
    p.setOpacity(0.6);
  }
  // The disc's centre lies at 26 + 9 = 35, and the ring is drawn round this point, not round the
  // whole row.
  const QPointF centre(Indent + Marker / 2.0, height() / 2.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(isSelected() ? colors::orange : colors::markerOff));
  p.drawEllipse(centre, 7, 7);
  paintRing(p, centre);
  p.setFont(uiFont(12));
  p.setPen(activeWhite(_params.active));
  const QRectF line(Indent + Marker + Gap, (height() - 16) / 2.0, width() - (Indent + Marker + Gap), 16);
  p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, _params.label);
}

}  // namespace ui_widgets
