#include "cloud/zantor_data_api.h"

#include "cloud/zantor_http_client.h"

#include <nlohmann/json.hpp>

namespace ZantorDataApi {

QString truncateChatHistory(const QString &history) {
  if (history.size() <= kChatHistoryKeep) {
    return history;
  }
  const qsizetype cut = history.size() - kChatHistoryKeep;
  return QStringLiteral("...[truncated ") + QString::number(cut) + QStringLiteral(" chars]...\n") +
         history.right(kChatHistoryKeep);
}

nlohmann::ordered_json feedbackBody(const FeedbackRecord &record) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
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
  optional("chat_history",
           record.chatHistory.isEmpty() ? QString() : truncateChatHistory(record.chatHistory));
  optional("log_path", record.logPath);
  optional("user_media_paths", record.mediaPaths);
  optional("user_input", record.userInput);
  return body;
}

QCoro::Task<> feedback(FeedbackRecord record) {
  auto sending = ZantorHttpClient::post(QStringLiteral("/api/feedback"), feedbackBody(record));
  co_await std::move(sending);
}

}  // namespace ZantorDataApi
