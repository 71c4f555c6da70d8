/*
 * Turns each file operation into one JSON command, sends it through sendSdkDataPack and reduces
 * the reply to a plain result. Uploads first settle the printer-side name, then build a payload
 * holding the body and the whole file, so the local file is closed before the wait for the reply
 * begins. Deletes escape the names on the way out. Downloads also record what was asked for in
 * variables shared with the link layer, and fileDownloadTo reads the return code back from there.
 */
#include "command/cmd_files.h"

#include "command/send_and_await.h"
#include "core/sdk_log.h"
#include "link/aes.h"
#include "link/download_target.h"
#include "link/globals.h"
#include "link/json_func.h"

#include <QFile>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace sdk_func {

namespace {

using nlohmann::ordered_json;

// Called inside coroutines, so the exception reaches the caller when it awaits the upload, not as
// a false result.
void openLocalFile(QFile &file) {
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(("cannot read " + file.fileName() + ": " + file.errorString()).toStdString());
  }
}

// The upload payload of an open local file. A regular file is read straight into the
// payload; anything whose size is not known up front is read whole first.
QByteArray localFilePayload(int type, const QString &name, QFile &file) {
  // A sequential device such as a pipe has no reliable size(), and the payload's JSON must state
  // the size ahead of the bytes.
  if (file.isSequential()) {
    return fileUploadPayload(type, name, file.readAll());
  }
  return fileUploadPayload(type, name, file, file.size());
}

SendOptions uploadOptions() {
  SendOptions o;
  o.cmdName = QStringLiteral("fileUpload");
  return o;
}

QCoro::Task<bool> sendPayload(QByteArray payload) {
  SendOptions o = uploadOptions();
  auto pending = sendSdkDataPack(std::move(payload), std::move(o));
  const SdkReplyValue result = co_await std::move(pending);
  // Any reply other than true, including a value that is not a bool, counts as failure.
  co_return result.isTrue();
}

QCoro::Task<bool> sendUpload(int type, QString name, QByteArray bytes) {
  QByteArray payload = fileUploadPayload(type, name, bytes);
  // A coroutine's parameters live until it finishes, so without this the file would be held twice
  // for the whole wait.
  bytes = QByteArray();  // the payload holds the only copy from here on
  SendOptions o = uploadOptions();
  auto pending = sendSdkDataPack(std::move(payload), std::move(o));
  const SdkReplyValue result = co_await std::move(pending);
  co_return result.isTrue();
}

// Sends with default options: unlike uploads and listings, deletes set no cmdName.
QCoro::Task<bool> sendDelete(QByteArray bytes) {
  SendOptions o;
  auto pending = sendSdkDataPack(std::move(bytes), std::move(o));
  const SdkReplyValue result = co_await std::move(pending);
  co_return result.isTrue();
}

}  // namespace

// "C:\tmp\a.bin" gives "a.bin"; a path ending in a separator gives an empty name.
QString localBaseName(const QString &localPath) {
  QString path = localPath;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return path.section(QLatin1Char('/'), -1);
}

QString configAreaName(const QString &localPath, const QString &printerFolder) {
  const QString base = localBaseName(localPath);
  QString name = base;
  if (!printerFolder.isEmpty()) {
    QString folder = printerFolder;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Just one slash goes from each end: "\cfg\" with "a.json" becomes "cfg/a.json". A folder of
    // "/" alone becomes empty here, and the name is then "/a.json".
    if (folder.startsWith(QLatin1Char('/'))) {
      folder.remove(0, 1);
    }
    if (folder.endsWith(QLatin1Char('/'))) {
      folder.chop(1);
    }
    name = folder + QLatin1Char('/') + base;
  }
  // One pass can leave new pairs behind, so it repeats: "////" becomes "//", then "/".
  while (name.contains(QStringLiteral("//"))) {
    name.replace(QStringLiteral("//"), QStringLiteral("/"));
  }
  return name;
}

