#include "assistant/user_report_view_model.h"

#include "assistant/chat_history_view_model.h"
#include "assistant/doubao_client.h"
#include "assistant/omi_chat_controller.h"
#include "assistant/upload_oss.h"
#include "assistant/user_report_parts.h"
#include "command/cmd_files.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals.h"

#include <QDir>
#include <QFile>

namespace {

constexpr qint64 kPauseMs = 100;

}  // namespace

QString UserReportViewModel::logFolder() {
  return ChatHistoryViewModel::documentsFolder() + QStringLiteral("/downloadlog");
}

QCoro::Task<> UserReportViewModel::recordUserInfo(QString name, QString email, QString phone,
                                                  QStringList attachments) {
  co_await core::clock().delay(kPauseMs);
  controller.cancelFeedbackTimer();
  if (name.isEmpty() || email.isEmpty() || phone.isEmpty()) {
    auto adding = controller.addOmiSystemText(i18n::tr(QStringLiteral("infoNotCompleted")));
    co_await std::move(adding);
    co_return;
  }
  const UserInfo info{name, email, phone};
  info.displayUserInfo();
  controller.chatItems = user_report::withoutContactForm(controller.chatItems);
  // Its text and space are in the list at once; the rest of its entry is not waited for.
  auto recorded = controller.addOmiSystemText(i18n::tr(QStringLiteral("infoHasRecord")));
  const QString deviceInfo = user_report::writtenMap(user_report::withoutSecrets(globals::allInfo));
  const QString segment = user_report::safeNameSegment(name);

  QString logAddress;
  QStringList media;
  QString failure;
  try {
    if (globals::isConnected) {
      const QString folder = logFolder();
      QDir().mkpath(folder);
      QStringList logs;
      for (const QString &path : user_report::logPaths()) {
        auto fetching = sdk_func::fileDownloadTo(4, path, folder);
        const sdk_func::DownloadOutcome outcome = co_await std::move(fetching);
        if (outcome == sdk_func::DownloadOutcome::stored) {
          logs << folder + QLatin1Char('/') + path;
        }
      }
      const QString archive = folder + QStringLiteral("/logs.zip");
      QString archiveError;
      if (!user_report::writeLogArchive(archive, logs, &archiveError)) {
        throw OssUploadError(QStringLiteral("cannot write ") + archive + QStringLiteral(": ") + archiveError);
      }
      co_await core::clock().delay(kPauseMs);
      auto uploading = UploadOss::upload(archive, segment + QStringLiteral("/logs"));
      logAddress = co_await std::move(uploading);
      QFile::remove(archive);
    }
    for (const QString &attachment : attachments) {
      auto uploading = UploadOss::upload(attachment, segment + QStringLiteral("/media"));
      media << co_await std::move(uploading);
    }
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  }
  bool sent = false;
  if (failure.isEmpty()) {
    if (DoubaoClient *client = controller.doubaoManager()) {
      auto sending = client->saveUserSubmitInfo(chatItemsText(controller.chatItems), email, logAddress,
                                                user_report::mediaAddresses(media), name, phone, deviceInfo,
                                                QStringLiteral("omi"), QStringLiteral("userinput is null"));
      sent = co_await std::move(sending);
    }
    if (!sent) {
      failure = QStringLiteral("the report was not accepted");
    }
  }
  if (!failure.isEmpty()) {
    // The user was told the details were recorded; now the chat says they were not sent.
    sdk_func::error(QStringLiteral("[UserReportViewModel] report not sent: ") + failure);
    auto telling = controller.addOmiSystemText(i18n::tr(QStringLiteral("submissionFailedCheckNetwork")));
    co_await std::move(telling);
  }
  co_await std::move(recorded);
}
