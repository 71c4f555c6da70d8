#pragma once

#include <QImage>
#include <QString>

// The decoded pictures of image files, by path, that every image view reads through:
// a file replaced under the same path is seen only once its entry was evicted.
namespace image_file_cache {

// The picture of the file (decoded at the first request), or a null image.
QImage image(const QString &path);
// Drops the decoded picture of path; the next request reads the file again.
void evict(const QString &path);
bool contains(const QString &path);

}  // namespace image_file_cache
