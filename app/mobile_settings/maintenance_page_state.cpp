/*
 * Loads one printer's maintenance data into the shared controller and turns the outcome into
 * loading, failed or data state for the page. Control runs from _loadMaintenanceData through
 * fetchDataOnce to fetchSequence; the lower two report failure by false or by throwing, and the
 * top one turns both into the failed state and a toast. A load counter, raised at the start of a
 * load, tells whether a resumed coroutine is still the newest. State objects and the controller
 * may be destroyed during a wait, so QPointer copies and local strings carry what is needed
 * afterwards.
 */
#include "mobile_settings/maintenance_page_state.h"

#include "mobile_settings/utility_controller.h"

#include "core/logger.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "maintenance/maintenance_controller.h"
#include "mobile/mobile_connection_deadline.h"
#include "mobile/mobile_controller.h"
#include "mobile/mobile_log_text.h"
#include "mobile/phone_notices.h"
#include "mobile/printer_connection_state.h"
#include "printers/printer_page_hooks.h"

#include <cmath>
#include <stdexcept>

namespace {

using nlohmann::ordered_json;

const QString kLoadTag = QStringLiteral("[MobileMaintenancePage._loadMaintenanceData] target=");
const QString kFetchTag = QStringLiteral("[MobileMaintenancePage.fetchDataOnce] target=");

QString pageTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// Null, a non-object and an empty object all count as missing, so code that runs after this check
// can look up keys in a real object.
bool propertiesMissing() {
  return !globals::allProperty.is_object() || globals::allProperty.empty();
}

QString seriesOf(const ordered_json &printer) {
  if (!printer.is_object()) {
    return QString();
  }
  // "PrinterType" wins over "printerType"; a null value is skipped, so the second key still gets
  // its turn. A value that is not a string is given as its JSON text, so the number 4 becomes "4".
  for (const char *key : {"PrinterType", "printerType"}) {
    const auto it = printer.find(key);
    if (it != printer.end() && !it->is_null()) {
      return it->is_string() ? QString::fromStdString(it->get<std::string>())
                             : QString::fromStdString(it->dump());
    }
  }
  return QString();
}

// What the printer's settings say about its maintenance: supported when
// "intervalDateSwitch" is a bool and "openIntervalDateSwitchTime" a number.
struct MaintenanceSupport {
  bool supported = false;
  bool switchOn = false;
  qint64 switchedOnAt = 0;
};

// Switch and time are judged separately: a valid time is kept for the log even when the switch is
// missing, but switchOn can be true only when both have the right type.
MaintenanceSupport supportOf(const ordered_json &properties) {
  MaintenanceSupport support;
  const auto flag = properties.find("intervalDateSwitch");
  const auto time = properties.find("openIntervalDateSwitchTime");
  const bool flagIsBool = flag != properties.end() && flag->is_boolean();
  const bool timeIsNumber = time != properties.end() && time->is_number();
  support.supported = flagIsBool && timeIsNumber;
  support.switchOn = support.supported && flag->get<bool>();
  if (timeIsNumber) {
    const double value = time->get<double>();
    // Converting a double outside the range of qint64 is undefined behaviour, so the bound stays
    // just under its maximum of about 9.22e18. A value of 1700000000.9 becomes 1700000000;
    // infinity, NaN or 1e19 becomes 0.
    support.switchedOnAt = std::isfinite(value) && std::fabs(value) < 9.2e18 ? qint64(std::trunc(value)) : 0;
  }
  return support;
}

}  // namespace

// The printer record and its key are copied here, so a later change of the current printer shows
// up as a mismatch in _isTargetCurrent. The controller may be absent; loads then end in the failed
// state.
MobileMaintenancePageState::MobileMaintenancePageState(QObject *parent)
    : QObject(parent),
      _targetPrinter(globals::currentMobilePrinter),
      _targetKey(PrinterConnectionState::_connectionKey(globals::currentMobilePrinter)),
      _controller(MaintenanceController::registered()) {
  if (_controller) {
    connect(_controller, &MaintenanceController::changed, this, &MobileMaintenancePageState::changed);
  }
}

// An empty key never matches, otherwise a page opened with no printer would equal a connection
// that has no key either.
bool MobileMaintenancePageState::_isTargetCurrent() const {
  return globals::isConnected && !_targetKey.isEmpty() &&
         PrinterConnectionState::_connectionKey(globals::currentMobilePrinter) == _targetKey;
}

