#pragma once

#include "core/json_fwd.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One stored chat session: its id (the file's name) and its record, shared between the
// list in memory and the writes, so the list always shows the last saved state.
struct ChatSessionEntry {
  QString id;
  std::shared_ptr<nlohmann::ordered_json> record;
};
using ChatSessions = QList<ChatSessionEntry>;

// The session files of the chat history: one compact JSON object per file, named by
// the session id. Folders are made for the user alone (0700), files likewise (0600);
// a write replaces the file whole or, when it fails, leaves the previous content.
class ChatSessionRepository {
 public:
  using Log = std::function<void(const QString &)>;
  explicit ChatSessionRepository(Log log);

  // Creates the missing parent folders; false when the file could not be written.
  bool writeSession(const QString &path, const nlohmann::ordered_json &record) const;
  // None when the file is missing, unreadable or not a JSON object.
  std::optional<nlohmann::ordered_json> readSession(const QString &path) const;
  // Stores the trimmed title under "title", or removes "title" for a blank one; false
  // when the record cannot be read or written.
  bool renameSession(const QString &path, const QString &title) const;
  // False when the file is missing.
  bool deleteSession(const QString &path) const;
  // Every session file under the folder, sub-folders walked depth first in listing
  // order, damaged files skipped.
  ChatSessions readAllSessions(const QString &folder) const;

  // Makes the folder and its missing parents; those at or below privateFrom are the
  // user's alone.
  static bool makePrivateFolder(const QString &folder, const QString &privateFrom);
  // The record with the title stored trimmed, or "title" removed for a blank title.
  static void applyTitle(nlohmann::ordered_json &record, const QString &title);

  Log log;

 private:
  void collect(const QString &folder, ChatSessions &into) const;
};