QCoro::Task<bool> fileUpload(int type, QString localPath, QString folder) {
  vital(QStringLiteral("fileUpload start"));
  QFile file(localPath);
  openLocalFile(file);
  QString name = localBaseName(localPath);
  if (!folder.isEmpty()) {
    // Folder "a" and file "x.bin" give "/a/x.bin". Nothing is normalized here, unlike
    // configAreaName, so slashes already in the folder stay.
    name = QLatin1Char('/') + folder + QLatin1Char('/') + name;
  }
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A name without a dot counts as its own extension, so a file called just "json" matches the
  // test below. The comparison is case sensitive: "label.JSON" is sent as it is stored.
  const QString extension = dot < 0 ? name : name.mid(dot + 1);
  if (type == 6 && extension == QStringLiteral("json")) {
    // Label formats are kept encrypted on the computer; the printer takes them plain.
    QByteArray bytes = aes::decryptAesChunk(file.readAll());
    file.close();
    auto pending = sendUpload(type, std::move(name), std::move(bytes));
    const bool ok = co_await std::move(pending);
    co_return ok;
  }
  QByteArray payload = localFilePayload(type, name, file);
  // The payload already holds the contents, so the file is not kept open while the printer
  // answers.
  file.close();
  auto pending = sendPayload(std::move(payload));
  const bool ok = co_await std::move(pending);
  co_return ok;
}

// Differs from fileUpload in the fixed type 0 and in the name, which has no leading slash added
// and has doubled slashes collapsed.
QCoro::Task<bool> fileUpload1(QString localPath, QString printerFolder) {
  vital(QStringLiteral("fileUpload start"));
  QFile file(localPath);
  openLocalFile(file);
  QString name = configAreaName(localPath, printerFolder);
  vital(QStringLiteral("上传文件: ") + localPath + QStringLiteral(" 到 ") + name);
  QByteArray payload = localFilePayload(0, name, file);
  file.close();
  auto pending = sendPayload(std::move(payload));
  const bool ok = co_await std::move(pending);
  co_return ok;
}

// Unlike the two uploads from disk, this one catches standard exceptions from building or sending,
// logs them and returns false, so callers need only check the result.
QCoro::Task<bool> fileUpload2(QByteArray bytes) {
  vital(QStringLiteral("fileUpload start"));
  const QString name = QStringLiteral("config.json");
  bool ok = false;
  try {
    vital(QStringLiteral("Sending ") + QString::number(bytes.size()) + QStringLiteral(" bytes for ") + name);
    QByteArray payload = fileUploadPayload(3, name, bytes);
    SendOptions o = uploadOptions();
    auto pending = sendSdkDataPack(std::move(payload), std::move(o));
    const SdkReplyValue result = co_await std::move(pending);
    ok = result.isTrue();
  } catch (const std::exception &e) {
    vital(QStringLiteral("File upload error: ") + QString::fromUtf8(e.what()));
    co_return false;
  }
  if (ok) {
    vital(QStringLiteral("Upload completed"));
    co_return true;
  }
  error(QStringLiteral("Upload failed for config.json"));
  co_return false;
}

namespace {

QCoro::Task<SdkReplyValue> fileDownloadSend(int type, QString path, std::optional<QString> folder) {
  vital(QStringLiteral("fileDownload start"));
  // Only a backslash separates here: the printer's own names use "/" for folders.
  const QString name = path.section(QLatin1Char('\\'), -1);
  // These two are not local to the call: they hold the latest download's request, while the name
  // and folder in the options travel with this one send.
  downloadFileType = type;
  downloadFileName = name;
  ordered_json data = ordered_json::object();
  data["type"] = type;
  data["name"] = name.toStdString();
  QByteArray bytes = json_func::generateJsonCmd(QStringLiteral("fileDownload"), data).toUtf8();
  SendOptions o;
  o.name = name;
  o.downloadFolder = std::move(folder);
  // Cleared before sending, so a 404 left by an earlier download cannot be taken for the answer to
  // this one.
  lastDownloadRetCode = 0;
  auto pending = sendSdkDataPack(std::move(bytes), std::move(o));
  co_return co_await std::move(pending);
}

}  // namespace

