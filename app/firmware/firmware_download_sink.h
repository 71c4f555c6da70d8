#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// How the download of a package (or of the whole list) ended.
enum class DownloadOutcome { ok, cancelled, failed, untrustedSource };

// "DownloadOutcome.ok" and so on.
QString downloadOutcomeText(DownloadOutcome outcome);

// The result of saving one package.
struct FirmwareSaveResult {
  DownloadOutcome outcome = DownloadOutcome::failed;
  std::optional<QString> reason;  // why it failed; "cancelled" when cancelled; none when ok
  std::optional<QString> saved;   // full path of the saved package when ok
  QStringList deleted;            // base names of the older packages removed after saving

  QString toString() const;
};

// One read from a response body: some bytes, the end of the body, or an error.
struct FirmwareStreamChunk {
  QByteArray bytes;
  bool end = false;
  QString error;  // not empty: receiving failed
};

// A response body, read piece by piece.
class FirmwarePackageStream {
 public:
  virtual ~FirmwarePackageStream() = default;
  virtual QCoro::Task<FirmwareStreamChunk> next() = 0;
};

namespace firmware_download_sink {

using SaveLog = std::function<void(const QString &)>;
using SaveProgress = std::function<void(qint64 received, std::optional<qint64> contentLength)>;

// Writes the body to <folder>/<name>.part, checks it and renames it to
// <folder>/<name>; the older packages of its component are removed after. A failed or
// cancelled save leaves no partial file and touches no other file.
QCoro::Task<FirmwareSaveResult> saveFirmwarePackageStream(FirmwarePackageStream &stream,
                                                          std::optional<qint64> contentLength,
                                                          std::function<bool()> isCancelled, SaveLog log,
                                                          SaveProgress progress, int statusCode,
                                                          QString folder, QString address);

// Removes the packages of the same component as newName that are not newer than it;
// answers their names.
QStringList deleteSupersededPackages(const QString &folder, const SaveLog &log, const QString &newName);

// The package's file name from its address; empty when the path names no file or
// its last segment would lead out of the folder.
QString firmwareFileNameFromUrl(const QString &address);

}  // namespace firmware_download_sink
