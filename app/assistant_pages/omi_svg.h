#pragma once

class QPainter;
class QRectF;
class QString;

// Draws the SVG asset at path into box; nothing when it cannot be read.
void omiDrawSvg(QPainter &painter, const QString &path, const QRectF &box);
