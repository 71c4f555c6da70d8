#pragma once

#include "link/mobile_printer_takeover.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>

#include "core/json_fwd.h"

#include <optional>

// The desktop connected-printer list (PrintersController "pc") as the status state
// sees it: entries are maps with "IP", "uid", "name", "usbport", "connectType",
// "isPrimary", "currentStatus", "status", "errorCode", "message". The printers module
// registers the implementation in core::ServiceLocator.
class DesktopPrinterList {
 public:
  virtual ~DesktopPrinterList() = default;
  virtual QList<nlohmann::ordered_json> entries() const = 0;
  virtual void setEntries(const QList<nlohmann::ordered_json> &entries) = 0;
  virtual void update() = 0;
  virtual void resetPrimaryIndex() = 0;
  virtual void addConnectedPrinterList(const nlohmann::ordered_json &entry) = 0;
  virtual QCoro::Task<bool> setPrimary(int index, bool switchDisplay) = 0;
  virtual QCoro::Task<int> switchCurrentMainPrinter(int index) = 0;
};

// The phone dashboard (MobileDashboardController) as far as the link supervision
// calls it; entries are maps with "IP", "uid", "name", "isPrimary", "connection",
// "connectType", "mediaLeft", "ribbonLeft".
class PhoneDashboard {
 public:
  virtual ~PhoneDashboard() = default;
  virtual QList<nlohmann::ordered_json> connectedPrinters() const = 0;
  virtual void setConnectedPrinters(const QList<nlohmann::ordered_json> &entries) = 0;
  virtual void update() = 0;
  virtual void setPrimary(int index) = 0;
  virtual void markMobilePrinterTakenOver(const MobileTakeoverEventPtr &event) = 0;
  virtual QCoro::Task<bool> reconnectTakenOverPrinter(MobileTakeoverEventPtr event) = 0;
  virtual bool cancelMobileRecoveryDecision(const MobileTakeoverEventPtr &event) = 0;
  virtual bool releaseMobileRecoveryPrinter(const nlohmann::ordered_json &entry) = 0;
  virtual void refreshListInBackground(const QString &reason) = 0;
  // activatePrinterForAction(entry, MobilePrinterAction::view, showProgressToast false).
  virtual QCoro::Task<bool> activatePrinterForView(nlohmann::ordered_json entry) = 0;
  virtual QCoro::Task<bool> connectPrinter(nlohmann::ordered_json entry) = 0;
  virtual void handleDisconnectedPrinter(const nlohmann::ordered_json &entry) = 0;
  virtual void holdMobileNetworkForResume() = 0;
  virtual bool isIntentionalDisconnectForIp(const QString &ip) const = 0;
  virtual bool isIntentionalDisconnectWindow() const = 0;
  virtual bool isResumeReconnectPending() const = 0;
  virtual void requestResumeReconnect(const QString &ip) = 0;
  virtual void checkAndReconnectHonoringUserDisconnect() = 0;
};

// The rest of what the status state reads from other subsystems: the printer error
// table, the firmware-update check and its lock, the phone settings' address.
class StatusStateSources {
 public:
  virtual ~StatusStateSources() = default;
  // The error entry whose "id" is code, or null.
  virtual std::optional<nlohmann::ordered_json> findPrinterError(int code) = 0;
  // The key of the error name in the current language (Localization::printerErrorNameKey).
  virtual QString printerErrorNameKey() const = 0;
  // UpgradeFirmware::checkCurrentFirmwareVersion: true when an update is offered.
  virtual QCoro::Task<bool> checkCurrentFirmwareVersion() = 0;
  // A firmware upgrade of the current printer holds the upgrade lock.
  virtual bool upgradeLockHeld() const = 0;
  // The IPv4 address the user changed in the phone settings (MobileUtilityController):
  // empty unless it differs from the address the settings read back from the printer.
  virtual QString phoneSettingsChangedIpv4() = 0;
  virtual QCoro::Task<bool> retrievePhoneSettings() = 0;
};

// A value of a printer entry as text ("" when absent or null; numbers as written).
QString entryText(const nlohmann::ordered_json &entry, const char *key);
// The address of a phone printer entry, for display and matching: a present
// "connection" unless it is the bare "IP :" placeholder ("Bluetooth" for connectType
// 2), else a non-empty "wifiIP", else a non-empty "IP", else "Unknown". Every "IP",
// ":" and blank is taken out of the value (so "IP : 10.0.0.5" gives 10.0.0.5).
QString phonePrinterAddress(const nlohmann::ordered_json &entry);
