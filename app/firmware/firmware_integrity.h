#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include <optional>

// Checks of a downloaded firmware package before it may replace anything on disk.
class FirmwareIntegrity {
 public:
  // True when the lower-cased name ends with ".bz2".
  static bool expectsBzip2(const QString &fileName);

  // None when the file passes; otherwise the first failing check: "file-missing",
  // "empty-file", "html-response", "not-bzip2", "size-mismatch(expected=N,actual=M)"
  // or "truncated-no-eos". The bzip2 checks run only when expectsBzip2; the size
  // check only for a positive expected size.
  static QCoro::Task<std::optional<QString>> validateFile(QString path, bool expectsBzip2,
                                                          std::optional<qint64> expectedSize);

  // The same checks, done at once.
  static std::optional<QString> checkFile(const QString &path, bool expectsBzip2,
                                          std::optional<qint64> expectedSize);

  // Whether the 48-bit bzip2 end-of-stream marker starts at any bit offset of bytes.
  static bool containsEndOfStreamMarker(const QByteArray &bytes);
};
