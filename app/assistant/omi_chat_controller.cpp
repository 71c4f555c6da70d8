/*
 * Holds the state of one assistant chat and passes the work to six companions for the printer,
 * history, reports, guides, chat lines and replies. A sent text goes to the running guide or to
 * the chat client, messages to display go through addMsgToController to the executor, and
 * listeners redraw on the updated signal. Many coroutines are started without being awaited, so a
 * method can return before its loading, scrolling or chat line is finished. onInit connects the
 * controller to the chat client and to the sign-in signals, so both must be registered before it
 * runs.
 */
#include "assistant/omi_chat_controller.h"

#include "assistant/chat_history_view_model.h"
#include "assistant/chat_message_view_model.h"
#include "assistant/doubao_client.h"
#include "assistant/long_form_view_model.h"
#include "assistant/omi_response_executor.h"
#include "assistant/omi_view_ports.h"
#include "assistant/printer_interaction_view_model.h"
#include "assistant/user_report_view_model.h"
#include "cloud/auth_controller.h"
#include "core/clock.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"

#include <QUuid>

#include <stdexcept>

namespace {

const QString kAllowKey = QStringLiteral("allowOMISendCommand");
// Typing this makes the next reply a guided document (the guides' own test page).
const QString kGuideTestPhrase = QStringLiteral("样本演练页面9");

// Throws instead of replacing a filled slot, because other companions may already hold a reference
// to the first object.
template <class T, class... Args>
void makeOnce(std::unique_ptr<T> &slot, Args &&...args) {
  if (slot) {
    throw std::logic_error("an assistant companion is made only once");
  }
  slot = std::make_unique<T>(std::forward<Args>(args)...);
}

QString newUuid() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

}  // namespace

OmiChatController::OmiChatController(QObject *parent) : QObject(parent) {
  makeOnce(_printerVM, *this);
  makeOnce(_historyVM, *this);
  makeOnce(_reportVM, *this);
  makeOnce(_longFormVM, *this);
  makeOnce(_chatVM, *this);
  // Made last: its arguments dereference the printer, guide and chat companions, which must exist
  // by then.
  makeOnce(_executorVM, *this, *_printerVM, *_longFormVM, *_chatVM);
}

// Defined here, where the companions' headers are included, because unique_ptr needs the complete
// types to destroy them.
OmiChatController::~OmiChatController() = default;

// This accessor and those that follow reach straight into the companions. The setters emit no
// updated signal, so a caller that needs a redraw has to ask for it.
QString OmiChatController::sendingCommand() const {
  return _printerVM->sendingCommand;
}
void OmiChatController::setSendingCommand(const QString &value) {
  _printerVM->sendingCommand = value;
}
QString OmiChatController::parameterName() const {
  return _printerVM->parameterName;
}
void OmiChatController::setParameterName(const QString &value) {
  _printerVM->parameterName = value;
}
int OmiChatController::requestCode() const {
  return _printerVM->requestCode;
}
void OmiChatController::setRequestCode(int value) {
  _printerVM->requestCode = value;
}
void OmiChatController::setHasRequiredCommutePermission(bool value) {
  _printerVM->hasRequiredCommutePermission = value;
}
bool OmiChatController::isRenderingResponse() const {
  return _executorVM->isRenderingResponse;
}
bool OmiChatController::hasFeedbackTimer() const {
  return _executorVM->hasFeedbackTimer();
}
void OmiChatController::setInternalTesting(bool value) {
  _executorVM->internalTesting = value;
}
bool OmiChatController::longFormAnswerActive() const {
  return _longFormVM->longFormAnswerActive;
}
void OmiChatController::setLongFormAnswerActive(bool value) {
  _longFormVM->longFormAnswerActive = value;
}
void OmiChatController::setLongFormAnswerIndex(int value) {
  _longFormVM->longFormAnswerIndex = value;
}
void OmiChatController::setLastLongFormAnswerSuccessful(bool value) {
  _longFormVM->lastLongFormAnswerSuccessful = value;
}
const ChatSessions &OmiChatController::omiChatHistory() const {
  return _historyVM->sessions;
}
bool OmiChatController::historyLoading() const {
  return _historyVM->loading;
}
void OmiChatController::setUserName(const QString &value) {
  _historyVM->userName = value;
}

// Looked up on each call and not stored; the callers test for null, so the chat also works without
// a registered client.
DoubaoClient *OmiChatController::doubaoManager() const {
  return core::ServiceLocator::instance().tryFind<DoubaoClient>();
}

