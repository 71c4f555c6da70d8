#pragma once

// First: the readers' headers take the JSON type by value.
#include <nlohmann/json.hpp>

#include "assistant/chat_session_repository.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

// The assistant's stored chat sessions: a session file as the history reads it, alone
// and among the others of its folder.
namespace decoder_fuzz {

inline void chatSessions(const QByteArray &input) {
  static QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath(QStringLiteral("session-1.json"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      return;
    }
    file.write(input);
  }
  const ChatSessionRepository repository([](const QString &) {});
  static_cast<void>(repository.readSession(path));
  static_cast<void>(repository.readAllSessions(folder.path()));
  static_cast<void>(repository.renameSession(path, QStringLiteral(" title ")));
}

inline std::vector<QByteArray> chatSessionsSeeds() {
  return {
      R"({"id":"s1","title":"Feed","createdAt":1700000000000,"messages":[)"
      R"({"role":"user","text":"Why does my label skew?","at":1700000000001},)"
      R"({"role":"assistant","text":"Check the guides.<image>https://x.example/a.png</image>","id":"m2"}]})",
      R"({"messages":[]})", "[]", R"({"title":null,"messages":[{"role":7}]})"};
}

}  // namespace decoder_fuzz