QCoro::Task<> MobileMaintenancePageState::_loadMaintenanceData() {
  // Raising the counter makes an earlier load that is still waiting stale. With loads 1 and 2
  // running, the counter is 2, so load 1 resumes, finds 1 != 2 and leaves the state alone.
  const int generation = ++_loadGeneration;
  QPointer<MobileMaintenancePageState> self(this);
  const QString target = _targetKey;
  // Tests self before reading the counter, because after a wait the state object may be gone.
  // Members may be touched only once this has returned true.
  auto current = [self, generation] { return self && self->_loadGeneration == generation; };
  _isLoading = true;
  _loadFailed = false;
  emit changed();
  QPointer<MaintenanceController> controller = _controller;
  if (controller && !controller->hasFreshDataFor(target)) {
    // No other printer's tasks may show meanwhile.
    controller->clearData();
  }
  phoneNotices().showProgress(pageTr("gettingPrinterData"));
  bool failed = false;
  bool warn = false;
  try {
    auto fetching = fetchDataOnce();
    const bool fetched = co_await std::move(fetching);
    // A stale load leaves here without throwing, since the catch block would log a failure that no
    // longer concerns the page.
    if (!current()) {
      phoneNotices().dismiss();
      co_return;
    }
    // The phone may have switched printers during the fetch, and globals::allProperty would then
    // describe another printer; that has to be ruled out before supportOf reads it.
    if (!fetched || !_isTargetCurrent() || !controller) {
      throw std::runtime_error(("维护页目标已变化或取数失败: " + target).toStdString());
    }
    if (propertiesMissing()) {
      throw std::runtime_error(("打印机基础属性缺失，无法判断保养能力: " + target).toStdString());
    }
    const MaintenanceSupport support = supportOf(globals::allProperty);
    sdk_func::info(kLoadTag + target + QStringLiteral(", lastTime=") + QString::number(support.switchedOnAt) +
                   QStringLiteral(", enabled=") + mobile_log_text::boolText(support.switchOn));
    controller->setTimeIntervalEnabled(support.switchOn);
    controller->setMaintenancePartImgPath(seriesOf(_targetPrinter));
    // The target is compared again after the two setters, before the data state is published.
    if (!_isTargetCurrent()) {
      throw std::runtime_error(("维护数据映射后目标已变化: " + target).toStdString());
    }
    // Both flags are set before changed() is emitted, because slots connected directly read them
    // during the emit.
    _isLoading = false;
    _loadFailed = false;
    const qsizetype routine = controller->routineTasks().size();
    const qsizetype preventative = controller->preventativeTasks().size();
    // A supported printer with 0 routine and 3 preventative tasks gives no warning; 0 and 0 gives
    // one, and so does a printer without support whatever its counts.
    warn = !support.supported || (routine == 0 && preventative == 0);
    sdk_func::info(kLoadTag + target + QStringLiteral(", routine=") + QString::number(routine) +
                   QStringLiteral(", preventative=") + QString::number(preventative) +
                   QStringLiteral(", isMaintenance=") + mobile_log_text::boolText(support.supported) +
                   QStringLiteral(", warn=") + mobile_log_text::boolText(warn));
    emit changed();
  } catch (...) {
    failed = true;
    Logger::error(kLoadTag + target + QStringLiteral(", 加载失败: ") +
                  mobile_log_text::errorText(std::current_exception()) + QLatin1Char('\n'));
    // A load that failed after a newer one began must not clear the controller, which may already
    // hold the newer load's tasks.
    if (current()) {
      if (controller) {
        controller->clearData();
      }
      _isLoading = false;
      _loadFailed = true;
      emit changed();
    }
  }
  phoneNotices().dismiss();
  if (!current()) {
    co_return;
  }
  if (failed) {
    phoneNotices().showError(pageTr("RetrieveFailTips"));
  } else if (warn) {
    showFirmwareWarning();
  }
}

