#pragma once

#include "link/byte_slice.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

// Where the main-thread reply finishing puts the files a printer sends: the file
// commands register their implementation in the service locator. While none is
// registered a download cannot be stored and fails.
class SdkReplyFiles {
 public:
  virtual ~SdkReplyFiles() = default;

  // Stores the bytes of a downloaded file under the name of the download request.
  virtual bool decodeDownloadFileJson(const ByteSlice &bytes, const QString &name) = 0;
  // Saves a camera image to the user's documents folder; errors stay inside.
  virtual QCoro::Task<void> saveImageToLocal(QByteArray bytes) = 0;
};
