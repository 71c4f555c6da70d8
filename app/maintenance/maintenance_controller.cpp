/*
 * Keeps the maintenance tasks in step with the printer and carries the user's changes back to it.
 * updateMaintenanceData() builds both task lists from the printer's answer, and the interval
 * setters send part by part and then reload through it, so the lists end up holding what the
 * printer reports. toggleTimeInterval() goes another way: it writes shared entries of
 * globals::setProperty, sends them through the settings controller and restores them when that
 * fails. Screens learn of new state through changed(), and outcomes reach the user through
 * _showCrossPlatformMessage().
 */
#include "maintenance/maintenance_controller.h"

#include "maintenance/maintenance_ui_hooks.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "settings/hotspot_password_rule.h"
#include "settings/utility_function_controller.h"

#include <QTimeZone>

#include <array>
#include <exception>

namespace {

using nlohmann::ordered_json;

// Indexed by task_type::code(), so the order of the rows must follow the codes. If kCount outgrows
// the rows, the array still compiles and the extra tasks get {0, 0}, which updateMaintenanceData()
// would count as invalid again on every load.
constexpr std::array<MaintenanceController::DefaultInterval, task_type::kCount> kDefaultIntervals{{
    {300, 90},
    {30000, 180},
    {1500, 90},
    {1500, 90},
    {30000, 365},
    {150000, 1825},
    {100000, 1825},
    {100000, 1825},
    {500000, 1825},
}};

struct ControllerZoneRow {
  const char *offset;
  const char *zone;
};

// Offsets are compared as text, so each must be spelled just as _getTimezoneFromOffset() builds
// it: sign, two digits, colon, two digits.
constexpr std::array<ControllerZoneRow, 7> kZoneRows{{
    {"+08:00", "Asia/Shanghai"},
    {"+09:00", "Asia/Tokyo"},
    {"+00:00", "UTC"},
    {"-05:00", "America/New_York"},
    {"-08:00", "America/Los_Angeles"},
    {"+10:30", "Australia/Adelaide"},
    {"+10:00", "Australia/Sydney"},
}};

// A printer's answer to a set or reset that means it was carried out.
bool controllerReplyTaken(const SdkReplyValue &reply) {
  // A JSON answer counts as taken whatever it holds; its content is not examined.
  return reply.isTrue() || reply.is<ordered_json>();
}

QString controllerSeriesName() {
  return globals::modelName(globals::label.model);
}

// The service is registered under the global base type, while the password gate and sending are
// used through the settings class. Gives null both when nothing is registered and when the
// registered object is not of that class, so callers must test it.
settings::UtilityFunctionController *controllerSettings() {
  auto *base = core::ServiceLocator::instance().tryFind<::UtilityFunctionController>();
  return dynamic_cast<settings::UtilityFunctionController *>(base);
}

}  // namespace

MaintenanceController *MaintenanceController::registered() {
  return core::ServiceLocator::instance().tryFind<MaintenanceController>();
}

// toggleTimeInterval() snapshots just these keys before it writes. A setting written there but not
// listed here would keep its new value after a failed send.
const QStringList &MaintenanceController::timeIntervalKeys() {
  static const QStringList keys{QStringLiteral("isAutoSyncDateTime"),
                                QStringLiteral("openIntervalDateSwitchTime"),
                                QStringLiteral("timezone"),
                                QStringLiteral("time"),
                                QStringLiteral("date"),
                                QStringLiteral("intervalDateSwitch")};
  return keys;
}

// Gives nothing for a code outside the table; callers then leave the parts of that task as they
// are.
std::optional<MaintenanceController::DefaultInterval> MaintenanceController::defaultInterval(TaskType task) {
  const int code = task_type::code(task);
  if (code < 0 || code >= int(kDefaultIntervals.size())) {
    return std::nullopt;
  }
  return kDefaultIntervals[code];
}

void MaintenanceController::setMaintenanceLog(ordered_json log) {
  _maintenanceLog = std::move(log);
  emit changed();
}

// Setting the present value again is silent, so a rollback to a value that never changed triggers
// no rebuild.
void MaintenanceController::setTimeIntervalEnabled(bool enabled) {
  if (_isTimeIntervalEnabled == enabled) {
    return;
  }
  _isTimeIntervalEnabled = enabled;
  emit isTimeIntervalEnabledChanged(enabled);
  emit changed();
}

