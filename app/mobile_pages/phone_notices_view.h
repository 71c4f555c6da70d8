/*
 * Declares the adapter that puts the PhoneNotices interface on the phone's toasts and dialogs; it
 * has no fields of its own.
 */
#pragma once

#include "mobile/phone_notices.h"

// The phone controllers' notices on the phone screens: ToastManager and
// ShowMobileDialogTips.
class PhoneNoticesView final : public PhoneNotices {
 public:
  void showInfo(const QString &text, int durationMs) override;
  void showError(const QString &text, int durationMs) override;
  void showSuccess(const QString &text, int durationMs) override;
  void showProgress(const QString &text) override;
  void dismiss() override;
  // The result arrives only through the returned task, so the caller has to await it.
  QCoro::Task<MobileDialogResult> confirm(ConfirmRequest request) override;
  QCoro::Task<MobileDialogResult> showWarningDialog(QString confirmText, QString message, Action onConfirm,
                                                    Action onCancel, ShouldShow shouldShow) override;
};
