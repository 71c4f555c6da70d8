/*
 * Takes the edits pending for one main printer and sends them to a list of connected printers in
 * turn, leaving the main printer for the end. The global maps are copied into a snapshot first;
 * each target then gets a fresh payload built from it, fitted to the values that target reported,
 * installed in the globals and sent through the controller. Switching printers overwrites those
 * globals, so the snapshot is put back afterwards, except after a complete success, where the main
 * printer is read again instead. The controller may vanish during an await, so it is held weakly
 * and checked before further use.
 */
#include "settings/utility_batch_send.h"

#include "core/exception_text.h"

#include "settings/hotspot_password_rule.h"
#include "settings/settings_file.h"
#include "settings/utility_function_controller.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"

#include <QPointer>

#include <exception>

namespace utility_batch_send {

namespace {

// Gives a copy that is certain to be an object. In nlohmann::json, erasing by key throws on other
// types, so the snapshot passes its maps through here once and later code can erase and look up
// without testing again.
Json objectOr(const Json &value) {
  return value.is_object() ? value : Json::object();
}

// The value of key as text, none when absent or null.
std::optional<QString> batchValueText(const Json &map, const QString &key) {
  if (!map.is_object()) {
    return std::nullopt;
  }
  const auto it = map.find(key.toStdString());
  if (it == map.end() || it->is_null()) {
    // Absent and null both become none, so a key sent as null counts as equal to a key the printer
    // did not report.
    return std::nullopt;
  }
  return jsonText(*it);
}

bool batchHolds(const Json &map, const char *key) {
  return map.is_object() && map.contains(key);
}

void batchEraseKeys(Json &map, const QSet<QString> &keys) {
  if (!map.is_object()) {
    return;
  }
  // Erasing a key that is not there does nothing, so the set may name keys that were never
  // pending.
  for (const QString &key : keys) {
    map.erase(key.toStdString());
  }
}

std::optional<int> indexOfUid(const QList<PrinterEntry> &list, const std::optional<QString> &uid) {
  if (!uid) {
    return std::nullopt;
  }
  for (int i = 0; i < list.size(); ++i) {
    // Since uid holds a value here, entries without a uid cannot match. The comparison is exact,
    // so uid must be upper-cased already, as batchPrinterUid returns it.
    if (batchPrinterUid(list, i) == uid) {
      return i;
    }
  }
  return std::nullopt;
}

QString hashIndex(int index) {
  return QStringLiteral("#") + QString::number(index);
}

// The wrappers: each catches every failure of the step, logs it and gives a fixed value.
QCoro::Task<int> switchSafely(const UtilityBatchSendInputs &in, int index) {
  // A throw becomes -1, so the run treats it like a printer that could not be reached. The inputs
  // come in by reference and must outlive the await; the run keeps them in its own coroutine
  // frame.
  std::exception_ptr failure;
  try {
    const int code = co_await in.switchToPrinter(index);
    co_return code;
  } catch (...) {
    failure = std::current_exception();
  }
  sdk_func::error(
      QStringLiteral("[batchSend] switch to #") + QString::number(index) + QStringLiteral(" threw"),
      core::exceptionText(failure));
  co_return -1;
}

QCoro::Task<bool> loginSafely(const UtilityBatchSendInputs &in) {
  std::exception_ptr failure;
  try {
    const bool passed = co_await in.adminLogin();
    co_return passed;
  } catch (...) {
    failure = std::current_exception();
  }
  sdk_func::error(QStringLiteral("[batchSend] admin login threw"), core::exceptionText(failure));
  // A login that threw cannot be told from a refused one: the run records loginFailed for both.
  co_return false;
}

QCoro::Task<bool> sendSafely(QPointer<settings::UtilityFunctionController> controller) {
  // The weak pointer is taken by value, so this coroutine owns its copy while suspended. A
  // controller that is already gone counts as a failed send.
  if (!controller) {
    co_return false;
  }
  // Raised just around the send and lowered on both the normal and the throwing path. A new way
  // out of this function must lower it too, or it stays set after the run.
  globals::statusPollPaused = true;
  std::exception_ptr failure;
  try {
    const bool sent = co_await controller->sendAllSettingsWithHotspotGate(true);
    globals::statusPollPaused = false;
    co_return sent;
  } catch (...) {
    failure = std::current_exception();
  }
  globals::statusPollPaused = false;
  sdk_func::error(QStringLiteral("[batchSend] send threw"), core::exceptionText(failure));
  co_return false;
}

QCoro::Task<> runSafely(const std::function<QCoro::Task<>()> &callback, const QString &name) {
  // Calling an empty std::function throws std::bad_function_call, so an unset callback is skipped
  // without a log entry.
  if (!callback) {
    co_return;
  }
  std::exception_ptr failure;
  try {
    co_await callback();
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  sdk_func::error(QStringLiteral("[batchSend] ") + name + QStringLiteral(" threw"),
                  core::exceptionText(failure));
}

}  // namespace

namespace batch_run_detail {

// Clears the batch flag and notifies, however the run ends.
class BatchFlag {
 public:
  explicit BatchFlag(settings::UtilityFunctionController &controller) : _controller(&controller) {
    _controller->isBatchSending = true;
    _controller->update();
  }
  ~BatchFlag() {
    // The controller can be destroyed while the run is suspended, so the weak pointer is tested
    // before the flag is written.
    if (_controller) {
      _controller->isBatchSending = false;
      _controller->update();
    }
  }
  // A copy would clear the flag on its own destruction while the run still goes on.
  BatchFlag(const BatchFlag &) = delete;
  BatchFlag &operator=(const BatchFlag &) = delete;

