#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

// A picture on the canvas is shown as it prints: decoded at four times its size on
// screen, flattened on white, optionally inverted, then made black and white by a
// threshold (Binary) or by error diffusion (Dither). These steps run off the UI thread
// and touch nothing shared.
namespace mobile_image_widget {

// ⌈mm × scale × 4⌉ per side, each within 64..2048.
QSize decodeTargetSize(double widthMm, double heightMm, double scale);
// The first frame scaled exactly to target as it is read; none when the bytes do not
// decode (or need more memory than the reader allows).
std::optional<QImage> decodeScaled(const QByteArray &bytes, QSize target);
// White under the picture, RGB → 255 − value when inverting (alpha kept); mode 0
// threshold, any other dither; the flattened picture when the service gives nothing.
QImage buildBlackWhitePreview(const QImage &decoded, bool invertColors, int processingMode);

}  // namespace mobile_image_widget
