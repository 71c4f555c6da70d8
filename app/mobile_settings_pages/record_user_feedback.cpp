#include "mobile_settings_pages/record_user_feedback.h"

#include "core/exception_text.h"

#include "assistant/doubao_client.h"
#include "assistant/upload_oss.h"
#include "core/sdk_log.h"
#include "mobile_settings/feedback_time_limit.h"

#include <QFile>

namespace mobile_settings {

namespace {}  // namespace

QCoro::Task<bool> recordUserFeedback(FeedbackPayload payload) {
  DoubaoClient &client = DoubaoClient::registerOnce();
  const std::optional<QString> logFile = payload.logFile;
  const bool deleteSnapshot = payload.deleteLogSnapshot;
  const QString issueType = payload.issueType.trimmed();
  QString description = payload.description.trimmed();
  if (!issueType.isEmpty()) {
    description = QLatin1Char('[') + issueType + QStringLiteral("]\n") + description;
  }
  bool accepted = false;
  try {
    QString logAddress;
    if (logFile && QFile::exists(*logFile)) {
      auto uploading = UploadOss::upload(*logFile, QStringLiteral("user_submit/error_log"));
      auto limited = feedback_time_limit::within<QString>(std::move(uploading), kFeedbackUploadLimitMs,
                                                          QStringLiteral("log upload"));
      const QString address = co_await std::move(limited);
      logAddress = address;
    }
    QString mediaAddresses;
    for (const QString &file : payload.attachments) {
      auto uploading = UploadOss::upload(file, QStringLiteral("user_submit/media"));
      auto limited = feedback_time_limit::within<QString>(std::move(uploading), kFeedbackUploadLimitMs,
                                                          QStringLiteral("media upload"));
      const QString address = co_await std::move(limited);
      mediaAddresses += address + QStringLiteral(",\n");
    }
    auto sending = client.saveUserSubmitInfo(QStringLiteral("non OMI Question feedback"), QString(),
                                             logAddress, mediaAddresses, QString(), payload.contactInfo,
                                             QString(), QStringLiteral("app"), description);
    auto limited = feedback_time_limit::within<bool>(std::move(sending), kFeedbackSubmitLimitMs,
                                                     QStringLiteral("feedback submit"));
    const bool answer = co_await std::move(limited);
    accepted = answer;
  } catch (...) {
    sdk_func::info(QStringLiteral("[SystemSettings/recordUserFeedback] 上报失败: ") +
                   core::exceptionText(std::current_exception()) + QLatin1Char('\n'));
    accepted = false;
  }
  if (deleteSnapshot && accepted && logFile) {
    try {
      if (QFile::exists(*logFile) && !QFile::remove(*logFile)) {
        throw std::runtime_error(("cannot remove " + *logFile).toStdString());
      }
    } catch (const std::exception &error) {
      sdk_func::info(QStringLiteral("[SystemSettings/recordUserFeedback] 清理日志快照失败: ") +
                     QString::fromUtf8(error.what()));
    }
  }
  co_return accepted;
}

}  // namespace mobile_settings
