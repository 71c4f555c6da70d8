#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace cloud_sim {

// What the fake assistant answers to one chat question, before it is written.
struct OmiReply {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json";
  bool chunked = false;  // the body goes out with chunked transfer encoding
  qint64 delayMs = 0;    // on the clock seam
  bool never = false;    // the question is held and never answered
};

// The fake assistant behind POST /api/omi/chat: an ordered list of rules, the first
// that matches a question answers it. Conversations are "conv-<n>"; an id the fake
// does not know (it was restarted) is taken on as a conversation of its own.
//
// The script is JSON, a list of rules (or {"rules": [...]}); each rule has "match"
// with any of "query" (exact), "contains", "regex", "language", "turn", "any", then
// "answer" (text; "${BASE}" is the fake's own address) or "status" with "error",
// "message", "request_id" (or "body": "html" / "empty"); "times" limits how often the
// rule fires; "delay_ms", "never" and "chunked" shape the answer.
class OmiScript {
 public:
  // Replaces the rules; false with the reason when the script cannot be read.
  bool load(const QByteArray &json, QString *error = nullptr);
  bool isEmpty() const { return _rules.empty(); }
  // The answer to a chat body; base is the fake's own address.
  OmiReply answer(const QByteArray &body, const QString &base);

 private:
  struct Rule {
    std::optional<QString> query;
    std::optional<QString> contains;
    std::optional<QString> regex;
    std::optional<QString> language;
    std::optional<int> turn;
    std::optional<QString> answer;
    int status = 200;
    QString error;
    QString message;
    QString requestId;
    QString rawBody;  // "html" or "empty"
    int times = -1;   // -1: always
    qint64 delayMs = 0;
    bool never = false;
    bool chunked = false;
  };

  std::vector<Rule> _rules;
  QMap<QString, int> _turns;  // questions per conversation so far
  int _nextConversation = 0;
};

}  // namespace cloud_sim
