/*
 * Keeps the phone dashboard's lists, page index and connection key in step with the global link
 * state, and starts and ends its background work. The start-up loads run one after another, then
 * update() passes the link flag on and signals the screens. Lookups compare printers by connection
 * key, which counts only while globals::isConnected is true, so that flag and the stored key have
 * to be read together. Closing marks the object closed before it cancels timers and releases
 * waiters, and the discovery listener outlives the object for a grace period.
 */
#include "mobile/mobile_dashboard_controller.h"

#include "command/discovery.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/globals_printer_records.h"
#include "link/utility_controller_interface.h"
#include "mobile/pdf_print_controller.h"
#include "mobile/phone_settings_port.h"
#include "mobile/printer_connection_state.h"
#include "mobile/status_port_policies.h"
#include "printers/printers_controller.h"
#include "transport/status_port.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace {

// The network search hands its answers to the phone PrintersController.
class DashboardDiscoveryListener final : public DiscoveryListener {
 public:
  explicit DashboardDiscoveryListener(MobileDashboardController &dashboard) : _dashboard(&dashboard) {}
  // Answers that arrive after the dashboard is gone, or when no PrintersController was found, are
  // dropped here.
  void addPrinterToList(const QList<Printer> &printers) override {
    if (_dashboard && _dashboard->printersController) {
      _dashboard->printersController->addPrinterToList(printers);
    }
  }

 private:
  // A search keeps answering its listener after the dashboard that started it is gone.
  QPointer<MobileDashboardController> _dashboard;
};

// How long a search may still call the listener of a dashboard that is gone: its socket
// closes well within this.
constexpr qint64 kListenerGraceMs = 30000;

// The order matters to whoever replaces the list: each step is awaited before the next begins. The
// lambdas capture nothing, so their coroutines depend on no closure state while suspended.
std::vector<MobileDashboardController::StartupStep> defaultStartupSteps() {
  return {
      []() -> QCoro::Task<> {
        globals::loadMobileCompatPrinters();
        co_return;
      },
      []() -> QCoro::Task<> {
        globals::loadMobileCompatBlePrinters();
        co_return;
      },
      []() -> QCoro::Task<> {
        globals::loadMobileCompatDpi();
        co_return;
      },
      []() -> QCoro::Task<> {
        globals::readMobileAutoConnectDefaultPrinter();
        co_return;
      },
      []() -> QCoro::Task<> { co_await globals::readMobileDefaultPrinterInfo(); },
  };
}

}  // namespace

MobileDashboardController::MobileDashboardController(QObject *parent)
    : QObject(parent),
      listScrollController(0.0),
      _startupSteps(defaultStartupSteps()),
      _discoveryListener(std::make_unique<DashboardDiscoveryListener>(*this)) {
  auto &locator = core::ServiceLocator::instance();
  // Lookups that find nothing leave a null pointer, so each use has to check first, as
  // _publishConnectedDirectory() does.
  printersController = locator.tryFind<PrintersController>(QStringLiteral("mobile"));
  utilityController = locator.tryFind<UtilityFunctionController>();
  mobileUtilityController = locator.tryFind<PhoneSettingsPort>();
}

MobileDashboardController::~MobileDashboardController() {
  // Work dropped here ends while every field is still alive; it rebuilds no screen.
  _closed = true;
  commandActivity._cancelPendingAncillary();
  // A scan still running holds the listener; it goes once the scan can no longer answer.
  // Once the application is gone (the process ending) no scan can answer and no timer can run.
  if (!QCoreApplication::instance()) {
    return;  // the listener goes with this object's fields
  }
  // Ownership passes to the callback, which deletes the listener 30000 ms later. An answer within
  // that time still finds a live object, whose QPointer has become null.
  DiscoveryListener *listener = _discoveryListener.release();
  core::clock().callAfter(kListenerGraceMs, nullptr, [listener] { delete listener; });
}

void MobileDashboardController::update() {
  // The link state is passed on before the signal, so directly connected slots run after
  // PdfPrintController has been told. The setters below emit changed() alone and skip this step.
  PdfPrintController::tellLinkState(globals::isConnected);
  emit changed();
}

void MobileDashboardController::onInit() {
  // Runs on its own: the screens follow through update().
  _loadMobilePrinterStartupState();
}

QCoro::Task<> MobileDashboardController::_loadMobilePrinterStartupState() {
  // The loop walks a copy because it suspends between steps; setStartupSteps() could otherwise
  // replace the vector and destroy the running closure.
  const std::vector<StartupStep> steps = _startupSteps;
  try {
    for (const StartupStep &step : steps) {
      co_await step();
    }
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[Dashboard._loadMobilePrinterStartupState] 启动加载失败: ") +
                    QString::fromUtf8(e.what()) + QLatin1Char('\n'));
  } catch (...) {
    sdk_func::error(
        QStringLiteral("[Dashboard._loadMobilePrinterStartupState] 启动加载失败: unknown error\n"));
  }
  update();
}

void MobileDashboardController::onClose() {
  // Set first, so that anything resumed by the steps below already gets false from
  // _isActiveConnectionTarget().
  _closed = true;
  commandActivity.prioritizeForeground();  // no pending ancillary work starts afterwards
  ++ethProbeGeneration;                    // a running probe gives no verdict
  core::clock().cancel(resumeCheckTimer);
  // Zero is the value for no timer, so the cancelled id can't be mistaken for a pending one.
  resumeCheckTimer = 0;
  core::clock().cancel(resumeRecheckTimer);
  resumeRecheckTimer = 0;
  if (resumeRevalidationCompleter) {
    // Completed before it is dropped, so that work waiting for the revalidation is released rather
    // than left suspended.
    resumeRevalidationCompleter->complete();
    resumeRevalidationCompleter.reset();
  }
  core::clock().cancel(switchWindowTimer);
  switchWindowTimer = 0;
  listScrollController.reset();
}

