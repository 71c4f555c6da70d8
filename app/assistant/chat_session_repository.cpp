/*
 * Keeps each chat session as a JSON file and moves it between disk and memory. Reading gives an
 * object record or nothing, and writing serialises a record and swaps the file in whole. Renaming
 * chains a read, a title edit and a write, so a file that does not read as a JSON object is left
 * untouched by it. The bulk read walks a folder tree and carries on past files it cannot use. The
 * log callback is the only state, and it is where the reasons for failed reads go.
 */
#include "assistant/chat_session_repository.h"

#include "core/outside_json.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr QFileDevice::Permissions kUserOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The execute right on a folder is the right to enter it; without it the owner could not open the
// files inside.
constexpr QFileDevice::Permissions kUserOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

}  // namespace

// The callback must hold something callable, because the failure paths invoke it without a check
// and an empty std::function throws.
ChatSessionRepository::ChatSessionRepository(Log log) : log(std::move(log)) {}

bool ChatSessionRepository::makePrivateFolder(const QString &folder, const QString &privateFrom) {
  // Both paths are cleaned because the walk below compares them as text; a trailing slash or a
  // ".." would keep them from matching.
  const QString target = QDir::cleanPath(folder);
  const QString privateRoot = QDir::cleanPath(privateFrom);
  if (!QDir().mkpath(target)) {
    return false;
  }
  // From the private root down to the folder itself.
  for (QString at = target; at.startsWith(privateRoot); at = QFileInfo(at).path()) {
    // With folder /a/b/c and privateFrom /a/b, this runs for /a/b/c, then for /a/b, and stops.
    // When the folder does not begin with privateFrom, it is created but its rights stay as they
    // are.
    QFile::setPermissions(at, kUserOnlyFolder);
    // The second test covers the top of the file system, whose parent path is itself, so the walk
    // cannot loop there.
    if (at == privateRoot || at == QFileInfo(at).path()) {
      break;
    }
  }
  return true;
}

bool ChatSessionRepository::writeSession(const QString &path, const nlohmann::ordered_json &record) const {
  const QString folder = QFileInfo(path).path();
  if (!QDir().mkpath(folder)) {
    return false;
  }
  // QSaveFile collects the content in a temporary file, so the session under path keeps its old
  // content until commit().
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return false;
  }
  // Rights are narrowed before the first byte is written, so the text does not sit in a file with
  // wider ones.
  file.setPermissions(kUserOnlyFile);
  const std::string text = record.dump();
  // A short write counts as a failure; cancelWriting() makes sure the partial text cannot replace
  // the old file.
  if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

std::optional<nlohmann::ordered_json> ChatSessionRepository::readSession(const QString &path) const {
  QFile file(path);
  // A missing file is an ordinary outcome and is not logged, unlike the failures below.
  if (!file.exists()) {
    return std::nullopt;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    log(QStringLiteral("[ChatSessionRepository] 读取会话文件失败 ") + path + QStringLiteral(": ") +
        file.errorString());
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  try {
    std::string why;
    nlohmann::ordered_json record =
        core::parseOutsideJson(std::string_view(bytes.constData(), size_t(bytes.size())), &why);
    // A parse failure can arrive as a discarded value with its reason in why, or as an exception;
    // both end in a log line and no record.
    if (record.is_discarded()) {
      log(QStringLiteral("[ChatSessionRepository] 读取会话文件失败 ") + path + QStringLiteral(": ") +
          QString::fromStdString(why));
      return std::nullopt;
    }
    if (!record.is_object()) {
      log(QStringLiteral("[ChatSessionRepository] 会话文件不是 JSON 对象: ") + path);
      return std::nullopt;
    }
    return record;
  } catch (const nlohmann::ordered_json::exception &error) {
    log(QStringLiteral("[ChatSessionRepository] 读取会话文件失败 ") + path + QStringLiteral(": ") +
        QString::fromUtf8(error.what()));
    return std::nullopt;
  }
}

void ChatSessionRepository::applyTitle(nlohmann::ordered_json &record, const QString &title) {
  const QString trimmed = title.trimmed();
  if (trimmed.isEmpty()) {
    record.erase("title");
  } else {
    record["title"] = trimmed.toStdString();
  }
}

bool ChatSessionRepository::renameSession(const QString &path, const QString &title) const {
  std::optional<nlohmann::ordered_json> record = readSession(path);
  if (!record) {
    return false;
  }
  applyTitle(*record, title);
  return writeSession(path, *record);
}

bool ChatSessionRepository::deleteSession(const QString &path) const {
  if (!QFileInfo::exists(path)) {
    return false;
  }
  return QFile::remove(path);
}

ChatSessions ChatSessionRepository::readAllSessions(const QString &folder) const {
  ChatSessions sessions;
  collect(folder, sessions);
  return sessions;
}

// Appends to the caller's list, so the recursion fills one list in the order of the walk. A
// missing folder adds nothing and is not logged.
void ChatSessionRepository::collect(const QString &folder, ChatSessions &into) const {
  const QDir dir(folder);
  if (!dir.exists()) {
    return;
  }
  if (!dir.isReadable()) {
    log(QStringLiteral("[ChatSessionRepository] 读取目录失败 ") + folder + QStringLiteral(": ") +
        QStringLiteral("permission denied"));
    return;
  }
  // Listing order, no sorting; links are not followed.
  const QFileInfoList entries = dir.entryInfoList(
      QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
  for (const QFileInfo &entry : entries) {
    // Tested before isDir(), which follows links: a link to a parent folder would otherwise send
    // the recursion round without end.
    if (entry.isSymLink()) {
      continue;
    }
    if (entry.isDir()) {
      collect(entry.filePath(), into);
      continue;
    }
    QFile file(entry.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
      log(QStringLiteral("[ChatSessionRepository] 跳过损坏会话文件 ") + entry.filePath() +
          QStringLiteral(": ") + file.errorString());
      continue;
    }
    const QByteArray bytes = file.readAll();
    try {
      std::string why;
      auto record = std::make_shared<nlohmann::ordered_json>(
          core::parseOutsideJson(std::string_view(bytes.constData(), size_t(bytes.size())), &why));
      if (record->is_discarded()) {
        log(QStringLiteral("[ChatSessionRepository] 跳过损坏会话文件 ") + entry.filePath() +
            QStringLiteral(": ") + QString::fromStdString(why));
        continue;
      }
      if (!record->is_object()) {
        log(QStringLiteral("[ChatSessionRepository] 跳过损坏会话文件 ") + entry.filePath() +
            QStringLiteral(": not a JSON object"));
        continue;
      }
      // The id is the bare file name, extension included and folder left out, so files of the same
      // name in two sub-folders give two entries with equal ids.
      into.append({entry.fileName(), std::move(record)});
    } catch (const nlohmann::ordered_json::exception &error) {
      log(QStringLiteral("[ChatSessionRepository] 跳过损坏会话文件 ") + entry.filePath() +
          QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
  }
}
