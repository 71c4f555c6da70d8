// Which phone entries are compatibility-mode printers, and the compatibility state of
// the globals when the dashboard changes targets.
#include "mobile/mobile_dashboard_controller.h"

#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/globals_printer_records.h"
#include "mobile/printer_connection_state.h"

namespace {

constexpr int kCompatRawPort = 9100;

QString compatUidOf(const nlohmann::ordered_json &entry) {
  const auto it = entry.find("uid");
  if (it == entry.end() || it->is_null()) {
    return {};
  }
  return it->is_string() ? QString::fromStdString(it->get<std::string>())
                         : QString::fromStdString(it->dump());
}

// Only the bool counts: a text "true" is no compatibility mark.
bool markedOld(const nlohmann::ordered_json &entry) {
  const auto it = entry.find("isOldPrinter");
  return it != entry.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

bool MobileDashboardController::isCompatPrinter(const Entry &entry) const {
  if (!entry.is_object()) {
    return false;
  }
  const int type = PrinterConnectionState::connectTypeOf(entry);
  const QString id = globals::mobilePrinterTargetId(entry);
  const QString uid = compatUidOf(entry);
  if (type == 2) {
    return markedOld(entry) || uid.startsWith(QLatin1String("compat-ble:")) ||
           (!id.isEmpty() && globals::isMobileCompatBlePrinter(id));
  }
  if (markedOld(entry) || uid.startsWith(QLatin1String("compat:")) ||
      (!id.isEmpty() && globals::mobileCompatPrinterIps.contains(id))) {
    return true;
  }
  if (!id.isEmpty() && !globals::compatPrinterIp.isEmpty()) {
    return id == globals::compatPrinterIp;
  }
  return false;
}

void MobileDashboardController::_applyCompatibilityStateForTarget(const Entry &entry) {
  if (!isCompatPrinter(entry)) {
    _clearCompatibilityStateForModernTarget();
    return;
  }
  globals::compatibilityMode = true;
  globals::compatPrinterIp =
      PrinterConnectionState::connectTypeOf(entry) == 2 ? QString() : globals::mobilePrinterTargetId(entry);
  globals::compatPrinterPort = kCompatRawPort;
}

void MobileDashboardController::_clearCompatibilityStateForModernTarget() {
  const bool wasOn = globals::compatibilityMode;
  globals::compatibilityMode = false;
  globals::compatPrinterIp.clear();
  globals::isOldPrinter = false;
  if (wasOn && globals::allProperty.is_object()) {
    // The raw port belonged to the compatibility printer, not to the settings read back.
    globals::allProperty.erase("networkPort");
  }
}

bool MobileDashboardController::hasActiveCompatConnection() const {
  if (!globals::isConnected) {
    return false;
  }
  const Entry &current = globals::currentMobilePrinter;
  const Entry &looked = current.is_object() && !current.empty() ? current : primaryPrinter;
  if (!looked.is_object() || looked.empty()) {
    return false;
  }
  return isCompatPrinter(looked);
}

QCoro::Task<bool> MobileDashboardController::_isNetworkSearchDiscoverableCompatTarget(QString, bool) {
  // Without the search check every saved compatibility address stays one.
  co_return false;
}
