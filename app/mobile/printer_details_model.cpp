/*
 * Loads the details page for a printer chosen once, at construction. _loadPrinterData resets the
 * fields, awaits loadPrinterSeries for a composed snapshot, publishes it, and then starts
 * _loadOMIToken, which fills in the balance later. The printer can change, a newer load can start
 * or the model can be destroyed during any wait, so the code checks again after each one before it
 * writes. Failures are logged, and a failed series read also shows in loadFailed.
 */
#include "mobile/printer_details_model.h"

#include "cloud/api_exception.h"
#include "cloud/zantor_data_api.h"
#include "core/clock.h"
#include "core/completion.h"
#include "core/logger.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "mobile/mobile_connection_deadline.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/phone_settings_port.h"
#include "mobile/printer_connection_state.h"
#include "mobile/printer_detail_format.h"
#include "mobile/printer_detail_snapshot_policy.h"

#include <stdexcept>

namespace {

// Rethrowing is the way to get at the type held in an exception_ptr.
QString describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiException &e) {
    return e.toString();
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// No stack traces in this build: the line feed stays so the log line keeps its shape.
void logFailure(const QString &prefix, std::exception_ptr error) {
  Logger::error(prefix + describe(error) + u'\n');
}

class DetailsTimeout : public std::runtime_error {
 public:
  explicit DetailsTimeout(qint64 ms)
      : std::runtime_error("TimeoutException after " + std::to_string(ms) + " ms") {}
};

// Carries the outcome of the request into done, so that tokenWithin can wait for the request and
// the timer at a single point. Exceptions are passed on through done, as nobody awaits this task.
QCoro::Task<> settleToken(QCoro::Task<qint64> task, core::Completion done, std::shared_ptr<qint64> out) {
  try {
    *out = co_await std::move(task);
    done.complete();
  } catch (...) {
    done.fail(std::current_exception());
  }
}

// The balance, or the exception of the request or of the time-out.
QCoro::Task<qint64> tokenWithin(QCoro::Task<qint64> task, qint64 limitMs) {
  core::Completion done;
  // Shared with settleToken, so a request that answers after the time limit still has a valid
  // place to write to.
  auto result = std::make_shared<qint64>(0);
  const core::TimerId timer = core::clock().callAfter(limitMs, nullptr, [done, limitMs]() mutable {
    done.fail(std::make_exception_ptr(DetailsTimeout(limitMs)));
  });
  settleToken(std::move(task), done, result);
  try {
    co_await done;
  } catch (...) {
    // The timer is cancelled on both ways out, so it does not fire for a wait that has ended.
    core::clock().cancel(timer);
    throw;
  }
  core::clock().cancel(timer);
  co_return *result;
}

}  // namespace

PrinterDetailsModel::PrinterDetailsModel(MobileDashboardController *dashboard, PhoneSettingsPort *settings,
                                         QObject *parent, const nlohmann::ordered_json &printer)
    : QObject(parent), _dashboard(dashboard), _settings(settings) {
  auto &locator = core::ServiceLocator::instance();
  if (_dashboard == nullptr)
    _dashboard = locator.tryFind<MobileDashboardController>();
  if (_settings == nullptr)
    _settings = locator.tryFind<PhoneSettingsPort>();
  _tokenSource = [](QString serial) { return ZantorDataApi::printerToken(std::move(serial)); };
  if (MobileDashboardController::_hasTargetId(printer)) {
    _targetPrinter = _dashboard != nullptr ? _dashboard->_resolvedConnectedPrinter(printer) : printer;
  } else {
    _targetPrinter = _selectedPrinterSnapshot();
  }
  // Fixed from here on: when the user moves to another printer the model does not follow, and
  // _isTargetCurrent turns false.
  _targetKey = PrinterConnectionState::_connectionKey(_targetPrinter);
}

PrinterDetailsModel::~PrinterDetailsModel() {
  *_alive = false;
}

nlohmann::ordered_json PrinterDetailsModel::_selectedPrinterSnapshot() const {
  if (_dashboard != nullptr) {
    const int index = _dashboard->pageIndex();
    if (index >= 0 && index < _dashboard->connectedList.size())
      return _dashboard->connectedList.at(index);
  }
  return globals::currentMobilePrinter;
}

QString PrinterDetailsModel::_activeTargetKey() const {
  return PrinterConnectionState::_connectionKey(globals::currentMobilePrinter);
}

bool PrinterDetailsModel::_isTargetCurrent() const {
  // Two entries without an identity both have an empty key and would compare equal, hence the
  // separate test for empty.
  return globals::isConnected && !_targetKey.isEmpty() && _targetKey == _activeTargetKey();
}

