#pragma once

#include "core/json_fwd.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

// The data calls of the cloud back end, under "/api/". Every failure is an
// ApiException.
namespace ZantorDataApi {

// The assistant's chat may take longer than other calls.
inline constexpr qint64 kOmiChatTimeoutMs = 80000;

// One issue report; every text may be empty.
struct FeedbackRecord {
  QString chatHistory;
  QString email;
  QString logPath;
  QString name;
  QString phone;
  QString printerInfo;
  QString questionSource;
  QString userInput;
  QString mediaPaths;
};

struct OmiChatRequest {
  std::optional<QString> conversationId;
  QString deviceUser;
  QString language;
  std::optional<QString> printerSerialNumber;
  QString query;
};

struct OmiMessageRecord {
  bool isReceived = false;
  QString messageId;
  QString payload;
  QString printerSerialNumber;
  QString sessionId;
};

inline constexpr int kChatHistoryKeep = 30000;

// The chat history as sent: its last 30000 UTF-16 units, behind "...[truncated <n>
// chars]...\n" when longer (a surrogate pair at the cut is kept whole or dropped whole).
QString truncateChatHistory(const QString &history);
// False for none, the empty text and "00000000000".
bool isRealPrinterSerialNumber(const std::optional<QString> &serial);

// The request bodies, keys in the order sent.
nlohmann::ordered_json feedbackBody(const FeedbackRecord &record);
nlohmann::ordered_json omiChatBody(const OmiChatRequest &request);
nlohmann::ordered_json omiMessageBody(const OmiMessageRecord &record);

// The printer's assistant token balance after registering it. A caller that waits less
// than the usual limit gives its own.
QCoro::Task<qint64> registerPrinter(QString serial, std::optional<qint64> timeoutMs = std::nullopt);
QCoro::Task<qint64> printerToken(QString serial);
QCoro::Task<> feedback(FeedbackRecord record);
// The reply object (the assistant reads "answer" and "conversation_id").
QCoro::Task<nlohmann::ordered_json> omiChat(OmiChatRequest request);
QCoro::Task<nlohmann::ordered_json> omiMessage(OmiMessageRecord record);
// The reply's "quality" as text, or the empty text.
QCoro::Task<QString> omiMessageFeedback(QString messageId, QString feedback);
QCoro::Task<qint64> omiToken();
// The reply's "profile" object.
QCoro::Task<nlohmann::ordered_json> profile();
// The decoded reply, unchanged.
QCoro::Task<nlohmann::ordered_json> version(std::optional<qint64> timeoutMs = std::nullopt);

}  // namespace ZantorDataApi
