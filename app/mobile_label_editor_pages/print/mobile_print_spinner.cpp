/*
 * Draws a three-quarter arc whose start angle follows an animation running from 0 to 1. The
 * finished handler starts the next turn, so the endless motion is a chain of single turns that
 * ends once the widget is hidden or turning is switched off.
 */
#include "mobile_label_editor_pages/print/mobile_print_spinner.h"

#include <QPainter>

#include <algorithm>

MobilePrintSpinner::MobilePrintSpinner(QWidget *parent, QColor colour, int side)
    : QWidget(parent), _colour(colour) {
  setFixedSize(side, side);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(&_turn, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  connect(&_turn, &ui_widgets::ClockAnimation::finished, this, [this] {
    if (!isVisible() || !_turnWhileShown)
      return;
    _turn.setValue(0);
    _turn.animateTo(1, kTurnMs);
  });
}

void MobilePrintSpinner::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal pen = std::max<qreal>(2, width() / 10.0);
  painter.setPen(QPen(_colour, pen, Qt::SolidLine, Qt::RoundCap));
  const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
  // drawArc counts in sixteenths of a degree, with 90 at twelve o'clock and negative values
  // clockwise. At value 0.25 the arc starts at 0 degrees, three o'clock, and spans 270.
  painter.drawArc(box, int(90 - _turn.value() * 360) * 16, -270 * 16);
}

void MobilePrintSpinner::setTurning(bool turning) {
  _turnWhileShown = turning;
  if (!turning) {
    _turn.setValue(_turn.value());  // stops it where it is
  } else if (isVisible() && !_turn.isRunning()) {
    _turn.setValue(0);
    _turn.animateTo(1, kTurnMs);
  }
}

void MobilePrintSpinner::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (_turnWhileShown && !_turn.isRunning()) {
    _turn.setValue(0);
    _turn.animateTo(1, kTurnMs);
  }
}

void MobilePrintSpinner::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  _turn.setValue(_turn.value());  // stops it
}
