#pragma once

#include <QRectF>

class MobileLabelContentEditorController;
class QPainter;

// The RFID marker below the label card, shown while the label holds RFID data.
namespace mobile_rfid_indicator {
bool isShown(const MobileLabelContentEditorController &controller);
QSizeF size(double heightPx);
void paint(QPainter &painter, const QRectF &box);
}  // namespace mobile_rfid_indicator
