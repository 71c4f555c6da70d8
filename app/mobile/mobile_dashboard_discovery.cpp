// The dashboard's discovery: network scans (with the Bluetooth LE printers seen
// meanwhile), the entries made from their answers and the rebuilt available list.
#include "command/discovery.h"
#include "core/clock.h"
#include "core/json_redact.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "mobile/available_printer_online_filter.h"
#include "mobile/bluetooth_printer_scan.h"
#include "mobile/local_network_guard.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/printer_connection_state.h"
#include "mobile/printer_discovery_wait_policy.h"
#include "mobile/status_port_policies.h"
#include "printers/printers_controller.h"

#include <QHostAddress>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <exception>

namespace {

// Serves both searches: the Bluetooth scan is started with this length, and a network search
// without a stop condition waits exactly this long.
constexpr qint64 kFixedDiscoveryWaitMs = 6000;
constexpr int kDefaultRawPort = 9100;

// Gives JSON null for a row that is no object, for a missing key and for a key stored as null, so
// callers need a single is_null() test. The contains() check has to come first: operator[] on a
// const JSON object must not be given a missing key.
nlohmann::ordered_json rowValue(const nlohmann::ordered_json &row, const char *key) {
  if (!row.is_object() || !row.contains(key)) {
    return nullptr;
  }
  return row[key];
}

}  // namespace

// Turns a search row into the shape the dashboard lists hold, under other key names: "icon"
// becomes "image", "message" becomes "connection" and "model" becomes "PrinterType". A row with
// only the name "A" gives name "A", PrinterType "Unknown Model" and connectType 1.
MobileDashboardController::Entry MobileDashboardController::_entryFromDiscoveryRow(
    const nlohmann::ordered_json &row) {
  auto orDefault = [&row](const char *key, nlohmann::ordered_json fallback) {
    nlohmann::ordered_json value = rowValue(row, key);
    return value.is_null() ? fallback : value;
  };
  Entry entry = Entry::object();
  entry["name"] = orDefault("name", "Unknown Name");
  entry["image"] = orDefault("icon", "assets/mobile/logo.png");
  entry["connection"] = orDefault("message", "N/A");
  entry["mediaValue"] = 0.0;
  entry["ribbonValue"] = 0.0;
  entry["labelImage"] = "assets/mobile/labelImage.png";
  entry["PrinterType"] = orDefault("model", "Unknown Model");
  entry["isPrimary"] = "false";
  // These keys keep their names and are left out when the row has no value, so an entry never
  // carries a null for them. connectType is the exception: without one the row counts as type 1,
  // the value _needsResumeRoundTrip tests for.
  for (const char *key : {"IP", "connectType", "usbport", "wifiIP", "uid"}) {
    nlohmann::ordered_json value = rowValue(row, key);
    if (std::string_view(key) == "connectType" && value.is_null()) {
      value = 1;
    }
    if (!value.is_null()) {
      entry[key] = value;
    }
  }
  return entry;
}

// Builds a new list on each call, empty without a controller. The rows still have the search's own
// keys ("icon", "model"), and a StopWhen condition is given these rows, not finished entries.
MobileDashboardController::EntryList MobileDashboardController::_discoveredEntries() const {
  EntryList rows;
  if (printersController) {
    for (const PrinterEntry &row : printersController->discoveredPrinters) {
      rows.append(row.json());
    }
  }
  return rows;
}

