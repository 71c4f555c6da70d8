// The maintenance log functions of MaintenanceController: fetching the printer's log
// file, and giving a printer without one an empty log.
#include "maintenance/maintenance_controller.h"

#include "command/cmd_files.h"
#include "core/app_folders.h"
#include "core/outside_json.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "maintenance/maintenance_ui_hooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <stdexcept>

namespace {

using nlohmann::ordered_json;

// With base "C:/data" this gives "C:/data/config/maintenance/maintenanceLogs.json".
// retrieveMaintenanceLog() looks for the download at this very path.
QString logLocalPath(const QString &base) {
  return base + QLatin1Char('/') + MaintenanceController::kLogFileName;
}

}  // namespace

// The shared download folder wins, then the folder set by setDocumentsFolder(), then the user's
// documents folder. It is worked out anew on each call, so a changed setting takes effect at the
// next fetch.
QString MaintenanceController::logBaseFolder() const {
  if (!sdk_func::downloadFolder.isEmpty()) {
    return sdk_func::downloadFolder;
  }
  return _documentsFolder.isEmpty() ? core::userDocumentsFolder() : _documentsFolder;
}

QString MaintenanceController::_getMaintenanceLogFolderPath(const QString &seriesName) {
  if (seriesName == QLatin1String("Kelmar Series")) {
    return QStringLiteral("usr/data/config/maintenance");
  }
  static const QStringList known{QStringLiteral("Dorrin Series"), QStringLiteral("QV Series"),
                                 QStringLiteral("Pimora Series"), QStringLiteral("Torvin Series")};
  // The list decides only whether a note is logged: known and unknown series, an empty name
  // included, get the same default folder.
  if (!known.contains(seriesName)) {
    sdk_func::debug(QStringLiteral("未知打印机系列: ") + seriesName + QStringLiteral("，使用默认路径"));
  }
  return QStringLiteral("config/maintenance");
}

// True means that some log is in place, perhaps an empty one, and not that the printer's log was
// read. Each way of failing ends in an empty local log; only a printer reported to have no file
// also gets one uploaded.
QCoro::Task<bool> MaintenanceController::retrieveMaintenanceLog() {
  const QString tag = QStringLiteral("[MaintenanceController/retrieveMaintenanceLog] ");
  QString firstError;
  try {
    const QString base = logBaseFolder();
    const QString local = logLocalPath(base);
    QDir().mkpath(QFileInfo(local).path());
    // An old copy must go first, or the existence check after the download could take it for the
    // file just fetched.
    if (QFile::exists(local)) {
      QFile::remove(local);
    }
    // The download names its own folder; the shared download folder stays as it is.
    const QPointer<MaintenanceController> self(this);
    const sdk_func::DownloadOutcome outcome = co_await sdk_func::fileDownloadTo(0, kLogFileName, base);
    // The program may have ended while the printer sent the log.
    if (!self) {
      co_return false;
    }
    if (outcome == sdk_func::DownloadOutcome::stored && QFile::exists(local)) {
      QFile file(local);
      QString parseError;
      if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        const ordered_json parsed =
            core::parseOutsideJson(std::string_view(bytes.constData(), size_t(bytes.size())));
        // Valid JSON is not enough: a top-level array, for instance, is refused here and reported
        // as "not a JSON object".
        if (!parsed.is_discarded() && parsed.is_object()) {
          setMaintenanceLog(parsed);
          sdk_func::debug(QStringLiteral("Successfully loaded maintenance log from printer"));
          co_return true;
        }
        parseError =
            parsed.is_discarded() ? QStringLiteral("not valid JSON") : QStringLiteral("not a JSON object");
      } else {
        parseError = file.errorString();
      }
      sdk_func::debug(QStringLiteral("Failed to parse maintenance log JSON: ") + parseError +
                      QStringLiteral(", creating empty log"));
      // The printer holds a log file: it is never replaced from here.
      co_await _createEmptyMaintenanceLog(local, false);
      co_return true;
    }
    if (outcome == sdk_func::DownloadOutcome::stored) {
      sdk_func::debug(
          QStringLiteral("Download reported success but local file not found, creating empty log"));
      co_await _createEmptyMaintenanceLog(local, false);
      co_return true;
    }
    sdk_func::debug(QStringLiteral("File download failed, checking if file exists on printer..."));
    // Only this outcome says that the printer has no log. Any other failure leaves open whether
    // one exists, so the empty log then stays local.
    const bool printerHasNoLog = outcome == sdk_func::DownloadOutcome::noSuchFile;
    co_await _createEmptyMaintenanceLog(local, printerHasNoLog);
    if (printerHasNoLog) {
      sdk_func::debug(QStringLiteral("Created empty maintenance log file for new printer"));
    }
    co_return true;
  } catch (const std::exception &e) {
    // The text is kept for use below because C++ allows no co_await inside a catch block; the
    // second attempt has to run after it.
    firstError = QString::fromUtf8(e.what());
  }
  sdk_func::error(tag + QStringLiteral("Error fetching maintenance log: ") + firstError);
  try {
    // Also reached when creating the empty log failed above, which makes this one more try. The
    // path is built again since the earlier one went out of scope, and nothing is uploaded.
    co_await _createEmptyMaintenanceLog(logLocalPath(logBaseFolder()), false);
    sdk_func::debug(QStringLiteral("Created empty maintenance log after error: ") + firstError);
    co_return true;
  } catch (const std::exception &e) {
    sdk_func::error(tag + QStringLiteral("Failed to create empty maintenance log: ") +
                    QString::fromUtf8(e.what()));
  }
  if (MaintenanceUiHooks *ui = maintenanceUi()) {
    ui->showTip(QStringLiteral("0x002"), QStringLiteral("getFail"));
  }
  co_return false;
}

