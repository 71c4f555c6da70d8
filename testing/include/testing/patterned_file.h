#pragma once

// The benchmarks' payload: bytes in a pattern that neither compresses nor repeats
// within a block, written to a file the code under measurement reads.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

namespace testing_support {

inline QByteArray patternedBytes(qint64 size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    bytes[i] = char((i * 131 + (i >> 12)) & 0xFF);
  }
  return bytes;
}

// Says on stderr why the file could not be written.
inline bool writePatternedFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace testing_support
