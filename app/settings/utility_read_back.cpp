// Reading every setting back from the printer and refilling all sections from it;
// the resets of all sections when the link is lost.

#include "settings/applicator_controller.h"
#include "settings/refill_values.h"
#include "settings/settings_file_values.h"
#include "settings/settings_text.h"
#include "settings/settings_ui_hooks.h"
#include "settings/utility_function_controller.h"

#include "command/cmd_info.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/update_connect_info.h"
#include "printers/connection_status_holder.h"
#include "transport/report_listener.h"

#include <qcoro/qcorosignal.h>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace settings {

namespace {

// In milliseconds. The time-out message in runRefillWithLimit spells the limit out as 30 s, so
// both change together.
constexpr qint64 kRefillLimitMs = 30000;

// Clears the status-poll pause however the read-back ends.
struct PollPause {
  // The flag is a plain bool and not a count, so the first guard to end clears it for everyone.
  // Copying is disabled for the same reason: the end of a copy would resume polling while the
  // read-back still runs.
  PollPause() { globals::statusPollPaused = true; }
  ~PollPause() { globals::statusPollPaused = false; }
  PollPause(const PollPause &) = delete;
  PollPause &operator=(const PollPause &) = delete;
};

// Null when no listener is registered, so callers test the result.
ReportListener *reportListener() {
  return core::ServiceLocator::instance().tryFind<ReportListener>();
}

}  // namespace

QCoro::Task<bool> UtilityFunctionController::retrieveFromPrinter() {
  // Only this entry is refused during a batch send. refreshAfterBatchSend goes straight to
  // _retrieveFromPrinterNow and so passes this gate.
  if (rejectWhileBatchSending(QStringLiteral("retrieveFromPrinter"))) {
    co_return false;
  }
  const bool result = co_await _retrieveFromPrinterNow();
  co_return result;
}