QCoro::Task<DownloadOutcome> fileDownloadTo(int type, QString path, QString folder) {
  auto pending = fileDownloadSend(type, std::move(path), std::move(folder));
  const SdkReplyValue result = co_await std::move(pending);
  if (result.isTrue()) {
    co_return DownloadOutcome::stored;
  }
  // A plain false is an ordinary refusal and is not logged; only a reply of another type is
  // described on the console.
  if (!result.is<bool>()) {
    printConsole(QStringLiteral("sendSdkDataPack value:") + result.describe());
  }
  // The code is read only after the reply was not true: 404 gives noSuchFile, while 0, still as
  // reset, or any other code gives failed.
  co_return lastDownloadRetCode == 404 ? DownloadOutcome::noSuchFile : DownloadOutcome::failed;
}

QCoro::Task<bool> fileDownload(int type, QString path) {
  // No folder is passed, so this send carries none of its own, which is the difference from
  // fileDownloadTo.
  auto pending = fileDownloadSend(type, std::move(path), std::nullopt);
  const SdkReplyValue result = co_await std::move(pending);
  if (const bool *value = result.get<bool>()) {
    co_return *value;
  }
  printConsole(QStringLiteral("sendSdkDataPack value:") + result.describe());
  co_return false;
}

namespace {

// The entry with its name quoted for the printer's shell (anything else as it is).
void quoteEntryName(ordered_json &entry) {
  if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) {
    // Names must arrive unescaped. Escaping is not idempotent, so a name passed through here twice
    // would reach the printer changed.
    entry["name"] =
        printerShellQuoted(QString::fromStdString(entry["name"].get<std::string>())).toStdString();
  }
}

}  // namespace

QCoro::Task<bool> filesDelete(ordered_json fileList) {
  vital(QStringLiteral("fileDelete start"));
  if (!fileList.is_array()) {
    // Anything but an array is replaced by an empty list, and the command is still sent.
    fileList = ordered_json::array();
  }
  // Entries are changed in place, but in this coroutine's own copy of the list, so the caller's
  // JSON keeps its raw names.
  for (ordered_json &entry : fileList) {
    quoteEntryName(entry);
  }
  QByteArray bytes =
      json_func::generateJsonCmd(QStringLiteral("fileDelete"), ordered_json{{"fileList", fileList}}).toUtf8();
  auto pending = sendDelete(std::move(bytes));
  const bool ok = co_await std::move(pending);
  co_return ok;
}

QCoro::Task<bool> fileDelete(ordered_json data) {
  vital(QStringLiteral("fileDelete start"));
  if (!data.is_object()) {
    // A value that is not an object is sent as an empty data map. In a real map only the names
    // inside "fileList" are escaped; other keys pass through unchanged.
    data = ordered_json::object();
  }
  // The map is often a listing as the printer gave it: its names reach the same shell.
  if (const auto list = data.find("fileList"); list != data.end() && list->is_array()) {
    for (ordered_json &entry : *list) {
      quoteEntryName(entry);
    }
  }
  QByteArray bytes = json_func::generateJsonCmd(QStringLiteral("fileDelete"), data).toUtf8();
  auto pending = sendDelete(std::move(bytes));
  const bool ok = co_await std::move(pending);
  co_return ok;
}

QCoro::Task<bool> fileDeleteSingle(ordered_json file) {
  vital(QStringLiteral("fileDelete start"));
  quoteEntryName(file);
  // The entry itself is the whole argument here: no command name is given, unlike the list
  // deletes.
  QByteArray bytes = json_func::generateJsonCmd2(file).toUtf8();
  auto pending = sendDelete(std::move(bytes));
  const bool ok = co_await std::move(pending);
  co_return ok;
}

QCoro::Task<SdkReplyValue> fileInquire(int type) {
  vital(QStringLiteral("fileInquire start"));
  QByteArray bytes =
      json_func::generateJsonCmd(QStringLiteral("fileInquire"), ordered_json{{"type", type}}).toUtf8();
  SendOptions o;
  // The options say "inquire" although the JSON command is "fileInquire"; the two strings are
  // separate and must not be aligned by mistake.
  o.cmdName = QStringLiteral("inquire");
  auto pending = sendSdkDataPack(std::move(bytes), std::move(o));
  // The reply is handed on unreduced, so callers must tell a listing from false themselves.
  SdkReplyValue result = co_await std::move(pending);
  co_return result;
}

}  // namespace sdk_func