// Typed text goes to the client and leaves an open guide. The translated report phrase asks for
// the user's details instead. Any other chosen text goes to the guide while one is active, else to
// the client. During loading the text is refused before anything changes, so the caller can keep
// its draft.
QCoro::Task<> OmiChatController::sendChatText(QString text, bool keyBoardInputted) {
  if (showLoading) {
    sdk_func::info(
        QStringLiteral("[OmiChatController/sendChatText] 回复进行中，本次发送被拒绝（草稿由调用方保留）"));
    co_return;
  }
  if (text == kGuideTestPhrase) {
    _executorVM->internalTesting = true;
  }
  if (keyBoardInputted) {
    addOmiUserText(text, true);
    // Showing has no wait inside, so the flag is already set when the request starts and a second
    // send is refused from here on.
    auto loading = setShowLoading(true);
    if (DoubaoClient *client = doubaoManager()) {
      auto sending = client->sendChatRequest(text);
    }
    _longFormVM->leaveDocument();
  } else if (text == i18n::tr(QStringLiteral("reportIssues"))) {
    auto asking = requestUserInfo();
  } else {
    // For "Yes#appCmd JumpTo:3" the chat shows "Yes", while the guide or the client gets the full
    // text with its command.
    const QString label = text.section(QStringLiteral("#appCmd"), 0, 0);
    if (_longFormVM->longFormAnswerActive) {
      addOmiUserText(label, true);
      auto handing = handleLongFormAnswer(text);
    } else {
      addOmiUserText(label, true);
      auto loading = setShowLoading(true);
      if (DoubaoClient *client = doubaoManager()) {
        auto sending = client->sendChatRequest(text);
      }
    }
  }
  auto hiding = setShowKeyboard(false);
  setSendButtonHighlight(false);
  co_await core::clock().delay(150);
  if (animateChat) {
    auto scrolling = scrollToEnd();
  }
}

// The coroutines here take their texts by value: a caller may go on without awaiting, and a
// reference to its string could dangle after the first wait.
QCoro::Task<> OmiChatController::addMsgToController(QString message, std::optional<QString> historyMessageID,
                                                    bool requestSaveMessage) {
  co_await _executorVM->addMsgToController(std::move(message), std::move(historyMessageID),
                                           requestSaveMessage);
}

void OmiChatController::addOmiUserText(const QString &text, bool requestSaveMessage) {
  _chatVM->addOmiUserText(text, requestSaveMessage);
}

QCoro::Task<> OmiChatController::addOmiSystemText(QString text) {
  co_await _chatVM->addOmiSystemText(std::move(text));
}

QCoro::Task<> OmiChatController::addOption(QString text) {
  co_await _chatVM->addOption(std::move(text));
}

QCoro::Task<> OmiChatController::requestUserInfo() {
  co_await _chatVM->requestUserInfo();
}

QCoro::Task<> OmiChatController::recordUserInfo(QString name, QString email, QString phone,
                                                QStringList attachments) {
  co_await _reportVM->recordUserInfo(std::move(name), std::move(email), std::move(phone),
                                     std::move(attachments));
}

QCoro::Task<> OmiChatController::handleLongFormAnswer(QString answer) {
  co_await _longFormVM->handleLongFormAnswer(std::move(answer));
}

QCoro::Task<> OmiChatController::saveCurrentSession(QString message, bool isAnswer,
                                                    std::optional<QString> messageID) {
  co_await _historyVM->saveCurrentSession(std::move(message), isAnswer, std::move(messageID));
}

QCoro::Task<> OmiChatController::savePrinterResult(QString text) {
  co_await _historyVM->savePrinterResult(std::move(text));
}

QCoro::Task<> OmiChatController::initOmiChatHistory() {
  co_await _historyVM->initOmiChatHistory();
}

QCoro::Task<> OmiChatController::restoreOmiChatHistory(ChatSessionEntry entry) {
  co_await _historyVM->restoreOmiChatHistory(std::move(entry));
}

QCoro::Task<> OmiChatController::clearCurrentOmiChatHistory(int index) {
  co_await _historyVM->clearCurrentOmiChatHistory(index);
}

QCoro::Task<> OmiChatController::clearOmiChatHistory() {
  co_await _historyVM->clearOmiChatHistory();
}

QCoro::Task<> OmiChatController::commuteWithPrinter() {
  co_await _printerVM->commuteWithPrinter();
}

// Permission given in memory wins. The stored one counts only after getController has set _prefs,
// and a store that cannot be read counts as not allowed.
bool OmiChatController::isAllowOMISendCommand() const {
  if (allowSendCommand) {
    return true;
  }
  if (!_prefs) {
    return false;
  }
  try {
    return _prefs->getBool(kAllowKey, false);
  } catch (const core::PreferencesError &) {
    return false;
  }
}

