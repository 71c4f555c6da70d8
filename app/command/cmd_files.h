#pragma once

#include "command/cmd_files_body.h"
#include "link/sdk_reply_value.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>

#include "core/json_fwd.h"

// The file commands: upload, download, delete and listing of the printer's files.
// Every one is a single JSON command through the send-and-await; failure is false.
namespace sdk_func {

// Uploads a local file as type with its base name ("/" + folder + "/" + base name
// when folder is given). A label format (type 6, ".json") stored encrypted here is
// sent decrypted. Throws std::runtime_error when the local file cannot be read.
QCoro::Task<bool> fileUpload(int type, QString localPath, QString folder = {});
// Uploads a local file to the configuration area (type 0) under printerFolder.
QCoro::Task<bool> fileUpload1(QString localPath, QString printerFolder);
// Uploads the visual check's "config.json" (type 3) from memory.
QCoro::Task<bool> fileUpload2(QByteArray bytes);
// Asks for a file (its name after the last "\"); the reply is stored under
// downloadFolder. True when the file arrived and was kept.
QCoro::Task<bool> fileDownload(int type, QString path);
// How a download into a folder of the caller's ended.
enum class DownloadOutcome {
  stored,      // the file arrived and was kept
  noSuchFile,  // the printer answered that it has no such file (retCode 404)
  failed,      // anything else: no reply, the lock not had, another refusal, not kept
};
// As fileDownload, with the file stored under folder for this command only (other
// downloads meanwhile keep their own folder).
QCoro::Task<DownloadOutcome> fileDownloadTo(int type, QString path, QString folder);
// Deletes several files ({"name", "type"} each, names quoted for the printer).
QCoro::Task<bool> filesDelete(nlohmann::ordered_json fileList);
// Deletes with the caller's data map, the names of its "fileList" quoted for the printer.
QCoro::Task<bool> fileDelete(nlohmann::ordered_json data);
// Deletes one file ({"name", "type"}, name quoted for the printer).
QCoro::Task<bool> fileDeleteSingle(nlohmann::ordered_json file);
// The listing of one type (the reply's data, {"fileList": [...]}), or false.
QCoro::Task<SdkReplyValue> fileInquire(int type);

// The last path component of a local path ("\" read as "/").
QString localBaseName(const QString &localPath);
// The printer name of fileUpload1: folder with "\" as "/", one leading and one
// trailing "/" dropped, + "/" + base name; every "//" then becomes "/".
QString configAreaName(const QString &localPath, const QString &printerFolder);

}  // namespace sdk_func
