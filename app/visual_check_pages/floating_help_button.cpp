/*
 * Paints a round "?" button and calls a callback when it is clicked. Entering or leaving goes
 * through setHovering(), which starts the fade; each change of the animation's value requests a
 * repaint, and paintEvent() takes the glyph colour from that value. The colour is thus derived at
 * paint time and not stored.
 */
#include "visual_check_pages/floating_help_button.h"

#include "shell/widgets/clock_animation.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr QRgb kHelpButtonFace = 0xFF424242;
// The "?" at rest and under the pointer.
constexpr QRgb kGlyphRest = 0xFFBDBDBD;
constexpr QRgb kGlyphHover = 0xFFFFFFFF;

QColor mix(QRgb from, QRgb to, qreal t) {
  // Adding 0.5 rounds to the nearest whole value instead of cutting off: 189 to 255 at t = 0.25 is
  // 205.5, plus 0.5 gives 206.
  const auto channel = [t](int a, int b) { return int(a + (b - a) * t + 0.5); };
  return QColor(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)),
                channel(qBlue(from), qBlue(to)));
}

}  // namespace

FloatingHelpButton::FloatingHelpButton(std::function<void()> pressed, QWidget *parent)
    : QWidget(parent), onPressed(std::move(pressed)), _fade(new ui_widgets::ClockAnimation(0, this)) {
  setObjectName(QStringLiteral("visualCheckHelpButton"));
  setFixedSize(Side, Side);
  setCursor(Qt::PointingHandCursor);
  auto *shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(10);
  shadow->setOffset(0, 2);
  shadow->setColor(QColor(0, 0, 0, 90));
  setGraphicsEffect(shadow);
  // QWidget::update has several overloads; the empty qOverload picks the one without arguments,
  // and the signal's value is dropped.
  connect(_fade, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

qreal FloatingHelpButton::hoverShare() const {
  return _fade->value();
}

QColor FloatingHelpButton::glyphColor() const {
  return mix(kGlyphRest, kGlyphHover, hoverShare());
}

void FloatingHelpButton::setHovering(bool hovering) {
  // A repeated state must not start the fade again.
  if (hovering == _hovering)
    return;
  _hovering = hovering;
  _fade->animateTo(hovering ? 1.0 : 0.0, HoverFadeMs, QEasingCurve::InOutQuad);
}

void FloatingHelpButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(kHelpButtonFace));
  // The half-pixel inset keeps the smoothed edge inside the widget.
  p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  QFont f = font();
  f.setPixelSize(20);
  f.setBold(true);
  p.setFont(f);
  p.setPen(glyphColor());
  p.drawText(rect(), Qt::AlignCenter, QStringLiteral("?"));
}

void FloatingHelpButton::mouseReleaseEvent(QMouseEvent *event) {
  // Acts on release, so a press can be cancelled by dragging off the button. An empty callback is
  // skipped, since calling it would throw.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onPressed)
    onPressed();
}

void FloatingHelpButton::enterEvent(QEnterEvent *) {
  setHovering(true);
}

void FloatingHelpButton::leaveEvent(QEvent *) {
  setHovering(false);
}
