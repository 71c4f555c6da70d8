/*
 * Carries the assistant's questions to the cloud and hands the answers to the chat controller,
 * beside smaller requests for logging, feedback, registration, version and reports. A question
 * takes a fresh number from requestSeq and remembers its session; after a wait both are compared
 * again, and a mismatch means that its result is dropped. The conversation id comes from a reply
 * and goes out with later questions while the session stays the same. The smaller requests leave
 * that numbering alone and turn API failures into a log line and a neutral result.
 */
#include "assistant/doubao_client.h"

#include "assistant/dify_config.h"
#include "assistant/omi_chat_controller.h"
#include "cloud/api_exception.h"
#include "cloud/zantor_data_api.h"
#include "cloud/zantor_http_client.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"

#include <nlohmann/json.hpp>

#include <QLocale>
#include <QRegularExpression>

namespace {

using Json = nlohmann::ordered_json;

QString withoutNuls(QString text) {
  return text.remove(QChar(u'\0'));
}

// Builds the short form used in the logs, such as "rate_limited/429".
QString failureCode(const ApiException &e) {
  return e.error() + QLatin1Char('/') + QString::number(e.statusCode());
}

// The last link element of an answer, its language folders written as the document
// store names them; none when the answer holds no link element.
std::optional<QString> lastLinkElement(const QString &answer) {
  // The lazy match keeps two link elements in one answer apart, and the option lets an element
  // span line breaks.
  static const QRegularExpression pattern(QStringLiteral("<link>.*?</link>"),
                                          QRegularExpression::DotMatchesEverythingOption);
  QString last;
  bool found = false;
  auto matches = pattern.globalMatch(answer);
  while (matches.hasNext()) {
    last = matches.next().captured(0);
    found = true;
  }
  if (!found) {
    return std::nullopt;
  }
  static const std::pair<const char *, const char *> folders[] = {
      {"/en/", "/EN/"}, {"/English/", "/EN/"}, {"/cn/", "/CN/"},
      {"/cs/", "/CS/"}, {"/es/", "/ES/"},      {"/zh/", "/ZH/"},
  };
  // For example, "<link>docs/en/a.md</link>" becomes "<link>docs/EN/a.md</link>". The slashes on
  // both sides limit the change to whole folder names.
  for (const auto &[from, to] : folders) {
    last.replace(QLatin1String(from), QLatin1String(to));
  }
  return last;
}

}  // namespace

// Empty without a controller. The QPointer clears itself when the controller is destroyed, which
// also makes a question asked under a non-empty session id stale.
QString DoubaoClient::currentSessionId() const {
  return chatController ? chatController->sessionID : QString();
}

QString DoubaoClient::chatLanguage() {
  const auto &provider = ZantorHttpClient::languageCodeProvider();
  // A set provider wins over the system locale. A locale named "zh_CN" is cut to "zh" and gives
  // "CN"; codes are compared whole, and anything but "zh" and "es" gives "EN".
  const QString code = provider ? provider() : QLocale().name().section(QLatin1Char('_'), 0, 0);
  if (code == QLatin1String("zh")) {
    return QStringLiteral("CN");
  }
  if (code == QLatin1String("es")) {
    return QStringLiteral("ES");
  }
  return QStringLiteral("EN");
}

// Either change is enough: another session is current, or a later question or cancel has raised
// requestSeq.
bool DoubaoClient::isStaleRequest(const QString &sessionId, qint64 requestNumber) const {
  return currentSessionId() != sessionId || requestSeq != requestNumber;
}

// The error code is looked at before the status, so "insufficient_tokens" is final even with
// status 429 or 503. For codes not named here the status decides: 503 is retried, 404 is not.
bool DoubaoClient::isRetryableFailure(const ApiException &error) {
  const QString &code = error.error();
  if (code == QLatin1String("rate_limited") || code == QLatin1String("upstream_error") ||
      code == QLatin1String("network_error")) {
    return true;
  }
  if (code == QLatin1String("insufficient_tokens")) {
    return false;
  }
  const int status = error.statusCode();
  return status == 429 || (status >= 500 && status <= 599);
}

QCoro::Task<> DoubaoClient::_clearLoadingIfStillCurrent(QString sessionId, qint64 requestNumber) {
  // A stale question must not switch off the indicator, which may by now belong to its successor.
  if (isStaleRequest(sessionId, requestNumber) || !chatController) {
    co_return;
  }
  co_await chatController->setShowLoading(false);
}

