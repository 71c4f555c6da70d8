#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>

class OmiChatController;

// The assistant's requests to the connected printer: settings reads, the status and
// the allowed actions, each behind the user's permission. Holds the whole state the
// controller's resets need; the requests themselves come later.
class PrinterInteractionViewModel {
 public:
  explicit PrinterInteractionViewModel(OmiChatController &controller) : chatController(controller) {}

  QCoro::Task<> requestParameter(QString key);
  QCoro::Task<> requestStatus();
  QCoro::Task<> requestCommand(QString action);
  QCoro::Task<> commuteWithPrinter();

  OmiChatController &chatController;
  // Asks the user before an action that changes the printer (label key to yes/no).
  std::function<QCoro::Task<bool>(QString)> confirmSideEffect;
  int requestCode = -1;  // -1 none, 0 parameter, 1 status, 2 command
  QString parameterName;
  QString sendingCommand;
  bool hasRequiredCommutePermission = false;
  std::optional<bool> lastCommandSucceeded;
};
