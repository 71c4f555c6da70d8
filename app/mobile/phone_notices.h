#pragma once

#include "mobile/mobile_dialog_result.h"

#include <qcoro/qcorotask.h>
#include <QString>

#include <functional>
#include <optional>

// What the phone controllers show: the toast and the phone dialog. The phone pages
// register their implementation in core::ServiceLocator at phone start-up; without one
// phoneNotices() gives a stand-in that logs the texts and answers every dialog
// "abandoned" (a confirmation is then never given).
class PhoneNotices {
 public:
  using Action = std::function<void()>;
  using ShouldShow = std::function<bool()>;
  static constexpr int kDefaultToastMs = 5000;

  virtual ~PhoneNotices() = default;

  virtual void showInfo(const QString &text, int durationMs = kDefaultToastMs) = 0;
  virtual void showError(const QString &text, int durationMs = kDefaultToastMs) = 0;
  virtual void showSuccess(const QString &text, int durationMs = kDefaultToastMs) = 0;
  // Stays until dismissed or replaced; an already shown one only changes its text.
  virtual void showProgress(const QString &text) = 0;
  virtual void dismiss() = 0;

  struct ConfirmRequest {
    QString message;
    std::optional<QString> title;        // the translation of "DEF_LANG_WARNING_2" when absent
    std::optional<QString> confirmText;  // the translation of "confirm" when absent
    std::optional<QString> cancelText;   // the translation of "DEF_LANG_CANCEL_2" when absent
    DialogIconType iconType = DialogIconType::warning;
    ShouldShow shouldShow;
  };
  // How the confirmation ended (confirm only when the user confirmed).
  virtual QCoro::Task<MobileDialogResult> confirm(ConfirmRequest request) = 0;
  // The warning dialog (title the translation of "DEF_LANG_WARNING_2").
  virtual QCoro::Task<MobileDialogResult> showWarningDialog(QString confirmText, QString message,
                                                            Action onConfirm, Action onCancel = {},
                                                            ShouldShow shouldShow = {}) = 0;
};

// The registered notices, or the logging stand-in.
PhoneNotices &phoneNotices();
