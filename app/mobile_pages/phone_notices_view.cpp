#include "mobile_pages/phone_notices_view.h"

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
void PhoneNoticesView::showProgress(const QString &text) {
  ToastManager::instance().showProgress(text);
}
void PhoneNoticesView::dismiss() {
  ToastManager::instance().dismiss();
}

QCoro::Task<bool> PhoneNoticesView::confirm(ConfirmRequest request) {
  ShowMobileDialogTips::ConfirmOptions options;
  options.title = request.title;
  options.confirmText = request.confirmText;
  options.cancelText = request.cancelText;
  options.iconType = request.iconType;
  options.shouldShow = std::move(request.shouldShow);
  co_return co_await ShowMobileDialogTips::confirm(request.message, std::move(options));
}

QCoro::Task<MobileDialogResult> PhoneNoticesView::showWarningDialog(QString confirmText, QString message,
                                                                    Action onConfirm, Action onCancel,
                                                                    ShouldShow shouldShow) {
  co_return co_await ShowMobileDialogTips::showWarningDialog(std::move(confirmText), std::move(message),
                                                             std::move(onConfirm), std::move(onCancel),
                                                             std::move(shouldShow));
}
