#pragma once

#include <QDir>
#include <QImage>
#include <QString>

namespace testing_support {

// Saves a screen a test drew as <name>.png under $ZANTOR_SCREENS_DIR when that is set
// (the folder is made); without it nothing is written, so a run of the suite leaves the
// source tree as it was. Whether the image could be written, or true when none is asked.
inline bool saveScreenImage(const QImage &image, const QString &name) {
  const QString dir = qEnvironmentVariable("ZANTOR_SCREENS_DIR");
  if (dir.isEmpty()) {
    return true;
  }
  return QDir().mkpath(dir) && image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

}  // namespace testing_support