QCoro::Task<> DoubaoClient::sendChatRequest(QString query) {
  // Raises requestSeq and so retires the previous question while claiming a new number: from 4 it
  // goes to 5, and a question still waiting with 4 finds itself stale.
  cancelCurrentRequest();
  const qint64 number = requestSeq;
  inFlightSeq = number;
  const QString sessionId = currentSessionId();
  QPointer<DoubaoClient> self(this);
  // Whatever way the question ends, only its own number is cleared.
  auto finished = [self, number] {
    // A newer question has already put its own number here, so an older one that ends late must
    // leave it alone.
    if (self && self->inFlightSeq == number) {
      self->inFlightSeq.reset();
    }
  };
  // Shows the failure text of a question unless it went stale.
  auto showFailure = [this](QString key, QString sessionId, qint64 number) -> QCoro::Task<> {
    if (isStaleRequest(sessionId, number)) {
      co_return;
    }
    if (chatController) {
      // The task is not awaited; the text is added on its own while the loading indicator is dealt
      // with below.
      auto adding = chatController->addOmiSystemText(i18n::tr(key));
    }
    co_await _clearLoadingIfStillCurrent(sessionId, number);
  };
  // Carries the error text out of the handler, because co_await is not allowed inside a catch
  // block. The failure variable in the loop serves the same purpose.
  std::optional<QString> unexpected;
  try {
    co_await DifyConfig::ensureLoaded();
    if (!self) {
      co_return;
    }
    // A conversation id belongs to the session it was received in; after a switch the question
    // goes out without one and opens a new conversation.
    if (conversationSessionId != sessionId) {
      conversationId.reset();
      conversationSessionId = sessionId;
    }
    for (int attempt = 0;; ++attempt) {
      std::optional<Json> reply;
      std::optional<ApiException> failure;
      try {
        // Built anew for each attempt, so a retry uses the language and printer serial that hold
        // at that moment.
        ZantorDataApi::OmiChatRequest request{
            .conversationId = conversationId,
            .deviceUser = DifyConfig::user(),
            .language = chatLanguage(),
            .printerSerialNumber = _psn(),
            .query = query,
        };
        auto asking = ZantorDataApi::omiChat(std::move(request));
        reply = co_await std::move(asking);
      } catch (const ApiException &e) {
        failure = e;
      }
      // The client may have been destroyed during the wait, so this check comes before any member
      // is used.
      if (!self) {
        co_return;
      }
      if (reply) {
        if (isStaleRequest(sessionId, number)) {
          sdk_func::info(QStringLiteral("[OmiChat] 响应到达时请求已过期，丢弃本次结果"));
        } else {
          co_await handleChatMessagesResponse(std::move(*reply), sessionId, number);
        }
        break;
      }
      if (failure->error() == QLatin1String("insufficient_tokens")) {
        sdk_func::info(QStringLiteral("[OmiChat] 服务端判定无额度: ") + failure->error());
        // The lambda coroutine reaches this through its closure, which lives in the present frame;
        // awaiting it here keeps the closure alive until it ends.
        co_await showFailure(QStringLiteral("noRestToken"), sessionId, number);
        break;
      }
      // Attempts 0, 1 and 2 wait 1000, 2000 and 4000 ms. The fourth attempt has index 3, fails
      // this test and falls through to giving up; the bound also keeps the index inside the three
      // delays.
      if (isRetryableFailure(*failure) && attempt < 3) {
        const qint64 delay = kRetryDelaysMs[attempt];
        sdk_func::warning(QStringLiteral("[OmiChat] 第 ") + QString::number(attempt + 1) +
                          QStringLiteral(" 次请求失败(") + failureCode(*failure) + QStringLiteral(")，") +
                          QString::number(delay / 1000) + QStringLiteral("s 后重试"));
        co_await core::clock().delay(delay);
        if (!self) {
          co_return;
        }
        // The user may have stopped or replaced the question during the pause, and a stale one
        // must not be sent again.
        if (isStaleRequest(sessionId, number)) {
          sdk_func::info(QStringLiteral("[OmiChat] 退避等待期间请求已过期，停止重试"));
          break;
        }
        continue;
      }
      sdk_func::error(QStringLiteral("[OmiChat] 请求失败(") + failureCode(*failure) +
                      QStringLiteral(")，放弃"));
      co_await showFailure(failure->isReplyTooLarge() ? QStringLiteral("answerTooLarge")
                                                      : QStringLiteral("failedConnectServer"),
                           sessionId, number);
      break;
    }
  } catch (const std::exception &e) {
    unexpected = QString::fromUtf8(e.what());
  }
  if (unexpected && self) {
    sdk_func::error(QStringLiteral("[OmiChat] 未预期错误: ") + *unexpected + QStringLiteral("\n"));
    // Showing the text can throw as well; the inner try keeps that from reaching the caller.
    try {
      co_await showFailure(QStringLiteral("failedConnectServer"), sessionId, number);
    } catch (...) {
      // The question ends here whatever the chat does with its text.
    }
  }
  finished();
}

