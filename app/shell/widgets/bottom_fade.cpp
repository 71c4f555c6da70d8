/*
 * Fills the whole widget with a three-stop vertical gradient fitted to its current height.
 */
#include "shell/widgets/bottom_fade.h"

#include <QLinearGradient>
#include <QPainter>

namespace ui_widgets {

BottomFade::BottomFade(QColor ground, qreal middleStop, QWidget *parent)
    : QWidget(parent), _ground(ground), _middleStop(middleStop) {}

void BottomFade::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  QLinearGradient fade(0, 0, 0, height());
  // Only the alpha is changed, so the fade keeps the ground's own tint instead of passing through
  // the black of Qt::transparent.
  QColor clear = _ground;
  clear.setAlpha(0);
  QColor nearly = _ground;
  nearly.setAlpha(235);
  QColor solid = _ground;
  solid.setAlpha(255);
  fade.setColorAt(0, clear);
  fade.setColorAt(_middleStop, nearly);
  fade.setColorAt(1, solid);
  painter.fillRect(rect(), fade);
}

}  // namespace ui_widgets
