/*
 * Paints the still from back to front, all of it clipped to the rounded corners: black ground,
 * fitted frame, dark layer, play symbol.
 */
#include "assistant_pages/omi_video_still.h"

#include "shell/widgets/icon_asset.h"

#include <QPainter>
#include <QPainterPath>

namespace omi_media_displays {

void paintVideoStill(QPainter &painter, const QRect &area, qreal radius, const QImage &frame, double aspect,
                     QSizeF symbolSize) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath corners;
  corners.addRoundedRect(QRectF(area), radius, radius);
  painter.setClipPath(corners);
  painter.fillRect(area, Qt::black);
  // Without a frame or a positive aspect the ground stays black under the symbol.
  if (!frame.isNull() && aspect > 0) {
    // Only the ratio matters: aspect 1.5 gives 1500 by 1000, which in an area of 300 by 300
    // becomes 300 by 200 with 50 black above and below.
    const QSize shape(int(1000 * aspect), 1000);
    QRect fitted(QPoint(), shape.scaled(area.size(), Qt::KeepAspectRatio));
    fitted.moveCenter(area.center());
    painter.drawImage(fitted, frame);
  }
  painter.fillRect(area, QColor(0, 0, 0, int(0.6 * 255)));
  QRectF symbol(QPointF(), symbolSize);
  symbol.moveCenter(QRectF(area).center());
  ui_widgets::paintIcon(painter, QStringLiteral("assets/OMI_page/bigPlayButton.svg"), symbol, QColor());
  painter.restore();
}

}  // namespace omi_media_displays