// --- page index ---------------------------------------------------------------

int MobileDashboardController::clampPageIndex(int index, int length) {
  // An empty list would make the upper bound -1, below the lower one, which std::clamp does not
  // allow. With length 3, index 5 becomes 2 and index -1 becomes 0.
  if (length < 1) {
    return 0;
  }
  return std::clamp(index, 0, length - 1);
}

void MobileDashboardController::_clampCurrentPageIndex() {
  // Needed after the list shrinks: page 2 of a list that now holds two printers becomes page 1.
  setPageIndex(clampPageIndex(_pageIndex, static_cast<int>(connectedList.size())));
}

void MobileDashboardController::updatePageIndex(int) {
  setPageIndex(0);
  // Runs even when the page was already 0 and setPageIndex() stayed silent, so the screens rebuild
  // either way.
  update();
}

void MobileDashboardController::setPageIndex(int index) {
  if (_pageIndex != index) {
    _pageIndex = index;
    emit changed();
  }
}

void MobileDashboardController::setSearching(bool on) {
  if (_isSearching != on) {
    _isSearching = on;
    emit changed();
  }
}

void MobileDashboardController::setLocalNetworkDenied(bool denied) {
  if (_localNetworkDenied != denied) {
    _localNetworkDenied = denied;
    emit changed();
  }
}

// --- lists and lookups --------------------------------------------------------

MobileDashboardController::EntryList MobileDashboardController::_copyPrinterList(const EntryList &list) {
  EntryList copy;
  copy.reserve(list.size());
  for (const Entry &entry : list) {
    copy.append(entry);  // a value: the receiver shares nothing with the list
  }
  return copy;
}

void MobileDashboardController::_publishConnectedDirectory() {
  if (!printersController) {
    return;
  }
  QList<PrinterEntry> published;
  for (const Entry &entry : connectedList) {
    published.append(PrinterEntry(entry));
  }
  printersController->update_connectedPrinterList(published);
}

void MobileDashboardController::_replaceConnectedDirectory(const EntryList &list) {
  // The list is assigned before publishing because _publishConnectedDirectory() reads
  // connectedList. Changing the list without that call leaves PrintersController with the earlier
  // entries.
  connectedList = _copyPrinterList(list);
  _publishConnectedDirectory();
}

QString MobileDashboardController::_printerConnectionKey(const Entry &entry) {
  // Not a conditional of the two: that would copy the entry on every call.
  if (entry.is_object()) {
    return PrinterConnectionState::_connectionKey(entry);
  }
  // An entry that is not a JSON object, such as null, is keyed as an empty object.
  return PrinterConnectionState::_connectionKey(Entry::object());
}

// Returns the first match in list order, or -1. Equal keys decide first; the physical comparison
// also finds a printer whose key differs between the two entries.
int MobileDashboardController::indexOfConnectedPrinter(const Entry &entry) const {
  const QString key = _printerConnectionKey(entry);
  for (qsizetype i = 0; i < connectedList.size(); ++i) {
    const Entry &candidate = connectedList[i];
    // The empty check keeps two entries without a key from counting as the same printer.
    if ((!key.isEmpty() && _printerConnectionKey(candidate) == key) ||
        PrinterConnectionState::_samePhysicalPrinter(candidate, entry)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

QString MobileDashboardController::_effectiveActiveConnectionKey() const {
  if (!globals::isConnected) {
    return {};
  }
  // The stored key wins; the key derived from the current printer's entry stands in only while
  // none is stored.
  if (!activeConnectionKey.isEmpty()) {
    return activeConnectionKey;
  }
  return _currentPrinterFacts().connectionKey;
}

bool MobileDashboardController::isConnected(const Entry &entry) const {
  return globals::isConnected &&
         PrinterConnectionState::isActiveConnection(_effectiveActiveConnectionKey(), entry, true);
}

bool MobileDashboardController::_isActiveConnectionTarget(const QString &key) const {
  // After onClose() every key is refused, even if the link is still up, so late background work
  // does not treat its printer as the active target.
  if (_closed || !globals::isConnected) {
    return false;
  }
  return _effectiveActiveConnectionKey() == key;
}

void MobileDashboardController::_clearActiveConnection() {
  activeConnectionKey.clear();
  // The verification belongs to the key just cleared; keeping it would let an old proof outlive
  // its connection.
  verifiedKey.reset();
  verifiedAtMs.reset();
}

bool MobileDashboardController::_hasTargetId(const Entry &entry) {
  return !globals::mobilePrinterTargetId(entry).isEmpty();
}

QString MobileDashboardController::_ethTargetIdOf(const Entry &entry) {
  // Only connect type 1 yields an id. An empty result therefore means either another type or a
  // missing id.
  if (PrinterConnectionState::connectTypeOf(entry) != 1) {
    return {};
  }
  return globals::mobilePrinterTargetId(entry).trimmed();
}

void MobileDashboardController::_detachStatusPort(const Entry &entry) {
  const QString ip = StatusPortTargetPolicy::resolveIp(entry);
  if (!ip.isEmpty()) {
    transport_func::reapStatusPortQuietly(ip);
  }
}

bool MobileDashboardController::isConnectionOperationInProgress() const {
  // Covers the coordinator's transactions alone; _connectionTransactionInFlight() is the wider
  // test, also true during a target switch, a default printer restore or a stuck command recovery.
  return connectionCoordinator.hasTransactionInFlight();
}

bool MobileDashboardController::_connectionTransactionInFlight() const {
  return isSwitchingTarget || connectionCoordinator.hasTransactionInFlight() || isRestoringDefaultPrinter ||
         stuckCommandRecovery.has_value();
}
