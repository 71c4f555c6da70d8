/*
 * Gives the source folder: ZANTOR_SOURCE_DIR from the environment when non-empty, otherwise the
 * compiled-in path.
 */
#include "testing/source_dir.h"

#include <QByteArray>

namespace testing_support {

QString sourceDir() {
  const QByteArray dir = qgetenv("ZANTOR_SOURCE_DIR");
  return dir.isEmpty() ? QStringLiteral(ZANTOR_TEST_SOURCE_DIR) : QString::fromLocal8Bit(dir);
}

}  // namespace testing_support
