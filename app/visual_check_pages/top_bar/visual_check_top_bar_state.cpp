/*
 * Loads the bar's settings from the preferences into its own fields and into PlcService, writes
 * them back, and passes some of them on to VisualCheckController. initState starts the load, which
 * waits for the store to open, reads the values, then syncs the controller and restarts the PLC
 * heartbeat. The PLC values live in the service, not in the bar, so a save reads them from there.
 * The load and the save hold a QPointer to the bar and check it after waiting, because the bar can
 * be destroyed meanwhile. The fetch of inspection data, with its bottom notice, is here too.
 */
#include "visual_check_pages/visual_check_top_bar_state.h"

#include "core/app_folders.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/lower_dialog_tips.h"
#include "visual_check/visual_check_controller.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <limits>
#include <memory>

namespace visual_check {

namespace {

// Bounds for the heartbeat interval in milliseconds, from a tenth of a second to ten minutes; the
// load clamps the stored value into them.
constexpr qint64 kTopbarMinHeartbeatMs = 100;
constexpr qint64 kTopbarMaxHeartbeatMs = 600000;

QString boolText(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString errorText(const std::exception &e) {
  return QString::fromUtf8(e.what());
}

// An empty path and a path to a plain file both count as no folder.
bool isExistingFolder(const QString &path) {
  return !path.isEmpty() && QFileInfo(path).isDir();
}

// A stored integer beyond int saturates instead of wrapping into another value.
int topbarSaturatedInt(qint64 value) {
  // The clamp runs in 64 bits before the cast: a stored 3000000000 becomes 2147483647, where a
  // bare cast would give a negative number.
  return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

VisualCheckController &controller() {
  return core::ServiceLocator::instance().find<VisualCheckController>();
}

// Finishes at once without suspending. It gives the callback in initState a task of the same type
// to return when the bar is gone.
QCoro::Task<> noRejudgmentReport() {
  co_return;
}

}  // namespace

TopbarState::TopbarState(QObject *parent) : QObject(parent) {
  // The bar is the context object, so the connection ends with it, and the captured pointer is the
  // sender itself, so it is valid whenever the lambda runs. An empty name is ignored, which keeps
  // the last product on display.
  if (auto *c = core::ServiceLocator::instance().tryFind<VisualCheckController>())
    connect(c, &VisualCheckController::changed, this, [this, c] {
      if (!c->currentProductName.isEmpty())
        _productName = c->currentProductName;
    });
}

void TopbarState::initState() {
  // The task is not awaited. QCoro tasks start at once, so the load runs up to its first real wait
  // and finishes later on the event loop.
  _loadLocalSettings();
  try {
    // A bar that left the screen reports nothing; the next bar installs its own.
    const QPointer<TopbarState> self(this);
    // The controller keeps this callback and may outlive the bar, hence the weak pointer in the
    // capture instead of a plain this.
    controller().onRejudgment = [self](bool isError, std::optional<int> resultOverride) {
      return self ? self->sendRejudgmentResult(isError, resultOverride) : noRejudgmentReport();
    };
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("注册回调失败: ") + errorText(e));
  }
}

PlcService &TopbarState::_plcService() const {
  return core::ServiceLocator::instance().find<PlcService>();
}

// Three conditions must hold: the service is registered, sending is enabled, and the PLC switch is
// on. A missing service means no.
bool TopbarState::_plcAllowed() const {
  const PlcService *plc = core::ServiceLocator::instance().tryFind<PlcService>();
  return plc && plc->isSendEnabled() && plc->plcEnabled;
}

void TopbarState::_debug(const QString &text) {
  sdk_func::debug(text);
  if (debugListener)
    debugListener(text);
}

QCoro::Task<> TopbarState::_loadLocalSettings() {
  const QPointer<TopbarState> self(this);
  try {
    core::Preferences &prefs = core::preferences();
    // Nothing is read before the store is open. The bar may be gone by the time the wait ends, so
    // the check comes before any member is used.
    co_await prefs.whenOpen();
    if (!self)
      co_return;
    PlcService &plc = _plcService();
    _setIsSendEnabled(prefs.getBool(PlcService::SendEnabledKey, false));
    _printerId = prefs.getString(PrinterIdKey);
    _eqId = prefs.getString(EqIdKey);
    _sendAddress = prefs.getString(SendAddressKey);
    // The service's current values serve as fallbacks, so a key that was never stored leaves the
    // service as it was.
    plc.plcEnabled = prefs.getBool(PlcService::PlcEnabledKey, plc.plcEnabled);
    plc.plcIp = prefs.getString(PlcService::PlcIpKey, plc.plcIp);
    plc.plcPort = topbarSaturatedInt(prefs.getInt(PlcService::PlcPortKey, plc.plcPort));
    _imageStorageEnabled = prefs.getBool(ImageStorageEnabledKey, false);
    _onlyFetchErrorImages = prefs.getBool(OnlyFetchErrorImagesKey, false);
    _onlySaveErrorImages = prefs.getBool(OnlySaveErrorImagesKey, false);
    _saveOcrImages = prefs.getBool(SaveOcrImagesKey, false);

    // A folder that no longer exists is never used: the default folder takes its place
    // and is saved once everything else has been read.
    bool saveDefaultFolder = false;
    // Two flags, because the cases differ. A stored folder that is missing is replaced and the
    // replacement saved; a read that throws gets the default for this session, and this load does
    // not write it back.
    bool useDefaultFolder = false;
    // A separate try, so that a failure here does not stop the settings below from being read.
    try {
      const QString stored = prefs.getString(ImageStoragePathKey);
      if (isExistingFolder(stored)) {
        _imageStoragePath = stored;
      } else {
        useDefaultFolder = true;
        saveDefaultFolder = true;
      }
    } catch (const std::exception &e) {
      sdk_func::info(QStringLiteral("加载图片存储路径失败: ") + errorText(e));
      useDefaultFolder = true;
    }
    // The await sits outside the handler above because C++ does not allow co_await inside a catch
    // block.
    if (useDefaultFolder) {
      co_await _initializeDefaultPath();
      if (!self)
        co_return;
    }
    _debug(QStringLiteral("本地设置加载完成 - 存储开关: ") + boolText(_imageStorageEnabled) +
           QStringLiteral(", 路径: ") + _imageStoragePath + QStringLiteral(", 仅获取错误图片: ") +
           boolText(_onlyFetchErrorImages));

    plc.plcHeartbeatEnabled = prefs.getBool(PlcService::HeartbeatEnabledKey, plc.plcHeartbeatEnabled);
    qint64 interval = prefs.getInt(PlcService::HeartbeatIntervalKey, plc.plcHeartbeatIntervalMs);
    // Runs once per installation, guarded by the migrated flag. A stored 5 becomes 5000, while 700
    // is taken as milliseconds already. The lower bound inside the multiplication keeps a huge
    // negative value from overflowing; the clamp below then lifts it to 100.
    if (!prefs.getBool(PlcService::HeartbeatIntervalMigratedKey, false)) {
      // Older installations stored seconds.
      if (interval <= 99)
        interval = std::max(interval, std::numeric_limits<qint64>::min() / 1000) * 1000;
      prefs.setInt(PlcService::HeartbeatIntervalKey, interval);
      prefs.setBool(PlcService::HeartbeatIntervalMigratedKey, true);
    }
    plc.plcHeartbeatIntervalMs = int(std::clamp(interval, kTopbarMinHeartbeatMs, kTopbarMaxHeartbeatMs));
    // Any stored text other than "int", as well as a missing key, selects the 16-bit type.
    plc.plcValueType =
        prefs.getString(PlcService::ValueTypeKey, QStringLiteral("short")) == QLatin1String("int")
            ? PlcValueType::int32
            : PlcValueType::short16;

    _continuousNgThreshold =
        topbarSaturatedInt(prefs.getInt(ContinuousNgThresholdKey, _continuousNgThreshold));
    _windowMinutes = topbarSaturatedInt(prefs.getInt(WindowMinutesKey, _windowMinutes));
    _windowFailThreshold = topbarSaturatedInt(prefs.getInt(WindowFailThresholdKey, _windowFailThreshold));
    _continuousNgEnabled = prefs.getBool(ContinuousNgEnabledKey, _continuousNgEnabled);
    _windowNgEnabled = prefs.getBool(WindowNgEnabledKey, _windowNgEnabled);
    _secondaryConfirmEnabled = prefs.getBool(SecondaryConfirmEnabledKey, false);
    _logStorageEnabled = prefs.getBool(LogStorageEnabledKey, false);

    try {
      const QString stored = prefs.getString(LogStoragePathKey);
      // Unlike the image folder, a missing log folder gets no default: the field keeps its present
      // value.
      if (isExistingFolder(stored))
        _logStoragePath = stored;
    } catch (const std::exception &e) {
      sdk_func::info(QStringLiteral("加载日志存储路径失败: ") + errorText(e));
    }
    // The controller may have received its product name before this bar connected to its signal,
    // so the name is picked up here as well.
    try {
      const QString name = controller().currentProductName;
      if (!name.isEmpty())
        _productName = name;
    } catch (const std::exception &e) {
      sdk_func::info(QStringLiteral("恢复产品名失败: ") + errorText(e));
    }

    // A save writes all the settings at once. Run any earlier, it would overwrite stored values
    // not yet read with the fields' initial ones.
    if (saveDefaultFolder) {
      co_await _saveLocalSettings();
      if (!self)
        co_return;
    }
    _syncSettingsToController();
    _restartPlcHeartbeat();
  } catch (const std::exception &e) {
    // The exception may surface after a wait during which the bar was destroyed, so the pointer is
    // checked before members are used.
    if (!self)
      co_return;
    sdk_func::info(QStringLiteral("加载本地设置失败: ") + errorText(e));
    // After a failed load the controller and the heartbeat still start, with the values read so
    // far and the defaults for the rest. Neither call lets a std::exception from the service
    // lookup escape this handler.
    _syncSettingsToController();
    _restartPlcHeartbeat();
  }
  // Listeners are told once, at the end, and not when the bar has left the screen.
  if (self && mounted)
    emit changed();
}

QCoro::Task<> TopbarState::_saveLocalSettings() {
  const QPointer<TopbarState> self(this);
  try {
    core::Preferences &prefs = core::preferences();
    co_await prefs.whenOpen();
    if (!self)
      co_return;
    // "On" is kept only with a folder that exists: storage switched on before its folder
    // was made would open the page into a warning per label after a restart.
    prefs.setBool(ImageStorageEnabledKey, _imageStorageEnabled && isExistingFolder(_imageStoragePath));
    prefs.setString(ImageStoragePathKey, _imageStoragePath);
    prefs.setBool(OnlyFetchErrorImagesKey, _onlyFetchErrorImages);
    prefs.setBool(OnlySaveErrorImagesKey, _onlySaveErrorImages);
    prefs.setBool(SaveOcrImagesKey, _saveOcrImages);
    prefs.setString(LogStoragePathKey, _logStoragePath);
    prefs.setBool(LogStorageEnabledKey, _logStorageEnabled);
    // Taken from the service, which holds the live PLC values; the bar has no copies that could go
    // stale.
    const PlcService &plc = _plcService();
    prefs.setBool(PlcService::SendEnabledKey, plc.isSendEnabled());
    prefs.setString(PrinterIdKey, _printerId);
    prefs.setString(EqIdKey, _eqId);
    prefs.setString(SendAddressKey, _sendAddress);
    prefs.setBool(PlcService::PlcEnabledKey, plc.plcEnabled);
    prefs.setString(PlcService::PlcIpKey, plc.plcIp);
    prefs.setInt(PlcService::PlcPortKey, plc.plcPort);
    prefs.setBool(PlcService::HeartbeatEnabledKey, plc.plcHeartbeatEnabled);
    prefs.setInt(PlcService::HeartbeatIntervalKey, plc.plcHeartbeatIntervalMs);
    prefs.setString(PlcService::ValueTypeKey, plc.plcValueType == PlcValueType::int32
                                                  ? QStringLiteral("int")
                                                  : QStringLiteral("short"));
    prefs.setInt(ContinuousNgThresholdKey, _continuousNgThreshold);
    prefs.setInt(WindowMinutesKey, _windowMinutes);
    prefs.setInt(WindowFailThresholdKey, _windowFailThreshold);
    prefs.setBool(ContinuousNgEnabledKey, _continuousNgEnabled);
    prefs.setBool(WindowNgEnabledKey, _windowNgEnabled);
    prefs.setBool(SecondaryConfirmEnabledKey, _secondaryConfirmEnabled);
    _debug(QStringLiteral("本地设置保存完成 - 存储开关: ") + boolText(_imageStorageEnabled) +
           QStringLiteral(", 路径: ") + _imageStoragePath + QStringLiteral(", 仅获取错误图片: ") +
           boolText(_onlyFetchErrorImages));
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("保存本地设置失败: ") + errorText(e));
  }
}

void TopbarState::_syncSettingsToController() {
  try {
    // Has to be called again after a change to one of these fields, since the controller holds
    // copies. The image storage switch and folder are not among them.
    VisualCheckController &c = controller();
    c.onlyFetchErrorImages = _onlyFetchErrorImages;
    c.logStoragePath = _logStoragePath;
    c.logStorageEnabled = _logStorageEnabled;
    c.secondaryConfirmEnabled = _secondaryConfirmEnabled;
    c.saveOcrImages = _saveOcrImages;
    _debug(QStringLiteral("设置已同步到Controller: onlyFetchErrorImages=") + boolText(_onlyFetchErrorImages) +
           QStringLiteral(", logStoragePath=") + _logStoragePath +
           QStringLiteral(", secondaryConfirmEnabled=") + boolText(_secondaryConfirmEnabled));
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("同步设置到Controller失败: ") + errorText(e));
  }
}

