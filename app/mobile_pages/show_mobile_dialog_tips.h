#pragma once

#include "mobile/mobile_dialog_result.h"

#include <qcoro/qcorotask.h>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The named arguments of ShowMobileDialogTips::confirm and confirmOrNull.
struct MobileConfirmOptions {
  std::optional<QString> title;        // the translation of "DEF_LANG_WARNING_2" when absent
  std::optional<QString> confirmText;  // the translation of "confirm" when absent
  std::optional<QString> cancelText;
  QWidget *context = nullptr;  // shown with showWithContext when given
  DialogIconType iconType = DialogIconType::warning;
  std::function<bool()> shouldShow;
};

// The phone layout's modal dialog: icon and title, message, confirm, an optional
// middle and a cancel button, over the whole window. One is on screen at a time: a new
// request replaces the one showing (which ends with cancel) and is shown 300 ms later.
// Every request ends with a MobileDialogResult, so callers can await the choice.
struct ShowMobileDialogTips {
  using Action = std::function<void()>;

  QString title;
  QString message;
  QString confirmText;
  Action onConfirm;  // after the confirm button closed the dialog
  Action onCancel;   // after the cancel button closed it (optional)
  DialogIconType iconType = DialogIconType::warning;
  // The middle button is shown only when both are given.
  std::optional<QString> middleText;
  Action onMiddle;
  std::optional<QString> cancelText;  // the translation of "DEF_LANG_CANCEL_2" when absent
  // Asked just before the dialog is shown; anything but true abandons it.
  std::function<bool()> shouldShow;

  // On the overlay of the application's root window.
  static QCoro::Task<MobileDialogResult> show(ShowMobileDialogTips request);
  // On the overlay found from the screen widget context: the assistant window's when
  // registered and still there, else the context's window, else the root window's.
  // A context that is gone abandons the request.
  static QCoro::Task<MobileDialogResult> showWithContext(ShowMobileDialogTips request, QWidget *context);
  // Closes the dialog on screen and completes it with result; nothing when none shows.
  static void dismissCurrentDialog(MobileDialogResult result = MobileDialogResult::cancel);

  using ConfirmOptions = MobileConfirmOptions;
  // True only when the user confirmed.
  static QCoro::Task<bool> confirm(QString message, ConfirmOptions options = {});
  // None when the dialog was abandoned, true on confirm, false otherwise.
  static QCoro::Task<std::optional<bool>> confirmOrNull(QString message, ConfirmOptions options = {});

  // Title the translation of "DEF_LANG_WARNING_2", warning icon, on the root window.
  static QCoro::Task<MobileDialogResult> showWarningDialog(QString confirmText, QString message,
                                                           Action onConfirm, Action onCancel = {},
                                                           std::function<bool()> shouldShow = {});
  // Title the translation of "DEF_LANG_DEVICES_INFO", info icon, by the context.
  static QCoro::Task<MobileDialogResult> showInfoDialog(QString confirmText, QString message,
                                                        QWidget *context, Action onConfirm);
  // Title the translation of "error", error icon, by the context.
  static QCoro::Task<MobileDialogResult> showErrorDialog(QString confirmText, QString message,
                                                         QWidget *context, Action onConfirm);

  // The dialog widget on screen (a ShowPrinterDialog), or null.
  static QWidget *shownDialog();
  // Whether a dialog is current: on screen or prepared to be.
  static bool hasCurrentDialog();
};
