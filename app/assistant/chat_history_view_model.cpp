#include "assistant/chat_history_view_model.h"

#include "core/sdk_log.h"

QCoro::Task<> ChatHistoryViewModel::saveCurrentSession(QString, bool, QString) {
  sdk_func::info(QStringLiteral("[OMI] saveCurrentSession not available yet"));
  co_return;
}

QCoro::Task<> ChatHistoryViewModel::initOmiChatHistory() {
  co_return;
}