QCoro::Task<> OmiChatController::setAllowOMISendCommand(bool allow, bool isPersistent) {
  // The memory flag changes at once, before the wait for the store; the stored value changes only
  // for a persistent call.
  allowSendCommand = allow;
  if (isPersistent) {
    core::Preferences &store = core::preferences();
    co_await store.whenOpen();
    store.setBool(kAllowKey, allow);
  }
}

// Hiding a visible indicator starts the fade-out and, with animation on, waits 800 ms before the
// flag drops, so sendChatText still refuses texts during the fade. Showing, or hiding what is
// already hidden, finishes without a wait. Either way the feedback timer is cancelled.
QCoro::Task<> OmiChatController::setShowLoading(bool show, QString text) {
  animationText = text;
  cancelFeedbackTimer();
  if (!show && showLoading) {
    if (loadingFadeOut) {
      loadingFadeOut();
    }
    if (animateChat) {
      co_await core::clock().delay(800);
    }
  }
  showLoading = show;
  refreshAfterFrame();
}

QCoro::Task<> OmiChatController::setShowKeyboard(bool show) {
  showKeyboard = show;
  refresh();
  if (!show) {
    if (_focus) {
      _focus->unfocus();
    }
    co_return;
  }
  // Turns null if the controller is destroyed during a wait, and is therefore tested before
  // members are read again.
  QPointer<OmiChatController> self(this);
  co_await core::clock().delay(0);
  if (!self || !_scroll) {
    co_return;
  }
  // Follows the keyboard only when one view is attached and it is within 200 of the end: with an
  // extent of 1000, an offset of 850 scrolls and 700 stays. The second scroll reaches an end that
  // has moved during the 400 ms.
  if (_scroll->positionCount() == 1 && _scroll->offset() >= _scroll->maxExtent() - 200) {
    auto first = scrollToEnd();
    co_await core::clock().delay(400);
    if (self && showKeyboard) {
      auto second = scrollToEnd();
    }
  }
}

void OmiChatController::setSendButtonHighlight(bool value) {
  sendButtonHighlight = value;
  refresh();
}

QCoro::Task<> OmiChatController::scrollToEnd() {
  QPointer<OmiChatController> self(this);
  co_await core::clock().delay(animateChat ? 10 : 2);
  try {
    // Up to three rounds, because the extent can grow while an animation runs. The loop stops
    // early within 1 of the end, when the user scrolls, or when the controller is gone. The port
    // is read anew each round since onClose clears it.
    for (int round = 0; round < 3 && self && !userScrolling; ++round) {
      OmiScrollPort *port = _scroll;
      if (!port || port->positionCount() != 1 || port->offset() >= port->maxExtent() - 1) {
        break;
      }
      co_await port->animateTo(port->maxExtent(), animateChat ? 350 : 2);
    }
  } catch (...) {
    // A failed scroll animation ends the scrolling without a message.
  }
}

void OmiChatController::cancelFeedbackTimer() {
  _executorVM->cancelFeedbackTimer();
}

bool OmiChatController::canStopGenerating() const {
  // A live reply still being shown can be stopped too; a stored one is not a request.
  if (_executorVM->isRenderingResponse && !_executorVM->isShowingStoredAnswer()) {
    return true;
  }
  const DoubaoClient *client = doubaoManager();
  // Only the newest request counts: with requestSeq at 5, a request 4 still in flight cannot be
  // stopped here.
  return showLoading && client && client->inFlightSeq && *client->inFlightSeq == client->requestSeq;
}

QCoro::Task<bool> OmiChatController::stopGenerating() {
  if (stopping || !canStopGenerating()) {
    co_return false;
  }
  // Refuses a second stop while this one waits for the fade-out. The handler below clears it
  // before passing the error on; otherwise no later stop would be accepted.
  stopping = true;
  try {
    _executorVM->endReply();
    if (DoubaoClient *client = doubaoManager()) {
      client->cancelCurrentRequest();
    }
    co_await setShowLoading(false);
    co_await addOmiSystemText(i18n::tr(QStringLiteral("omiStopped")));
    setSendButtonHighlight(false);
    refresh();
  } catch (...) {
    stopping = false;
    throw;
  }
  stopping = false;
  co_return true;
}

// Searches from the newest item back, so the first match is the latest user text.
std::optional<QString> OmiChatController::lastUserMessage() const {
  for (qsizetype i = chatItems.size() - 1; i >= 0; --i) {
    const ChatItem &item = chatItems[i];
    if (!item.isEmpty() && item.kind() == QLatin1String("user")) {
      return item.content();
    }
  }
  return std::nullopt;
}