// Builds the new lists in local variables because the repairs below suspend the coroutine: until
// the end, screens go on reading the old lists. A malformed entry throws and drops the whole load,
// though repairs sent before it stay sent.
QCoro::Task<bool> MaintenanceController::updateMaintenanceData() {
  const QString tag = QStringLiteral("[MaintenanceController/updateMaintenanceData] ");
  try {
    const SdkReplyValue result = co_await service().getAllMaintenanceData();
    sdk_func::debug(tag + QStringLiteral("data:") + result.describe());
    const ordered_json *data = result.get<ordered_json>();
    if (!data || !data->is_object() || !data->contains("taskList") || (*data)["taskList"].is_null()) {
      sdk_func::error(tag + QStringLiteral("查询保养数据失败: ") + result.describe());
      co_return false;
    }
    const ordered_json &taskList = (*data)["taskList"];
    if (!taskList.is_array()) {
      throw std::invalid_argument("taskList is not a list");
    }
    const QString series = controllerSeriesName();
    QList<Task> routine;
    QList<Task> preventative;
    for (const ordered_json &object : taskList) {
      if (!object.is_object() || !object.contains("taskEnum") || !object["taskEnum"].is_number_integer()) {
        throw std::invalid_argument("taskEnum is not an integer");
      }
      // A code without a task type is passed over, unlike a missing or non-integer one, which ends
      // the load. One unfamiliar task therefore does not hide the others.
      const std::optional<TaskType> type = task_type::fromCode(object["taskEnum"].get<qint64>());
      if (!type) {
        continue;
      }
      // These two series show no belt task. Leaving before the parts are read also means that no
      // interval repair is sent for it.
      if (*type == TaskType::replaceBelt &&
          (series == QLatin1String("Dorrin Series") || series == QLatin1String("Kelmar Series"))) {
        continue;
      }
      Task task;
      task.taskType = *type;
      const auto section = object.find("section");
      // Only section 1 is preventative; a missing, non-numeric or other section makes the task
      // routine.
      task.isPreventative = section != object.end() && section->is_number() && *section == 1;
      const auto partList = object.find("partList");
      if (partList != object.end() && partList->is_array()) {
        for (const ordered_json &partJson : *partList) {
          Part part = Part::fromJson(partJson, *type);
          const QString description = part_type::description(part.partType);
          if (const std::optional<DefaultInterval> fallback = defaultInterval(*type)) {
            const bool badLength = part.intervalLen <= 0;
            const bool badTime = part.intervalDate < 1;
            if (badLength) {
              sdk_func::debug(QStringLiteral("Part ") + description +
                              QStringLiteral(" has intervalLen <= 0. Resetting to default."));
            }
            if (badTime) {
              sdk_func::debug(QStringLiteral("Part ") + description +
                              QStringLiteral(" has intervalDate <= 0. Resetting to default."));
            }
            // One bad value replaces both. With the first row of the table, a part with 500 m and
            // a time of 0 becomes 300 m and 90 * 86400 = 7776000 seconds. The call changes the
            // part in place, so the list gets the repaired values, and the printer's answer is not
            // looked at.
            if (badLength || badTime) {
              co_await setMaintenancePartIntervalOnly(part, qint64(fallback->days) * kSecondsPerDay,
                                                      fallback->len);
            }
          }
          if (part.lastResetDate == 0) {
            sdk_func::debug(QStringLiteral("警告：维护部件 ") + description +
                            QStringLiteral(" 的lastMaintenanceDate为0，这可能表示数据丢失"));
            sdk_func::debug(QStringLiteral("建议检查打印机数据同步或手动设置维护记录"));
          }
          task.parts.append(part);
        }
      }
      (task.isPreventative ? preventative : routine).append(task);
    }
    // Reached only when every entry was read, so a failed load leaves the previous lists whole.
    // The image paths come afterwards because setMaintenancePartImgPath() works on these members.
    _routineTasks = routine;
    _preventativeTasks = preventative;
    setMaintenancePartImgPath(series);
    emit changed();
    co_return true;
  } catch (const std::exception &e) {
    sdk_func::error(tag + QStringLiteral("Error updating maintenance data: ") + QString::fromUtf8(e.what()));
    co_return false;
  }
}

