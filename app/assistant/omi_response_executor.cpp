#include "assistant/omi_response_executor.h"

#include "assistant/chat_message_view_model.h"
#include "assistant/doubao_client.h"
#include "assistant/long_answer_download.h"
#include "assistant/long_form_view_model.h"
#include "assistant/omi_chat_controller.h"
#include "assistant/omi_response_parser.h"
#include "assistant/printer_interaction_view_model.h"
#include "cloud/zantor_http_client.h"
#include "command/compare_versions.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals.h"

#include <nlohmann/json.hpp>

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>

namespace {

const QRegularExpression &videoTimePattern() {
  static const QRegularExpression pattern(QStringLiteral("^\\d{2}:\\d{2}$"));
  return pattern;
}

// The firmware version the printer reported, "0" when it reported none.
QString printerFirmwareVersion() {
  const auto &info = globals::allInfo;
  if (info.is_object() && info.contains("appQvVersion") && info.at("appQvVersion").is_string()) {
    return QString::fromStdString(info.at("appQvVersion").get<std::string>());
  }
  return QStringLiteral("0");
}

// The document address of a link line: "{language}" filled, and a "minimum---template"
// form resolved to the automatic guide when the connected printer's firmware has it.
QString documentAddress(const QString &text) {
  QString address = text;
  address.replace(QStringLiteral("{language}"), OmiResponseExecutor::documentLanguageCode());
  const QStringList parts = address.split(QStringLiteral("---"));
  if (parts.size() < 2) {
    return address;
  }
  const bool automatic =
      globals::isConnected && firmware_version::compareVersions(parts[0], printerFirmwareVersion()) <= 0;
  QString resolved = parts[1];
  resolved.replace(QStringLiteral("{VersionCompare}"),
                   automatic ? QStringLiteral("Auto") : QStringLiteral("Manual"));
  return resolved;
}

}  // namespace

OmiResponseExecutor::OmiResponseExecutor(OmiChatController &controller, PrinterInteractionViewModel &printer,
                                         LongFormViewModel &longForm, ChatMessageViewModel &chat)
    : _controller(controller), _printer(printer), _longForm(longForm), _chat(chat) {}

OmiResponseExecutor::~OmiResponseExecutor() {
  cancelFeedbackTimer();
}

QString OmiResponseExecutor::documentLanguageCode() {
  const auto &provider = ZantorHttpClient::languageCodeProvider();
  const QString code = provider ? provider() : QLocale().name().section(QLatin1Char('_'), 0, 0);
  if (code == QLatin1String("en")) {
    return QStringLiteral("EN");
  }
  if (code == QLatin1String("es")) {
    return QStringLiteral("ES");
  }
  if (code == QLatin1String("cs")) {
    return QStringLiteral("CS");
  }
  return QStringLiteral("CN");
}

void OmiResponseExecutor::cancelFeedbackTimer() {
  if (_feedbackTimer) {
    core::clock().cancel(*_feedbackTimer);
    _feedbackTimer.reset();
  }
}

void OmiResponseExecutor::restartFeedbackTimer(const QString &message, const QString &messageId) {
  cancelFeedbackTimer();
  _feedbackTimer = core::clock().callAfter(kFeedbackDelayMs, this, [this, message, messageId] {
    _feedbackTimer.reset();
    auto adding = getFeedback(message, messageId);
  });
}

void OmiResponseExecutor::resetModes() {
  internalTesting = false;
  optionDisplayActive = false;
  imageDisplayActive = false;
  videOnDisplayActive = false;
  userinfoDisplayActive = false;
  paramGetActive = false;
  statusActive = false;
  commandActive = false;
  linkActive = false;
  videoStartStr.clear();
}

void OmiResponseExecutor::endReply() {
  ++_replyGeneration;
  cancelFeedbackTimer();
  isRenderingResponse = false;
}

void OmiResponseExecutor::resetAllModes() {
  resetModes();
  resultActive = false;
  linkJumpResultsActive = false;
}

