/*
 * Builds the paths and bodies of the printer, assistant, feedback and profile requests and reduces
 * the replies to what the caller needs. The body builders are plain functions without any I/O; the
 * coroutines hand their output to the HTTP client and unpack what comes back. Where an object is
 * required, asMap turns another shape into an ApiException, whereas a number missing from an
 * object is read as 0, which a caller can't tell from a real zero.
 */
#include "cloud/zantor_data_api.h"

#include "cloud/cloud_json_text.h"
#include "cloud/uri_encoding.h"
#include "cloud/zantor_http_client.h"
#include "cloud/zantor_models.h"

#include <nlohmann/json.hpp>

namespace ZantorDataApi {

namespace {

using Json = nlohmann::ordered_json;

// The serial is encoded as a single segment, so "A/B" gives "/api/printers/A%2FB/token" and can't
// add a path level.
QString printerPath(const QString &serial, const char *tail) {
  return QStringLiteral("/api/printers/") + uri_encoding::pathSegment(serial) + QLatin1String(tail);
}

// A reply that isn't an object, including the null of an empty one, throws in asMap; an object
// without the key gives 0.
qint64 integerUnder(const Json &reply, const char *key) {
  const Json object = ZantorHttpClient::asMap(reply);
  return object.contains(key) ? models::parseIntLoose(object[key]) : 0;
}

}  // namespace

QString truncateChatHistory(const QString &history) {
  if (history.size() <= kChatHistoryKeep) {
    return history;
  }
  // For 30005 units cut is 5, and units 5 to 30004 stay. cut is at least 1 here, which keeps
  // at(cut - 1) in range.
  qsizetype cut = history.size() - kChatHistoryKeep;
  // A cut between the halves of a surrogate pair would leave a lone half that no UTF-8
  // body can carry: the pair goes whole.
  if (history.at(cut).isLowSurrogate() && history.at(cut - 1).isHighSurrogate()) {
    // With 30005 units and a pair at 4 and 5, cut moves to 6: 29999 units stay and the marker says
    // 6.
    ++cut;
  }
  return QStringLiteral("...[truncated ") + QString::number(cut) + QStringLiteral(" chars]...\n") +
         history.mid(cut);
}

bool isRealPrinterSerialNumber(const std::optional<QString> &serial) {
  return serial && !serial->isEmpty() && *serial != QStringLiteral("00000000000");
}

Json feedbackBody(const FeedbackRecord &record) {
  Json body = Json::object();
  // This key is set even when its text is empty; the ones below are left out then.
  body["question_resource"] = record.questionSource.toStdString();
  const auto optional = [&body](const char *key, const QString &text) {
    if (!text.isEmpty()) {
      body[key] = text.toStdString();
    }
  };
  optional("name", record.name);
  optional("phone", record.phone);
  optional("email", record.email);
  optional("printer_info", record.printerInfo);
  // The limit counts UTF-16 units, so the UTF-8 text sent can be longer than 30000 bytes.
  optional("chat_history",
           record.chatHistory.isEmpty() ? QString() : truncateChatHistory(record.chatHistory));
  optional("log_path", record.logPath);
  optional("user_media_paths", record.mediaPaths);
  optional("user_input", record.userInput);
  return body;
}

Json omiChatBody(const OmiChatRequest &request) {
  Json body = Json::object();
  body["query"] = request.query.toStdString();
  body["language"] = request.language.toStdString();
  body["intent"] = "faq";
  body["device_user"] = request.deviceUser.toStdString();
  // No id and an empty id look the same to the server: the key is absent in both cases.
  if (request.conversationId && !request.conversationId->isEmpty()) {
    body["conversation_id"] = request.conversationId->toStdString();
  }
  // The serial may be dereferenced only after this test, which is false when there is none.
  if (isRealPrinterSerialNumber(request.printerSerialNumber)) {
    body["printer_serial_number"] = request.printerSerialNumber->toStdString();
  }
  return body;
}

Json omiMessageBody(const OmiMessageRecord &record) {
  Json body = Json::object();
  body["is_received"] = record.isReceived;
  body["printer_serial_number"] = record.printerSerialNumber.toStdString();
  body["payload"] = record.payload.toStdString();
  body["message_id"] = record.messageId.toStdString();
  if (!record.sessionId.isEmpty()) {
    body["session_id"] = record.sessionId.toStdString();
  }
  return body;
}

QCoro::Task<qint64> registerPrinter(QString serial, std::optional<qint64> timeoutMs) {
  // There is no body, as the path already names the printer. With optionalAuth the call works
  // signed in or not.
  auto sending = ZantorHttpClient::post(printerPath(serial, "/register"), std::nullopt,
                                        {.optionalAuth = true, .timeoutOverrideMs = timeoutMs});
  const Json reply = co_await std::move(sending);
  co_return integerUnder(reply, "token");
}

QCoro::Task<qint64> printerToken(QString serial) {
  auto asking = ZantorHttpClient::get(printerPath(serial, "/token"), {.optionalAuth = true});
  const Json reply = co_await std::move(asking);
  co_return integerUnder(reply, "token");
}

QCoro::Task<> feedback(FeedbackRecord record) {
  auto sending = ZantorHttpClient::post(QStringLiteral("/api/feedback"), feedbackBody(record));
  co_await std::move(sending);
}

QCoro::Task<Json> omiChat(OmiChatRequest request) {
  auto sending = ZantorHttpClient::post(QStringLiteral("/api/omi/chat"), omiChatBody(request),
                                        {.optionalAuth = true, .timeoutOverrideMs = kOmiChatTimeoutMs});
  const Json reply = co_await std::move(sending);
  co_return ZantorHttpClient::asMap(reply);
}

QCoro::Task<Json> omiMessage(OmiMessageRecord record) {
  auto sending = ZantorHttpClient::post(QStringLiteral("/api/omi/messages"), omiMessageBody(record),
                                        {.optionalAuth = true});
  const Json reply = co_await std::move(sending);
  co_return ZantorHttpClient::asMap(reply);
}

QCoro::Task<QString> omiMessageFeedback(QString messageId, QString feedback) {
  Json body = Json::object();
  body["feedback"] = feedback.toStdString();
  auto sending =
      ZantorHttpClient::post(QStringLiteral("/api/omi/messages/") + uri_encoding::pathSegment(messageId) +
                                 QStringLiteral("/feedback"),
                             std::move(body));
  const Json reply = co_await std::move(sending);
  // Unlike asMap, this accepts a reply that isn't an object and gives the empty text for it.
  co_return reply.is_object() ? cloud::jsonText(reply, "quality") : QString();
}

QCoro::Task<qint64> omiToken() {
  auto asking = ZantorHttpClient::get(QStringLiteral("/api/profile/omi-token"), {.authenticated = true});
  const Json reply = co_await std::move(asking);
  co_return integerUnder(reply, "omi_token");
}

QCoro::Task<Json> profile() {
  auto asking = ZantorHttpClient::get(QStringLiteral("/api/profile"), {.authenticated = true});
  const Json reply = co_await std::move(asking);
  const Json object = ZantorHttpClient::asMap(reply);
  // Both levels are checked: without "profile" the outer asMap gets JSON null and throws, rather
  // than an empty object being returned.
  co_return ZantorHttpClient::asMap(object.contains("profile") ? object["profile"] : Json());
}

QCoro::Task<Json> version(std::optional<qint64> timeoutMs) {
  auto asking = ZantorHttpClient::get(QStringLiteral("/api/version"), {.timeoutOverrideMs = timeoutMs});
  // There is no asMap here: the caller gets whatever JSON came, null for an empty reply, and has
  // to check its type itself.
  co_return co_await std::move(asking);
}

}  // namespace ZantorDataApi
