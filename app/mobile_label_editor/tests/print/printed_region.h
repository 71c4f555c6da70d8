#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

// What is printed in a box (mm on a page of dpi dots an inch), cut to its dark dots,
// with a margin of white for the reader (which misses a small symbol in a corner of a
// large picture).
inline QImage printedRegionOf(const QImage &page, const QRectF &mm, int dpi) {
  const double d = dpi / 25.4;
  const QRect box =
      QRectF(mm.left() * d, mm.top() * d, mm.width() * d, mm.height() * d).toAlignedRect() & page.rect();
  QRect dots;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (page.pixelIndex(x, y) == 1)
        dots |= QRect(x, y, 1, 1);
  QImage region(dots.width() + 40, dots.height() + 40, QImage::Format_RGB32);
  region.fill(Qt::white);
  QPainter painter(&region);
  painter.drawImage(QPoint(20, 20), page.convertToFormat(QImage::Format_RGB32), dots);
  return region;
}
