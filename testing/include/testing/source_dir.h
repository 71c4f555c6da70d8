#pragma once

#include <QString>

namespace testing_support {

// The repository's root, for tests that read fixtures from the source tree.
inline QString sourceDir() {
  // The environment wins so a moved checkout can still be pointed at; the
  // configure-time root is the default.
  const QByteArray dir = qgetenv("ZANTOR_SOURCE_DIR");
  return dir.isEmpty() ? QStringLiteral(ZANTOR_TEST_SOURCE_DIR) : QString::fromLocal8Bit(dir);
}

}  // namespace testing_support