// Lets one scan run at a time. A caller that arrives during a scan waits for that one, and its own
// showLoadingIndicator and stopWhen are not used.
QCoro::Task<> MobileDashboardController::updateList(bool showLoadingIndicator, StopWhen stopWhen) {
  if (listUpdate) {
    sdk_func::info(QStringLiteral("updateList 已在进行中，并发调用等待同一次扫描"));
    // Copied before the wait because _runListUpdate resets listUpdate before it finishes the
    // completion, so the member can be empty while this caller still waits.
    const core::Completion running = *listUpdate;
    co_await running;
    co_return;
  }
  core::Completion done;
  // Must be set before the run starts: a QCoro task runs at once up to its first real wait. If the
  // run ended there and listUpdate were set afterwards, later calls would join a scan that is
  // already over.
  listUpdate = done;
  // The task is not awaited; it goes on by itself and reports its end, good or bad, through done.
  _runListUpdate(done, showLoadingIndicator, std::move(stopWhen));
  co_await done;
}

QCoro::Task<> MobileDashboardController::_runListUpdate(core::Completion done, bool showLoadingIndicator,
                                                        StopWhen stopWhen) {
  // The scan outlives a dashboard closed under it: every step after a wait checks first.
  QPointer<MobileDashboardController> self(this);
  std::exception_ptr failure;
  try {
    co_await _updateListInternal(showLoadingIndicator, std::move(stopWhen));
  } catch (...) {
    failure = std::current_exception();
  }
  // Cleared only if it is still this run's record, and before done is finished, so that a waiter
  // that calls updateList again on waking starts a new scan.
  if (self && listUpdate && listUpdate->sameAs(done)) {
    listUpdate.reset();
  }
  if (failure) {
    done.fail(failure);
  } else {
    done.complete();
  }
}

// Runs one whole scan: permission, Bluetooth start, network search, then the rebuilt list. A
// skipped search leaves machines and availableList as they were. A failure goes on to
// _runListUpdate after the loading indicator is taken down.
QCoro::Task<> MobileDashboardController::_updateListInternal(bool showLoadingIndicator, StopWhen stopWhen) {
  QPointer<MobileDashboardController> self(this);
  try {
    if (showLoadingIndicator) {
      setSearching(true);
    }
    const bool allowed = co_await LocalNetworkGuard::ensureAuthorized();
    if (!self) {
      co_return;
    }
    setLocalNetworkDenied(!allowed);
    if (!allowed) {
      sdk_func::info(QStringLiteral("[Dashboard] iOS 本地网络权限被拒,本轮扫描注定为空,已展示引导"));
    }
    // The Bluetooth LE printers nearby are looked for while the network search waits.
    BluetoothPrinterScan bluetooth;
    co_await bluetooth.start(kFixedDiscoveryWaitMs);
    if (!self) {
      co_return;
    }
    // False means that no search was completed, not that nothing was found. The Bluetooth scan is
    // a local of this coroutine, so it is finished before self is checked, also after a skipped
    // search, whose nearby printers are then dropped.
    const bool searched = co_await updatePrinters(std::move(stopWhen));
    const EntryList nearby = bluetooth.finish();
    if (!self) {
      co_return;
    }
    if (!searched) {
      sdk_func::info(QStringLiteral("eth 扫描被跳过，保留现有列表，不重建 availableList"));
    } else {
      // Rebuilt from nothing, with network rows ahead of Bluetooth ones. removeDuplicates keeps
      // the first entry of a key, so the network entry wins when both searches give the same key.
      machines.clear();
      for (const Entry &row : _discoveredEntries()) {
        machines.append(_entryFromDiscoveryRow(row));
      }
      machines.append(nearby);
      machines = removeDuplicates(machines);
      QSet<QString> connectedKeys;
      for (const Entry &entry : connectedList) {
        const QString key = PrinterConnectionState::_connectionKey(entry);
        if (!key.isEmpty()) {
          connectedKeys.insert(key);
        }
      }
      // A connected printer read after its connect has a key of better evidence (its
      // serial) than the search gives it: it is known by the rule of the list operations.
      auto isConnectedPrinter = [this](const Entry &found) {
        return std::any_of(connectedList.begin(), connectedList.end(), [&found](const Entry &connected) {
          return PrinterConnectionState::matches(connected, found);
        });
      };
      EntryList candidates;
      for (const Entry &entry : machines) {
        const QString key = PrinterConnectionState::_connectionKey(entry);
        // The cheap set lookup goes first; the connected list is walked only for entries whose key
        // is not in the set.
        if (!key.isEmpty() && !connectedKeys.contains(key) && !isConnectedPrinter(entry)) {
          candidates.append(entry);
        }
      }
      // Named before the wait, as in _searchByEth.
      std::function<QCoro::Task<bool>(Entry)> probe = [this](Entry e) {
        return _probeAvailableNetworkPrinter(std::move(e));
      };
      // The filter gets the new candidates together with the previous list, so availableList must
      // not be overwritten before this returns.
      EntryList available =
          co_await AvailablePrinterOnlineFilter::reconcilePhoneEntries(candidates, availableList, probe);
      if (!self) {
        co_return;
      }
      updateAvailableList(std::move(available));
    }
    if (showLoadingIndicator) {
      setSearching(false);
    }
    update();
  } catch (...) {
    // Without the dashboard no member may be touched, and only the failure is passed on.
    if (!self) {
      throw;
    }
    if (showLoadingIndicator) {
      setSearching(false);
    }
    update();
    throw;
  }
}