// Downloads first, documents if there is none, and an empty string if neither is known. The folder
// returned need not exist on disk.
QString TopbarState::proposedImageStorageFolder() {
  QString folder = core::userDownloadsFolder();
  if (folder.isEmpty())
    folder = core::userDocumentsFolder();
  return folder;
}

// Sets the field without saving or creating anything; the load decides whether to save, and the
// folder is made when the operator confirms.
QCoro::Task<> TopbarState::_initializeDefaultPath() {
  _imageStoragePath = proposedImageStorageFolder();
  co_return;
}

void TopbarState::_restartPlcHeartbeat() {
  if (PlcService *plc = core::ServiceLocator::instance().tryFind<PlcService>())
    plc->restartHeartbeat();
}

void TopbarState::_resetPlc0x10Detection() {
  if (PlcService *plc = core::ServiceLocator::instance().tryFind<PlcService>())
    plc->fc10Unsupported = false;
}

// Once the bar is off the screen the call does nothing at all: the operating flag keeps its last
// value too.
void TopbarState::_setOperationState(bool running, const QString &message) {
  if (!mounted)
    return;
  _isOperating = running;
  _operationMessage = message;
  emit changed();
}

// The extra text explains a slow start: another visual command is still running or queued, and
// this fetch comes on top of it.
QString TopbarState::_fetchingMessage() const {
  QString message = i18n::tr(QStringLiteral("visualCheckFetchingInspectionData"));
  const VisualCheckController *c = core::ServiceLocator::instance().tryFind<VisualCheckController>();
  if (c && (c->visualDataInFlight || c->pendingVisualCommands > 0))
    message += QStringLiteral("，正在等待上一条视觉命令完成");
  return message;
}

