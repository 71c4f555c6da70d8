#pragma once

#include "assistant/printer_command_service.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>

class OmiChatController;

// The assistant's requests to the connected printer: one setting, the status or one
// allowed action, each behind the user's permission; an action that changes the
// printer also behind the user's confirmation every time. Holds the one pending
// request of a chat (a new one replaces it; there is no queue).
class PrinterInteractionViewModel {
 public:
  explicit PrinterInteractionViewModel(OmiChatController &controller);

  QCoro::Task<> requestParameter(QString key);
  // Starts the request and returns without waiting for the printer.
  QCoro::Task<> requestStatus();
  QCoro::Task<> requestCommand(QString action);
  QCoro::Task<> commuteWithPrinter();

  // The chat text when the user declined access for the stored request.
  static QString denyRequestMessage(const QString &parameterName, int requestCode, const QString &command);
  static QString commandActionLabel(const QString &command);
  // The label of an action that changes the printer, or none (exact match).
  static std::optional<QString> sideEffectActionLabel(const QString &command);
  // The phone yes/no dialog; true only on the confirm button.
  static QCoro::Task<bool> defaultConfirmSideEffect(QString label);
  // The dialog behind defaultConfirmSideEffect (title, message, confirm text), set by
  // the screens at start-up; without one every action is refused.
  static inline std::function<QCoro::Task<bool>(QString, QString, QString)> confirmDialog;

  OmiChatController &chatController;
  PrinterCommandService commandService;
  std::function<QCoro::Task<bool>(QString)> confirmSideEffect;
  int requestCode = -1;  // -1 none, 0 parameter, 1 status, 2 command
  QString parameterName;
  QString sendingCommand;
  bool hasRequiredCommutePermission = false;
  std::optional<bool> lastCommandSucceeded;

  // Reads every setting of the current printer into the read-back globals; throws
  // when the read cannot run. Tests put a stand-in in.
  std::function<QCoro::Task<>()> readSettings;
  // The last printer status as text ("" when none is known).
  std::function<QString()> statusText;

 private:
  QCoro::Task<> _store(int code, QString key, QString action, bool wait);
  QCoro::Task<> _runParameter();
  QCoro::Task<> _runStatus();
  QCoro::Task<> _runCommand();
  void _end();
  // Shows what the printer gave and keeps it in the session as that text.
  QCoro::Task<> _showResult(QString text);

  // A printer action (its dialog included) is under way.
  bool _actionRunning = false;
};
