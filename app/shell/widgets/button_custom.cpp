/*
 * Paints a flat text button and turns a left press and release into one call of its callback. The
 * constructor and setParams() both end in apply(), which brings size, cursor and picture in line
 * with the new parameters. A press only sets a flag; the release checks that flag, the enabled
 * state and the position before it calls out.
 */
#include "shell/widgets/button_custom.h"

#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui_widgets {

namespace {
constexpr qreal PressedOpacity = 0.6;
}

Button::Button(Params params, QWidget *parent) : QWidget(parent), _params(std::move(params)) {
  apply();
}

void Button::setParams(Params params) {
  _params = std::move(params);
  apply();
}

void Button::apply() {
  setFixedSize(qRound(_params.width), qRound(_params.height));
  setCursor(isUsable() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
  update();
}

QColor Button::fillColor() const {
  if (!isUsable()) {
    return QColor::fromRgba(DisabledFill);
  }
  return _params.color.value_or(QColor::fromRgba(colors::orange));
}

qreal Button::widthFor(const QString &label, qreal atLeast) {
  constexpr qreal kLabelPadding = 16;
  // Must be the same font and letter spacing as in paintEvent(), or the label may not fit. A label
  // 50.2 wide gives 67, unless atLeast is larger.
  const QFontMetricsF metrics(uiFont(12, 400, isNonChineseLanguage() ? -0.3 : 0));
  return std::max(atLeast, std::ceil(metrics.horizontalAdvance(label) + kLabelPadding));
}

void Button::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (_pressed) {
    p.setOpacity(PressedOpacity);
  }
  const QRectF box(0, 0, _params.width, _params.height);
  p.setPen(Qt::NoPen);
  p.setBrush(fillColor());
  p.drawRoundedRect(box, 3, 3);
  p.setFont(uiFont(12, 400, isNonChineseLanguage() ? -0.3 : 0));
  p.setPen(Qt::white);
  p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, _params.label);
}

void Button::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  // Set for a disabled button too: isUsable() is asked at the release, so parameters replaced
  // during the press count with their latest value.
  _pressed = true;
  update();
}

void Button::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !_pressed) {
    event->ignore();
    return;
  }
  // Cleared before the callback, so this button is not touched after onPressed() returns; a
  // release outside also restores the picture, without a call.
  _pressed = false;
  update();
  if (isUsable() && rect().contains(event->position().toPoint()) && _params.onPressed) {
    auto onPressed = _params.onPressed;  // may rebuild this button
    onPressed();
  }
}

}  // namespace ui_widgets
