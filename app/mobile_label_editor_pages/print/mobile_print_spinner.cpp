#include "mobile_label_editor_pages/print/mobile_print_spinner.h"

#include <QPainter>

MobilePrintSpinner::MobilePrintSpinner(QWidget *parent) : QWidget(parent) {
  setFixedSize(40, 40);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(&_turn, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  connect(&_turn, &ui_widgets::ClockAnimation::finished, this, [this] {
    if (!isVisible())
      return;
    _turn.setValue(0);
    _turn.animateTo(1, kTurnMs);
  });
}

void MobilePrintSpinner::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal pen = 4;
  painter.setPen(QPen(Qt::white, pen, Qt::SolidLine, Qt::RoundCap));
  const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
  painter.drawArc(box, int(90 - _turn.value() * 360) * 16, -270 * 16);
}

void MobilePrintSpinner::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!_turn.isRunning()) {
    _turn.setValue(0);
    _turn.animateTo(1, kTurnMs);
  }
}

void MobilePrintSpinner::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  _turn.setValue(_turn.value());  // stops it
}
