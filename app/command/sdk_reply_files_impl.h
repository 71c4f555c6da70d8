#pragma once

#include "link/sdk_reply_files.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace download_path {

// Where a file the printer names is stored: inside folder (absolute), at the
// printer's relative name. Nothing for a name that could leave the folder: an
// absolute path, a drive or a ".." part, or a place that resolves (through links)
// outside the folder. The folder must exist for the resolution check.
std::optional<QString> resolveInside(const QString &folder, const QString &printerName);

}  // namespace download_path

// Stores what the printer sends: downloaded files under sdk_func::downloadFolder (the
// working directory when empty), label formats (type 6) encrypted, the error
// database (type 8) handed to its sink; camera pictures in the documents folder.
class SdkReplyFilesImpl : public SdkReplyFiles {
 public:
  // Receives the bytes of a downloaded sig.db; false when they could not be kept.
  using SigDbSink = std::function<bool(const QByteArray &)>;

  explicit SdkReplyFilesImpl(SigDbSink sigDbSink = {});

  bool decodeDownloadFileJson(const ByteSlice &bytes, const QString &name) override;
  QCoro::Task<void> saveImageToLocal(QByteArray bytes) override;

  // The documents folder the camera picture goes to (tests point it elsewhere).
  void setDocumentsFolder(const QString &folder) { _documentsFolder = folder; }

 private:
  SigDbSink _sigDbSink;
  QString _documentsFolder;
};

// Registers the store in the service locator (permanent) with sig.db going to the
// DatabaseController registered there, and gives the DatabaseController its file
// download. Nothing changes when a store is registered already.
void registerSdkReplyFiles();