void MaintenanceController::setMaintenancePartImgPath(const QString &seriesName) {
  for (QList<Task> *list : {&_routineTasks, &_preventativeTasks}) {
    for (Task &task : *list) {
      for (Part &part : task.parts) {
        part.setImgPath(seriesName);
      }
    }
  }
}

QCoro::Task<SdkReplyValue> MaintenanceController::setMaintenancePartIntervalOnly(Part &part,
                                                                                 qint64 intervalSeconds,
                                                                                 double intervalLen) {
  // The part keeps these values even when the printer refuses them. The batch and reset functions
  // reload afterwards, which brings back the printer's own.
  part.intervalLen = intervalLen;
  part.intervalDate = intervalSeconds;
  // The part may be gone once the answer comes: only a copy travels with the send.
  const Part sent = part;
  co_return co_await service().setMaintenancePartInterval(sent, intervalSeconds, intervalLen);
}

// The pointers lead into the two member lists and hold only until those are changed or replaced.
// Use them before the next co_await, since a reload may run in between. Every match is returned,
// and none gives an empty list.
QList<Part *> MaintenanceController::_livePartsLike(const Part &part) {
  QList<Part *> found;
  for (QList<Task> *list : {&_routineTasks, &_preventativeTasks}) {
    for (Task &task : *list) {
      for (Part &candidate : task.parts) {
        if (candidate.taskType == part.taskType && candidate.partType == part.partType) {
          found.append(&candidate);
        }
      }
    }
  }
  return found;
}

// Taking the current distance as the last one makes the length since service start at 0 again: at
// 1200 both fields read 1200. No signal is emitted here.
void MaintenanceController::markPartReset(const Part &part, qint64 resetDate) {
  for (Part *target : _livePartsLike(part)) {
    target->lastResetDate = resetDate;
    target->lastResetPrintDistance = target->nowPrintDistance;
  }
}

QCoro::Task<bool> MaintenanceController::setPartsIntervalBatch(QList<Part> parts, qint64 intervalSeconds,
                                                               double intervalLen) {
  bool allTaken = true;
  try {
    for (const Part &wanted : parts) {
      Part sent = wanted;
      // The lists' own part shows the new values at once; a copy goes out when the
      // lists no longer hold it.
      const QList<Part *> live = _livePartsLike(wanted);
      // All writes through these pointers are done before the send suspends; the send itself works
      // on the local copy.
      for (Part *target : live) {
        target->intervalLen = intervalLen;
        target->intervalDate = intervalSeconds;
      }
      const SdkReplyValue reply = co_await setMaintenancePartIntervalOnly(sent, intervalSeconds, intervalLen);
      // A refused part does not stop the loop: the rest are still sent, and the result only
      // remembers that one failed. An exception does end it, and then the reload is skipped too.
      allTaken = allTaken && controllerReplyTaken(reply);
    }
    const bool reloaded = co_await updateMaintenanceData();
    allTaken = allTaken && reloaded;
    if (!allTaken) {
      _showCrossPlatformMessage(i18n::tr(QStringLiteral("maintenanceSaveFailed")), false);
    }
  } catch (const std::exception &e) {
    allTaken = false;
    _showCrossPlatformMessage(i18n::tr(QStringLiteral("maintenanceSaveFailed")), false);
    sdk_func::error(
        QStringLiteral("[MaintenanceController/setPartsIntervalBatch] Error setting parts interval: ") +
        QString::fromUtf8(e.what()) + QLatin1Char('\n'));
  }
  emit changed();
  co_return allTaken;
}

