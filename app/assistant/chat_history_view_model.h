#pragma once

#include "assistant/chat_session_repository.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <deque>
#include <memory>
#include <optional>

class OmiChatController;

// The stored chat sessions of the signed-in user: the list the history page shows,
// every new chat item appended to the current session's file, a stored session played
// back into the chat, deletes, renames and the titles of the list. Sessions live under
// documents/history/<user id or "unknown_user">/<session id>; a record's own "dir" and
// "sessionID" are used only inside that folder.
class ChatHistoryViewModel {
 public:
  explicit ChatHistoryViewModel(OmiChatController &controller);

  // Where the documents folder is; the platform's unless a test sets one.
  static void setDocumentsFolder(const QString &folder);
  static QString documentsFolder();
  // documents + "/history".
  static QString historyRoot();

  QCoro::Task<> initOmiChatHistory();
  QCoro::Task<> saveCurrentSession(QString message, bool isAnswer, std::optional<QString> messageID);
  // What the printer gave for a request of the chat, kept as an answer marked as a
  // printer result: a replay shows it as plain text and never asks the printer again.
  QCoro::Task<> savePrinterResult(QString text);
  QCoro::Task<> restoreOmiChatHistory(ChatSessionEntry entry);
  QCoro::Task<> clearCurrentOmiChatHistory(int index);
  QCoro::Task<> clearOmiChatHistory();

  // Writes the title to the session's file and, when that worked, to its record.
  static QCoro::Task<bool> renameSessionIn(ChatSessions sessions, int index, QString title);
  // The session's file: its own "dir" + "sessionID", else the current user's folder +
  // "sessionID" when that exists, else the first. None when the path would leave the
  // history folder or not name a file directly in a user's folder.
  static QCoro::Task<std::optional<QString>> resolveSessionFilePath(nlohmann::ordered_json record);
  static QString storedSessionTitle(const nlohmann::ordered_json &record);
  static QString sessionDisplayTitle(const nlohmann::ordered_json &record);
  static QString derivedSessionTitle(const nlohmann::ordered_json &record);
  // The user's folder name: the id as it is when it is one plain path segment, else
  // percent-encoded.
  static QString userFolderName(const QString &userId);
  // The signed-in user's id, "unknown_user" when nobody is signed in.
  static QString signedInUserId();
  // Whose chats these are: the owner of the open session, else the user whose list was
  // loaded last; empty before either.
  QString chatsOwner() const;

  OmiChatController &chatController;
  ChatSessionRepository repository;
  ChatSessions sessions;
  QString userName;
  bool loading = false;

 private:
  // A session as it is written: the user who began it, that user's folder and name,
  // and its record. Every save of the session goes there, whoever is signed in when the
  // write comes round.
  struct SessionSink {
    QString sessionId;
    QString ownerId;
    QString folder;
    std::optional<QString> userName;
    std::shared_ptr<nlohmann::ordered_json> record;
  };

  // One item waiting to be written, with what was true when it was said.
  struct PendingSave {
    std::shared_ptr<SessionSink> sink;
    QString sessionId;
    QString time;
    QString image;
    QString ip;
    QString printerName;
    bool isAnswer = false;
    bool printerResult = false;
    QString message;
    std::optional<QString> messageID;
  };

  QCoro::Task<> _queueSave(PendingSave save);
  QCoro::Task<QString> _generateHistoryDir();
  void writeSave(const PendingSave &save);
  // The sink of the session a save is for: the open one, or a new one owned by whoever
  // is signed in now.
  std::shared_ptr<SessionSink> sinkFor(const QString &sessionId);
  // Where the session is stored, for deleting: only a path inside the history folder.
  static std::optional<QString> storedFilePath(const nlohmann::ordered_json &record);
  // The record's text at key, empty when missing or not text.
  static QString textAt(const nlohmann::ordered_json &record, const char *key);

  // Saves are written one after the other, in the order they were made, so the file
  // always ends with the newest state.
  std::deque<PendingSave> _pendingSaves;
  std::shared_ptr<SessionSink> _openSink;
  QString _listOwner;
  bool _saving = false;
  std::shared_ptr<char> _alive = std::make_shared<char>();
};