// Takes the conversation id and the answer from a reply and shows the answer. Fields that are
// missing or of another type are passed over: the former conversation id stays, and the answer is
// empty.
QCoro::Task<> DoubaoClient::handleChatMessagesResponse(Json reply, QString sessionId, qint64 requestNumber) {
  if (isStaleRequest(sessionId, requestNumber)) {
    sdk_func::info(QStringLiteral("[OmiChat/handleChatMessagesResponse] 本轮已被停止/替换，丢弃整条响应"));
    co_return;
  }
  QString answer;
  if (reply.is_object()) {
    const auto conversation = reply.find("conversation_id");
    if (conversation != reply.end() && conversation->is_string() &&
        !conversation->get<std::string>().empty()) {
      conversationId = QString::fromStdString(conversation->get<std::string>());
      conversationSessionId = sessionId;
    }
    const auto text = reply.find("answer");
    if (text != reply.end() && text->is_string()) {
      answer = QString::fromStdString(text->get<std::string>());
    }
  }
  sdk_func::debug(QStringLiteral("SendChatRequest(Dify) answer is ") + answer);
  QString passed = answer;
  if (const std::optional<QString> link = lastLinkElement(answer)) {
    // The loading indicator stays on: the linked document is fetched next.
    passed = *link;
  } else {
    co_await _clearLoadingIfStillCurrent(sessionId, requestNumber);
  }
  // Checked again because clearing the indicator is an await, during which the user can stop the
  // question or switch sessions.
  if (isStaleRequest(sessionId, requestNumber)) {
    sdk_func::info(QStringLiteral("[OmiChat/handleChatMessagesResponse] 渲染前被用户停止，丢弃整条响应"));
    co_return;
  }
  if (chatController) {
    // When the answer held a link, passed is the link element alone, without the text around it.
    // Neither this task nor the option below is awaited.
    auto rendering = chatController->addMsgToController(passed);
    // Both phrases must occur, an apology and a statement that the question cannot be answered
    // yet; only then is the option to report an issue offered.
    if (passed.contains(QStringLiteral("抱歉")) &&
        passed.toLower().contains(QStringLiteral("这个问题我还不会"))) {
      auto offering = chatController->addOption(i18n::tr(QStringLiteral("reportIssues")));
    }
  }
  emit updated();
}

QCoro::Task<> DoubaoClient::saveMessage(QString payload, bool isReceived, QString messageId) {
  try {
    // Session and serial are read before the first suspension, so the record keeps the values of
    // the moment of the call even if the user switches sessions while it is sent.
    ZantorDataApi::OmiMessageRecord record{
        .isReceived = isReceived,
        .messageId = messageId,
        .payload = payload,
        .printerSerialNumber = _psn().value_or(QString()),
        .sessionId = currentSessionId(),
    };
    auto sending = ZantorDataApi::omiMessage(std::move(record));
    co_await std::move(sending);
  } catch (const ApiException &e) {
    sdk_func::error(QStringLiteral("on saveMessage error ") + e.toString());
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("on saveMessage error ") + QString::fromUtf8(e.what()));
  }
}

// An ApiException becomes the empty string; other exceptions pass on to whoever awaits the task.
QCoro::Task<QString> DoubaoClient::addFeedback(QString feedback, QString messageId) {
  try {
    auto sending = ZantorDataApi::omiMessageFeedback(messageId, feedback);
    const QString quality = co_await std::move(sending);
    sdk_func::debug(QStringLiteral("[DoubaoClient/addFeedback] messageId is ") + messageId +
                    QStringLiteral(", quality=") + quality);
    co_return quality;
  } catch (const ApiException &e) {
    sdk_func::error(QStringLiteral("on addFeedback error ") + e.toString());
  }
  co_return QString();
}

