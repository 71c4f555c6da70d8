/*
 * Holds decoded images in one process-wide map that all three functions share.
 */
#include "visual_check/image_file_cache.h"

#include <QHash>

namespace image_file_cache {

namespace {

QHash<QString, QImage> &entries() {
  static QHash<QString, QImage> cache;
  return cache;
}

}  // namespace

QImage image(const QString &path) {
  auto &cache = entries();
  if (const auto it = cache.constFind(path); it != cache.constEnd())
    return *it;
  QImage decoded(path);
  // A failed decode is not stored, so a file that appears later is read on the next request.
  if (!decoded.isNull())
    cache.insert(path, decoded);
  return decoded;
}

void evict(const QString &path) {
  entries().remove(path);
}

bool contains(const QString &path) {
  return entries().contains(path);
}

}  // namespace image_file_cache
