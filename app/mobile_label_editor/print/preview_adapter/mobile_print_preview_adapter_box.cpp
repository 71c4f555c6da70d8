/*
 * Draws one rectangle, rounded rectangle, ellipse or circle of the phone label as a picture for
 * the print. Millimetres become dots, the canvas takes the size of the box that encloses the
 * turned shape, and the painter turns the drawing about the canvas centre, so the returned picture
 * already holds the rotation. Empty bytes mean there is nothing to print, while a picture that
 * should exist but has no bytes is handed to _requireRenderBytes.
 */
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include "mobile_label_editor/print/mobile_picture_geometry.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>

QCoro::Task<QByteArray> MobilePrintPreviewAdapter::renderRotatedBoxPicture(int boxKind, double widthMm,
                                                                           double heightMm, double rotation,
                                                                           double borderMm, quint32 fillArgb,
                                                                           double cornerRadiusMm,
                                                                           double dotsPerMm) {
  const double radians = rotation * M_PI / 180;
  const double c = std::abs(std::cos(radians));
  const double s = std::abs(std::sin(radians));
  const double w = widthMm * dotsPerMm;
  const double h = heightMm * dotsPerMm;
  // The upright box around the turned shape: 40 x 20 dots at 30 degrees needs about 44.6 x 37.3
  // dots before the rounding up.
  const int boxW = mobile_picture_geometry::wholePixelsUp(w * c + h * s);
  const int boxH = mobile_picture_geometry::wholePixelsUp(w * s + h * c);
  const QColor fill = QColor::fromRgba(fillArgb);
  // Only alpha 0 counts as no fill; a half-transparent fill is blended over the white canvas.
  const bool filled = fill.alpha() > 0;
  const double border = std::max(0.0, borderMm) * dotsPerMm;
  // A box that has no size or nothing to draw prints nothing.
  if (!(boxW > 0) || !(boxH > 0) || (!filled && !(border > 0)))
    co_return QByteArray();
  // One too large for a picture stops the print, as any picture that cannot be drawn:
  // the label must not go out without it.
  if (boxW > 65535 || boxH > 65535)
    co_return _requireRenderBytes({}, QStringLiteral("MobileShapeType.rect"));
  QImage canvas(boxW, boxH, QImage::Format_RGBA8888);
  QByteArray bytes;
  if (!canvas.isNull()) {
    canvas.fill(Qt::white);
    {
      // The painter lives in its own block so that it has finished with the canvas before the
      // encoder reads it.
      QPainter painter(&canvas);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.translate(boxW / 2.0, boxH / 2.0);
      painter.rotate(rotation);
      // The stroke lies inside the box, as the desktop box draws it.
      const QRectF rect(-w / 2 + border / 2, -h / 2 + border / 2, std::max(0.0, w - border),
                        std::max(0.0, h - border));
      // Qt strokes half the pen width on each side of the path: with w = 40 and a border of 4 the
      // path runs from -18 to 18 and the ink from -20 to 20. No border needs NoPen, because a pen
      // of width 0 still draws a thin line.
      painter.setPen(border > 0 ? QPen(Qt::black, border) : QPen(Qt::NoPen));
      painter.setBrush(filled ? QBrush(fill) : QBrush(Qt::NoBrush));
      if (boxKind == 2) {
        painter.drawEllipse(rect);
      } else if (boxKind == 3) {
        // The circle takes the shorter side as its diameter and stays centred in the box.
        const double side = std::min(rect.width(), rect.height());
        painter.drawEllipse(QRectF(-side / 2, -side / 2, side, side));
      } else if (boxKind == 1) {
        const double r = std::max(0.0, cornerRadiusMm) * dotsPerMm;
        painter.drawRoundedRect(rect, r, r);
      } else {
        painter.drawRect(rect);
      }
    }
    // A canvas that could not be allocated skips this step and leaves the bytes empty for the
    // check below.
    bytes = co_await _encodeImageForPrint(canvas);
  }
  co_return _requireRenderBytes(bytes, QStringLiteral("MobileShapeType.rect"));
}
