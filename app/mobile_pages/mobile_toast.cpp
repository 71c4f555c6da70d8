#include "mobile_pages/mobile_toast.h"

#include "printers/printer_page_hooks.h"
#include "shell/lower_dialog_tips.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"

namespace mobile_toast {

namespace {

// The panel lives until it has shown its result and gone; nobody awaits it.
void finishPanel(std::shared_ptr<shell::LowerDialogTips> panel, bool success) {
  printer_hooks::runDetached(
      [](std::shared_ptr<shell::LowerDialogTips> held, bool ok) -> QCoro::Task<> {
        co_await held->operationDone(ok);
      }(std::move(panel), success),
      QStringLiteral("mobile_toast.finishPanel"));
}

bool haveWindow() {
  return shell::overlay_host::slotOneWindow() != nullptr;
}

}  // namespace

QString composeResultText(const QString &title, const QString &message) {
  const QString t = title.trimmed();
  const QString m = message.trimmed();
  if (!t.isEmpty() && !m.isEmpty())
    return t + QStringLiteral("：") + m;
  return t.isEmpty() ? m : t;
}

QString composeErrorText(const QString &title, const QString &message) {
  const QString t = title.trimmed();
  const QString m = message.trimmed();
  if (!t.isEmpty() && !m.isEmpty())
    return t + QLatin1Char('\n') + m;
  return m.isEmpty() ? t : m;
}

std::shared_ptr<shell::LowerDialogTips> _showLowerResult(const QString &text) {
  if (!haveWindow())
    return nullptr;
  auto panel = std::make_shared<shell::LowerDialogTips>(text, 0);
  panel->showLoading();
  finishPanel(panel, true);
  return panel;
}

}  // namespace mobile_toast

void OmiNotify::success(const QString &message) {
  _show(QString(), message, ToastType::success);
}

void OmiNotify::info(const QString &title, const QString &message) {
  _show(title, message, ToastType::info);
}

void OmiNotify::error(const QString &title, const QString &message) {
  _show(title, message, ToastType::error);
}

void OmiNotify::_show(const QString &title, const QString &message, ToastType type) {
  if (type == ToastType::error) {
    if (!shell::overlay_host::slotOneWindow())
      return;
    shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x001"), false,
                                                  mobile_toast::composeErrorText(title, message)),
                          QStringLiteral("tips"))
        .show();
    return;
  }
  mobile_toast::_showLowerResult(mobile_toast::composeResultText(title, message));
}

std::shared_ptr<OmiTaskNotify> OmiTaskNotify::start(const QString &title) {
  auto notice = std::make_shared<OmiTaskNotify>();
  notice->title = title;
  if (shell::overlay_host::slotOneWindow()) {
    notice->_tips = std::make_shared<shell::LowerDialogTips>(title, 0);
    notice->_tips->showLoading();
  }
  return notice;
}

void OmiTaskNotify::progress(const QString &label, std::optional<qreal> fraction) {
  if (_finished || !_tips)
    return;
  _tips->updateProgress(fraction, label.isEmpty() ? title : title + QLatin1Char(' ') + label);
}

void OmiTaskNotify::success(const QString &message) {
  _done(true, message);
}

void OmiTaskNotify::fail(const QString &message) {
  _done(false, message);
}

void OmiTaskNotify::_done(bool success, const QString &message) {
  if (_finished)
    return;
  _finished = true;
  if (!_tips)
    return;
  _tips->message = message;
  mobile_toast::finishPanel(_tips, success);
}