// Returns true once a search has run its course, even if it found nothing, and false when none
// did; the caller keeps its old list on false.
QCoro::Task<bool> MobileDashboardController::updatePrinters(StopWhen stopWhen) {
  // Tested before initPrinterList, so that a call that is turned away has not already
  // reinitialised the controller's list.
  if (sdk_func::searchInProgress()) {
    sdk_func::info(QStringLiteral("updatePrinters: 已有扫描进行中，跳过以保留现有列表"));
    co_return false;
  }
  if (printersController) {
    printersController->initPrinterList();
  }
  QPointer<MobileDashboardController> self(this);
  const bool result = co_await _searchByEth(std::move(stopWhen));
  if (!self) {
    co_return result;
  }
  if (printersController) {
    printersController->update_loading();
  }
  update();
  co_return result;
}

// Starts the search, waits, then takes what has gathered in globals::printerList over into the
// controller. False means not started or the dashboard is gone.
QCoro::Task<bool> MobileDashboardController::_searchByEth(StopWhen stopWhen) {
  QPointer<MobileDashboardController> self(this);
  const bool started = co_await sdk_func::searchPrinter(1, _discoveryListener.get());
  if (!self) {
    co_return false;
  }
  if (!started) {
    sdk_func::info(QStringLiteral("eth search blocked by re-entrant guard, skip"));
    co_return false;
  }
  // Holds the guarded pointer by value, so it does nothing if it is called after the dashboard is
  // gone.
  auto merge = [self] {
    if (self && self->printersController) {
      self->printersController->addPrinterToList(globals::printerList);
    }
  };
  // Without a stop condition the full time is waited and the results are merged once, after it.
  if (!stopWhen) {
    co_await core::clock().delay(kFixedDiscoveryWaitMs);
  } else {
    // No list has the size -1, so the first call merges even an empty list. After that only a
    // changed size does: sizes 0, 0, 2, 2 merge at the first and third call.
    qsizetype lastCount = -1;
    // Named before the wait: this compiler destroys function objects made inside an
    // awaited call's arguments twice.
    std::function<bool()> targetFound = [self, &stopWhen] {
      // A dashboard that is gone counts as found, which lets the wait end; the test of self after
      // the wait tells the two apart.
      return !self || stopWhen(self->_discoveredEntries());
    };
    std::function<void()> mergeNew = [&lastCount, &merge] {
      if (globals::printerList.size() != lastCount) {
        lastCount = globals::printerList.size();
        merge();
      }
    };
    const bool found = co_await PrinterDiscoveryWaitPolicy::waitForTarget(targetFound, mergeNew);
    if (found && self) {
      sdk_func::info(QStringLiteral("目标打印机已出现在网络发现结果中，提前结束等待"));
    }
  }
  if (!self) {
    co_return false;
  }
  // The only merge after a fixed wait. After a wait for a target it also takes in changes that
  // left the number of printers the same.
  merge();
  nlohmann::ordered_json listed = nlohmann::ordered_json::array();
  for (const Entry &row : _discoveredEntries()) {
    listed.push_back(row);
  }
  sdk_func::info(QStringLiteral("eth-printerList: ") + core::redactedJsonText(listed));
  co_return true;
}