QCoro::Task<> PrinterDetailsModel::_loadPrinterData() {
  // A copy in the coroutine's own frame, as the member goes away with the model.
  const auto alive = _alive;
  // If load 4 starts while load 3 waits, load 3 finds 3 != 4 when it resumes and leaves the fields
  // alone.
  const int n = ++loadGeneration;
  isLoading = true;
  loadFailed = false;
  details = nlohmann::ordered_json::object();
  tphDpi = 0;
  tokenBalance = 0;
  tokenPercent = 0.0;
  emit changed();
  try {
    auto loading = loadPrinterSeries();
    const auto snapshot = co_await std::move(loading);
    // alive has to be tested first: loadGeneration is a member and must not be read once the model
    // is gone.
    if (!*alive || n != loadGeneration)
      co_return;
    // The printer may have changed since the read ended. The throw leads to the catch below, so
    // the page shows a failed load rather than another printer's values.
    if (!snapshot || !_isTargetCurrent())
      throw std::runtime_error(("打印机详情目标已变化或取数失败: " + _targetKey).toStdString());
    details = *snapshot;
    const auto it = details.find("tphDpi");
    tphDpi = PrinterDetailFormat::tphDpiOf(it == details.end() ? nullptr : &*it);
    isLoading = false;
    loadFailed = false;
    emit changed();
    // Not awaited: the details are already on show, and a slow or failed balance request does not
    // turn the load into a failure.
    _loadOMIToken(details, n);
  } catch (...) {
    logFailure(QStringLiteral("[PrinterDetails._loadPrinterData] 加载打印机详情失败: "),
               std::current_exception());
    // The failure of an overtaken load is logged above but must not overwrite the state of the
    // newer one.
    if (!*alive || n != loadGeneration)
      co_return;
    details = nlohmann::ordered_json::object();
    isLoading = false;
    loadFailed = true;
    emit changed();
  }
}

QCoro::Task<std::optional<nlohmann::ordered_json>> PrinterDetailsModel::loadPrinterSeries() {
  if (_targetKey.isEmpty() || _settings == nullptr || !_isTargetCurrent())
    co_return std::nullopt;
  const auto alive = _alive;
  try {
    auto reading = raceWithLimit(_settings->retrieveFromPrinter(), kSeriesTimeoutMs,
                                 std::make_exception_ptr(DetailsTimeout(kSeriesTimeoutMs)));
    const bool read = co_await std::move(reading);
    // The read fills globals that belong to whichever printer is connected, so they may be used
    // only if that is still the target.
    if (!*alive || !read || !_isTargetCurrent())
      co_return std::nullopt;
    // Works on a copy, so the script version added below does not end up in globals::allInfo.
    nlohmann::ordered_json info =
        globals::allInfo.is_object() ? globals::allInfo : nlohmann::ordered_json::object();
    info["qvScriptVersion"] = globals::label.qvScriptVersion.toStdString();
    co_return PrinterDetailSnapshotPolicy::compose(_activeTargetKey(), info, _targetPrinter, _targetKey,
                                                   globals::printerSeries);
  } catch (...) {
    logFailure(QStringLiteral("[PrinterDetails.loadPrinterSeries] 获取打印机系列失败: "),
               std::current_exception());
    co_return std::nullopt;
  }
}

// The snapshot is taken by value, because details may be replaced while the request runs.
QCoro::Task<> PrinterDetailsModel::_loadOMIToken(nlohmann::ordered_json snapshot, int generation) {
  const auto alive = _alive;
  const auto sn = snapshot.find("deviceSN");
  const QString serial = (sn == snapshot.end() ? QString() : PrinterDetailFormat::textOf(&*sn)).trimmed();
  if (serial.isEmpty()) {
    Logger::info(QStringLiteral("[PrinterDetails._loadOMIToken] 当前打印机序列号为空，跳过云端查询"));
    co_return;
  }
  Logger::info(QStringLiteral("[PrinterDetails._loadOMIToken] printerSeriesNumber: ") + serial);
  try {
    qint64 balance = 0;
    try {
      auto asking = tokenWithin(_tokenSource(serial), kTokenTimeoutMs);
      balance = co_await std::move(asking);
    } catch (const ApiException &e) {
      // These two answers count as a balance of 0. Any other error goes to the outer catch, which
      // logs it and leaves the balance as it was.
      if (e.error() != QStringLiteral("printer_not_found") &&
          e.error() != QStringLiteral("invalid_serial_number"))
        throw;
      balance = 0;
    }
    if (!*alive || generation != loadGeneration || !_isTargetCurrent())
      co_return;
    // The balance is shown only beside the serial number it was asked for.
    const auto shown = details.find("deviceSN");
    if (shown == details.end() || PrinterDetailFormat::textOf(&*shown) != serial)
      co_return;
    tokenBalance = balance;
    tokenPercent = PrinterDetailFormat::omiTokenPercent(double(balance));
    emit changed();
  } catch (...) {
    logFailure(QStringLiteral("[PrinterDetails._loadOMIToken] 获取 omi_token 失败: "),
               std::current_exception());
  }
}
