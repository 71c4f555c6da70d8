/*
 * Carries a chat request for a setting, the status or a printer action from permission check to
 * answer text. The three request methods go through _store, which runs the request now, refuses
 * it, or leaves it pending behind four permission options. commuteWithPrinter then picks the run
 * method by requestCode, so the request must be stored first; with -1 it sends nothing. A finished
 * run shows its result, sets requestCode back to -1 and calls _end. The state is shared by all
 * steps and can change at each co_await, so the run methods copy the name they work on.
 */
#include "assistant/printer_interaction_view_model.h"

#include "assistant/omi_chat_controller.h"
#include "assistant/printer_parameter_formatter.h"
#include "assistant/printer_settings_read.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "transport/report_listener.h"

#include <stdexcept>

namespace {

QString text(const char *key) {
  return i18n::tr(QLatin1String(key));
}

// Gives an empty text when no listener is registered; _runStatus turns that into the error text.
QString reportedStatus() {
  auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>();
  return listener ? listener->statusText : QString();
}

// Clears a flag when the scope ends, however it ends.
struct RunningFlag {
  explicit RunningFlag(bool &f) : flag(f) { flag = true; }
  ~RunningFlag() { flag = false; }
  bool &flag;
};

}  // namespace

// Sets working defaults for the three replaceable functions. The controller is kept by reference,
// so it must outlive this object and its running tasks.
PrinterInteractionViewModel::PrinterInteractionViewModel(OmiChatController &controller)
    : chatController(controller),
      confirmSideEffect(&PrinterInteractionViewModel::defaultConfirmSideEffect),
      readSettings(&printer_settings_read::readAll),
      statusText(&reportedStatus) {}

QCoro::Task<> PrinterInteractionViewModel::requestParameter(QString key) {
  co_await _store(0, std::move(key), {}, true);
}

QCoro::Task<> PrinterInteractionViewModel::requestStatus() {
  sdk_func::info(QStringLiteral("需要获取打印机状态"));
  co_await _store(1, {}, {}, false);
}

QCoro::Task<> PrinterInteractionViewModel::requestCommand(QString action) {
  co_await _store(2, {}, std::move(action), true);
}

// Takes one of three ways: access allowed stores and runs; access refused after an earlier
// question only says so and stores nothing; otherwise the request is stored and the user is asked.
// A status request has no name to keep, so code 1 stores only the code.
QCoro::Task<> PrinterInteractionViewModel::_store(int code, QString key, QString action, bool wait) {
  const auto keep = [&] {
    if (code == 0) {
      parameterName = key;
    } else if (code == 2) {
      sendingCommand = action;
    }
  };
  if (chatController.isAllowOMISendCommand()) {
    if (code == 1) {
      sdk_func::info(QStringLiteral("已获取打印机交互权限"));
    }
    keep();
    requestCode = code;
    if (wait) {
      co_await commuteWithPrinter();
    } else {
      // A QCoro task starts at once and goes on after its Task object is gone, so the status run
      // continues past this return.
      auto started = commuteWithPrinter();
    }
    co_return;
  }
  if (hasRequiredCommutePermission) {
    if (code == 1) {
      sdk_func::info(QStringLiteral("未获取打印机交互权限，且已询问过用户获取权限"));
    }
    co_await chatController.addOmiSystemText(text("requestPrinterPermissionFailed"));
    co_return;
  }
  if (code == 1) {
    sdk_func::info(QStringLiteral("未获取打印机交互权限，且未询问过用户获取权限"));
  }
  // The request stays pending under the question; a later commuteWithPrinter call finds it by this
  // code.
  requestCode = code;
  co_await chatController.addOmiSystemText(text("requestPrinterPermission"));
  for (const char *option : {"allowThisTime", "allowAlways", "denyThisTime", "denyAlways"}) {
    co_await chatController.addOption(text(option));
  }
  keep();
}

// Saving is started but not awaited; only the chat text is. Inside this body the parameter hides
// the text() helper.
QCoro::Task<> PrinterInteractionViewModel::_showResult(QString text) {
  auto storing = chatController.savePrinterResult(text);
  co_await chatController.addOmiSystemText(std::move(text));
}

void PrinterInteractionViewModel::_end() {
  chatController.cancelFeedbackTimer();
  auto hidden = chatController.setShowLoading(false);
}

QCoro::Task<> PrinterInteractionViewModel::commuteWithPrinter() {
  // Checked first, so an ignored request leaves the loading state of the running action untouched.
  if (requestCode == 2 && _actionRunning) {
    // A second permission click or a second reply must not start the action again.
    sdk_func::info(
        QStringLiteral("[PrinterInteraction] a printer action is running; this request is ignored"));
    co_return;
  }
  // Access is checked again here because this method is public and can be called without _store.
  if (requestCode >= 0 && !chatController.isAllowOMISendCommand()) {
    sdk_func::info(QStringLiteral("[PrinterInteraction] printer access is not allowed; nothing is sent"));
    co_return;
  }
  if (requestCode == -1) {
    sdk_func::info(QStringLiteral("未发起打印机交互请求"));
    co_return;
  }
  // Returns before the loading state is shown, as nothing after this point would hide it.
  if (requestCode == 0 && parameterName.isEmpty()) {
    co_return;
  }
  auto shown = chatController.setShowLoading(true, text("commandSent"));
  if (requestCode == 0) {
    co_await _runParameter();
  } else if (requestCode == 1) {
    co_await _runStatus();
  } else if (requestCode == 2) {
    co_await _runCommand();
  }
}

