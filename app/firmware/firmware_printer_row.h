#pragma once

#include "firmware/firmware_upgrade_plan.h"

#include <QString>

#include <memory>
#include <optional>

// Upgrade status of a row ("upgradeStatus"): 0 updates available, 1 up to date,
// 2 upgrading, 3 rebooting, -1 failed, -2 no local package, -3 model not supported,
// anything else pending.
namespace upgrade_status {
inline constexpr int kUpdatable = 0;
inline constexpr int kUpToDate = 1;
inline constexpr int kUpgrading = 2;
inline constexpr int kRebooting = 3;
inline constexpr int kFailed = -1;
inline constexpr int kNoPackage = -2;
inline constexpr int kUnsupported = -3;
inline constexpr int kPending = -99;
}  // namespace upgrade_status

// One printer of the firmware window. Rows are shared: the full list and the status
// groups hold the same row.
struct FirmwarePrinterRow {
  QString name;
  QString message;  // the address line ("IP : 10.0.0.5 ; USB : 012")
  QString IP;       // the connect address; "nothing" for a USB printer
  QString uid;
  int status = -1;
  int usbport = 0;
  QString model;
  QString driverName;
  QString icon;
  std::optional<int> upgradeStatus;  // null (pending) for a connected printer not checked yet
  QString upgradeInfo;
  std::optional<UpgradePlan> upgradePlan;
  std::optional<double> progressValue;
  QString progressInfo;
  QString failPhase;
};

using PrinterRowRef = std::shared_ptr<FirmwarePrinterRow>;
