/*
 * Keeps the stored chats in memory and on disk in step. A new chat item becomes a PendingSave,
 * stamped at once with session, time and printer, and waits in one queue until writeSave() adds it
 * to the session's JSON record and writes that record to its file. List entries and the session's
 * sink share the record by pointer, so an item added to it shows in the list too.
 * restoreOmiChatHistory() goes the other way, making a stored session the open one and drawing its
 * items. Deletes and renames take their path from the record, checked against the history folder.
 */
#include "assistant/chat_history_view_model.h"

#include "assistant/chat_message_view_model.h"
#include "assistant/doubao_client.h"
#include "assistant/omi_chat_controller.h"
#include "assistant/omi_response_executor.h"
#include "cloud/auth_controller.h"
#include "cloud/zantor_models.h"
#include "core/app_folders.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/printers_controller.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Serves as user id, and so as folder name, and also as the recorded user name when a profile
// gives none.
const QString kUnknownUser = QStringLiteral("unknown_user");
const QString kNoPrinterImage = QStringLiteral("assets/OMI_page/user_new.svg");

// A function-local static is built on first use, so it does not depend on the order of static
// initialisation. Empty means no override.
QString &documentsOverride() {
  static QString folder;
  return folder;
}

void logInfo(const QString &line) {
  sdk_func::info(line);
}

// A login without a user or with an empty id counts as nobody: an empty id would give an empty
// folder name and put sessions straight into the history root.
QString currentUserId() {
  auto *auth = core::ServiceLocator::instance().tryFind<AuthController>();
  if (auth && auth->isLoggedIn() && auth->currentUser() && !auth->currentUser()->id.isEmpty()) {
    return auth->currentUser()->id;
  }
  return kUnknownUser;
}

// Worked out on each call, so the result changes with the sign-in; code that waits has to take it
// beforehand.
QString currentUserFolder() {
  return ChatHistoryViewModel::historyRoot() + QLatin1Char('/') +
         ChatHistoryViewModel::userFolderName(currentUserId());
}

// A session file the program may touch: an existing file directly in a user's folder
// of the history folder (links resolved), never anything beside or above it.
bool isSessionFileInHistory(const QString &path) {
  const QFileInfo info(path);
  if (!info.isFile()) {
    return false;
  }
  // Canonical paths have links and ".." resolved, and taking the parent twice must give the root.
  // With root /d/history, /d/history/u1/s1 passes; /d/history/s1 gives /d and /d/history/u1/x/s1
  // gives /d/history/u1, so both are refused.
  const QString canonical = info.canonicalFilePath();
  const QString root = QFileInfo(ChatHistoryViewModel::historyRoot()).canonicalFilePath();
  // canonicalFilePath() is empty for a path that does not exist, so without a history folder no
  // file is accepted.
  if (canonical.isEmpty() || root.isEmpty()) {
    return false;
  }
  return QFileInfo(QFileInfo(canonical).path()).path() == root;
}

}  // namespace

QString ChatHistoryViewModel::signedInUserId() {
  return currentUserId();
}

// The open sink counts only while the controller is still on its session. After a switch to a new
// chat it is stale until the next save, and the list's owner answers instead.
QString ChatHistoryViewModel::chatsOwner() const {
  return _openSink && _openSink->sessionId == chatController.sessionID ? _openSink->ownerId : _listOwner;
}

ChatHistoryViewModel::ChatHistoryViewModel(OmiChatController &controller)
    : chatController(controller), repository(logInfo) {}

void ChatHistoryViewModel::setDocumentsFolder(const QString &folder) {
  documentsOverride() = folder;
}

QString ChatHistoryViewModel::documentsFolder() {
  return documentsOverride().isEmpty() ? core::userDocumentsFolder() : documentsOverride();
}

QString ChatHistoryViewModel::historyRoot() {
  return documentsFolder() + QStringLiteral("/history");
}

// "a/b" becomes "a%2Fb" and ".." becomes "%2E%2E". Since "%" is not a plain character, an id that
// already reads "a%2Fb" is encoded again and does not share that folder.
QString ChatHistoryViewModel::userFolderName(const QString &userId) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
  if (plain.match(userId).hasMatch() && userId != QLatin1String(".") && userId != QLatin1String("..")) {
    return userId;
  }
  // Full stops encoded too, so "." and ".." cannot come out.
  return QString::fromLatin1(QUrl::toPercentEncoding(userId, QByteArray(), QByteArray(".")));
}

