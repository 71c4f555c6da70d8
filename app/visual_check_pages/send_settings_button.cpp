/*
 * Paints the send settings button and the small pill inside it. The button owns no on/off state:
 * the pill holds the value and its knob animation, and the button passes reads and changes on to
 * it. A press only calls onPressed; the pill moves when the owner calls setSendEnabled. setCompact
 * fixes the width from the same constants that layOut and paintEvent use to place things, so these
 * three must change together.
 */
#include "visual_check_pages/send_settings_button.h"

#include "i18n/app_localization.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace visual_check {

namespace {

constexpr int kSendPadX = 8;
constexpr int kSendIconSide = 16;
constexpr int kSendTextGap = 6;
constexpr int kSendPillGap = 8;
constexpr QRgb kSendText = 0xFFE6E6E6;
constexpr QRgb kPillOn = 0xFF34C759;
constexpr QRgb kPillOff = 0xFF8E8E93;

int sendTextPx() {
  return 13;
}

// The inset is (16 - 12) / 2 = 2, so the knob rests at 2 when off and at 30 - 2 - 12 = 16 when on.
qreal miniKnobLeftFor(bool on) {
  const qreal inset = (SendSettingsButton::PillHeight - SendSettingsButton::KnobSide) / 2.0;
  return on ? SendSettingsButton::PillWidth - inset - SendSettingsButton::KnobSide : inset;
}

// A paper plane pointing up and right inside the square.
void paperPlane(QPainter &p, const QRectF &box) {
  QPainterPath plane;
  plane.moveTo(box.left(), box.top() + box.height() * 0.45);
  plane.lineTo(box.right(), box.top());
  plane.lineTo(box.left() + box.width() * 0.62, box.bottom());
  // This point lies inside the outline and makes the notch in the tail; the line drawn afterwards
  // runs from it to the nose as the fold.
  plane.lineTo(box.left() + box.width() * 0.45, box.top() + box.height() * 0.58);
  plane.closeSubpath();
  p.drawPath(plane);
  p.drawLine(QPointF(box.left() + box.width() * 0.45, box.top() + box.height() * 0.58), box.topRight());
}

}  // namespace

SendSettingsButton::MiniSwitchIndicator::MiniSwitchIndicator(bool on, QWidget *parent)
    : QWidget(parent), value(on), knob(miniKnobLeftFor(on)) {
  setFixedSize(PillWidth, PillHeight);
  // Presses pass through the pill to the button below, which is what makes the whole box one
  // target.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  QObject::connect(&knob, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
}

void SendSettingsButton::MiniSwitchIndicator::setValue(bool on) {
  // Without this an unchanged value would start the animation again.
  if (on == value)
    return;
  // The value flips at once, so the pill's colour and sendEnabled() change immediately while the
  // knob is still sliding.
  value = on;
  knob.animateTo(miniKnobLeftFor(on), KnobMs);
  update();
}

void SendSettingsButton::MiniSwitchIndicator::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(value ? kPillOn : kPillOff));
  p.drawRoundedRect(QRectF(rect()), PillHeight / 2.0, PillHeight / 2.0);
  p.setBrush(Qt::white);
  const qreal top = (PillHeight - KnobSide) / 2.0;
  p.drawEllipse(QRectF(knob.value(), top, KnobSide, KnobSide));
}

SendSettingsButton::SendSettingsButton(bool sendEnabled, QWidget *parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  _indicator = new MiniSwitchIndicator(sendEnabled, this);
  setCompact(false);
}

void SendSettingsButton::setCompact(bool compact) {
  _compact = compact;
  // The compact width is 8 + 16 + 8 + 30 + 8 = 70. The full layout adds the gap of 6 and the
  // measured text, so a text 90 wide gives 166.
  int width = kSendPadX + kSendIconSide;
  if (!compact) {
    QFont f = font();
    // The size must match the one set in paintEvent, or the measured width no longer fits the
    // drawn text.
    f.setPixelSize(sendTextPx());
    width +=
        kSendTextGap + QFontMetrics(f).horizontalAdvance(i18n::tr(QStringLiteral("visualCheckSendSettings")));
  }
  width += kSendPillGap + PillWidth + kSendPadX;
  setFixedSize(width, Height);
  setToolTip(i18n::tr(QStringLiteral("visualCheckSendSettings")));
  // This follows setFixedSize because the pill is placed from the right edge, using the new width.
  layOut();
  update();
}

void SendSettingsButton::layOut() {
  _indicator->move(width() - kSendPadX - PillWidth, (Height - PillHeight) / 2);
}

void SendSettingsButton::setSendEnabled(bool enabled) {
  _indicator->setValue(enabled);
}

bool SendSettingsButton::sendEnabled() const {
  return _indicator->value;
}

// During a slide this is the position in between, not one of the two resting places.
qreal SendSettingsButton::knobLeft() const {
  return _indicator->knob.value();
}

void SendSettingsButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 255, 255, 60), 1));
  p.setBrush(QColor(255, 255, 255, _hover ? 40 : 18));
  // The half pixel inset puts the 1 px outline on whole pixels and keeps it inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  const QColor fg = QColor::fromRgba(kSendText);
  p.setPen(QPen(fg, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  paperPlane(
      p, QRectF(kSendPadX + 1.5, (Height - kSendIconSide) / 2.0 + 1.5, kSendIconSide - 3, kSendIconSide - 3));
  if (_compact)
    return;
  QFont f = font();
  f.setPixelSize(sendTextPx());
  p.setFont(f);
  const int left = kSendPadX + kSendIconSide + kSendTextGap;
  p.drawText(QRect(left, 0, width() - left - kSendPillGap - PillWidth - kSendPadX, Height),
             Qt::AlignVCenter | Qt::AlignLeft, i18n::tr(QStringLiteral("visualCheckSendSettings")));
}

// Acts on the press, not the release, and ignores the other mouse buttons.
void SendSettingsButton::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && onPressed)
    onPressed();
}

void SendSettingsButton::enterEvent(QEnterEvent *) {
  _hover = true;
  update();
}

void SendSettingsButton::leaveEvent(QEvent *) {
  _hover = false;
  update();
}

}  // namespace visual_check