QCoro::Task<bool> UtilityFunctionController::_retrieveFromPrinterNow() {
  // Read-backs never interleave: a second one waits for the running one and takes
  // its result.
  if (_readBackRunning) {
    // The value carried by the signal is the result. If the running read-back ends with an
    // exception, the waiting callers get false and only the first caller sees the exception.
    const bool result = co_await qCoro(this, &UtilityFunctionController::readBackFinished);
    co_return result;
  }
  // Set before the first wait, so a call arriving while this one is suspended takes the branch
  // above.
  _readBackRunning = true;
  bool result = false;
  // An exception is held back until the flag is cleared and the signal is sent. Thrown at once, it
  // would leave the waiting callers suspended and later read-backs waiting for a signal that does
  // not come.
  std::exception_ptr failure;
  try {
    // Lives for the whole block, so polling stays paused during the refill too and resumes before
    // readBackFinished is sent.
    PollPause pause;
    bool readPrinter = false;
    if (globals::isConnected) {
      readPrinter = co_await readPrinterWhole();
    }
    if (readPrinter) {
      // The maps are this printer's now, whatever the refill makes of them.
      _held = {linkAddress(), _serialRead};
      _printerUnread = false;
      updateImport(false);
      // The new number makes an older refill that is still waiting stop at its next check.
      // initStatus then clears pending values and choice buttons, and has to run before the
      // refill, as it would wipe what the refill writes.
      const quint64 generation = ++_generation;
      initStatus();
      result = co_await runRefillWithLimit(generation);
    } else {
      settleFailedReadBack(_serialRead);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Cleared before the signal, so that a receiver asking for another read-back starts a new one
  // instead of waiting for this finished one.
  _readBackRunning = false;
  emit readBackFinished(result);
  if (failure) {
    std::rethrow_exception(failure);
  }
  co_return result;
}

QCoro::Task<bool> UtilityFunctionController::runRefillWithLimit(quint64 generation) {
  // The refill runs on its own; the read-back waits for it at most 30 s. A refill
  // that outlives the limit goes on until a newer read-back, reset or discard
  // starts, and then stops writing.
  struct Outcome {
    // Held by a shared pointer because the refill may finish after this function has given up and
    // returned; it then still has a valid place to write to.
    bool done = false;
    std::optional<QString> error;
  };
  auto outcome = std::make_shared<Outcome>();
  QPointer<UtilityFunctionController> self(this);
  // Everything is passed as a parameter and nothing is captured. Parameters are copied into the
  // coroutine's frame, while captures live in the lambda object, which is gone once this statement
  // ends.
  auto running = [](UtilityFunctionController *c, quint64 gen, std::shared_ptr<Outcome> out,
                    QPointer<UtilityFunctionController> guard) -> QCoro::Task<> {
    try {
      // No one awaits this task, so an exception would go unnoticed; it is turned into a text that
      // the waiting function logs.
      co_await c->refill(gen);
    } catch (const std::exception &e) {
      out->error = QString::fromUtf8(e.what());
    } catch (...) {
      out->error = QStringLiteral("unknown error");
    }
    out->done = true;
    // The controller may have been destroyed while the refill was suspended; the guard is null
    // then and no signal is sent.
    if (guard) {
      emit guard->refillSettled();
    }
  }(this, generation, outcome, self);
  // A QCoro task starts at once and is not cancelled when its handle goes away, so the handle is
  // only kept, not awaited.
  Q_UNUSED(running);
  bool timedOut = false;
  core::TimerId timer = 0;
  // A refill that never had to wait, for example because wlanSwitch is missing, is already done
  // here, so neither timer nor signal is needed.
  if (!outcome->done) {
    timer = core::clock().callAfter(kRefillLimitMs, this, [this, &timedOut] {
      timedOut = true;
      emit refillSettled();
    });
    // Loops because the signal is shared: an older refill that settles late also emits it. Waking
    // up therefore proves nothing until this call's own outcome or the time-out flag says so.
    while (!outcome->done && !timedOut) {
      co_await qCoro(this, &UtilityFunctionController::refillSettled);
    }
    if (!timedOut) {
      // The callback holds a reference to timedOut in this frame, so it must not fire after the
      // function has returned.
      core::clock().cancel(timer);
    }
  }
  if (!outcome->done) {
    sdk_func::error(
        QStringLiteral("retrieveFromPrinter: setValues timed out (>30s); getWifiInfo may be stuck in "
                       "its reconnect-retry loop"));
    co_return false;
  }
  if (outcome->error) {
    sdk_func::error(QStringLiteral("retrieveFromPrinter: setValues failed: ") + *outcome->error);
    co_return false;
  }
  co_return true;
}

QCoro::Task<bool> UtilityFunctionController::readPrinterWhole() {
  // All or nothing: a read that fails, or holds a value the refill cannot take,
  // leaves the maps as they were and the pages untouched (the refill would stop
  // half-way and leave some sections new, some old, with unset choice buttons).
  const nlohmann::ordered_json allInfo = globals::allInfo;
  const nlohmann::ordered_json allProperty = globals::allProperty;
  const nlohmann::ordered_json printerSeries = globals::printerSeries;
  // Emptied first so that an answer without a textual deviceSN leaves no serial from an earlier
  // attempt. holdsValuesOf takes an empty serial as unknown, not as different.
  _serialRead.clear();
  bool whole = co_await getInfo();
  // After a failed information command this is the previous answer's: the address
  // still tells the printers apart.
  if (globals::allInfo.is_object()) {
    // Must happen before the restore below, which may put the map of another printer back. The
    // caller needs the serial after a failed read too, to tell whether the printer was exchanged.
    const auto serial = globals::allInfo.find("deviceSN");
    if (serial != globals::allInfo.end() && serial->is_string()) {
      _serialRead = QString::fromStdString(serial->get<std::string>());
    }
  }
  if (whole) {
    // Checked before anything is refilled, while the old maps can still be put back.
    if (const auto unfit = settings_file::unfitValue(globals::allProperty, globals::allInfo,
                                                     globals::printerSeries, settings_file::Fit::readBack)) {
      sdk_func::error(QStringLiteral("retrieveFromPrinter: the printer's settings hold a value the pages "
                                     "cannot take, nothing is refilled: ") +
                      *unfit);
      whole = false;
    }
  }
  // The three maps go back together. If the information command succeeds and the property command
  // fails, keeping the first answer would mix two different reads.
  if (!whole) {
    globals::allInfo = allInfo;
    globals::allProperty = allProperty;
    globals::printerSeries = printerSeries;
  }
  co_return whole;
}

QString UtilityFunctionController::linkAddress() {
  // An empty result stands for no link or another kind of connection, and callers treat it as no
  // printer to compare with. The prefix keeps the two kinds apart: connectType 0 on port 2 gives
  // "usb:2".
  if (!globals::isConnected) {
    return {};
  }
  if (globals::connectType == 0) {
    return QStringLiteral("usb:") + QString::number(globals::currentUsbPort);
  }
  if (globals::connectType == 1) {
    return QStringLiteral("ip:") + globals::currentIp;
  }
  return {};
}

bool UtilityFunctionController::holdsValuesOf(const QString &address, const QString &serial) const {
  // Without a held address nothing was read yet, so even an empty address does not match.
  if (_held.address.isEmpty() || _held.address != address) {
    return false;
  }
  // At the same address, only two known and different serials count as another printer. An unknown
  // serial on either side is accepted, and case is ignored: "ab12" matches "AB12".
  return serial.isEmpty() || _held.serial.isEmpty() || serial.compare(_held.serial, Qt::CaseInsensitive) == 0;
}

void UtilityFunctionController::settleFailedReadBack(const QString &serialRead) {
  const QString address = linkAddress();
  // Nothing is reset when the link is gone or when the pages already hold this printer's values;
  // older values and unsent edits stay. The rest runs only for a printer whose settings the pages
  // do not hold.
  if (address.isEmpty() || holdsValuesOf(address, serialRead)) {
    return;
  }
  sdk_func::error(
      QStringLiteral("retrieveFromPrinter: the settings of the printer at ") + address +
      QStringLiteral(" could not be read; the pages show their defaults") +
      (_held.address.isEmpty() ? QString() : QStringLiteral(", no longer the values of ") + _held.address));
  // The maps are emptied along with the pages, so that nothing from the former printer can be
  // taken for a value of this one.
  globals::allProperty = nlohmann::ordered_json::object();
  globals::allInfo = nlohmann::ordered_json::object();
  globals::printerSeries = nlohmann::ordered_json::object();
  updateImport(false);
  // Stops a refill that is still waiting. initSettings is used instead of init, which would also
  // clear _held and _printerUnread.
  ++_generation;
  initSettings();
  // The sections now hold nothing but what is edited and sent to this printer.
  _held = {address, serialRead};
  _printerUnread = true;
  update();
}

UtilityFunctionController::Returning UtilityFunctionController::meetReturningPrinter(const QString &address,
                                                                                     const QString &serial) {
  // Taken before init() runs, because the reset sets changedSectionCount to zero and the notice
  // below depends on it.
  const bool edits = changedSectionCount > 0 || isImportPending();
  if (holdsValuesOf(address, serial)) {
    return edits ? Returning::sameWithEdits : Returning::same;
  }
  // With nothing held there are no foreign pages to reset, so the first printer after a reset is
  // reported as other without a log line or notice.
  if (!_held.address.isEmpty()) {
    sdk_func::info(QStringLiteral("[settings] another printer at ") + address +
                   QStringLiteral(": the pages of the printer read before are reset") +
                   (edits ? QStringLiteral(", its unsent edits dropped") : QString()));
    init();
    if (edits) {
      settingsUi().showLowerNotice(settings::tr(QStringLiteral("otherPrinterOnPort")), false);
    }
  }
  return Returning::other;
}

QCoro::Task<bool> UtilityFunctionController::getInfo() {
  // The commands run one after the other and the first failure ends the sequence, so the maps may
  // be partly replaced when this returns false. readPrinterWhole restores them in that case.
  if (!co_await sdk_func::getAllInfo()) {
    co_return false;
  }
  if (!co_await sdk_func::getAllproperty()) {
    co_return false;
  }
  const SdkReplyValue series = co_await sdk_func::getPrinterSeries();
  const auto *map = series.get<nlohmann::ordered_json>();
  // The series data is the one part that may fail: a non-empty map from an earlier read is good
  // enough. Only when there is none does the whole read fail.
  if (map && map->is_object()) {
    globals::printerSeries = *map;
  } else if (!globals::printerSeries.is_object() || globals::printerSeries.empty()) {
    sdk_func::error(QStringLiteral("getInfo: getPrinterSeries failed and no cached series data"));
    co_return false;
  }
  co_return true;
}

QCoro::Task<bool> UtilityFunctionController::readBackForBatchSend() {
  PollPause pause;
  if (!globals::isConnected) {
    co_return false;
  }
  try {
    // Refreshes the maps only: no refill, no new generation and no initStatus, so pages and
    // pending edits stay as they are. Exceptions end as false here, while _retrieveFromPrinterNow
    // passes them on.
    const bool result = co_await getInfo();
    co_return result;
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("readBackForBatchSend failed: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    sdk_func::error(QStringLiteral("readBackForBatchSend failed: unknown error"));
  }
  co_return false;
}

QCoro::Task<bool> UtilityFunctionController::refreshAfterBatchSend() {
  // If a read-back is already running, this waits for it and takes its result instead of reading
  // again.
  const bool result = co_await _retrieveFromPrinterNow();
  co_return result;
}

QCoro::Task<> UtilityFunctionController::setValues() {
  // Refills from the maps as they stand, without asking the printer and without the 30 s limit.
  // The raised number stops an older refill that is still waiting.
  co_await refill(++_generation);
}

void UtilityFunctionController::init() {
  // Raised first so that a suspended refill cannot write old values into the reset pages. Clearing
  // _held afterwards makes the next printer count as not yet read.
  ++_generation;
  _held = {};
  _printerUnread = false;
  initSettings();
  update();
}

void UtilityFunctionController::initSettings() {
  globals::setProperty = nlohmann::ordered_json::object();
  changedSectionCount = 0;
  init_PrintMode();
  init_MediaSensor();
  init_PrintDarkness();
  init_PrintDirection();
  init_PrintSpeed();
  init_BackFeedSpeed();
  init_Calibration();
  init_PrintedLabelHandling();
  init_SerialPort();
  init_GeneralIO();
  init_Ethernet();
  init_WiFiSetting();
  init_WirelessHotspot();
  init_Bluetooth();
  init_RFID_Page();
  init_RFIDSetting();
  init_RegistrationAccuracy();
  init_PrintOffset();
  init_LabelPositionOffset();
  init_SensorSignalStrength();
  init_PrintheadPressure();
  init_Units();
  init_Language();
  init_ProgrammingLanguage();
  init_MediaRollDiameter();
  init_OuterRibbonDiameter();
  init_MediaFeedCalibration();
  init_MaximumFeedLength();
  applicatorController().init_ApplicatorController();
  init_Preference();
  // Runs after the section resets because it goes over them once more: pending values and changed
  // flags are cleared, and the button lists end up all false at their full length.
  initStatus();
}

void UtilityFunctionController::initStatus() {
  // An empty object, not a null value: no edits are waiting. It belongs together with the counter
  // and the flags below; clearing only one of them would leave the pages and the pending values
  // disagreeing.
  globals::setProperty = nlohmann::ordered_json::object();
  changedSectionCount = 0;
  // Every tracked section but RFIDSetting, whose flag goes with its baseline and reset.
  for (bool *flag : {&changed_PrintMode,
                     &changed_MediaSensor,
                     &changed_PrintSpeed,
                     &changed_PrintDarkness,
                     &changed_PrintDirection,
                     &changed_BackFeedSpeed,
                     &changed_Calibration,
                     &changed_PrintedLabelHandling,
                     &changed_SerialPort,
                     &changed_GeneralIO,
                     &changed_Ethernet,
                     &changed_WiFiSetting,
                     &changed_WirelessHotspot,
                     &changed_Bluetooth,
                     &changed_RFID_Page,
                     &changed_RegistrationAccuracy,
                     &changed_PrintOffset,
                     &changed_LabelPositionOffset,
                     &changed_SensorSignalStrength,
                     &changed_PrintheadPressure,
                     &changed_Units,
                     &changed_Language,
                     &changed_ProgrammingLanguage,
                     &changed_MediaRollDiameter,
                     &changed_OuterRibbonDiameter,
                     &changed_MediaFeedCalibration,
                     &changed_MaximumFeedLength}) {
    *flag = false;
  }
  applicatorController().initStatus_Applicator();
  changed_Preference = false;
  // These two sections are reset in full, not just their flags. Their values come back through
  // refill_Ethernet and refill_WirelessHotspot, so initStatus has to come before a refill and not
  // after it.
  init_Ethernet();
  init_WirelessHotspot();
  if (ReportListener *listener = reportListener()) {
    // Started but not awaited, so the reset does not wait for the listener to finish.
    QCoro::Task<QString> clearing = listener->exportStatus(8);
    Q_UNUSED(clearing);
  }
  initBtns();
}

void UtilityFunctionController::initBtns() {
  struct Group {
    QList<bool> *current;
    QList<bool> *baseline;
    qsizetype length;
  };
  // The lengths matter because refills and setters write by index; btns_PrintedLabelHandling[0],
  // for instance, needs its list to exist. They have to match the lengths used in the sections'
  // own resets, such as 5, 2 and 2 for the printed-label handling.
  const Group groups[] = {
      {&btns_PrintMode, &btnsOld_PrintMode, 3},
      {&btns_MediaSensor, &btnsOld_MediaSensor, 1},
      {&btns_PrintDarkness, &btnsOld_PrintDarkness, 1},
      {&btns_PrintDirection, &btnsOld_PrintDirection, 5},
      {&btns_PrintSpeed, &btnsOld_PrintSpeed, 2},
      {&btns_Calibration, &btnsOld_Calibration, 3},
      {&btns_CNPrint, &btnsOld_CNPrint, 2},
      {&btns_LabelLenUsed, &btnsOld_LabelLenUsed, 3},
      {&btns_PrintedLabelHandling, &btnsOld_PrintedLabelHandling, 5},
      {&btns_autoPrepeel, &btnsOld_autoPrepeel, 2},
      {&btns_autoRepeel, &btnsOld_autoRepeel, 2},
      {&btns_GeneralIO, &btnsOld_GeneralIO, 1},
      {&btns_WirelessHotspot, &btnsOld_WirelessHotspot, 2},
      {&btns_PrintOffset, &btnsOld_PrintOffset, 2},
      {&btns_SensorSignalStrength, &btnsOld_SensorSignalStrength, 1},
      {&btns_Units, &btnsOld_Units, 4},
      {&btns_ProgrammingLanguage, &btnsOld_ProgrammingLanguage, 3},
  };
  for (const Group &group : groups) {
    *group.current = QList<bool>(group.length, false);
    *group.baseline = QList<bool>(group.length, false);
  }
  protocolIndex = 0;
  currentFrequency_RFID = frequency24_RFID();
  currentProtocol_RFID = protocol1_RFID();
}

void UtilityFunctionController::init_maxValue() {
  // Restores the default limits at the start of each refill, ahead of the slices for darkness and
  // speed.
  maxDarkness = 30;
  darkness_stepSize = 0.1;
  minBackFeedSpeed = 0.5;
  maxBackFeedSpeed = 6;
}

void UtilityFunctionController::setfunctionPermission(int seriesCode) {
  functionPermission = functionPermissionFor(seriesCode);
  update();
}

void UtilityFunctionController::updatePrinterType(int seriesCode) {
  isSeries8Or9 = seriesCode == 8 || seriesCode == 9;
}

QCoro::Task<> UtilityFunctionController::refill(quint64 generation) {
  const nlohmann::ordered_json &all = globals::allProperty;
  init_maxValue();
  // The slices up to the Wi-Fi section run without a wait, so no other read-back or reset can slip
  // in between them.
  refill_PrintMode();
  refill_PrintDarkness();
  refill_PrintSpeed();
  refill_MediaSensor();
  refill_PrintDirection();
  refill_BackFeedSpeed();
  refill_Calibration();
  refill_PrintedLabelHandling();
  refill_SerialPort();
  refill_GeneralIO();
  refill_Ethernet();
  // The name of an imported file is the other printer's: the connected one keeps its own.
  if (refill_values::has(all, "deviceName") && !isImportPending()) {
    // Both the lookup and the cast may give null, when nothing is registered or the registered
    // object is no ConnectionStatusHolder; the name is then not passed on.
    if (auto *holder = qobject_cast<ConnectionStatusHolder *>(
            core::ServiceLocator::instance().tryFind<UpdateConnectInfo>())) {
      const auto &name = globals::allProperty["deviceName"];
      // A name that is not a text is shown in its JSON form, so the number 42 becomes "42".
      holder->updateCurrentPrinterName(name.is_string() ? QString::fromStdString(name.get<std::string>())
                                                        : QString::fromStdString(name.dump()));
    }
  }
  // Without this key the refill ends here: the Wi-Fi section and all later ones, Preference
  // included, are not refilled, and the refill still counts as completed.
  if (!refill_values::has(all, "wlanSwitch")) {
    co_return;
  }
  co_await refill_WiFiSetting(generation);
  // The only wait of the refill: a newer read-back, reset or discard has taken over.
  if (generation != _generation) {
    sdk_func::info(QStringLiteral("setValues: a newer read-back has started; this refill stops"));
    co_return;
  }
  // One key decides for four sections: without APSwitch the hotspot, Bluetooth and both RFID
  // sections keep what the reset gave them.
  if (refill_values::has(globals::allProperty, "APSwitch")) {
    refill_WirelessHotspot();
    refill_Bluetooth();
    refill_RFID_Page();
    refill_RFIDSettingValues();
  }
  // Runs with or without APSwitch, and after refill_RFIDSettingValues, so that the baseline is
  // taken from the refilled values.
  init_old_RFIDSetting();
  refill_Advanced();
  if (refill_values::has(globals::allProperty, "applicatorMode")) {
    refill_Applicator();
  }
  refill_Preference();
  // Passed on only when the key holds a bool and a receiver is registered; otherwise the account
  // state stays untouched.
  if (const auto accounts = refill_values::booleanOf(globals::allProperty, "isEnableAccount")) {
    if (auto *users = core::ServiceLocator::instance().tryFind<UsersAccountSink>()) {
      users->updateIsEnableAccount(*accounts);
    }
  }
}

// The slices of the sections other pages show are in their sections' files.
void UtilityFunctionController::refill_Applicator() {
  // The applicator has its own controller and gets the map handed over, where the sections above
  // read the global themselves.
  applicatorController().refill(globals::allProperty);
}

}  // namespace settings