// The checks come first because at() throws on a missing key and get() on a value of another type.
QString ChatHistoryViewModel::textAt(const nlohmann::ordered_json &record, const char *key) {
  if (!record.is_object() || !record.contains(key) || !record.at(key).is_string()) {
    return {};
  }
  return QString::fromStdString(record.at(key).get<std::string>());
}

QCoro::Task<QString> ChatHistoryViewModel::_generateHistoryDir() {
  // Taken before the wait, so a sign-in change during the profile request does not alter the
  // folder returned. The name is handed over through the userName member.
  const QString folder = currentUserFolder();
  std::optional<UserProfile> profile;
  if (auto *auth = core::ServiceLocator::instance().tryFind<AuthController>()) {
    auto asking = auth->getUserProfile();
    profile = co_await std::move(asking);
  }
  // A profile without a name is recorded as nobody's, like no profile.
  userName = profile && profile->name && !profile->name->isEmpty() ? *profile->name : kUnknownUser;
  co_return folder;
}

QCoro::Task<> ChatHistoryViewModel::initOmiChatHistory() {
  loading = true;
  sessions.clear();
  // A QCoro task runs at once up to its first wait, so this owner and the folder taken in
  // _generateHistoryDir() belong to the same user.
  _listOwner = currentUserId();
  try {
    auto working = _generateHistoryDir();
    const QString folder = co_await std::move(working);
    if (QFileInfo(folder).isDir()) {
      sessions.append(repository.readAllSessions(folder));
    } else {
      ChatSessionRepository::makePrivateFolder(folder, historyRoot());
    }
  } catch (const std::exception &error) {
    sdk_func::error(QStringLiteral("[ChatHistoryViewModel] initOmiChatHistory 读取历史失败: ") +
                    QString::fromUtf8(error.what()));
  }
  // Reached after a failed read too, since the exception is caught above; otherwise the list would
  // stay in its loading state.
  loading = false;
  chatController.refresh();
}

// The texts are taken by value because a coroutine's reference parameters could dangle once it
// waits.
QCoro::Task<> ChatHistoryViewModel::saveCurrentSession(QString message, bool isAnswer,
                                                       std::optional<QString> messageID) {
  PendingSave save;
  save.isAnswer = isAnswer;
  save.message = std::move(message);
  save.messageID = std::move(messageID);
  co_await _queueSave(std::move(save));
}

QCoro::Task<> ChatHistoryViewModel::savePrinterResult(QString text) {
  PendingSave save;
  save.isAnswer = true;
  save.printerResult = true;
  save.message = std::move(text);
  co_await _queueSave(std::move(save));
}

QCoro::Task<> ChatHistoryViewModel::_queueSave(PendingSave save) {
  // Everything down to the push into the queue runs before the first wait, so the item keeps the
  // session, printer and owner of the moment it was said, even if it is written much later.
  save.sessionId = chatController.sessionID;
  // The C locale keeps the text independent of the system language. With AP in the format the
  // hours count to 12, so 15:05 ends in "03:05PM".
  save.time = QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(core::clock().nowMs()).toLocalTime(),
                                    QStringLiteral("yyyy/MM/dd hh:mmAP"));
  save.image = kNoPrinterImage;
  save.printerName = i18n::tr(QStringLiteral("notConnected"));
  if (globals::isConnected) {
    save.image = PrintersController::modelPic(globals::label.model);
    save.ip = textAt(globals::currentMobilePrinter, "IP");
    save.printerName = textAt(globals::currentMobilePrinter, "name");
  }
  save.sink = sinkFor(save.sessionId);
  _pendingSaves.push_back(std::move(save));
  // Only one loop writes at a time. A caller that leaves its item to that loop sees its own task
  // end before the item is on disk.
  if (_saving) {
    co_return;  // the running save writes this one after its own, in order
  }
  _saving = true;
  // The coroutine can outlast this object, so the mark is held in a local and tested after the
  // wait, before the loop touches a member again.
  const std::weak_ptr<char> alive = _alive;
  while (!_pendingSaves.empty()) {
    // Taken out of the queue before the wait, during which further saves may be pushed behind it.
    PendingSave next = std::move(_pendingSaves.front());
    _pendingSaves.pop_front();
    // The owner's name, asked once while the owner is still the one signed in.
    if (!next.sink->userName && next.sink->ownerId == currentUserId()) {
      auto working = _generateHistoryDir();
      co_await std::move(working);
      if (alive.expired()) {
        co_return;
      }
      next.sink->userName = userName;
    }
    writeSave(next);
  }
  _saving = false;
}

