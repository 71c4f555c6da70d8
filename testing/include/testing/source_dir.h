#pragma once

#include <QString>

namespace testing_support {

// The repository's root, for tests that read fixtures from the source tree.
inline QString sourceDir() {
  const QByteArray dir = qgetenv("ZANTOR_SOURCE_DIR");
  return dir.isEmpty() ? QStringLiteral(".") : QString::fromLocal8Bit(dir);
}

}  // namespace testing_support
