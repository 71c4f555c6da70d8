/*
 * Draws small widgets with QPainter: spinning indicators, a progress ring, icons and a button.
 * RepeatingSpinner turns clock time into an angle and emits turned on each tick; the widgets
 * connect that to update() and read the angle when they paint. Late or lost ticks therefore make
 * the motion coarser but not slower. ActivityIndicator and ProgressRing run their own spinner only
 * while visible, whereas IconView borrows one that somebody else must start.
 */
#include "firmware/ui/firmware_ui_parts.h"

#include "core/clock.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace firmware_ui_parts {

namespace {
constexpr qint64 kFirmwareSpinnerFrameMs = 50;
}  // namespace

RepeatingSpinner::RepeatingSpinner(QObject *parent) : QObject(parent) {
  _tick.setInterval(kFirmwareSpinnerFrameMs);
  connect(&_tick, &core::Timer::timeout, this, &RepeatingSpinner::turned);
}

// Time since start() modulo PeriodMs: a quarter of the period gives 90 degrees, a full one wraps
// to 0. The lower bound keeps a clock that went backwards from giving a negative angle.
qreal RepeatingSpinner::angle() const {
  const qint64 elapsed = std::max<qint64>(0, core::clock().nowMs() - _startMs);
  return 360.0 * qreal(elapsed % PeriodMs) / PeriodMs;
}

void RepeatingSpinner::start() {
  // A second start while running keeps _startMs; resetting it would make the picture jump back to
  // angle 0.
  if (!_tick.isActive()) {
    _startMs = core::clock().nowMs();
    _tick.start();
  }
}

void RepeatingSpinner::stop() {
  // Only the ticks end. angle() still follows the clock, so a later repaint shows a new angle.
  _tick.stop();
}

ActivityIndicator::ActivityIndicator(qreal radius, QWidget *parent) : QWidget(parent), _radius(radius) {
  // Rounds up so that a fractional radius still fits: 6.2 gives 16.4 and so a side of 17.
  const int side = int(std::ceil(radius * 2 + 4));
  setFixedSize(side, side);
  connect(&_spinner, &RepeatingSpinner::turned, this, qOverload<>(&QWidget::update));
}

void ActivityIndicator::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  _spinner.start();
}

void ActivityIndicator::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  _spinner.stop();
}

void ActivityIndicator::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF circle(QPointF(width() / 2.0 - _radius + 1, height() / 2.0 - _radius + 1),
                      QSizeF(_radius * 2 - 2, _radius * 2 - 2));
  painter.setPen(QPen(QColor(255, 255, 255, 40), 2));
  painter.drawEllipse(circle);
  painter.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 2, Qt::SolidLine, Qt::RoundCap));
  // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the minus sign makes the
  // 100-degree arc turn clockwise.
  painter.drawArc(circle, int(-_spinner.angle() * 16), 100 * 16);
}

ProgressRing::ProgressRing(QString icon, QWidget *parent) : QWidget(parent), _icon(std::move(icon)) {
  setFixedSize(18, 18);
  connect(&_spinner, &RepeatingSpinner::turned, this, qOverload<>(&QWidget::update));
}

// No value means progress is unknown and the ring spins; a value stops the spinner and draws a
// still arc. A hidden ring does not start spinning here, since showEvent does that once it
// appears.
void ProgressRing::setValue(std::optional<double> value) {
  _value = value;
  if (isVisible() && !_value) {
    _spinner.start();
  } else if (_value) {
    _spinner.stop();
  }
  update();
}

void ProgressRing::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!_value) {
    _spinner.start();
  }
}

void ProgressRing::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  _spinner.stop();
}

