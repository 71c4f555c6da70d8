/*
 * Parses the SVG afresh on each call and stretches it to the box.
 */
#include "assistant_pages/omi_svg.h"

#include <QPainter>
#include <QSvgRenderer>

void omiDrawSvg(QPainter &painter, const QString &path, const QRectF &box) {
  QSvgRenderer svg(path);
  if (svg.isValid()) {
    svg.render(&painter, box);
  }
}