QCoro::Task<> PrinterInteractionViewModel::_runParameter() {
  const QString key = parameterName;
  // C++ forbids co_await inside a catch handler, so the failure is noted here and answered after
  // it.
  bool readFailed = false;
  try {
    co_await readSettings();
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[PrinterInteraction] settings read failed"), QString::fromUtf8(e.what()));
    readFailed = true;
  }
  if (readFailed) {
    // The request stays pending so a later run can try again.
    co_await _showResult(text("error"));
    auto hidden = chatController.setShowLoading(false);
    co_return;
  }
  // The context is taken after the read, so the answer uses the values just read.
  co_await _showResult(PrinterParameterFormatter::format(key, printer_settings_read::context()));
  co_await core::clock().delay(200);
  parameterName.clear();
  requestCode = -1;
  _end();
}

QCoro::Task<> PrinterInteractionViewModel::_runStatus() {
  QString status = statusText ? statusText() : QString();
  if (status.isEmpty()) {
    status = text("error");
  }
  co_await _showResult(status);
  co_await core::clock().delay(200);
  requestCode = -1;
  _end();
}

QCoro::Task<> PrinterInteractionViewModel::_runCommand() {
  RunningFlag running(_actionRunning);
  // What the user confirms is what runs: a request stored while the dialog is open
  // does not change the action.
  const QString action = sendingCommand;
  if (action.isEmpty()) {
    co_await _showResult(text("error"));
    requestCode = -1;
    _end();
    co_return;
  }
  // Only a labelled action asks: "calibrationMediaAndRfid" opens the question, while
  // "rfidReadNext" has no label and goes straight to execute.
  if (const std::optional<QString> label = sideEffectActionLabel(action)) {
    auto asking = chatController.setShowLoading(true, text("omiConfirmPrinterActionTitle"));
    bool confirmed = false;
    // With no confirm function set, confirmed stays false and the action is cancelled.
    if (confirmSideEffect) {
      confirmed = co_await confirmSideEffect(*label);
    }
    if (!confirmed) {
      co_await _showResult(text("omiActionCancelled"));
      sendingCommand.clear();
      requestCode = -1;
      _end();
      co_return;
    }
    auto shown = chatController.setShowLoading(true, text("commandSent"));
  }
  const PrinterCommandOutcome outcome = co_await commandService.execute(action);
  lastCommandSucceeded = outcome.success;
  // The two tests are independent, so a read that gave tags without success shows both the tags
  // and the error.
  if (outcome.rfidText) {
    co_await _showResult(text("rfidData") + QChar(0xFF1A) + *outcome.rfidText);
  }
  if (!outcome.success) {
    co_await _showResult(text("error"));
  }
  requestCode = -1;
  _end();
}

// This list decides what needs confirmation. An action that changes the printer must be added
// here, or _runCommand runs it without asking.
std::optional<QString> PrinterInteractionViewModel::sideEffectActionLabel(const QString &command) {
  if (command == QLatin1String("calibrationMediaAndRfid")) {
    return text("omiActionCalibration");
  }
  if (command == QLatin1String("otaUpdatesNonQVScript")) {
    return text("omiActionOtaUpdate");
  }
  return std::nullopt;
}

// Falls back to the raw action name when there is no label.
QString PrinterInteractionViewModel::commandActionLabel(const QString &command) {
  return sideEffectActionLabel(command).value_or(command);
}

// Any code other than 1 or 2, -1 included, gets the parameter text.
QString PrinterInteractionViewModel::denyRequestMessage(const QString &parameterName, int requestCode,
                                                        const QString &command) {
  if (requestCode == 2) {
    return i18n::tr(QStringLiteral("omiDenyCommandRequest"),
                    {{QStringLiteral("command"), commandActionLabel(command)}});
  }
  if (requestCode == 1) {
    return text("omiDenyStatusRequest");
  }
  return text("cannotGetParameter") + QChar(0xFF1A) + parameterName;
}

QCoro::Task<bool> PrinterInteractionViewModel::defaultConfirmSideEffect(QString label) {
  if (!confirmDialog) {
    sdk_func::info(QStringLiteral("[PrinterInteraction] no confirmation dialog; the action is not run"));
    co_return false;
  }
  const QString message =
      i18n::tr(QStringLiteral("omiConfirmPrinterAction"), {{QStringLiteral("action"), label}});
  co_return co_await confirmDialog(text("omiConfirmPrinterActionTitle"), message, text("confirm"));
}
