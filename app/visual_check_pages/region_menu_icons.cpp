/*
 * Draws small line icons with the caller's painter, placing their parts mostly as fractions of the
 * given rectangle so that they scale with it.
 */
#include "visual_check_pages/region_menu_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace visual_check {

namespace {

// An open tray along the bottom, with an arrow down into it or up out of it.
void trayArrow(QPainter &p, const QRectF &b, bool down) {
  const qreal cx = b.center().x();
  const qreal trayTop = b.bottom() - b.height() * 0.3;
  QPainterPath tray;
  tray.moveTo(b.left(), trayTop);
  tray.lineTo(b.left(), b.bottom());
  tray.lineTo(b.right(), b.bottom());
  tray.lineTo(b.right(), trayTop);
  p.drawPath(tray);
  const qreal top = b.top();
  // In a 20 x 20 box at the origin the tray top is at y = 14 and the shaft runs from 0 to 13. A
  // down arrow has its tip at 13 and its wings end at y = 8. An up arrow has its tip at 0 and its
  // wings end at y = 5.
  const qreal tip = down ? trayTop - 1 : top;
  p.drawLine(QPointF(cx, top), QPointF(cx, trayTop - 1));
  const qreal wing = b.width() * 0.25;
  const qreal back = down ? -wing : wing;
  p.drawLine(QPointF(cx, tip), QPointF(cx - wing, tip + back));
  p.drawLine(QPointF(cx, tip), QPointF(cx + wing, tip + back));
}

}  // namespace

// Pen and brush are used as the caller set them. With a brush set, drawPath would also fill the
// open tray and the tick.
void paintRegionMenuIcon(QPainter &p, MenuIcon icon, const QRectF &b) {
  switch (icon) {
    case MenuIcon::deleteOutline: {
      const qreal lid = b.top() + b.height() * 0.2;
      p.drawLine(QPointF(b.left(), lid), QPointF(b.right(), lid));
      p.drawLine(QPointF(b.center().x() - b.width() * 0.15, b.top()),
                 QPointF(b.center().x() + b.width() * 0.15, b.top()));
      p.drawRoundedRect(QRectF(b.left() + b.width() * 0.15, lid, b.width() * 0.7, b.bottom() - lid), 1.5,
                        1.5);
      // Two bars inside the can, kept 3 units away from its top and bottom at any size.
      for (qreal x : {0.4, 0.6})
        p.drawLine(QPointF(b.left() + b.width() * x, lid + 3),
                   QPointF(b.left() + b.width() * x, b.bottom() - 3));
      break;
    }
    case MenuIcon::download:
    case MenuIcon::upload:
      trayArrow(p, b, icon == MenuIcon::download);
      break;
    case MenuIcon::factCheck: {
      p.drawRoundedRect(b, 2, 2);
      // Two text lines on the left and a tick on the right.
      for (qreal y : {0.35, 0.65})
        p.drawLine(QPointF(b.left() + b.width() * 0.18, b.top() + b.height() * y),
                   QPointF(b.left() + b.width() * 0.45, b.top() + b.height() * y));
      QPainterPath tick;
      tick.moveTo(b.left() + b.width() * 0.55, b.top() + b.height() * 0.52);
      tick.lineTo(b.left() + b.width() * 0.66, b.top() + b.height() * 0.66);
      tick.lineTo(b.left() + b.width() * 0.84, b.top() + b.height() * 0.36);
      p.drawPath(tick);
      break;
    }
    // Other icon values draw nothing.
    default:
      break;
  }
}

}  // namespace visual_check
