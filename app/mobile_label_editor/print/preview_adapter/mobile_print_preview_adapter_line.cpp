#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <cmath>

QCoro::Task<QByteArray> MobilePrintPreviewAdapter::renderLinePicture(QPointF startMm, QPointF endMm,
                                                                     double dotsPerMm, double boxWidthMm,
                                                                     double boxHeightMm, double thicknessMm) {
  const double w = std::ceil(boxWidthMm * dotsPerMm);
  const double h = std::ceil(boxHeightMm * dotsPerMm);
  // A line without extent or thickness prints nothing (and is no failure).
  if (!(w > 0) || !(h > 0) || !(thicknessMm > 0) || !(w <= 65535) || !(h <= 65535))
    co_return QByteArray();
  QImage canvas(int(w), int(h), QImage::Format_RGBA8888);
  // A canvas that cannot be allocated is a failed picture: the print stops below.
  QByteArray bytes;
  if (!canvas.isNull()) {
    canvas.fill(Qt::white);
    {
      QPainter painter(&canvas);
      painter.setRenderHint(QPainter::Antialiasing);
      QPen pen(Qt::black, thicknessMm * dotsPerMm, Qt::SolidLine, Qt::SquareCap);
      painter.setPen(pen);
      painter.drawLine(startMm * dotsPerMm, endMm * dotsPerMm);
    }
    bytes = co_await _encodeImageForPrint(canvas);
  }
  co_return _requireRenderBytes(bytes, QStringLiteral("MobileShapeType.line"));
}