QCoro::Task<bool> DoubaoClient::register_printer(QString serial) {
  // Placeholder serials are turned away before any request is made.
  if (!ZantorDataApi::isRealPrinterSerialNumber(serial)) {
    sdk_func::info(QStringLiteral("[DoubaoClient/register_printer] 跳过占位 SN: ") + serial);
    co_return false;
  }
  try {
    auto registering = ZantorDataApi::registerPrinter(serial, kShortWaitMs);
    co_await std::move(registering);
    co_return true;
  } catch (const ApiException &e) {
    sdk_func::error(QStringLiteral("on register_printer error ") + e.toString());
  }
  co_return false;
}

QCoro::Task<Json> DoubaoClient::checkVersion() {
  auto asking = versionRecord();
  Json record = co_await std::move(asking);
  // Folds the null of a failed request into an empty object, so callers here cannot tell failure
  // from a record without content.
  co_return record.is_null() ? Json::object() : record;
}

QCoro::Task<Json> DoubaoClient::versionRecord() {
  try {
    auto asking = ZantorDataApi::version(kShortWaitMs);
    Json reply = co_await std::move(asking);
    // A reply that is not an object becomes an empty one, which reserves null for a failed
    // request.
    co_return reply.is_object() ? reply : Json::object();
  } catch (const ApiException &e) {
    sdk_func::warning(QStringLiteral("[DoubaoClient/checkVersion] 版本检查失败(按无更新处理): ") +
                      e.toString());
  }
  co_return Json();  // null: the request failed
}

QCoro::Task<bool> DoubaoClient::saveUserSubmitInfo(QString chatHistory, QString email, QString logPath,
                                                   QString mediaPaths, QString name, QString phone,
                                                   QString printerInfo, QString questionResource,
                                                   QString userInput) {
  // The nine parameters share one type, so swapped arguments would still compile; the named fields
  // show where each goes. Note that questionResource fills questionSource.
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
    // Emitted only once the cloud has accepted the report; a failure is logged below without a
    // signal.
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

// Reads the serial from the shared device information, trimmed. None results when the information
// is not an object, has no "deviceSN", holds another type there, or throws while being read.
std::optional<QString> DoubaoClient::_connectedPrinterSn() {
  try {
    const auto &info = globals::allInfo;
    if (!info.is_object() || !info.contains("deviceSN")) {
      return std::nullopt;
    }
    const auto &value = info.at("deviceSN");
    if (value.is_string()) {
      return QString::fromStdString(value.get<std::string>()).trimmed();
    }
    // A serial held as a number is turned into its JSON text, so 12345 gives "12345".
    if (value.is_number()) {
      return QString::fromStdString(value.dump()).trimmed();
    }
  } catch (const std::exception &) {
  }
  return std::nullopt;
}

// A real preferred serial wins, then a real fallback. When neither is real, the preferred value is
// returned as it came, so the result can still be a placeholder or none and callers must allow for
// that.
std::optional<QString> DoubaoClient::resolvePrinterSn(const std::optional<QString> &preferred,
                                                      const std::optional<QString> &fallback) {
  if (ZantorDataApi::isRealPrinterSerialNumber(preferred)) {
    return preferred;
  }
  if (ZantorDataApi::isRealPrinterSerialNumber(fallback)) {
    return fallback;
  }
  return preferred;
}

// Prefers the serial held by the chat controller over that of the connected printer. Without a
// controller, the connected one is used if it is real, and otherwise the result is none.
std::optional<QString> DoubaoClient::_psn() const {
  std::optional<QString> preferred;
  if (chatController) {
    preferred = chatController->printerSeriesNumber;
  }
  return resolvePrinterSn(preferred, _connectedPrinterSn());
}

DoubaoClient &DoubaoClient::registerOnce() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *found = locator.tryFind<DoubaoClient>()) {
    return *found;
  }
  // The new client has no chat controller yet; until one is set, the session id is empty and
  // answers are not shown.
  return locator.put(std::make_unique<DoubaoClient>());
}
