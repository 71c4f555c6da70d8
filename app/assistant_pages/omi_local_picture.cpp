#include "assistant_pages/omi_local_picture.h"

#include <QImageReader>

#include <algorithm>
#include <functional>

namespace omi_local_picture {

namespace {

// Reads path at the size target gives for the picture's own size (none: its own).
QImage decode(const QString &path, const std::function<QSize(QSize)> &target) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  QSize original = reader.size();
  if (original.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90)) {
    original.transpose();  // the limits hold for the picture as it is shown
  }
  if (original.isValid() && !original.isEmpty()) {
    QSize scaled = target(original);
    if (scaled.isValid() && scaled != original) {
      if (reader.transformation() & QImageIOHandler::TransformationRotate90) {
        scaled.transpose();  // the reader scales before it turns
      }
      reader.setScaledSize(scaled);
    }
  }
  return reader.read();
}

QSize scaledBy(QSize size, qreal factor) {
  return {std::max(1, qRound(size.width() * factor)), std::max(1, qRound(size.height() * factor))};
}

}  // namespace

QImage decodeWithin(const QString &path, int maxWidth) {
  return decode(path, [maxWidth](QSize original) {
    return original.width() <= maxWidth ? original : scaledBy(original, qreal(maxWidth) / original.width());
  });
}

QImage decodeCovering(const QString &path, int side) {
  return decode(path, [side](QSize original) {
    const int smaller = std::min(original.width(), original.height());
    return smaller <= side ? original : scaledBy(original, qreal(side) / smaller);
  });
}

}  // namespace omi_local_picture
