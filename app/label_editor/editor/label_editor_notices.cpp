/*
 * Passes the editor's tips and error toasts to the first taker that shows them: the installed
 * handler, then the printer pages' hook, then the log. Tips and toasts each have one handler for
 * the whole program, and installing another replaces it. tryShowTip stops before the log and
 * reports whether the tip was shown, which showTip uses to decide about logging.
 */
#include "label_editor/editor/label_editor_notices.h"

#include "core/sdk_log.h"
#include "printers/printer_page_hooks.h"

namespace label_editor_notices {

namespace {
// A static inside the function is built on first use, so a handler can be installed even during
// the program's static initialisation.
TipHandler &installedTipHandler() {
  static TipHandler handler;
  return handler;
}
ToastHandler &installedToastHandler() {
  static ToastHandler handler;
  return handler;
}
}  // namespace

void setTipHandler(TipHandler handler) {
  installedTipHandler() = std::move(handler);
}

bool tryShowTip(const QString &code, bool success, const QString &message) {
  if (const TipHandler &handler = installedTipHandler()) {
    handler(code, success, message);
    return true;
  }
  // Without a page of its own the app's tip dialog shows it.
  return printer_hooks::showCustomTip(code, success, message);
}

void showTip(const QString &code, bool success, const QString &message) {
  // A program without screens (tests, tools) logs it.
  if (tryShowTip(code, success, message)) {
    return;
  }
  sdk_func::info(QStringLiteral("[label editor] tip ") + code + QStringLiteral(": ") + message);
}

void showSaveFailure(const QString &message) {
  showTip(QStringLiteral("0x003"), false, message);
}

void setToastHandler(ToastHandler handler) {
  installedToastHandler() = std::move(handler);
}

void showErrorToast(const QString &message) {
  if (const ToastHandler &handler = installedToastHandler()) {
    handler(message);
    return;
  }
  if (printer_hooks::showErrorToast(message))
    return;
  sdk_func::info(QStringLiteral("[label editor] toast: ") + message);
}

}  // namespace label_editor_notices