// The path is taken by value so that the coroutine owns it while suspended.
QCoro::Task<void> MaintenanceController::_createEmptyMaintenanceLog(QString localPath, bool uploadToPrinter) {
  try {
    if (!QDir().mkpath(QFileInfo(localPath).path())) {
      throw std::runtime_error(("cannot make the folder of " + localPath).toStdString());
    }
    QSaveFile file(localPath);
    // Nothing is written between open and commit, so the file has zero bytes. QSaveFile puts it in
    // place only on commit, so a failure before that leaves an existing file alone.
    if (!file.open(QIODevice::WriteOnly) || !file.commit()) {
      throw std::runtime_error(("cannot write " + localPath + ": " + file.errorString()).toStdString());
    }
    // In memory the empty log is {"log": []}. It is set after the commit, so when the file cannot
    // be written the previous log stays.
    setMaintenanceLog(ordered_json{{"log", ordered_json::array()}});
    sdk_func::debug(QStringLiteral("Empty maintenance log created locally at: ") + localPath);
    if (uploadToPrinter) {
      co_await _uploadEmptyMaintenanceLogToPrinter(localPath);
    }
  } catch (const std::exception &e) {
    sdk_func::error(
        QStringLiteral(
            "[MaintenanceController/_createEmptyMaintenanceLog] Error creating empty maintenance log: ") +
        QString::fromUtf8(e.what()));
    // Passed on so that retrieveMaintenanceLog() can try again or report the failure. Upload
    // errors do not come this way, as the upload function handles them itself.
    throw;
  }
}

// A failed upload is only logged, whether it comes as false or as an exception: the local log is
// already in use, and the fetch still counts as done. The target folder depends on the series of
// the current model.
QCoro::Task<void> MaintenanceController::_uploadEmptyMaintenanceLogToPrinter(QString localPath) {
  const QString tag = QStringLiteral("[MaintenanceController/_uploadEmptyMaintenanceLogToPrinter] ");
  try {
    const QString folder = _getMaintenanceLogFolderPath(globals::modelName(globals::label.model));
    sdk_func::debug(QStringLiteral("Uploading empty maintenance log to printer: ") + folder);
    if (co_await sdk_func::fileUpload1(localPath, folder)) {
      sdk_func::debug(QStringLiteral("Empty maintenance log uploaded successfully to printer"));
    } else {
      sdk_func::error(tag + QStringLiteral("Failed to upload empty maintenance log to printer"));
    }
  } catch (const std::exception &e) {
    sdk_func::error(tag + QStringLiteral("Error uploading empty maintenance log to printer: ") +
                    QString::fromUtf8(e.what()));
  }
}
