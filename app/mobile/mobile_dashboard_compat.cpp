// Which phone entries are compatibility-mode printers, and the compatibility state of
// the globals when the dashboard changes targets.
#include "mobile/mobile_dashboard_controller.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/globals_printer_records.h"
#include "mobile/compatibility_network_identity_policy.h"
#include "mobile/pdf_print_controller.h"
#include "mobile/phone_notices.h"
#include "mobile/printer_connection_state.h"

#include <algorithm>
#include <array>

namespace {

// Port written to the compatibility globals and to both kinds of built entry. The uid made in
// _buildCompatPrinter spells the number out as text, so the two have to change together.
constexpr int kCompatRawPort = 9100;
// How long, after a compatibility link was closed on request, switchingAwayFromKey stays set.
constexpr qint64 kCompatSwitchWindowMs = 2000;

// An absent or null uid gives an empty string. Other non-string values are dumped as JSON text, so
// the number 42 becomes "42" and the prefix tests still have a string to work on.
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

// The answer rests on the entry's own marks and also on the saved compatibility lists and
// compatPrinterIp. The same entry can thus be judged differently after those globals change, so
// callers that reset them must ask first.
bool MobileDashboardController::isCompatPrinter(const Entry &entry) const {
  if (!entry.is_object()) {
    return false;
  }
  const int type = PrinterConnectionState::connectTypeOf(entry);
  const QString id = globals::mobilePrinterTargetId(entry);
  const QString uid = compatUidOf(entry);
  // Bluetooth entries are settled here and never reach the network tests. The uid prefixes do not
  // overlap: "compat-ble:X" does not start with "compat:", because a hyphen stands where the colon
  // would be.
  if (type == 2) {
    return markedOld(entry) || uid.startsWith(QLatin1String("compat-ble:")) ||
           (!id.isEmpty() && globals::isMobileCompatBlePrinter(id));
  }
  if (markedOld(entry) || uid.startsWith(QLatin1String("compat:")) ||
      (!id.isEmpty() && globals::mobileCompatPrinterIps.contains(id))) {
    return true;
  }
  // Both sides must be non-empty, otherwise an entry without a target id would match the empty
  // compatPrinterIp that a Bluetooth compatibility printer leaves behind.
  if (!id.isEmpty() && !globals::compatPrinterIp.isEmpty()) {
    return id == globals::compatPrinterIp;
  }
  return false;
}

// Brings the compatibility globals in line with the given target, clearing them when it is an
// ordinary printer. Unlike _applyCompatPrintState, it does not write networkPort into allProperty.
void MobileDashboardController::_applyCompatibilityStateForTarget(const Entry &entry) {
  if (!isCompatPrinter(entry)) {
    _clearCompatibilityStateForModernTarget();
    return;
  }
  globals::compatibilityMode = true;
  // A Bluetooth target has no network address, so the field is emptied and isCompatPrinter cannot
  // match a network entry against it.
  globals::compatPrinterIp =
      PrinterConnectionState::connectTypeOf(entry) == 2 ? QString() : globals::mobilePrinterTargetId(entry);
  globals::compatPrinterPort = kCompatRawPort;
}

void MobileDashboardController::_clearCompatibilityStateForModernTarget() {
  // Read before the flag is cleared. Only a real exit from compatibility mode drops networkPort;
  // when the mode was already off, the port in allProperty may be the printer's own setting and
  // stays.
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
  // The global current record wins, and primaryPrinter is looked at only when that record is empty
  // or not an object.
  const Entry &looked = current.is_object() && !current.empty() ? current : primaryPrinter;
  if (!looked.is_object() || looked.empty()) {
    return false;
  }
  return isCompatPrinter(looked);
}

QString MobileDashboardController::_compatDpiText(int dpiIndex) {
  static const std::array<const char *, 3> kDpi{"203", "300", "600"};
  // Out-of-range indexes are pulled to the nearest end: -1 gives "203", 1 gives "300" and 7 gives
  // "600".
  return QString::fromLatin1(kDpi[std::clamp(dpiIndex, 0, 2)]);
}

// Narrower than isCompatPrinter: only marks carried by the entry count, not the saved address
// lists or compatPrinterIp. The clean-up of a rejected address relies on this, since it edits
// those lists before it tests the current and stored records.
bool MobileDashboardController::_isCompatibilityNetworkTarget(const Entry &entry) {
  if (!entry.is_object() || PrinterConnectionState::connectTypeOf(entry) == 2) {
    return false;
  }
  return markedOld(entry) || compatUidOf(entry).startsWith(QLatin1String("compat:"));
}

// Entries are built anew on each call, network printers first and Bluetooth ones after them, so
// edits to the returned list do not reach the saved records.
MobileDashboardController::EntryList MobileDashboardController::compatPrinters() const {
  EntryList entries;
  for (const QString &address : globals::mobileCompatPrinterIps) {
    entries.append(_buildCompatPrinter(address));
  }
  for (const QMap<QString, QString> &printer : globals::mobileCompatBlePrinters) {
    entries.append(
        _buildCompatBlePrinter(printer.value(QStringLiteral("id")), printer.value(QStringLiteral("name"))));
  }
  return entries;
}

// For an address A the uid becomes "compat:A:9100", the prefix that the compatibility tests look
// for. isOldPrinter has to be a real bool because markedOld ignores text, whereas isPrimary is the
// text "false".
MobileDashboardController::Entry MobileDashboardController::_buildCompatPrinter(const QString &address) {
  const std::string a = address.toStdString();
  return Entry{{"name", "Compat (" + a + ")"},
               {"image", "assets/mobile/logo.png"},
               {"connection", "IP : " + a},
               {"IP", a},
               {"wifiIP", a},
               {"connectType", 1},
               {"usbport", 0},
               {"uid", "compat:" + a + ":9100"},
               {"PrinterType", "Compatible"},
               {"isPrimary", "false"},
               {"isOldPrinter", true},
               {"networkPort", kCompatRawPort},
               {"mediaValue", 0.0},
               {"ribbonValue", 0.0},
               {"labelImage", "assets/mobile/labelImage.png"}};
}

// The device address is stored under "IP" although the link is Bluetooth, while wifiIP stays
// empty. connectType 2 is what tells readers of the entry to treat it as a Bluetooth target.
MobileDashboardController::Entry MobileDashboardController::_buildCompatBlePrinter(
    const QString &deviceAddress, const QString &name) {
  const std::string d = deviceAddress.toStdString();
  return Entry{{"name", _compatBleDisplayName(deviceAddress, name).toStdString()},
               {"image", "assets/mobile/logo.png"},
               {"connection", "BLE : " + d},
               {"IP", d},
               {"wifiIP", ""},
               {"connectType", 2},
               {"usbport", 0},
               {"uid", "compat-ble:" + d},
               {"PrinterType", "Compatible"},
               {"isPrimary", "false"},
               {"isOldPrinter", true},
               {"networkPort", kCompatRawPort},
               {"mediaValue", 0.0},
               {"ribbonValue", 0.0},
               {"labelImage", "assets/mobile/labelImage.png"}};
}

QString MobileDashboardController::_compatBleDisplayName(const QString &deviceAddress, const QString &name) {
  const QString shown = name.isEmpty() ? QStringLiteral("Compat BLE") : name;
  // The star is part of the name text, so an entry has to be rebuilt to show a change of default
  // printer.
  return globals::isMobileCompatDefaultBlePrinter(deviceAddress) ? QStringLiteral("★ ") + shown : shown;
}

// Makes a network address the active compatibility printer unless the ordinary search can find it.
// False means the address was refused or the caller no longer wants it; true means the globals,
// the active connection and the stored default all point to it. isConnected is set without waiting
// for a handshake here.
QCoro::Task<bool> MobileDashboardController::prepareCompatPrint(QString address, int dpiIndex,
                                                                std::function<bool()> stillWanted) {
  const bool discoverable = co_await _isNetworkSearchDiscoverableCompatTarget(address, true);
  if (discoverable) {
    co_return false;
  }
  // Asked after the search because the user may have left during that wait. An empty function
  // counts as still wanted.
  if (stillWanted && !stillWanted()) {
    co_return false;  // the settings screen is gone: nothing is saved
  }
  globals::addMobileCompatPrinter(address);
  globals::saveMobileCompatDpi(dpiIndex);
  const Entry entry = _buildCompatPrinter(address);
  globals::connectType = 1;
  globals::currentBleId.clear();
  globals::currentIp = address;
  globals::isConnected = true;
  globals::setCurrentMobilePrinter(entry);
  _applyCompatPrintState(address);
  _markActiveConnection(entry);
  PdfPrintController::tellTarget(entry, true);
  globals::label.dpi = _compatDpiText(dpiIndex);
  co_await globals::saveMobileDefaultPrinterInfo(entry);
  update();
  co_return true;
}

// Bluetooth counterpart of prepareCompatPrint. There is no network search to refuse the device,
// hence no result to return, and the device address goes into currentBleId while currentIp is
// emptied.
QCoro::Task<> MobileDashboardController::prepareCompatPrintBle(QString deviceAddress, QString name,
                                                               int dpiIndex) {
  globals::addMobileCompatBlePrinter(deviceAddress, name);
  globals::saveMobileCompatDpi(dpiIndex);
  const Entry entry = _buildCompatBlePrinter(deviceAddress, name);
  globals::connectType = 2;
  globals::currentBleId = deviceAddress;
  globals::currentIp.clear();
  globals::isConnected = true;
  globals::setCurrentMobilePrinter(entry);
  // An empty address keeps compatPrinterIp from naming a network printer while Bluetooth is in
  // use.
  _applyCompatPrintState(QString());
  _markActiveConnection(entry);
  PdfPrintController::tellTarget(entry, true);
  globals::label.dpi = _compatDpiText(dpiIndex);
  co_await globals::saveMobileDefaultPrinterInfo(entry);
  update();
}

void MobileDashboardController::_applyCompatPrintState(const QString &address) {
  // Indexing by key throws on a JSON array or scalar, so anything that is not an object is
  // replaced first.
  if (!globals::allProperty.is_object()) {
    globals::allProperty = nlohmann::ordered_json::object();
  }
  globals::allProperty["networkPort"] = kCompatRawPort;
  globals::compatibilityMode = true;
  globals::compatPrinterIp = address;
  globals::compatPrinterPort = kCompatRawPort;
}

// Leaves the active compatibility printer and does nothing when the current target is not one. The
// globals are reset even if closing the transport fails, and the failure is passed on to the
// caller only after that.
QCoro::Task<> MobileDashboardController::disconnectActiveCompatConnection() {
  const Entry &current = globals::currentMobilePrinter;
  Entry target;
  if (current.is_object() && !current.empty()) {
    // A copy is needed: the current record and primaryPrinter are both overwritten below while
    // target is still in use.
    target = current;
  } else if (primaryPrinter.is_object() && !primaryPrinter.empty()) {
    target = primaryPrinter;
  }
  if (target.is_null() || !isCompatPrinter(target)) {
    co_return;
  }
  const QString key = _printerConnectionKey(target);
  const int type = PrinterConnectionState::connectTypeOf(target);
  // A timer left from an earlier switch could otherwise fire during the awaits below and wipe the
  // key about to be set.
  core::clock().cancel(switchWindowTimer);
  switchWindowTimer = 0;
  switchingAwayFromKey = key;  // the coming link loss is the user's own doing

  // Held back instead of leaving at once, so that a failed close cannot leave the globals showing
  // a connected printer.
  std::exception_ptr failure;
  try {
    if (type == 2) {
      co_await _disconnectBluetoothTransports();
    } else {
      co_await _cleanupConnectionsWithTimeout(QStringLiteral("compat-exit"));
    }
  } catch (...) {
    failure = std::current_exception();
  }

  // Started only once the close has ended, so the full 2000 ms remain for a late link-loss report,
  // however long the close took.
  switchWindowTimer = core::clock().callAfter(kCompatSwitchWindowMs, this, [this] {
    switchWindowTimer = 0;
    switchingAwayFromKey.clear();
  });
  globals::isConnected = false;
  if (type == 2) {
    globals::currentBleId.clear();
  } else {
    globals::currentIp.clear();
  }
  // The printer stays the current record, now marked last_used, so it is remembered without
  // counting as connected.
  Entry left = target;
  left["connectionState"] = "last_used";
  globals::setCurrentMobilePrinter(left);
  globals::compatibilityMode = false;
  globals::compatPrinterIp.clear();
  globals::isOldPrinter = false;
  primaryPrinter = Entry::object();
  // Removes each entry that shares the key, so duplicates of the printer go as well.
  connectedList.edit().removeIf([&](const Entry &e) { return _printerConnectionKey(e) == key; });
  _publishConnectedDirectory();
  _clearActiveConnection();
  PdfPrintController::tellCompatTargetLeft();
  update();
  if (failure) {
    std::rethrow_exception(failure);
  }
}

// True means the ordinary network search sees the address, so compatibility mode must be refused.
// False covers an address without a network identity, a failed search and a search that did not
// find it. On true, compatibility state saved for the address has been cleared as far as possible.
QCoro::Task<bool> MobileDashboardController::_isNetworkSearchDiscoverableCompatTarget(QString address,
                                                                                      bool showToast) {
  const QString tag = QStringLiteral("[Dashboard.compatIdentity] ");
  if (CompatibilityNetworkIdentityPolicy::networkEndpointIdentity(address).isEmpty()) {
    co_return false;
  }
  // Named before the wait: this compiler destroys function objects made inside an
  // awaited call's arguments twice.
  const StopWhen foundIt = [address](const EntryList &list) {
    return CompatibilityNetworkIdentityPolicy::isNetworkSearchMatch(list, address);
  };
  std::optional<QString> searchFailure;
  try {
    co_await updateList(true, foundIt);
  } catch (const std::exception &e) {
    searchFailure = QString::fromUtf8(e.what());
  }
  if (searchFailure) {
    // Without an answer from the search the address may stay a compatibility printer.
    sdk_func::error(tag + QStringLiteral("网络搜索校验失败，保留兼容模式: ") + address +
                    QStringLiteral(", ") + *searchFailure + QLatin1Char('\n'));
    co_return false;
  }
  // The verdict comes from machines after the search, not from whether the stop condition fired.
  if (!CompatibilityNetworkIdentityPolicy::isNetworkSearchMatch(machines, address)) {
    co_return false;
  }
  // Trouble while clearing old state is only logged. The address was found by the search, so the
  // refusal stands either way.
  std::optional<QString> clearFailure;
  try {
    co_await _clearRejectedCompatNetworkTarget(address);
  } catch (const std::exception &e) {
    clearFailure = QString::fromUtf8(e.what());
  }
  if (clearFailure) {
    sdk_func::error(tag + QStringLiteral("清理遗留兼容状态失败: ") + address + QStringLiteral(", ") +
                    *clearFailure + QLatin1Char('\n'));
  }
  sdk_func::info(tag + QStringLiteral("网络搜索已发现 ") + address + QStringLiteral("，拒绝兼容模式连接"));
  if (showToast) {
    phoneNotices().dismiss();
    phoneNotices().showError(i18n::tr(QStringLiteral("compatNetworkDiscoveredUseNormalConnection")));
  }
  co_return true;
}

// Removes a refused address from three places: the saved address list, the live session and the
// stored default printer. The latter two are touched only if the record is itself marked as a
// compatibility network printer and has the same endpoint, so an ordinary printer at that address
// keeps its state.
QCoro::Task<> MobileDashboardController::_clearRejectedCompatNetworkTarget(QString address) {
  using CompatibilityNetworkIdentityPolicy::isSameNetworkEndpoint;
  // Iterates over a copy because removing an address changes the global list during the loop.
  const QStringList saved = globals::mobileCompatPrinterIps;
  for (const QString &ip : saved) {
    if (isSameNetworkEndpoint(ip, address)) {
      co_await globals::removeMobileCompatPrinter(ip);
    }
  }
  const Entry current = globals::currentMobilePrinter;
  if (_isCompatibilityNetworkTarget(current) &&
      isSameNetworkEndpoint(globals::mobilePrinterTargetId(current), address)) {
    globals::isConnected = false;
    globals::compatibilityMode = false;
    globals::compatPrinterIp.clear();
    globals::isOldPrinter = false;
    globals::currentIp.clear();
    if (globals::allProperty.is_object()) {
      globals::allProperty.erase("networkPort");
    }
    globals::setCurrentMobilePrinter(Entry::object());
    primaryPrinter = Entry::object();
    _clearActiveConnection();
  }
  // Without this step the stored default could bring the refused compatibility printer back later.
  const std::optional<nlohmann::ordered_json> stored = co_await globals::readMobileDefaultPrinterInfo();
  if (stored && _isCompatibilityNetworkTarget(*stored) &&
      isSameNetworkEndpoint(globals::mobilePrinterTargetId(*stored), address)) {
    co_await globals::deleteMobileDefaultPrinterInfo();
  }
  update();
}
