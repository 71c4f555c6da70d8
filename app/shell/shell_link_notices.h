#pragma once

#include "transport/link_notice_hooks.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

namespace shell {
class LowerDialogTips;
class OverlayControllers;
class ShowLoadingOverlay;
}  // namespace shell

// What the status state and the link supervision show, on the shell's screens: the
// notification cards and centre, the tip and confirmation dialogs, the takeover prompt
// in slots of its own, the loading covers and the bottom notice. What the shell has no
// screen for yet (toasts, the phone dialogs) stays
// with BasicLinkNotices: kept or logged.
class ShellLinkNotices final : public BasicLinkNotices {
 public:
  ShellLinkNotices();
  ~ShellLinkNotices() override;

  void showNotificationOverlay(const nlohmann::ordered_json &record, Action onPressed) override;
  void insertNewNotification(const nlohmann::ordered_json &record, const QDateTime &time,
                             Action onPressed) override;
  QCoro::Task<> removeNotificationsByIP(QString ip) override;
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
  void showFirmwareUpdateWindow() override;
  void showPrinterDetails(const nlohmann::ordered_json &entry) override;

  // The firmware window's module hands its opener here when it is installed.
  static void setFirmwareWindowOpener(Action opener);
  // The dashboard hands the printer detail overlay's opener here when it is installed.
  using EntryAction = std::function<void(const nlohmann::ordered_json &entry)>;
  static void setPrinterDetailsOpener(EntryAction opener);

 private:
  std::unique_ptr<shell::OverlayControllers> _takeover;
  QPointer<QWidget> _reconnect;
  std::map<int, std::unique_ptr<shell::ShowLoadingOverlay>> _loading;
  int _nextLoading = 1;
  std::shared_ptr<shell::LowerDialogTips> _lower;
};
