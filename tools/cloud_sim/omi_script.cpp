/*
 * Turns a JSON list of rules into scripted answers to chat questions. load() checks and builds the
 * complete list before it replaces the current one; answer() walks it in order, takes the first
 * rule whose conditions hold and shapes its text or error, or echoes the question when none fits.
 * The result depends on earlier questions, through the turn count of each conversation and the
 * times a rule has left. Loading again brings fresh times but keeps the conversation counts.
 */
#include "cloud_sim/omi_script.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

namespace cloud_sim {

namespace {

using Json = nlohmann::ordered_json;

// A missing key, a value of another type and a parent that is no object all give nullopt instead
// of an exception, so even a body that failed to parse may be passed in. An empty string that is
// present counts as a value.
std::optional<QString> textAt(const Json &object, const char *key) {
  if (object.is_object() && object.contains(key) && object.at(key).is_string()) {
    return QString::fromStdString(object.at(key).get<std::string>());
  }
  return std::nullopt;
}

// Optional fields are left out rather than sent empty: an error "busy" alone gives
// {"error":"busy"}.
QByteArray omiErrorBody(const QString &error, const QString &message, const QString &requestId) {
  Json body{{"error", error.toStdString()}};
  if (!message.isEmpty()) {
    body["message"] = message.toStdString();
  }
  if (!requestId.isEmpty()) {
    body["request_id"] = requestId.toStdString();
  }
  return QByteArray::fromStdString(body.dump());
}

}  // namespace

bool OmiScript::load(const QByteArray &json, QString *error) {
  // The false argument makes broken JSON a discarded value instead of an exception; that is no
  // array, so it is refused below like any other wrong document.
  const Json doc = Json::parse(json.toStdString(), nullptr, false);
  const Json rules = doc.is_object() && doc.contains("rules") ? doc.at("rules") : doc;
  if (!rules.is_array()) {
    if (error) {
      *error = QStringLiteral("the assistant script is not a list of rules");
    }
    return false;
  }
  // Rules are gathered apart from _rules, so a fault in the last entry still leaves the running
  // script whole.
  std::vector<Rule> loaded;
  for (const Json &entry : rules) {
    if (!entry.is_object()) {
      if (error) {
        *error = QStringLiteral("a rule of the assistant script is not an object");
      }
      return false;
    }
    Rule rule;
    // Without "match" no condition is set and the rule fits every question. "any" is not read at
    // all: a match with nothing else in it has the same effect.
    const Json match = entry.contains("match") ? entry.at("match") : Json::object();
    rule.query = textAt(match, "query");
    rule.contains = textAt(match, "contains");
    rule.regex = textAt(match, "regex");
    rule.language = textAt(match, "language");
    if (match.contains("turn") && match.at("turn").is_number_integer()) {
      rule.turn = match.at("turn").get<int>();
    }
    // A bad pattern is caught here, where the reason can be reported; in answer() it would just
    // never match.
    if (rule.regex && !QRegularExpression(*rule.regex).isValid()) {
      if (error) {
        *error = QStringLiteral("not a pattern: ") + *rule.regex;
      }
      return false;
    }
    rule.answer = textAt(entry, "answer");
    if (entry.contains("status") && entry.at("status").is_number_integer()) {
      rule.status = entry.at("status").get<int>();
    }
    rule.error = textAt(entry, "error").value_or(QString());
    rule.message = textAt(entry, "message").value_or(QString());
    rule.requestId = textAt(entry, "request_id").value_or(QString());
    rule.rawBody = textAt(entry, "body").value_or(QString());
    // 0 switches the rule off from the start, a positive number counts down, and a negative one
    // has no limit.
    if (entry.contains("times") && entry.at("times").is_number_integer()) {
      rule.times = entry.at("times").get<int>();
    }
    if (entry.contains("delay_ms") && entry.at("delay_ms").is_number_integer()) {
      rule.delayMs = entry.at("delay_ms").get<qint64>();
    }
    rule.never = entry.value("never", false);
    rule.chunked = entry.value("chunked", false);
    loaded.push_back(std::move(rule));
  }
  _rules = std::move(loaded);
  return true;
}

OmiReply OmiScript::answer(const QByteArray &body, const QString &base) {
  const Json request = Json::parse(body.toStdString(), nullptr, false);
  const QString query = textAt(request, "query").value_or(QString());
  const QString language = textAt(request, "language").value_or(QString());
  // A body that is not JSON or has no query text ends here too, before a conversation number or a
  // turn is used up.
  if (query.isEmpty()) {
    return {400, omiErrorBody(QStringLiteral("invalid_request"), QStringLiteral("query is empty"), {})};
  }
  QString conversation = textAt(request, "conversation_id").value_or(QString());
  if (conversation.isEmpty()) {
    conversation = QStringLiteral("conv-") + QString::number(++_nextConversation);
  }
  // A new key starts at 0, so the first question of a conversation is turn 1, also for an id the
  // client brought along. The turn counts whether or not a rule fits.
  const int turn = ++_turns[conversation];

  for (Rule &rule : _rules) {
    // All conditions that are set must hold. A rule that has run out is passed over so that a
    // later one can answer: a 503 rule with times 1 before an answer rule fails the first question
    // and lets the second through.
    if (rule.times == 0 || (rule.query && *rule.query != query) ||
        (rule.contains && !query.contains(*rule.contains)) ||
        (rule.regex && !QRegularExpression(*rule.regex).match(query).hasMatch()) ||
        (rule.language && *rule.language != language) || (rule.turn && *rule.turn != turn)) {
      continue;
    }
    if (rule.times > 0) {
      --rule.times;
    }
    OmiReply reply;
    reply.delayMs = rule.delayMs;
    reply.never = rule.never;
    reply.chunked = rule.chunked;
    // An answer takes precedence over "status" and the error fields; the reply keeps its default
    // of 200.
    if (rule.answer) {
      QString text = *rule.answer;
      text.replace(QStringLiteral("${BASE}"), base);
      reply.body = QByteArray::fromStdString(
          Json{{"conversation_id", conversation.toStdString()}, {"answer", text.toStdString()}}.dump());
      return reply;
    }
    reply.status = rule.status;
    if (rule.rawBody == QLatin1String("html")) {
      reply.body = "<html><body>" + QByteArray::number(rule.status) + "</body></html>";
      reply.contentType = "text/html";
    } else if (rule.rawBody == QLatin1String("empty")) {
      // handleOmi() also leaves out the content type when the body is empty.
      reply.body.clear();
    } else {
      reply.body = omiErrorBody(rule.error.isEmpty() ? QStringLiteral("unknown_error") : rule.error,
                                rule.message, rule.requestId);
    }
    return reply;
  }
  return {200, QByteArray::fromStdString(Json{{"conversation_id", conversation.toStdString()},
                                              {"answer", ("You asked: " + query).toStdString()}}
                                             .dump())};
}

}  // namespace cloud_sim