// Fixes the owner when a session is first saved. If user A begins a session and B then signs in,
// later saves of it find the open sink and still go to A's folder.
std::shared_ptr<ChatHistoryViewModel::SessionSink> ChatHistoryViewModel::sinkFor(const QString &sessionId) {
  if (_openSink && _openSink->sessionId == sessionId) {
    return _openSink;
  }
  auto sink = std::make_shared<SessionSink>();
  sink->sessionId = sessionId;
  sink->ownerId = currentUserId();
  sink->folder = currentUserFolder();
  if (_listOwner.isEmpty()) {
    _listOwner = sink->ownerId;  // no list loaded yet: the list is this user's
  }
  // A stored session of this user's list continues its record.
  if (_listOwner == sink->ownerId) {
    // Without this lookup writeSave() would start a new record, and the stored session's file
    // would be written from one that holds just the new item.
    auto found = std::find_if(sessions.cbegin(), sessions.cend(),
                              [&](const ChatSessionEntry &entry) { return entry.id == sessionId; });
    if (found != sessions.cend()) {
      sink->record = found->record;
    }
  }
  // Saves still queued for the previous session hold their own pointer to its sink, so replacing
  // it here does not redirect them.
  _openSink = sink;
  return sink;
}

// The record is changed first and then written whole. If writing fails the error is logged and the
// item stays in the record, so the next save of the session writes it as well.
void ChatHistoryViewModel::writeSave(const PendingSave &save) {
  SessionSink &sink = *save.sink;
  const QString &folder = sink.folder;
  // The name is still unset when the owner was no longer signed in at the time of the write; a
  // later save asks again once that user is back.
  const QString name = sink.userName.value_or(kUnknownUser);
  const QString path = folder + QLatin1Char('/') + save.sessionId;
  try {
    nlohmann::ordered_json item;
    if (save.isAnswer) {
      // The messageID key is present even without an id, then as null. Both branches are wrapped
      // as JSON because the conditional needs one common type.
      item["answer"] = {{"message", save.message.toStdString()},
                        {"messageID", save.messageID ? nlohmann::ordered_json(save.messageID->toStdString())
                                                     : nlohmann::ordered_json(nullptr)}};
      if (save.printerResult) {
        item["answer"]["printerResult"] = true;
      }
    } else {
      item["question"] = save.message.toStdString();
    }
    // Asked for on every write, since a first item can be saved before initOmiChatHistory() has
    // made the folder.
    ChatSessionRepository::makePrivateFolder(folder, historyRoot());
    // A reference to the sink's pointer, so a record created below is kept there and the next save
    // appends to it.
    std::shared_ptr<nlohmann::ordered_json> &record = sink.record;
    // Only the named keys are overwritten; others, such as the "title" that storedSessionTitle()
    // reads, survive. Image, ip and printer name therefore describe the latest save.
    if (record) {
      (*record)["dir"] = folder.toStdString();
      (*record)["sessionID"] = save.sessionId.toStdString();
      (*record)["image"] = save.image.toStdString();
      (*record)["ip"] = save.ip.toStdString();
      (*record)["printerName"] = save.printerName.toStdString();
      (*record)["userName"] = name.toStdString();
      (*record)["last_modified"] = save.time.toStdString();
      // A stored record can lack the list or hold something else there, and push_back() would
      // throw on a value such as a string.
      if (!record->contains("chat_content") || !record->at("chat_content").is_array()) {
        (*record)["chat_content"] = nlohmann::ordered_json::array();
      }
      (*record)["chat_content"].push_back(item);
    } else {
      record = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json{
          {"dir", folder.toStdString()},
          {"sessionID", save.sessionId.toStdString()},
          {"image", save.image.toStdString()},
          {"ip", save.ip.toStdString()},
          {"printerName", save.printerName.toStdString()},
          {"userName", name.toStdString()},
          {"last_modified", save.time.toStdString()},
          {"chat_content", nlohmann::ordered_json::array({item})},
      });
      // Listed only in its owner's list.
      if (_listOwner == sink.ownerId) {
        // Entry and sink now share one record, so later items reach the list without another
        // append.
        sessions.append({save.sessionId, record});
      }
    }
    if (!repository.writeSession(path, *record)) {
      throw std::runtime_error("the session file could not be written: " + path.toStdString());
    }
  } catch (const std::exception &error) {
    sdk_func::error(QStringLiteral("on saveCurrentSession error ") + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> ChatHistoryViewModel::restoreOmiChatHistory(ChatSessionEntry entry) {
  // The chat being left ends here: its reply is not shown in the stored one, and a
  // reply still on its way is dropped when it comes.
  chatController.executor().endReply();
  if (DoubaoClient *client = chatController.doubaoManager()) {
    client->cancelCurrentRequest();
  }
  // Read after endReply(), so a change made by that call would not pass for another chat taking
  // over.
  const quint64 generation = chatController.executor().replyGeneration();
  chatController.sessionID = entry.id;
  // The stored session goes on in the folder it was listed from.
  auto sink = std::make_shared<SessionSink>();
  // Built here and not by sinkFor(), which would make the signed-in user the owner; this session
  // belongs to the user whose list it came from. The name stays unset until the next save asks for
  // it.
  sink->sessionId = entry.id;
  sink->ownerId = _listOwner.isEmpty() ? currentUserId() : _listOwner;
  sink->folder = historyRoot() + QLatin1Char('/') + userFolderName(sink->ownerId);
  sink->record = entry.record;
  _openSink = sink;
  // Drops the pauses and scrolling in ChatMessageViewModel while the items are replayed.
  chatController.animateChat = false;
  // A copy: the record may change while the replay waits.
  const nlohmann::ordered_json record = entry.record ? *entry.record : nlohmann::ordered_json::object();
  const nlohmann::ordered_json content =
      record.contains("chat_content") && record.at("chat_content").is_array()
          ? record.at("chat_content")
          : nlohmann::ordered_json::array();
  for (const nlohmann::ordered_json &item : content) {
    if (generation != chatController.executor().replyGeneration()) {
      break;  // a new chat or another session took over
    }
    if (!item.is_object()) {
      continue;
    }
    // An item with a question is drawn as a question only. One that is not text is shown as its
    // JSON, and the false argument keeps the replay from saving it a second time.
    if (item.contains("question")) {
      const nlohmann::ordered_json &question = item.at("question");
      chatController.chat().addOmiUserText(question.is_string()
                                               ? QString::fromStdString(question.get<std::string>())
                                               : QString::fromStdString(question.dump()),
                                           false);
      continue;
    }
    if (!item.contains("answer") || !item.at("answer").is_object()) {
      continue;
    }
    const nlohmann::ordered_json &answer = item.at("answer");
    const QString message = textAt(answer, "message");
    // A session file is outside input: a stored answer is drawn as it was and never
    // acts (no printer request, no document fetch); what the printer gave is shown as
    // the text it was.
    if (answer.contains("printerResult") && answer.at("printerResult") == true) {
      auto showing = chatController.chat().addOmiSystemText(message);
      co_await std::move(showing);
    } else {
      std::optional<QString> id;
      if (answer.contains("messageID") && answer.at("messageID").is_string()) {
        id = QString::fromStdString(answer.at("messageID").get<std::string>());
      }
      auto showing = chatController.executor().showStoredAnswer(message, id);
      co_await std::move(showing);
    }
    // Normally 50 ms, so 20 items take about a second on top of their own drawing. The wait also
    // lets other events run, after which the generation is compared again.
    co_await core::clock().delay(chatController.animateChat ? 1000 : 50);
    // Not awaited: scrolling goes on by itself while the next item is drawn.
    auto scrolling = chatController.scrollToEnd();
  }
  auto hiding = chatController.setShowKeyboard(false);
  chatController.setSendButtonHighlight(false);
  co_await core::clock().delay(250);
  chatController.animateChat = true;
}

// The record's own folder comes first because the list's owner need not be the user signed in now.
// Both parts are file content, so each joined path is checked: with dir /d/history/u1, a sessionID
// of "../x" resolves to /d/history/x and is refused.
std::optional<QString> ChatHistoryViewModel::storedFilePath(const nlohmann::ordered_json &record) {
  const QString sessionId = textAt(record, "sessionID");
  const QString dir = textAt(record, "dir");
  if (!dir.isEmpty()) {
    const QString primary = dir + QLatin1Char('/') + sessionId;
    if (isSessionFileInHistory(primary)) {
      return primary;
    }
  }
  const QString fallback = currentUserFolder() + QLatin1Char('/') + sessionId;
  if (isSessionFileInHistory(fallback)) {
    return fallback;
  }
  return std::nullopt;
}

QCoro::Task<> ChatHistoryViewModel::clearCurrentOmiChatHistory(int index) {
  if (index < 0 || index >= sessions.size()) {
    co_return;
  }
  // A copy, because the list can change during the wait below and neither index nor reference
  // would hold.
  const ChatSessionEntry entry = sessions.at(index);
  if (entry.record) {
    if (const std::optional<QString> path = storedFilePath(*entry.record)) {
      repository.deleteSession(*path);
    }
  }
  co_await core::clock().delay(300);
  // The entry itself, wherever it stands now.
  const qsizetype at = std::find_if(sessions.cbegin(), sessions.cend(),
                                    [&](const ChatSessionEntry &e) { return e.record == entry.record; }) -
                       sessions.cbegin();
  // When the entry has already gone, the search ends at the list's end, at equals size(), and
  // nothing is removed.
  if (at < sessions.size()) {
    sessions.removeAt(at);
  }
  // The deleted session is the one on screen, so the chat is cleared with it.
  if (entry.id == chatController.sessionID) {
    chatController.clearOmiSystemText();
  }
  chatController.refresh();
}

// Deletes from the last entry to the first, one after the other. Each takes the 300 ms wait, so
// ten sessions need about three seconds.
QCoro::Task<> ChatHistoryViewModel::clearOmiChatHistory() {
  while (!sessions.isEmpty()) {
    const qsizetype before = sessions.size();
    auto deleting = clearCurrentOmiChatHistory(int(before - 1));
    co_await std::move(deleting);
    if (sessions.size() >= before) {
      break;  // nothing could be removed
    }
  }
  chatController.refresh();
}

QCoro::Task<std::optional<QString>> ChatHistoryViewModel::resolveSessionFilePath(
    nlohmann::ordered_json record) {
  co_return storedFilePath(record);
}

QCoro::Task<bool> ChatHistoryViewModel::renameSessionIn(ChatSessions sessionList, int index, QString title) {
  // The record is tested for null before it is dereferenced; a bad index or record gives false
  // without touching a file.
  if (index < 0 || index >= sessionList.size() || !sessionList.at(index).record ||
      !sessionList.at(index).record->is_object()) {
    co_return false;
  }
  // The list is a copy but its records are shared, so the title set at the end also shows in the
  // list the caller passed.
  const std::shared_ptr<nlohmann::ordered_json> record = sessionList.at(index).record;
  auto resolving = resolveSessionFilePath(*record);
  const std::optional<QString> path = co_await std::move(resolving);
  // A static method has no repository member to use, so it makes its own.
  const ChatSessionRepository writer(logInfo);
  if (!path || !writer.renameSession(*path, title)) {
    sdk_func::error(QStringLiteral("[ChatHistoryViewModel] 改名失败，找不到会话文件: ") +
                    path.value_or(textAt(*record, "dir") + QLatin1Char('/') + textAt(*record, "sessionID")));
    co_return false;
  }
  // Only after the file was written, so a failed rename leaves the shown title as it was.
  ChatSessionRepository::applyTitle(*record, title);
  co_return true;
}

// Trimmed, so a title of blanks counts as none and sessionDisplayTitle() falls back to the first
// question.
QString ChatHistoryViewModel::storedSessionTitle(const nlohmann::ordered_json &record) {
  return textAt(record, "title").trimmed();
}

// Looks at the first item only: a session that begins with an answer has no derived title, even if
// a question follows.
QString ChatHistoryViewModel::derivedSessionTitle(const nlohmann::ordered_json &record) {
  if (!record.is_object() || !record.contains("chat_content") || !record.at("chat_content").is_array() ||
      record.at("chat_content").empty()) {
    return {};
  }
  const nlohmann::ordered_json &first = record.at("chat_content").front();
  if (!first.is_object() || !first.contains("question")) {
    return {};
  }
  const nlohmann::ordered_json &question = first.at("question");
  return question.is_string() ? QString::fromStdString(question.get<std::string>())
                              : QString::fromStdString(question.dump());
}

QString ChatHistoryViewModel::sessionDisplayTitle(const nlohmann::ordered_json &record) {
  const QString stored = storedSessionTitle(record);
  return stored.isEmpty() ? derivedSessionTitle(record) : stored;
}