QCoro::Task<> OmiResponseExecutor::showStoredAnswer(QString message,
                                                    std::optional<QString> historyMessageID) {
  // The live chat's modes are not the stored answer's, and the stored answer's do not
  // outlive it.
  resetAllModes();
  _showingStored = true;
  QPointer<OmiResponseExecutor> self(this);
  try {
    co_await addMsgToController(std::move(message), std::move(historyMessageID), false);
  } catch (...) {
    if (self) {
      _showingStored = false;
      resetAllModes();
    }
    throw;
  }
  if (self) {
    _showingStored = false;
    resetAllModes();
  }
}

QCoro::Task<> OmiResponseExecutor::getFeedback(QString message, QString messageId) {
  co_await _chat.addGetFeedback(std::move(message), std::move(messageId));
}

QCoro::Task<> OmiResponseExecutor::addMsgToController(QString message,
                                                      std::optional<QString> historyMessageID,
                                                      bool requestSaveMessage) {
  const QString messageId =
      historyMessageID ? *historyMessageID : QUuid::createUuid().toString(QUuid::WithoutBraces);
  if (internalTesting && !_showingStored) {
    internalTesting = false;
    auto preparing = _longForm.prepareLongAnswerDocument(message);
    co_return;
  }
  // A reply that mentions a link anywhere is neither logged to the cloud nor kept.
  if (requestSaveMessage && !message.contains(QLatin1String("link"))) {
    if (DoubaoClient *client = _controller.doubaoManager()) {
      auto saving = client->saveMessage(message, true, messageId);
    }
    auto storing = _controller.saveCurrentSession(message, true, messageId);
  }
  isRenderingResponse = true;
  const quint64 generation = _replyGeneration;
  _controller.refresh();
  // The controller lives as long as the program; a test may end it mid-reply.
  QPointer<OmiResponseExecutor> self(this);
  try {
    const QString normalized = OmiResponseParser::normalize(message);
    for (const OmiLine &line : OmiResponseParser::tokenize(normalized)) {
      if (generation != _replyGeneration) {
        co_return;  // ended: the rest of the reply is not shown
      }
      restartFeedbackTimer(normalized, messageId);
      if (line.kind == OmiLine::Kind::Annotation) {
        continue;
      }
      if (line.kind == OmiLine::Kind::Tag) {
        applyTag(line.name, line.isOpening);
        _controller.chatItems.append(ChatItem(QStringLiteral("tag"), line.text));
        continue;
      }
      const bool goOn = co_await handleContent(line.text);
      if (!self) {
        co_return;
      }
      if (generation != _replyGeneration) {
        cancelFeedbackTimer();
        co_return;
      }
      if (!goOn) {
        break;
      }
    }
  } catch (...) {
    if (self && generation == _replyGeneration) {
      isRenderingResponse = false;
      _controller.refresh();
    }
    throw;
  }
  _controller.refresh();
  isRenderingResponse = false;
  _controller.refresh();
}

void OmiResponseExecutor::applyTag(const QString &name, bool isOpening) {
  if (name == QLatin1String("option")) {
    optionDisplayActive = isOpening;
    return;
  }
  if (name == QLatin1String("multiSelect")) {
    return;
  }
  cancelFeedbackTimer();
  if (name == QLatin1String("image")) {
    imageDisplayActive = isOpening;
  } else if (name == QLatin1String("video")) {
    videoStartStr.clear();
    videOnDisplayActive = isOpening;
  } else if (name == QLatin1String("getUserInfo")) {
    userinfoDisplayActive = isOpening;
  } else if (name == QLatin1String("param")) {
    paramGetActive = isOpening;
  } else if (name == QLatin1String("status")) {
    statusActive = isOpening;
  } else if (name == QLatin1String("command")) {
    commandActive = isOpening;
  } else if (name == QLatin1String("result")) {
    resultActive = isOpening;
  } else if (name == QLatin1String("link")) {
    linkActive = isOpening;
  } else if (name == QLatin1String("linkJumpResults")) {
    linkJumpResultsActive = isOpening;
  }
}