QCoro::Task<bool> MaintenanceController::resetAllPartsIntervalToDefault() {
  const QString tag = QStringLiteral("[MaintenanceController/resetAllPartsIntervalToDefault] ");
  // Sending suspends between parts, so a second call can arrive while the first is under way. The
  // flag turns it away before anything is sent.
  if (_isResettingIntervals) {
    sdk_func::debug(tag + QStringLiteral("忙碌中，忽略重复触发"));
    co_return false;
  }
  _isResettingIntervals = true;
  bool allTaken = true;
  try {
    // Works on copies, so the member lists may be replaced during a send without harm to the
    // references used here. The new values reach the members through the reload below.
    QList<Task> tasks = _routineTasks + _preventativeTasks;
    for (Task &task : tasks) {
      const std::optional<DefaultInterval> fallback = defaultInterval(task.taskType);
      if (!fallback) {
        continue;
      }
      for (Part &part : task.parts) {
        const SdkReplyValue reply = co_await setMaintenancePartIntervalOnly(
            part, qint64(fallback->days) * kSecondsPerDay, fallback->len);
        allTaken = allTaken && controllerReplyTaken(reply);
      }
    }
    const bool reloaded = co_await updateMaintenanceData();
    allTaken = allTaken && reloaded;
    _showCrossPlatformMessage(i18n::tr(QStringLiteral("resetFail")), allTaken,
                              i18n::tr(QStringLiteral("resetIntervalSuccess")));
  } catch (const std::exception &e) {
    allTaken = false;
    _showCrossPlatformMessage(i18n::tr(QStringLiteral("resetFail")), false);
    sdk_func::error(tag + QStringLiteral("Error resetting all parts interval: ") +
                    QString::fromUtf8(e.what()) + QLatin1Char('\n'));
  }
  _isResettingIntervals = false;
  co_return allTaken;
}

