#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>

class QPainter;

namespace omi_media_displays {

// A video's still as the chat shows one: area with rounded corners on black, frame
// fitted inside at aspect (width over height), under a 60 % black layer with the play
// symbol of symbolSize in the middle.
void paintVideoStill(QPainter &painter, const QRect &area, qreal radius, const QImage &frame, double aspect,
                     QSizeF symbolSize);

}  // namespace omi_media_displays