QCoro::Task<bool> OmiResponseExecutor::handleContent(QString text) {
  if (optionDisplayActive) {
    co_await _chat.addOption(text);
    co_return true;
  }
  if (imageDisplayActive) {
    cancelFeedbackTimer();
    const QString address = ChatMessageViewModel::generateMediaSuffix(text, false);
    sdk_func::info(QStringLiteral("[OMI] add image: ") + address);
    ChatItem picture(QStringLiteral("image"), address);
    if (_showingStored) {
      // A stored chat's media are fetched only when the user opens them.
      picture.with(QStringLiteral("stored"), QStringLiteral("true"));
    }
    _controller.chatItems.append(picture);
    _controller.chatItems.append(ChatItem(QStringLiteral("space"), {}));
    _controller.refresh();
    co_return true;
  }
  if (videOnDisplayActive) {
    cancelFeedbackTimer();
    if (videoTimePattern().match(text).hasMatch()) {
      videoStartStr = text;
      co_return true;
    }
    const QString address = ChatMessageViewModel::generateMediaSuffix(text, true);
    sdk_func::info(QStringLiteral("[OMI] add video: ") + address +
                   (videoStartStr.isEmpty() ? QString() : QStringLiteral(" @ ") + videoStartStr));
    co_await _chat.addVideo(address, videoStartStr, _showingStored);
    co_return true;
  }
  if (userinfoDisplayActive) {
    cancelFeedbackTimer();
    auto asking = _chat.requestUserInfo();
    co_return true;
  }
  if (_showingStored && (paramGetActive || statusActive || commandActive || resultActive || linkActive ||
                         linkJumpResultsActive)) {
    // The printer's answers, the guide's steps and the document were stored as they
    // came; running them again would act on the printer or the cloud.
    cancelFeedbackTimer();
    co_return true;
  }
  if (paramGetActive) {
    cancelFeedbackTimer();
    co_await _printer.requestParameter(text);
    co_return true;
  }
  if (statusActive) {
    cancelFeedbackTimer();
    co_await _printer.requestStatus();
    co_return true;
  }
  if (commandActive) {
    cancelFeedbackTimer();
    co_await _printer.requestCommand(text);
    co_return true;
  }
  if (resultActive) {
    cancelFeedbackTimer();
    if (_printer.lastCommandSucceeded) {
      const QString outcome =
          *_printer.lastCommandSucceeded ? QStringLiteral("true") : QStringLiteral("false");
      if (text.contains(outcome)) {
        auto handing = _longForm.handleLongFormAnswer(text);
      }
    }
    co_return true;
  }
  if (linkActive) {
    cancelFeedbackTimer();
    co_await loadLongAnswer(text);
    co_return true;
  }
  if (linkJumpResultsActive) {
    cancelFeedbackTimer();
    const QString before = text.section(QStringLiteral("#appCmd"), 0, 0);
    const bool unsuccessful = before.contains(QLatin1String("AnswerStatus:unsuccessful"));
    if (unsuccessful == !_longForm.lastLongFormAnswerSuccessful) {
      linkJumpResultsActive = false;
      auto handing = _longForm.handleLongFormAnswer(text);
      co_return false;
    }
    co_return true;
  }
  co_await _chat.addOmiSystemText(text);
  co_return true;
}

QCoro::Task<> OmiResponseExecutor::loadLongAnswer(QString text) {
  co_await _controller.setShowLoading(true, i18n::tr(QStringLiteral("loadingLongAnswer")));
  cancelFeedbackTimer();
  auto fetching = long_answer_download::fetch(documentAddress(text));
  QPointer<OmiResponseExecutor> self(this);
  const std::optional<QString> document = co_await std::move(fetching);
  if (!self) {
    co_return;
  }
  co_await _controller.setShowLoading(false);
  if (document) {
    auto preparing = _longForm.prepareLongAnswerDocument(*document);
    co_return;
  }
  auto adding = _controller.addOmiSystemText(i18n::tr(QStringLiteral("requestFailed")));
  auto hiding = _controller.setShowKeyboard(false);
  _controller.sendButtonHighlight = false;
  _controller.refresh();
}