QCoro::Task<> TopbarState::_fetchInspectionData() {
  const QPointer<TopbarState> self(this);
  auto panel = std::make_shared<shell::LowerDialogTips>(_fetchingMessage());
  panel->showLoading();
  // The outcome is kept in a flag and a text, so that the notice can be finished with co_await
  // after the handlers, where awaiting is allowed.
  bool fetched = false;
  QString failure;
  VisualCheckController *c = core::ServiceLocator::instance().tryFind<VisualCheckController>();
  if (!c) {
    failure = QStringLiteral("no VisualCheckController");
  } else {
    try {
      co_await c->getVisualData();
      fetched = true;
    } catch (const std::exception &e) {
      failure = errorText(e);
    }
    if (fetched) {
      // A second try of its own, entered once the data is in, so a failure here cannot turn the
      // result back into a failed fetch.
      try {
        co_await c->refreshPassthroughViews();
      } catch (const std::exception &e) {
        // The feature views are extra: their failure is no failure of the fetch.
        sdk_func::info(QStringLiteral("[OCR诊断] 获取校验数据时拉取结果抛异常: ") + errorText(e));
      }
    }
  }
  if (fetched) {
    panel->message = i18n::tr(QStringLiteral("visualCheckInspectionDataFetched"));
  } else {
    panel->message = i18n::tr(QStringLiteral("visualCheckInspectionDataFetchFailed"));
    sdk_func::info(QStringLiteral("获取校验数据失败: ") + failure);
  }
  co_await panel->operationDone(fetched);
}

}  // namespace visual_check