 private:
  QPointer<settings::UtilityFunctionController> _controller;
};

}  // namespace batch_run_detail

// The names must match those that ipv4EditedKeys reports. _rebaseGroup compares the two, and a key
// spelled differently would count as unedited and take the target's value.
const QStringList &ipv4Keys() {
  static const QStringList keys{"isIpv4Dhcp",  "ipv4Addr",         "ipv4Mask",
                                "ipv4Gateway", "ipv4PreferredDns", "ipv4AlternateDns"};
  return keys;
}

const QStringList &ipv6Keys() {
  static const QStringList keys{"isIpv6Dhcp",  "ipv6DnsMode",      "ipv6Addr",        "ipv6PrefixLength",
                                "ipv6Gateway", "ipv6PreferredDns", "ipv6AlternateDns"};
  return keys;
}

const QStringList &hotspotKeys() {
  static const QStringList keys{"APSwitch", "APBand", "APSecurity", "APPassword", "APIpv4Addr", "APPort"};
  return keys;
}

const QStringList &networkKeys() {
  static const QStringList keys = ipv4Keys() + ipv6Keys();
  return keys;
}

std::optional<QString> batchPrinterUid(const QList<PrinterEntry> &list, int index) {
  // The default mainIndex of -1 ends here too, which leaves mainUid empty and makes the run abort
  // before anything is sent.
  if (index < 0 || index >= list.size()) {
    return std::nullopt;
  }
  const QString uid = list.at(index).text("uid");
  if (uid.isEmpty()) {
    return std::nullopt;
  }
  return uid.toUpper();
}

BatchTargetUids BatchTargetUids::capture(const QList<PrinterEntry> &list, const QList<int> &targets,
                                         int mainIndex) {
  BatchTargetUids uids;
  for (int target : targets) {
    // A target without a uid keeps its place with none. The run cannot find such a printer again,
    // so unless it is skipped earlier it is reported as disconnected instead of being dropped
    // silently.
    uids.targetUids.emplace_back(target, batchPrinterUid(list, target));
  }
  uids.mainUid = batchPrinterUid(list, mainIndex);
  return uids;
}

bool UtilityBatchPayload::isEmpty() const {
  // A pending import without any keys counts as empty too, so excluding and stripping keys can
  // leave a payload with nothing to send.
  return properties.empty() && controls.empty() && (!importedProperties || importedProperties->empty());
}

Json UtilityBatchPayload::sent() const {
  return importedProperties
             ? utility_function_controller::importPayloadWithEdits(*importedProperties, properties)
             : properties;
}

bool UtilityBatchPayload::changesNetworkOf(const Json &readBack) const {
  // The merged map is compared, so a network key that comes only from the import counts as well.
  const Json going = sent();
  for (const QString &key : networkKeys()) {
    if (!going.contains(key.toStdString())) {
      continue;
    }
    if (batchValueText(going, key) != batchValueText(readBack, key)) {
      return true;
    }
  }
  return false;
}

UtilityBatchSendSnapshot UtilityBatchSendSnapshot::capture(
    const settings::UtilityFunctionController &controller, const QSet<QString> &excludedKeys) {
  UtilityBatchSendSnapshot s;
  s.setPropertyCopy = objectOr(globals::setProperty);
  s.setControlCopy = objectOr(globals::setControl);
  s.allPropertyCopy = objectOr(globals::allProperty);
  s.allInfoCopy = objectOr(globals::allInfo);
  s.printerSeriesCopy = objectOr(globals::printerSeries);
  s.isImportPending = controller.isImportPending();
  s.changedSectionCount = controller.changedSectionCount;
  s.ipSettingsEdited = controller.ipSettingsEdited;
  // The edited keys are worked out from the controller's current and old fields at this moment.
  // Keeping the sets makes every target's rebase independent of later changes to those fields.
  s.ipv4EditedKeys = controller.ipv4EditedKeys();
  s.ipv6EditedKeys = controller.ipv6EditedKeys();
  s.hotspotEditedKeys = controller.hotspotEditedKeys();
  s.excludedKeys = excludedKeys;
  return s;
}

UtilityBatchPayload UtilityBatchSendSnapshot::restorePayload() const {
  UtilityBatchPayload payload;
  // Works on copies, so fitting the payload to one target does not alter what the next target
  // starts from.
  payload.properties = setPropertyCopy;
  batchEraseKeys(payload.properties, excludedKeys);
  if (isImportPending) {
    Json imported = allPropertyCopy;
    // Dropped from the import whether or not it is excluded; an edit of the same key in properties
    // still goes out.
    imported.erase("rfidReadContinuousTime");
    batchEraseKeys(imported, excludedKeys);
    payload.importedProperties = std::move(imported);
  }
  payload.controls = setControlCopy;
  return payload;
}

void UtilityBatchSendSnapshot::_rebaseGroup(Json &properties, const Json &targetReadBack,
                                            const QStringList &group, const QSet<QString> &editedKeys) {
  bool touched = false;
  for (const QString &key : group) {
    touched = touched || properties.contains(key.toStdString());
  }
  // Without this exit the loop below would add the target's whole group to a payload that does not
  // touch it.
  if (!touched) {
    return;
  }
  for (const QString &key : group) {
    // Edited keys are skipped even when they were excluded and are already gone, so they do not
    // come back. With APBand edited to 1 and APPort 9100 taken from the main printer, a target
    // that reports APPort 9200 gets APBand 1 and APPort 9200.
    if (editedKeys.contains(key)) {
      continue;
    }
    const std::string name = key.toStdString();
    const auto it = targetReadBack.is_object() ? targetReadBack.find(name) : targetReadBack.end();
    if (!targetReadBack.is_object() || it == targetReadBack.end() || it->is_null()) {
      // What stands here came from the main printer, so with no value of the target to replace it
      // the key has to go.
      properties.erase(name);
    } else {
      properties[name] = *it;
    }
  }
}

void UtilityBatchSendSnapshot::_stripPerPrinterKeys(Json &properties, Json *imported,
                                                    const Json &targetReadBack) {
  static const std::pair<const char *, const char *> pairs[] = {{"ipv4Addr", "isIpv4Dhcp"},
                                                                {"ipv6Addr", "isIpv6Dhcp"}};
  for (const auto &[addressKey, dhcpKey] : pairs) {
    if (!batchHolds(properties, addressKey) && !(imported && batchHolds(*imported, addressKey))) {
      continue;
    }
    // The mode that will hold after the send: the pending one, else the target's own. The
    // batchHolds tests are needed because the const operator[] is undefined for a missing key.
    // With neither present dhcp stays null and does not count as static.
    const Json dhcp = batchHolds(properties, dhcpKey)
                          ? properties[dhcpKey]
                          : (batchHolds(targetReadBack, dhcpKey) ? targetReadBack[dhcpKey] : Json());
    const bool isStatic = dhcp.is_boolean() && !dhcp.get<bool>();
    // After a rebase an unedited address equals the target's, so with DHCP on it stays, while with
    // DHCP off the static test removes it. An address found only in the import reads as none here
    // and so differs from any address the target reports.
    const bool differs = batchValueText(properties, QString::fromLatin1(addressKey)) !=
                         batchValueText(targetReadBack, QString::fromLatin1(addressKey));
    if (isStatic || differs) {
      properties.erase(addressKey);
      if (imported && imported->is_object()) {
        imported->erase(addressKey);
      }
    }
  }
  // When the name was the only edit, properties are empty after this and the run files the target
  // under noChanges.
  properties.erase("deviceName");
  if (imported && imported->is_object()) {
    imported->erase("deviceName");
    // The imported account setting is the main printer's: each target keeps its own.
    settings_file::keepPrinterAccountSetting(*imported, targetReadBack);
  }
}

void UtilityBatchSendSnapshot::rebaseForTarget(UtilityBatchPayload &payload,
                                               const Json &targetReadBack) const {
  if (!isImportPending) {
    _rebaseGroup(payload.properties, targetReadBack, ipv4Keys(), ipv4EditedKeys);
    _rebaseGroup(payload.properties, targetReadBack, ipv6Keys(), ipv6EditedKeys);
    _rebaseGroup(payload.properties, targetReadBack, hotspotKeys(), hotspotEditedKeys);
  }
  // Has to follow the rebase, which can write the target's address into the properties; stripping
  // first would let a static address back in.
  _stripPerPrinterKeys(payload.properties,
                       payload.importedProperties ? &*payload.importedProperties : nullptr, targetReadBack);
}

void UtilityBatchSendSnapshot::apply(settings::UtilityFunctionController &controller,
                                     const UtilityBatchPayload &payload) const {
  globals::setProperty = payload.properties;
  globals::setControl = payload.controls;
  // Without an import allProperty is left alone and keeps what the switch read from the current
  // printer.
  if (payload.importedProperties) {
    globals::allProperty = *payload.importedProperties;
  }
  controller.setImportFlagQuietly(isImportPending);
}

void UtilityBatchSendSnapshot::restoreAll(settings::UtilityFunctionController &controller) const {
  globals::setProperty = setPropertyCopy;
  globals::setControl = setControlCopy;
  globals::allProperty = allPropertyCopy;
  globals::allInfo = allInfoCopy;
  globals::printerSeries = printerSeriesCopy;
  controller.setImportFlagQuietly(isImportPending);
  controller.changedSectionCount = changedSectionCount;
  controller.ipSettingsEdited = ipSettingsEdited;
  // Notifies last, when maps, import flag and counters agree again, so that listeners do not see a
  // half-restored state.
  controller.update();
}

bool UtilityBatchSendSnapshot::hasExcludedEdits() const {
  for (const QString &key : excludedKeys) {
    const std::string name = key.toStdString();
    // The allProperty copy counts only during an import. Otherwise it holds what the printer
    // reported, and keys nobody changed would look like edits.
    if (setPropertyCopy.contains(name) || (isImportPending && allPropertyCopy.contains(name))) {
      return true;
    }
  }
  return false;
}

bool UtilityBatchSendResult::allSucceeded() const {
  // One entry in noChanges is enough to make this false although nothing failed, whereas
  // excludedKept and mainAppliedKept are not looked at.
  return !aborted && failed.isEmpty() && skippedLegacy.isEmpty() && noChanges.isEmpty() && returnedToMain &&
         !mainUnchecked;
}

UtilityBatchSendResult UtilityBatchSendResult::abortedResult() {
  UtilityBatchSendResult result;
  result.aborted = true;
  return result;
}

QCoro::Task<std::optional<UtilityBatchSendResult>> runUtilityBatchSend(
    settings::UtilityFunctionController &controllerRef, UtilityBatchSendInputs in) {
  // Tested before BatchFlag is built, because its destructor would otherwise clear the flag of the
  // run that is still going.
  if (controllerRef.isBatchSending) {
    sdk_func::info(QStringLiteral("[batchSend] ignored: previous batch send still in progress"));
    co_return std::nullopt;
  }
  // Without the main uid the way back could not be found. Neither flag nor snapshot exists yet, so
  // there is nothing to undo.
  if (!in.uids.mainUid) {
    sdk_func::error(
        QStringLiteral("[batchSend] aborted: current printer is not in connectedPrinterList (mainIndex=") +
        QString::number(in.mainIndex) + QStringLiteral(")"));
    co_return UtilityBatchSendResult::abortedResult();
  }
  // From the first await on, the controller must be reached through this pointer; controllerRef
  // may dangle by then.
  QPointer<settings::UtilityFunctionController> controller(&controllerRef);
  const QString mainUid = *in.uids.mainUid;
  const bool mainIsTarget = in.targetIndexes.contains(in.mainIndex);
  batch_run_detail::BatchFlag flag(controllerRef);
  const UtilityBatchSendSnapshot snapshot = UtilityBatchSendSnapshot::capture(controllerRef, in.excludedKeys);
  UtilityBatchSendResult result;
  QList<int> &sent = result.sent;
  bool mainGone = false;

  const auto &targets = in.uids.targetUids;
  for (std::size_t t = 0; t < targets.size(); ++t) {
    if (!controller) {
      co_return std::nullopt;
    }
    const int index = targets[t].first;
    const std::optional<QString> &uid = targets[t].second;
    // The main printer is served after the loop. Its uid is compared as well as its index, so a
    // second entry for the same printer is not sent to here.
    if (index == in.mainIndex || uid == mainUid) {
      continue;
    }
    if (in.isLegacyPrinter && in.isLegacyPrinter(index)) {
      sdk_func::info(QStringLiteral("[batchSend] skip ") + hashIndex(index) +
                     QStringLiteral(": legacy printer cannot take settings"));
      result.skippedLegacy << index;
      continue;
    }
    // Fetched anew for each target, because printers may have come or gone during the previous
    // send and pause.
    const QList<PrinterEntry> connected = in.connectedPrinters();
    if (!indexOfUid(connected, mainUid)) {
      // Without the main printer there is nothing to return to: the rest is not sent.
      for (std::size_t rest = t; rest < targets.size(); ++rest) {
        const int restIndex = targets[rest].first;
        if (restIndex == in.mainIndex || targets[rest].second == mainUid) {
          continue;
        }
        if (in.isLegacyPrinter && in.isLegacyPrinter(restIndex)) {
          result.skippedLegacy << restIndex;
        } else {
          result.failed << restIndex;
        }
      }
      mainGone = true;
      break;
    }
    // The uid leads to the present index. A printer captured at 3 may now stand at 2: the switch
    // gets 2, while the result lists keep reporting 3.
    const std::optional<int> present = indexOfUid(connected, uid);
    if (!present) {
      sdk_func::info(QStringLiteral("[batchSend] skip ") + hashIndex(index) + QStringLiteral(" (") +
                     uid.value_or(QStringLiteral("none")) +
                     QStringLiteral("): no longer in connectedPrinterList"));
      result.failed << index;
      result.issues[index] = BatchTargetIssue::disconnected;
      continue;
    }
    auto switching = switchSafely(in, *present);
    const int code = co_await std::move(switching);
    // Checked after each await that the run resumes from. Putting the snapshot back needs the
    // controller, so without one the run ends with none.
    if (!controller) {
      co_return std::nullopt;
    }
    // A printer that connected but was not read back is refused too: there would be no values of
    // its own to fit the payload to.
    if (code != 0) {
      sdk_func::info(QStringLiteral("[batchSend] skip ") + hashIndex(index) +
                     QStringLiteral(": switch/read-back failed (code=") + QString::number(code) +
                     QStringLiteral(")"));
      result.failed << index;
      continue;
    }
    // A copy, because apply may replace allProperty with the import while the hotspot check still
    // needs the target's own values.
    const Json readBack = objectOr(globals::allProperty);
    UtilityBatchPayload payload = snapshot.restorePayload();
    snapshot.rebaseForTarget(payload, readBack);
    if (payload.isEmpty()) {
      sdk_func::info(QStringLiteral("[batchSend] skip ") + hashIndex(index) +
                     QStringLiteral(": nothing left to send after rebase"));
      result.noChanges << index;
      continue;
    }
    auto login = loginSafely(in);
    const bool loggedIn = co_await std::move(login);
    if (!controller) {
      co_return std::nullopt;
    }
    if (!loggedIn) {
      sdk_func::info(QStringLiteral("[batchSend] skip ") + hashIndex(index) +
                     QStringLiteral(": admin login not passed"));
      result.failed << index;
      result.issues[index] = BatchTargetIssue::loginFailed;
      continue;
    }
    // The send takes no payload argument, so the settings must stand in the globals before it is
    // called.
    snapshot.apply(*controller, payload);
    if (hotspot_password_rule::pendingHotspotIpInvalid(payload.properties, readBack,
                                                       snapshot.isImportPending)) {
      sdk_func::info(QStringLiteral("[batchSend] skip ") + hashIndex(index) +
                     QStringLiteral(": hotspot IP invalid for this printer"));
      result.failed << index;
      result.issues[index] = BatchTargetIssue::hotspotIpInvalid;
      // The installed payload stays in the globals on this path until the next apply or restoreAll
      // replaces it.
      continue;
    }
    auto sending = sendSafely(controller);
    if (co_await std::move(sending)) {
      sent << index;
    } else {
      result.failed << index;
    }
    // Also waited after a failed send; targets skipped earlier leave through continue and cost no
    // pause.
    co_await core::clock().delay(in.pauseAfterSendMs);
  }
  if (!controller) {
    co_return std::nullopt;
  }

  // Back to the main printer.
  const std::optional<int> mainNow = mainGone ? std::nullopt : indexOfUid(in.connectedPrinters(), mainUid);
  if (!mainNow) {
    sdk_func::error(QStringLiteral("[batchSend] main printer ") + mainUid +
                    QStringLiteral(" left connectedPrinterList; batch stopped, pending edits kept"));
    if (mainIsTarget) {
      result.failed << in.mainIndex;
      result.issues[in.mainIndex] = BatchTargetIssue::disconnected;
    }
    // Restored before the callback runs, so that the callback finds the original edits in place.
    snapshot.restoreAll(*controller);
    auto failing = runSafely(in.onReturnToMainFailed, QStringLiteral("onReturnToMainFailed"));
    co_await std::move(failing);
    co_return result;
  }
  auto switching = switchSafely(in, *mainNow);
  const int code = co_await std::move(switching);
  if (!controller) {
    co_return std::nullopt;
  }
  // Only -1 counts as not being back. With -2 the printer is connected, so returnedToMain is set,
  // and the missing read-back matters below just when the main printer is itself a target.
  if (code == -1) {
    sdk_func::error(QStringLiteral("[batchSend] could not switch back to main printer #") +
                    QString::number(in.mainIndex));
    if (mainIsTarget) {
      result.failed << in.mainIndex;
    }
    snapshot.restoreAll(*controller);
    auto failing = runSafely(in.onReturnToMainFailed, QStringLiteral("onReturnToMainFailed"));
    co_await std::move(failing);
    co_return result;
  }
  result.returnedToMain = true;
  const Json mainReadBack = objectOr(globals::allProperty);
  // Not rebased: the main printer gets its own address, device name and whole groups as they were
  // pending.
  const UtilityBatchPayload payload = snapshot.restorePayload();
  if (!mainIsTarget) {
    snapshot.restoreAll(*controller);
    co_return result;
  }
  if (code == -2) {
    result.failed << in.mainIndex;
    snapshot.restoreAll(*controller);
    co_return result;
  }
  if (payload.isEmpty()) {
    result.noChanges << in.mainIndex;
    snapshot.restoreAll(*controller);
    co_return result;
  }
  auto login = loginSafely(in);
  const bool loggedIn = co_await std::move(login);
  if (!controller) {
    co_return std::nullopt;
  }
  if (!loggedIn) {
    result.failed << in.mainIndex;
    result.issues[in.mainIndex] = BatchTargetIssue::loginFailed;
    snapshot.restoreAll(*controller);
    co_return result;
  }
  snapshot.apply(*controller, payload);
  const bool networkChanged = payload.changesNetworkOf(mainReadBack);
  if (hotspot_password_rule::pendingHotspotIpInvalid(globals::setProperty, mainReadBack,
                                                     snapshot.isImportPending)) {
    result.failed << in.mainIndex;
    result.issues[in.mainIndex] = BatchTargetIssue::hotspotIpInvalid;
    snapshot.restoreAll(*controller);
    co_return result;
  }
  auto sending = sendSafely(controller);
  const bool mainSent = co_await std::move(sending);
  if (!controller) {
    co_return std::nullopt;
  }
  if (!mainSent) {
    result.failed << in.mainIndex;
    snapshot.restoreAll(*controller);
    co_return result;
  }
  sent << in.mainIndex;
  // Tested first, so after a network change over this connection the main printer is not read
  // again, even when every target succeeded.
  if (globals::connectType == 1 && networkChanged) {
    snapshot.restoreAll(*controller);
    result.mainAppliedKept = !result.failed.isEmpty();
    auto changed = runSafely(in.onMainNetworkChanged, QStringLiteral("onMainNetworkChanged"));
    co_await std::move(changed);
  } else if (!result.failed.isEmpty()) {
    // A failed target keeps the edits pending for another run, and mainAppliedKept tells that the
    // main printer already has them. Legacy printers and targets without changes do not lead here.
    snapshot.restoreAll(*controller);
    result.mainAppliedKept = true;
  } else if (snapshot.hasExcludedEdits()) {
    snapshot.restoreAll(*controller);
    result.excludedKept = true;
  } else {
    std::exception_ptr failure;
    bool verified = false;
    // Copied before the refresh, so the fallback below still has the acknowledged settings if the
    // global map changes meanwhile.
    const Json acknowledged = globals::setProperty;
    try {
      auto refreshing = controller->refreshAfterBatchSend();
      verified = co_await std::move(refreshing);
    } catch (...) {
      // C++ forbids co_await inside a handler, so the exception is only noted here and the awaited
      // fallback runs afterwards.
      failure = std::current_exception();
    }
    if (failure) {
      sdk_func::error(QStringLiteral("[batchSend] main printer verification retrieve threw"),
                      core::exceptionText(failure));
    } else if (!verified) {
      sdk_func::error(QStringLiteral(
          "[batchSend] main printer applied but verification retrieve failed; UI may show stale values"));
    }
    if ((failure || !verified) && controller) {
      result.mainUnchecked = true;
      auto taking = controller->takeAcknowledgedAsRead(acknowledged, snapshot.isImportPending);
      co_await std::move(taking);
    }
  }
  co_return result;
}

}  // namespace utility_batch_send
