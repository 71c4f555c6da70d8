#include "mobile_label_editor_pages/rendering/mobile_image_widget.h"

#include "label_editor/services/image_processing_service.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mobile_image_widget {

QSize decodeTargetSize(double widthMm, double heightMm, double scale) {
  const auto side = [](double v) {
    const double px = std::ceil(v * 4);
    return std::isfinite(px) ? int(std::clamp(px, 64.0, 2048.0)) : 64;
  };
  return {side(widthMm * scale), side(heightMm * scale)};
}

std::optional<QImage> decodeScaled(const QByteArray &bytes, QSize target) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  QImageReader reader(&buffer);
  reader.setScaledSize(target);
  QImage image = reader.read();
  if (image.isNull()) {
    return std::nullopt;
  }
  if (image.size() != target) {
    // A reader that cannot scale while reading.
    image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return image;
}

QImage buildBlackWhitePreview(const QImage &decoded, bool invertColors, int processingMode) {
  // Only the picture is inverted, never the white under it: transparent parts stay
  // white both ways.
  QImage flat(decoded.size(), QImage::Format_ARGB32);
  flat.fill(Qt::white);
  {
    QPainter p(&flat);
    if (invertColors) {
      QImage inverted = decoded.convertToFormat(QImage::Format_ARGB32);
      inverted.invertPixels(QImage::InvertRgb);
      p.drawImage(0, 0, inverted);
    } else {
      p.drawImage(0, 0, decoded);
    }
  }
  const std::optional<QImage> binary = processingMode == 0
                                           ? ImageProcessingService::thresholdToBinaryImage(flat)
                                           : ImageProcessingService::ditherToBinaryImage(flat);
  return binary ? *binary : flat;
}

}  // namespace mobile_image_widget