// Keeps the first entry of each connection key, in the given order, and drops entries without a
// key altogether: keys A, B, A and an empty one leave A, B.
MobileDashboardController::EntryList MobileDashboardController::removeDuplicates(const EntryList &list) {
  EntryList kept;
  QSet<QString> seen;
  for (const Entry &entry : list) {
    const QString key = PrinterConnectionState::_connectionKey(entry);
    if (key.isEmpty() || seen.contains(key)) {
      continue;
    }
    seen.insert(key);
    kept.append(entry);
  }
  return kept;
}

void MobileDashboardController::updateAvailableList(EntryList list) {
  availableList = std::move(list);
  update();
}

// Tells the online filter whether a candidate answers on its TCP port. Entries without a numeric
// address are refused without any connection attempt.
QCoro::Task<bool> MobileDashboardController::_probeAvailableNetworkPrinter(Entry entry) {
  const QString address = PrinterConnectionState::getPrinterIP(entry).trimmed();
  if (address.isEmpty() || address == QLatin1String("Unknown")) {
    co_return false;
  }
  // QHostAddress parses numeric text and looks no names up, so a host name becomes a null address
  // and ends in false.
  const QHostAddress numeric(address);
  const auto protocol = numeric.protocol();
  if (numeric.isNull() ||
      (protocol != QAbstractSocket::IPv4Protocol && protocol != QAbstractSocket::IPv6Protocol)) {
    co_return false;
  }
  // Replaced only by an integer from 1 to 65535. A networkPort of 0, 70000 or the text "9100"
  // leaves the default; the value is read as 64 bits and checked before it is narrowed.
  int port = kDefaultRawPort;
  if (entry.is_object() && entry.contains("networkPort") && entry["networkPort"].is_number_integer()) {
    const auto value = entry["networkPort"].get<qint64>();
    if (value >= 1 && value <= 65535) {
      port = static_cast<int>(value);
    }
  }
  const bool reachable = co_await AvailablePrinterPortProbe::isReachable(address, port);
  if (!reachable) {
    sdk_func::info(QStringLiteral("[Dashboard.availableProbe] 淘汰离线候选: ") + address + QLatin1Char(':') +
                   QString::number(port) + QStringLiteral(", 原因: TCP端口不可达"));
  }
  co_return reachable;
}

// Hands a quiet scan to the connection coordinator. If a scan is already running, the refresh
// joins it through updateList. The reason appears only in the error text.
QCoro::Task<> MobileDashboardController::refreshListInBackground(QString reason) {
  // Named before the wait: this compiler destroys function objects made inside an
  // awaited call's arguments twice.
  ConnectionOperationCoordinator::Refresh refresh = [this]() { return updateList(false); };
  // Captures a copy of reason and not the dashboard, so reporting an error needs no living
  // dashboard.
  ConnectionOperationCoordinator::OnError onError = [reason](const QString &error, const QString &stack) {
    QString message = QStringLiteral("[Dashboard.refreshListInBackground] 后台刷新打印机列表失败");
    if (!reason.isEmpty()) {
      message += QStringLiteral(" (") + reason + QLatin1Char(')');
    }
    sdk_func::error(message, error, stack.isEmpty() ? std::nullopt : std::optional<QString>(stack));
  };
  co_await connectionCoordinator.scheduleBackgroundRefresh(std::move(refresh), std::move(onError));
}