// Runs the dialog detached, so the load finishes without waiting for the user's answer. The page
// may be closed by then, hence the guarded pointer in the confirm action.
void MobileMaintenancePageState::showFirmwareWarning() {
  QPointer<MobileMaintenancePageState> self(this);
  auto onConfirm = [self] {
    // The update page only helps the printer the page is about.
    if (!self || !self->_isTargetCurrent()) {
      return;
    }
    if (auto *shell = core::ServiceLocator::instance().tryFind<MobileController>()) {
      shell->openRoute(QStringLiteral("/system"));
    }
  };
  // The lambda captures nothing and takes its values as parameters, which are moved into the
  // coroutine frame; captures would live in the lambda object and be lost when this function
  // returns.
  auto warning = [](QString confirmText, QString message, PhoneNotices::Action confirmed) -> QCoro::Task<> {
    auto showing =
        phoneNotices().showWarningDialog(std::move(confirmText), std::move(message), std::move(confirmed));
    co_await std::move(showing);
  };
  printer_hooks::runDetached(
      warning(pageTr("DEF_LANG_FIRMWARE_UPDATE"), pageTr("maintenanceUpdateTips"), std::move(onConfirm)),
      QStringLiteral("MobileMaintenancePage.firmwareWarning"));
}

QCoro::Task<bool> MobileMaintenancePageState::fetchDataOnce() {
  const QString target = _targetKey;
  // Fresh tasks alone are not enough: the caller also reads the printer's properties, so missing
  // properties force the full sequence.
  if (_controller && _controller->hasFreshDataFor(target) && !propertiesMissing()) {
    sdk_func::info(kFetchTag + target + QStringLiteral(", 复用入口预取结果"));
    co_return true;
  }
  QPointer<MaintenanceController> controller = _controller;
  try {
    auto sequence = fetchSequence();
    // One limit covers the whole sequence. If the settings use their full 10000 ms, 2000 ms of the
    // 12000 remain for the log and the tasks.
    auto limited =
        raceWithLimit(std::move(sequence), kFetchTimeoutMs,
                      std::make_exception_ptr(std::runtime_error("TimeoutException after 0:00:12")));
    const bool done = co_await std::move(limited);
    if (!done) {
      throw std::runtime_error("查询保养数据失败");
    }
  } catch (...) {
    Logger::error(kFetchTag + target + QStringLiteral(", 加载维护数据失败: ") +
                  mobile_log_text::errorText(std::current_exception()) + QLatin1Char('\n'));
    co_return false;
  }
  // Uses the local pointer, since this object may have been destroyed during the wait; a vanished
  // controller counts as 0 tasks.
  const qsizetype routine = controller ? controller->routineTasks().size() : 0;
  const qsizetype preventative = controller ? controller->preventativeTasks().size() : 0;
  sdk_func::info(kFetchTag + target + QStringLiteral(", 取数成功, routine=") + QString::number(routine) +
                 QStringLiteral(", preventative=") + QString::number(preventative));
  co_return true;
}

// Settings come first, then the log, then the tasks; a failing step throws, so the later ones do
// not run. Without a registered utility controller the settings step is skipped, and the caller's
// check for missing properties has to catch absent settings.
QCoro::Task<bool> MobileMaintenancePageState::fetchSequence() {
  QPointer<MaintenanceController> controller = _controller;
  if (auto *utility = core::ServiceLocator::instance().tryFind<MobileUtilityController>()) {
    bool ready = false;
    try {
      auto ensuring = utility->ensureCurrentPrinterData(kSettingsTimeoutMs);
      auto limited = raceWithLimit(std::move(ensuring), kSettingsTimeoutMs,
                                   std::make_exception_ptr(std::runtime_error("TimeoutException")));
      ready = co_await std::move(limited);
    } catch (...) {
      // A timeout or an error is reduced to "not ready", so it ends in the same exception as a
      // plain false.
      ready = false;
    }
    if (!ready) {
      throw std::runtime_error("等待打印机基础信息初始化超时");
    }
  }
  if (!controller) {
    throw std::runtime_error("查询保养数据失败");
  }
  auto reading = controller->retrieveMaintenanceLog();
  co_await std::move(reading);
  // Checked a second time because the controller can be destroyed while the log is being read.
  if (!controller) {
    throw std::runtime_error("查询保养数据失败");
  }
  auto updating = controller->updateMaintenanceData();
  const bool updated = co_await std::move(updating);
  if (!updated) {
    throw std::runtime_error("查询保养数据失败");
  }
  co_return true;
}
