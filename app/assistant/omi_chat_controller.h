#pragma once

#include "assistant/chat_item.h"
#include "assistant/chat_session_repository.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ChatHistoryViewModel;
class ChatMessageViewModel;
class DoubaoClient;
class LongFormViewModel;
class OmiFocusPort;
class OmiResponseExecutor;
class OmiScrollPort;
class PrinterInteractionViewModel;
class UserReportViewModel;

namespace core {
class Preferences;
}
namespace shell {
class OverlayControllers;
}

// The one state holder of the assistant: the conversation as shown, the flags the
// chat screens draw from, and the six companions it owns (printer interaction,
// history, user report, long-form answers, chat messages, reply executor). Registered
// once at start and never removed, so a conversation survives closing the window.
// Widgets-free: the chat list and the input box install their ports.
class OmiChatController : public QObject {
  Q_OBJECT

 public:
  explicit OmiChatController(QObject *parent = nullptr);
  ~OmiChatController() override;

  // The companions, each made once in the constructor.
  PrinterInteractionViewModel &printer() { return *_printerVM; }
  ChatHistoryViewModel &history() { return *_historyVM; }
  UserReportViewModel &report() { return *_reportVM; }
  LongFormViewModel &longForm() { return *_longFormVM; }
  ChatMessageViewModel &chat() { return *_chatVM; }
  OmiResponseExecutor &executor() { return *_executorVM; }

  bool showKeyboard = false;
  bool sendButtonHighlight = false;
  bool showLoading = false;
  bool userScrolling = false;
  bool allowSendCommand = false;
  bool animateChat = true;
  QString sessionID;
  QString printerSeriesNumber;
  QString animationText;
  ChatItems chatItems;
  // Installed by the visible loading indicator to fade itself out.
  std::function<void()> loadingFadeOut = [] {};
  bool stopping = false;
  // The overlay slots of the newest assistant window (none until one was opened); the
  // avatar opens the history window in their second slot.
  std::shared_ptr<shell::OverlayControllers> overlayControllers;
  void updateOverlayControllers(std::shared_ptr<shell::OverlayControllers> overlaySlots) {
    overlayControllers = std::move(overlaySlots);
  }

  // Accessors of the companions' state.
  QString sendingCommand() const;
  void setSendingCommand(const QString &value);
  QString parameterName() const;
  void setParameterName(const QString &value);
  int requestCode() const;
  void setRequestCode(int value);
  void setHasRequiredCommutePermission(bool value);
  bool isRenderingResponse() const;
  bool hasFeedbackTimer() const;
  void setInternalTesting(bool value);
  bool longFormAnswerActive() const;
  void setLongFormAnswerActive(bool value);
  void setLongFormAnswerIndex(int value);
  void setLastLongFormAnswerSuccessful(bool value);
  const ChatSessions &omiChatHistory() const;
  bool historyLoading() const;
  void setUserName(const QString &value);
  // The registered chat client, or none.
  DoubaoClient *doubaoManager() const;

  // The view hooks (not owned; none until the screens install them).
  void setScrollPort(OmiScrollPort *port) { _scroll = port; }
  void setFocusPort(OmiFocusPort *port) { _focus = port; }

  QCoro::Task<> sendChatText(QString text, bool keyBoardInputted = false);
  QCoro::Task<> addMsgToController(QString message, std::optional<QString> historyMessageID = std::nullopt,
                                   bool requestSaveMessage = true);
  void addOmiUserText(const QString &text, bool requestSaveMessage = true);
  QCoro::Task<> addOmiSystemText(QString text);
  QCoro::Task<> addOption(QString text);
  QCoro::Task<> requestUserInfo();
  // The contact form's details go to support (not awaited by the form).
  QCoro::Task<> recordUserInfo(QString name, QString email, QString phone, QStringList attachments);
  QCoro::Task<> handleLongFormAnswer(QString answer);
  QCoro::Task<> saveCurrentSession(QString message, bool isAnswer, std::optional<QString> messageID);
  QCoro::Task<> savePrinterResult(QString text);
  QCoro::Task<> initOmiChatHistory();
  QCoro::Task<> restoreOmiChatHistory(ChatSessionEntry entry);
  QCoro::Task<> clearCurrentOmiChatHistory(int index);
  QCoro::Task<> clearOmiChatHistory();
  QCoro::Task<> commuteWithPrinter();

  // This run's choice, else the stored "allowOMISendCommand", else false (also before
  // the store has opened).
  bool isAllowOMISendCommand() const;
  QCoro::Task<> setAllowOMISendCommand(bool allow, bool isPersistent = false);

  QCoro::Task<> setShowLoading(bool show, QString animationText = {});
  QCoro::Task<> setShowKeyboard(bool show);
  void setSendButtonHighlight(bool value);
  QCoro::Task<> scrollToEnd();
  void cancelFeedbackTimer();

  bool canStopGenerating() const;
  QCoro::Task<bool> stopGenerating();
  std::optional<QString> lastUserMessage() const;
  void retryLastUserMessage();
  QCoro::Task<> startNewSession();
  void cleanUp();
  void clearOmiSystemText();

  QCoro::Task<> getController();
  // Links to the chat client and follows the signed-in user: a change of user ends the
  // open chat (its saves still go to the user who began it) and starts a fresh one.
  void onInit();
  // Ends the open chat when the signed-in user is no longer the one whose chats are
  // open (onInit calls it on every change of the account).
  void followSignedInUser();
  void onClose();

  // Notifies every listening screen.
  void refresh();
  // Refreshes once the next frame has been drawn.
  void refreshAfterFrame();

  // The registered controller; registers a new one first when none is.
  static OmiChatController &registerOnce();

 signals:
  void updated();

 private:
  std::unique_ptr<PrinterInteractionViewModel> _printerVM;
  std::unique_ptr<ChatHistoryViewModel> _historyVM;
  std::unique_ptr<UserReportViewModel> _reportVM;
  std::unique_ptr<LongFormViewModel> _longFormVM;
  std::unique_ptr<ChatMessageViewModel> _chatVM;
  std::unique_ptr<OmiResponseExecutor> _executorVM;
  OmiScrollPort *_scroll = nullptr;
  OmiFocusPort *_focus = nullptr;
  core::Preferences *_prefs = nullptr;
  // The signed-in user the controller last followed: the account's two signals of one
  // change (who, then whether) act once.
  QString _followedUser;
};
