#pragma once

#include "assistant/long_answer_download.h"
#include "core/clock.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include <optional>

class ChatMessageViewModel;
class LongFormViewModel;
class OmiChatController;
class PrinterInteractionViewModel;

// Turns one assistant reply into what the user sees and what the assistant does. Tag
// lines switch modes, which outlive the reply; every content line goes to the first
// mode that is on. 350 ms after the last line a feedback item closes the reply, unless
// a line of a media, form, printer, link or result block cancelled the timer.
class OmiResponseExecutor : public QObject {
 public:
  OmiResponseExecutor(OmiChatController &controller, PrinterInteractionViewModel &printer,
                      LongFormViewModel &longForm, ChatMessageViewModel &chat);
  ~OmiResponseExecutor() override;

  // The feedback item follows this long after the last line of a reply.
  static constexpr qint64 kFeedbackDelayMs = 350;
  // A long-answer document gets this long and this many bytes.
  static constexpr qint64 kDocumentTimeoutMs = long_answer_download::kTimeoutMs;
  static constexpr qint64 kDocumentMaxBytes = long_answer_download::kMaxBytes;

  QCoro::Task<> addMsgToController(QString message, std::optional<QString> historyMessageID,
                                   bool requestSaveMessage);
  // A stored answer, drawn as it was shown: its printer, document, guide and form
  // lines do nothing, and its modes end with it.
  QCoro::Task<> showStoredAnswer(QString message, std::optional<QString> historyMessageID);
  bool isShowingStoredAnswer() const { return _showingStored; }
  // Ends the reply being turned into items: no further line of it is shown, and no
  // feedback item follows it. Stop, a new chat and leaving the chat end it.
  void endReply();
  // Grows with every ended reply; a reply that sees it change stops.
  quint64 replyGeneration() const { return _replyGeneration; }
  QCoro::Task<> getFeedback(QString message, QString messageId);
  void cancelFeedbackTimer();
  bool hasFeedbackTimer() const { return _feedbackTimer.has_value(); }
  // Every mode off but those of result and jump results; no start time.
  void resetModes();
  // Every mode off, those of result and jump results too.
  void resetAllModes();

  bool isRenderingResponse = false;
  bool internalTesting = false;
  bool optionDisplayActive = false;
  bool imageDisplayActive = false;
  bool videOnDisplayActive = false;
  bool userinfoDisplayActive = false;
  bool linkActive = false;
  bool linkJumpResultsActive = false;
  bool paramGetActive = false;
  bool statusActive = false;
  bool commandActive = false;
  bool resultActive = false;
  QString videoStartStr;

  // The language code of the app's display locale for document addresses.
  static QString documentLanguageCode();

 private:
  void restartFeedbackTimer(const QString &message, const QString &messageId);
  void applyTag(const QString &name, bool isOpening);
  // False when the line ends the reply (a matching jump result).
  QCoro::Task<bool> handleContent(QString text);
  QCoro::Task<> loadLongAnswer(QString text);

  OmiChatController &_controller;
  PrinterInteractionViewModel &_printer;
  LongFormViewModel &_longForm;
  ChatMessageViewModel &_chat;
  std::optional<core::TimerId> _feedbackTimer;
  bool _showingStored = false;
  quint64 _replyGeneration = 0;
};
