#include "mobile_label_editor_pages/rendering/mobile_rfid_indicator.h"

#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "shell/widgets/icon_asset.h"

#include <QPainter>

namespace mobile_rfid_indicator {

bool isShown(const MobileLabelContentEditorController &controller) {
  return !controller.rfidRawData().trimmed().isEmpty();
}

QSizeF size(double heightPx) {
  return QSizeF(heightPx * 2.6, heightPx);
}

void paint(QPainter &painter, const QRectF &box) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x3d, 0x7d, 0xf0));
  painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  const QRectF icon(box.left() + box.height() * 0.2, box.top() + box.height() * 0.15, box.height() * 0.7,
                    box.height() * 0.7);
  ui_widgets::paintIcon(painter, QStringLiteral("assets/mobile/labelEditor/tool_rfid.svg"), icon, Qt::white);
  QFont font = painter.font();
  font.setPixelSize(std::max(6, int(box.height() * 0.5)));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(box.adjusted(box.height(), 0, -box.height() * 0.2, 0), Qt::AlignCenter,
                   QStringLiteral("RFID"));
  painter.restore();
}

}  // namespace mobile_rfid_indicator