void ProgressRing::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The inset is half the 1.5 pen width, which keeps the stroke from being cut off at the widget's
  // edge.
  const QRectF ring = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  painter.setPen(QPen(QColor(255, 255, 255, 30), 1.5));
  painter.drawEllipse(ring);
  painter.setPen(QPen(QColor::fromRgba(RingColor), 1.5, Qt::SolidLine, Qt::FlatCap));
  if (_value) {
    const double v = std::clamp(*_value, 0.0, 1.0);
    // Starts at twelve o'clock and runs clockwise: 0.25 gives a span of -1440 sixteenths, a
    // quarter turn. The clamp keeps values outside 0 to 1 from drawing a backward or overlong arc.
    painter.drawArc(ring, 90 * 16, int(-v * 360 * 16));
  } else {
    painter.drawArc(ring, int(-_spinner.angle() * 16), 90 * 16);
  }
  ui_widgets::paintIcon(painter, _icon, QRectF(rect()).adjusted(4.5, 4.5, -4.5, -4.5), QColor());
}

IconView::IconView(QString icon, QSize size, QWidget *parent) : QWidget(parent), _icon(std::move(icon)) {
  setFixedSize(size);
}

void IconView::setIcon(const QString &icon, QColor tint) {
  if (icon != _icon || tint != _tint) {
    _icon = icon;
    _tint = tint;
    update();
  }
}

void IconView::setOpacity(qreal opacity) {
  if (!qFuzzyCompare(opacity, _opacity)) {
    _opacity = opacity;
    update();
  }
}

void IconView::setSpinner(RepeatingSpinner *spinner) {
  if (spinner == _spinner) {
    return;
  }
  // Without this the previous spinner would go on triggering repaints. On the first call there is
  // no connection yet and disconnect does nothing.
  disconnect(_turn);
  _spinner = spinner;
  if (spinner) {
    _turn = connect(spinner, &RepeatingSpinner::turned, this, qOverload<>(&QWidget::update));
  }
  update();
}

void IconView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(_opacity);
  if (_spinner) {
    // Moves the origin to the centre, turns, and moves it back; a plain rotate would swing the
    // icon around the top left corner.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(_spinner->angle());
    painter.translate(-width() / 2.0, -height() / 2.0);
  }
  ui_widgets::paintIcon(painter, _icon, QRectF(rect()), _tint);
}

void IconView::mousePressEvent(QMouseEvent *event) {
  if (onPressed && event->button() == Qt::LeftButton) {
    onPressed();
    return;
  }
  // Reached for other buttons or when no handler is set; the base class ignores the press, so the
  // parent can receive it.
  QWidget::mousePressEvent(event);
}

void IconView::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  if (onHover) {
    onHover(true);
  }
}

void IconView::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  if (onHover) {
    onHover(false);
  }
}

ActionButton::ActionButton(QSize size, std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent), _onPressed(std::move(onPressed)) {
  setFixedSize(size);
}

void ActionButton::setLook(Look look) {
  _look = std::move(look);
  // The widget itself stays enabled in Qt's sense: a disabled look changes the cursor, and
  // mousePressEvent checks the flag.
  setCursor(_look.enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
  update();
}

// Measures with the same font that paintEvent uses; change both together, or labels get cut or
// padded wrongly.
int ActionButton::labelWidth() const {
  return QFontMetrics(ui_widgets::uiFont(12, 500)).horizontalAdvance(_look.label) + LabelPadding;
}

void ActionButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(_look.fill);
  painter.drawRoundedRect(QRectF(rect()), 4, 4);
  painter.setPen(_look.text);
  painter.setFont(ui_widgets::uiFont(12, 500));
  // Leaves 12 pixels free in total: at a width of 100, a label longer than 88 is shortened with an
  // ellipsis.
  painter.drawText(rect(), Qt::AlignCenter,
                   painter.fontMetrics().elidedText(_look.label, Qt::ElideRight, width() - 12));
}

void ActionButton::mousePressEvent(QMouseEvent *event) {
  // Presses that fail this test are swallowed, as the base class is not called, so a disabled
  // button does not pass its click to the parent.
  if (event->button() == Qt::LeftButton && _look.enabled && _onPressed) {
    _onPressed();
  }
}

}  // namespace firmware_ui_parts
