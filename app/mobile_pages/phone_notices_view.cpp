/*
 * Shows the phone controllers' messages through two shared helpers: short notices go to the one
 * ToastManager, questions to ShowMobileDialogTips. The dialog methods are coroutines that finish
 * with the dialog's result, so a caller awaits them to learn the outcome.
 */
#include "mobile_pages/phone_notices_view.h"

#include "i18n/app_localization.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"

void PhoneNoticesView::showInfo(const QString &text, int durationMs) {
  ToastManager::instance().showInfo(text, durationMs);
}
void PhoneNoticesView::showError(const QString &text, int durationMs) {
  ToastManager::instance().showError(text, durationMs);
}
void PhoneNoticesView::showSuccess(const QString &text, int durationMs) {
  ToastManager::instance().showSuccess(text, durationMs);
}
// Takes no duration, unlike the other three toasts.
void PhoneNoticesView::showProgress(const QString &text) {
  ToastManager::instance().showProgress(text);
}
void PhoneNoticesView::dismiss() {
  ToastManager::instance().dismiss();
}

QCoro::Task<MobileDialogResult> PhoneNoticesView::confirm(ConfirmRequest request) {
  // As ShowMobileDialogTips::confirm, with the result itself.
  ShowMobileDialogTips dialog;
  // Title and confirm caption fall back to translated defaults when the request leaves them out;
  // the cancel text is passed on as it came, with no default.
  dialog.title = request.title.value_or(i18n::tr(QStringLiteral("DEF_LANG_WARNING_2")));
  dialog.message = request.message;
  dialog.confirmText = request.confirmText.value_or(i18n::tr(QStringLiteral("confirm")));
  dialog.cancelText = request.cancelText;
  dialog.iconType = request.iconType;
  // The request was taken by value, so its condition can be moved out without touching the
  // caller's copy.
  dialog.shouldShow = std::move(request.shouldShow);
  co_return co_await ShowMobileDialogTips::show(std::move(dialog));
}

// The parameters are values, not references, so they stay valid in the coroutine's frame while it
// is suspended.
QCoro::Task<MobileDialogResult> PhoneNoticesView::showWarningDialog(QString confirmText, QString message,
                                                                    Action onConfirm, Action onCancel,
                                                                    ShouldShow shouldShow) {
  co_return co_await ShowMobileDialogTips::showWarningDialog(std::move(confirmText), std::move(message),
                                                             std::move(onConfirm), std::move(onCancel),
                                                             std::move(shouldShow));
}