void OmiChatController::retryLastUserMessage() {
  const std::optional<QString> last = lastUserMessage();
  if (last && !last->trimmed().isEmpty()) {
    // Sent as typed text, so a retry adds the user's line again and leaves an open guide.
    auto sending = sendChatText(*last, true);
    return;
  }
  sdk_func::warning(QStringLiteral("[OmiChatController/retryLastUserMessage] 没有可重试的用户消息"));
}

QCoro::Task<> OmiChatController::startNewSession() {
  // Kept aside because cleanUp clears the number, while the new session stays with the same
  // printer.
  const QString serial = printerSeriesNumber;
  if (DoubaoClient *client = doubaoManager()) {
    client->cancelCurrentRequest();
  }
  cleanUp();
  // With animation on, a visible indicator fades out here first, so the new session ID is set only
  // afterwards.
  co_await setShowLoading(false);
  auto loading = initOmiChatHistory();
  // Unlike cleanUp, this does not touch the stored sessions, so the history load started just
  // before is not thrown away.
  clearOmiSystemText();
  sessionID = newUuid();
  printerSeriesNumber = serial;
}

void OmiChatController::cleanUp() {
  // Nothing of the reply being shown reaches the next chat.
  _executorVM->endReply();
  chatItems = ChatItems();
  _executorVM->resetModes();
  _printerVM->parameterName.clear();
  _printerVM->sendingCommand.clear();
  _printerVM->requestCode = -1;
  _historyVM->userName.clear();
  _historyVM->sessions.clear();
  _longFormVM->reset();
  sessionID.clear();
  printerSeriesNumber.clear();
  animationText.clear();
  cancelFeedbackTimer();
  auto hiding = setShowLoading(false);
}

void OmiChatController::clearOmiSystemText() {
  // Only the visible chat, its modes and the guides are reset; the session ID, printer number,
  // user name and loaded sessions stay.
  _executorVM->endReply();
  chatItems.clear();
  _executorVM->resetModes();
  _printerVM->parameterName.clear();
  _printerVM->sendingCommand.clear();
  _printerVM->requestCode = -1;
  _longFormVM->reset();
  animationText.clear();
  cancelFeedbackTimer();
  auto hiding = setShowLoading(false);
  refreshAfterFrame();
}

QCoro::Task<> OmiChatController::getController() {
  core::Preferences &store = core::preferences();
  co_await store.whenOpen();
  // Set only after the store is open, so a non-null pointer means that it can be asked.
  _prefs = &store;
}

void OmiChatController::onInit() {
  auto loading = getController();
  if (DoubaoClient *client = doubaoManager()) {
    client->chatController = this;
  }
  // Taken before the signals are connected, so a first signal for the same user starts nothing.
  _followedUser = ChatHistoryViewModel::signedInUserId();
  if (AuthController *auth = AuthController::registered()) {
    // UniqueConnection keeps a repeated onInit from running the slot twice for one signal.
    connect(auth, &AuthController::currentUserChanged, this, &OmiChatController::followSignedInUser,
            Qt::UniqueConnection);
    connect(auth, &AuthController::loginStatusChanged, this, &OmiChatController::followSignedInUser,
            Qt::UniqueConnection);
  }
}

// Both sign-in signals lead here; comparing with _followedUser lets only the first one for a new
// user through. A fresh chat starts only if the open chats belong to somebody else.
void OmiChatController::followSignedInUser() {
  const QString user = ChatHistoryViewModel::signedInUserId();
  if (user == _followedUser) {
    return;
  }
  _followedUser = user;
  const QString owner = _historyVM->chatsOwner();
  if (owner.isEmpty() || owner == user) {
    return;  // nothing of anybody's is open, or it is still this user's
  }
  sdk_func::info(QStringLiteral("[OmiChatController] the signed-in user changed; a fresh chat starts"));
  auto starting = startNewSession();
}

void OmiChatController::onClose() {
  cancelFeedbackTimer();
  if (_focus) {
    _focus->unfocus();
  }
  // Makes a scrollToEnd still under way stop at its next round.
  _scroll = nullptr;
}

void OmiChatController::refresh() {
  emit updated();
}

void OmiChatController::refreshAfterFrame() {
  core::clock().callAfter(0, this, [this] { refresh(); });
}

// Makes a controller only when the locator has none, so repeated calls share the registered one.
OmiChatController &OmiChatController::registerOnce() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *found = locator.tryFind<OmiChatController>()) {
    return *found;
  }
  return locator.put(std::make_unique<OmiChatController>(), {}, true);
}
