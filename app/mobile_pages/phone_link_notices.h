/*
 * Declares the phone layout's set of link notice hooks, an object that owns a ShellLinkNotices and
 * hands it the hooks that need no phone version. Loading covers are followed by number: the value
 * from showLoading() is what hideLoading() and isLoadingShown() expect.
 */
#pragma once

#include "transport/link_notice_hooks.h"

#include <memory>

class ShellLinkNotices;

// What the status listener shows in the phone layout: the shell's notifications,
// tips, prompts and loading covers, with the toasts and the phone dialog on the phone
// screens.
class PhoneLinkNotices final : public LinkNoticeHooks {
 public:
  PhoneLinkNotices();
  // Defined in the source file because ShellLinkNotices is only forward-declared here, and
  // unique_ptr needs the complete type to delete it.
  ~PhoneLinkNotices() override;

  // Does nothing when the centre already holds a notice with the same title, description and
  // printer.
  void showNotificationOverlay(const nlohmann::ordered_json &record, Action onPressed) override;
  void insertNewNotification(const nlohmann::ordered_json &record, const QDateTime &time,
                             Action onPressed) override;
  QCoro::Task<> removeNotificationsByIP(QString ip) override;
  void showErrorToast(const QString &text) override;
  void showSuccessToast(const QString &text) override;
  void dismissToast() override;
  void showTip(const QString &code, const QString &key) override;
  void showReconnectDialog(const QString &code, const QString &text, Action onConfirm,
                           Action onCancel) override;
  void hideReconnectDialog() override;
  bool isTipDialogShown() const override;
  void showTakeoverPrompt(const QString &message, const QString &code, Action onConfirm,
                          Action onCancel) override;
  void hideTakeoverPrompt() override;
  bool isTakeoverPromptShown() const override;
  int showLoading(const QString &text, bool closeOnClick) override;
  void hideLoading(int id) override;
  bool isLoadingShown(int id) const override;
  void showLowerNotice(const QString &text, bool success) override;
  void showMobileWarningDialog(const QString &confirmText, const QString &message, Action onConfirm,
                               Action onCancel, Action onClose) override;
  void dismissMobileDialog() override;
  void showPrinterDetails(const nlohmann::ordered_json &entry) override;
  void showFirmwareUpdateWindow() override;

 private:
  // Sole owner; set in the constructor and not replaced afterwards.
  std::unique_ptr<ShellLinkNotices> _shell;
};
