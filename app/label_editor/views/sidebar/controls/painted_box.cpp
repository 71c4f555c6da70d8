/*
 * Keeps a paint function and runs it on repaint with an antialiased painter and the widget's own
 * rectangle; an empty function paints nothing.
 */
#include "label_editor/views/sidebar/controls/painted_box.h"

#include <QPainter>

SidebarPaintedBox::SidebarPaintedBox(Painter painter, QWidget *parent)
    : QWidget(parent), _painter(std::move(painter)) {}

void SidebarPaintedBox::setPainter(Painter painter) {
  _painter = std::move(painter);
  update();
}

void SidebarPaintedBox::paintEvent(QPaintEvent *) {
  if (!_painter) {
    return;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  _painter(p, QRectF(rect()));
}
