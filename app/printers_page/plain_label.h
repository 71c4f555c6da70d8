#pragma once

#include <QLabel>
#include <QRgb>

namespace printers_page {

// A label of the about window and the issue report: plain text (never rich text) in the
// interface font, on a transparent background.
QLabel *plainLabel(QWidget *parent, qreal pixelSize, int weight, QRgb color,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

}  // namespace printers_page