// Builds the offset text, then looks it up. 28800 seconds are 480 minutes, giving "+08:00" and so
// "Asia/Shanghai"; 19800 give "+05:30", which has no row and returns "UTC+05:30".
QString MaintenanceController::_getTimezoneFromOffset(int offsetSeconds) {
  const int totalMinutes = offsetSeconds / 60;
  const int hours = totalMinutes / 60;  // toward zero
  const int minutes = ((totalMinutes % 60) + 60) % 60;
  const QString text = (hours < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                       QStringLiteral("%1").arg(std::abs(hours), 2, 10, QLatin1Char('0')) + QLatin1Char(':') +
                       QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0'));
  for (const ControllerZoneRow &row : kZoneRows) {
    if (text == QLatin1String(row.offset)) {
      return QLatin1String(row.zone);
    }
  }
  return QStringLiteral("UTC") + text;
}

QCoro::Task<bool> MaintenanceController::toggleTimeInterval() {
  const QString tag = QStringLiteral("[MaintenanceController/toggleTimeInterval] ");
  if (_isTogglingTimeInterval) {
    sdk_func::debug(tag + QStringLiteral("忙碌中，忽略重复触发"));
    co_return false;
  }
  settings::UtilityFunctionController *settingsController = controllerSettings();
  if (settingsController) {
    // Checked before the flag, the snapshot and any write, so a refused password leaves nothing to
    // undo.
    if (const auto gateError = settingsController->hotspotPasswordGateError()) {
      sdk_func::info(tag + QStringLiteral("热点密码不合规（") + hotspot_password_rule::errorName(*gateError) +
                     QStringLiteral("），未写入、未发送"));
      _showCrossPlatformMessage(hotspot_password_rule::hotspotPasswordGateMessage(*gateError), false);
      co_return false;
    }
  }
  _isTogglingTimeInterval = true;
  const bool oldValue = _isTimeIntervalEnabled;
  // An empty optional records that the key was absent. Undoing then erases it rather than leaving
  // a value that was not there before.
  std::vector<std::pair<std::string, std::optional<ordered_json>>> snapshot;
  for (const QString &key : timeIntervalKeys()) {
    const std::string name = key.toStdString();
    const auto it = globals::setProperty.find(name);
    snapshot.emplace_back(name, it == globals::setProperty.end() ? std::nullopt : std::optional(*it));
  }
  auto undoTimeIntervalWrites = [&snapshot] {
    for (const auto &[key, value] : snapshot) {
      if (value) {
        globals::setProperty[key] = *value;
      } else {
        globals::setProperty.erase(key);
      }
    }
  };
  bool sent = false;
  try {
    // The switch flips before the send, so screens show the new state while waiting. Both failure
    // paths below put it back together with the settings.
    setTimeIntervalEnabled(!oldValue);
    if (_isTimeIntervalEnabled) {
      const QDateTime now = core::clock().now().toLocalTime();
      globals::setProperty["isAutoSyncDateTime"] = false;
      globals::setProperty["intervalDateSwitch"] = true;
      // A start time already recorded is kept; otherwise the clock's milliseconds are stored as
      // whole seconds, 1700000000123 as 1700000000.
      if (maintenance_part::intervalSwitchTime() == 0) {
        globals::setProperty["openIntervalDateSwitchTime"] = core::clock().nowMs() / 1000;
      }
      globals::setProperty["timezone"] = _getTimezoneFromOffset(now.offsetFromUtc()).toStdString();
      globals::setProperty["time"] =
          (now.toString(QStringLiteral("HH:mm:")) + QString::number(now.time().second())).toStdString();
      globals::setProperty["date"] = now.toString(QStringLiteral("yyyy/MM/dd")).toStdString();
    } else {
      globals::setProperty["intervalDateSwitch"] = false;
    }
    if (!settingsController) {
      // Thrown inside the try on purpose of control flow: the handler below rolls back the switch
      // and the settings and shows the failure.
      throw std::runtime_error("no printer settings controller registered");
    }
    sent = co_await settingsController->sendToPrinter();
    if (!sent) {
      setTimeIntervalEnabled(oldValue);
      undoTimeIntervalWrites();
      sdk_func::error(tag + QStringLiteral("发送失败，已回滚为 ") +
                      (oldValue ? QStringLiteral("true") : QStringLiteral("false")));
    }
    // The success text is used only when sent is true, and the switch then still holds the new
    // value, so the text matches the state just reached.
    _showCrossPlatformMessage(i18n::tr(QStringLiteral("sendFailTips")), sent,
                              i18n::tr(_isTimeIntervalEnabled ? QStringLiteral("timeIntervalEnabled")
                                                              : QStringLiteral("timeIntervalDisabled")));
  } catch (const std::exception &e) {
    sent = false;
    setTimeIntervalEnabled(oldValue);
    undoTimeIntervalWrites();
    sdk_func::error(tag + QStringLiteral("异常: ") + QString::fromUtf8(e.what()) + QLatin1Char('\n'));
    _showCrossPlatformMessage(i18n::tr(QStringLiteral("sendFailTips")), false);
  }
  _isTogglingTimeInterval = false;
  co_return sent;
}

void MaintenanceController::markDataLoadedFor(const QString &key) {
  _dataLoadedFor = key;
  _dataLoadedAtMs = core::clock().nowMs();
}

bool MaintenanceController::hasFreshDataFor(const QString &key) const {
  // Key and time must both be set, and the age must be under 30000 ms: 29999 is fresh, 30000 is
  // not.
  return _dataLoadedFor && *_dataLoadedFor == key && _dataLoadedAtMs &&
         core::clock().nowMs() - *_dataLoadedAtMs < 30000;
}

void MaintenanceController::clearData() {
  _routineTasks.clear();
  _preventativeTasks.clear();
  // Leaves an object without a "log" key, unlike the empty log of _createEmptyMaintenanceLog(), so
  // readers must allow for its absence.
  _maintenanceLog = ordered_json::object();
  emit changed();
}

void MaintenanceController::showCrossPlatformMessage(bool success, std::optional<QString> failureMessage,
                                                     std::optional<QString> successMessage) {
  _showCrossPlatformMessage(std::move(failureMessage), success, std::move(successMessage));
}

// A missing text falls back to a general one for the outcome. Without registered hooks the message
// goes to the log as an error, even for a success; changed() follows either way.
void MaintenanceController::_showCrossPlatformMessage(std::optional<QString> failureMessage, bool success,
                                                      std::optional<QString> successMessage) {
  const QString message = success
                              ? successMessage.value_or(i18n::tr(QStringLiteral("resetIntervalSuccess")))
                              : failureMessage.value_or(i18n::tr(QStringLiteral("maintenanceSaveFailed")));
  if (MaintenanceUiHooks *ui = maintenanceUi()) {
    ui->showResult(message, success);
  } else {
    sdk_func::error(
        QStringLiteral("[MaintenanceController/_showCrossPlatformMessage] context 为空，提示未展示: ") +
        message);
  }
  emit changed();
}

// Null until hooks are registered, so each caller tests the result.
MaintenanceUiHooks *maintenanceUi() {
  return core::ServiceLocator::instance().tryFind<MaintenanceUiHooks>();
}
