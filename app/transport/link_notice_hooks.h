#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

// What the status state and the link supervision show: notifications (the pop-up
// card and the notification centre), toasts, the tip dialogs, the takeover and
// disconnect prompts, loading covers and the bottom notice. The shell registers its
// implementation in core::ServiceLocator; until then linkNotices() gives
// BasicLinkNotices, which keeps the notification list and logs everything else (a
// dialog it cannot show is never answered).
class LinkNoticeHooks {
 public:
  using Action = std::function<void()>;
  virtual ~LinkNoticeHooks() = default;

  // NotificationController::showNotificationOverlay; "onpressed" travels beside it.
  virtual void showNotificationOverlay(const nlohmann::ordered_json &record, Action onPressed) = 0;
  // NotificationController::insertNewNotification with the time.
  virtual void insertNewNotification(const nlohmann::ordered_json &record, const QDateTime &time,
                                     Action onPressed) = 0;
  virtual QCoro::Task<> removeNotificationsByIP(QString ip) = 0;

  // ToastManager.
  virtual void showErrorToast(const QString &text) = 0;
  virtual void showSuccessToast(const QString &text) = 0;
  virtual void dismissToast() = 0;

  // ShowDialogTips of type "tips" with a tip record of the catalogue (code, key).
  virtual void showTip(const QString &code, const QString &key) = 0;
  // ShowDialogTips of type "dlgWithReconnect" with Tips::customTips(code, false, text).
  virtual void showReconnectDialog(const QString &code, const QString &text, Action onConfirm,
                                   Action onCancel) = 0;
  // Takes the reconnect dialog off the screen if it is still the one shown (another
  // tip that replaced it stays).
  virtual void hideReconnectDialog() {}
  // The shared tip dialog is on screen.
  virtual bool isTipDialogShown() const = 0;

  // DialogTipsWithCancel in its own overlay slots (the desktop takeover prompt).
  virtual void showTakeoverPrompt(const QString &message, const QString &code, Action onConfirm,
                                  Action onCancel) = 0;
  virtual void hideTakeoverPrompt() = 0;
  virtual bool isTakeoverPromptShown() const = 0;

  // Loading covers: returns an id for hideLoading.
  virtual int showLoading(const QString &text, bool closeOnClick) = 0;
  virtual void hideLoading(int id) = 0;
  virtual bool isLoadingShown(int id) const = 0;
  // LowerDialogTips: loading, then done with success or failure.
  virtual void showLowerNotice(const QString &text, bool success) = 0;

  // The phone warning dialog (one at a time; onClose runs however it closes).
  virtual void showMobileWarningDialog(const QString &confirmText, const QString &message, Action onConfirm,
                                       Action onCancel, Action onClose) = 0;
  virtual void dismissMobileDialog() = 0;

  // The printer-detail overlay of a connected entry and the firmware update window.
  virtual void showPrinterDetails(const nlohmann::ordered_json &entry) = 0;
  virtual void showFirmwareUpdateWindow() = 0;
};

// The least the notices need before the screens are there: the notification list is
// kept (insert, remove by printer address), the rest is logged.
class BasicLinkNotices : public LinkNoticeHooks {
 public:
  struct Filed {
    nlohmann::ordered_json record;
    QDateTime time;
    Action onPressed;
  };

  void showNotificationOverlay(const nlohmann::ordered_json &record, Action onPressed) override;
  void insertNewNotification(const nlohmann::ordered_json &record, const QDateTime &time,
                             Action onPressed) override;
  QCoro::Task<> removeNotificationsByIP(QString ip) override;
  void showErrorToast(const QString &text) override;
  void showSuccessToast(const QString &text) override;
  void dismissToast() override {}
  void showTip(const QString &code, const QString &key) override;
  void showReconnectDialog(const QString &code, const QString &text, Action onConfirm,
                           Action onCancel) override;
  bool isTipDialogShown() const override { return false; }
  void showTakeoverPrompt(const QString &message, const QString &code, Action onConfirm,
                          Action onCancel) override;
  void hideTakeoverPrompt() override {}
  bool isTakeoverPromptShown() const override { return false; }
  int showLoading(const QString &text, bool closeOnClick) override;
  void hideLoading(int) override {}
  bool isLoadingShown(int) const override { return false; }
  void showLowerNotice(const QString &text, bool success) override;
  void showMobileWarningDialog(const QString &confirmText, const QString &message, Action onConfirm,
                               Action onCancel, Action onClose) override;
  void dismissMobileDialog() override {}
  void showPrinterDetails(const nlohmann::ordered_json &entry) override;
  void showFirmwareUpdateWindow() override;

  const QList<Filed> &notifications() const { return _filed; }

 private:
  QList<Filed> _filed;
};

// The registered notices, or the shared BasicLinkNotices.
LinkNoticeHooks &linkNotices();
