#include "assistant/doubao_client.h"

#include "cloud/api_exception.h"
#include "cloud/zantor_data_api.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"

namespace {

QString withoutNuls(QString text) {
  return text.remove(QChar(u'\0'));
}

}  // namespace

QCoro::Task<bool> DoubaoClient::saveUserSubmitInfo(QString chatHistory, QString email, QString logPath,
                                                   QString mediaPaths, QString name, QString phone,
                                                   QString printerInfo, QString questionResource,
                                                   QString userInput) {
  ZantorDataApi::FeedbackRecord record{
      .chatHistory = withoutNuls(chatHistory),
      .email = withoutNuls(email),
      .logPath = withoutNuls(logPath),
      .name = withoutNuls(name),
      .phone = withoutNuls(phone),
      .printerInfo = withoutNuls(printerInfo),
      .questionSource = withoutNuls(questionResource),
      .userInput = withoutNuls(userInput),
      .mediaPaths = withoutNuls(mediaPaths),
  };
  QString failure;
  try {
    auto sending = ZantorDataApi::feedback(std::move(record));
    co_await std::move(sending);
    emit updated();
    co_return true;
  } catch (const ApiException &e) {
    failure = QStringLiteral("[DoubaoClient/saveUserSubmitInfo] 反馈提交失败: ") + e.toString();
  } catch (const std::exception &e) {
    failure = QStringLiteral("[DoubaoClient/saveUserSubmitInfo] 未知错误: ") + QString::fromUtf8(e.what());
  }
  sdk_func::error(failure);
  co_return false;
}

DoubaoClient &DoubaoClient::registerOnce() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *found = locator.tryFind<DoubaoClient>()) {
    return *found;
  }
  return locator.put(std::make_unique<DoubaoClient>());
}
