#include "label_editor/views/hover_tap_widget.h"

#include <QMouseEvent>

HoverTapWidget::HoverTapWidget(std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _onTap(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
}

void HoverTapWidget::enterEvent(QEnterEvent *) {
  if (!_hovered) {
    _hovered = true;
    update();
  }
}

void HoverTapWidget::leaveEvent(QEvent *) {
  if (_hovered) {
    _hovered = false;
    update();
  }
}

void HoverTapWidget::mousePressEvent(QMouseEvent *event) {
  // Taken, so a press on the control does not reach what lies behind it.
  event->setAccepted(event->button() == Qt::LeftButton);
}

void HoverTapWidget::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) {
    auto onTap = _onTap;  // the tap may delete this control
    onTap();
  }
}
