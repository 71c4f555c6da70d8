#pragma once

#include "core/json_fwd.h"

#include <qcoro/qcorotask.h>

#include <QString>

// The data calls of the cloud back end.
namespace ZantorDataApi {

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

inline constexpr int kChatHistoryKeep = 30000;

// The chat history as sent: its last 30000 characters, behind "...[truncated <n>
// chars]...\n" when longer.
QString truncateChatHistory(const QString &history);

// The body of POST /api/feedback: "question_resource" always, every other key only
// when its text is not empty.
nlohmann::ordered_json feedbackBody(const FeedbackRecord &record);

// Sends the issue report without authentication; throws ApiException.
QCoro::Task<> feedback(FeedbackRecord record);

}  // namespace ZantorDataApi
