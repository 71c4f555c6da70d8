/*
 * Keeps the simulator's faults behind one mutex and hands them out as they are used up. The take
 * methods test and consume a fault under a single lock, so two threads cannot both spend the last
 * use. set() and update() replace or edit the settings and then run the change callback with the
 * mutex released; consuming a fault runs no callback.
 */
#include "printer_sim/fault_settings.h"

#include <algorithm>

#include <QMutexLocker>
#include <QStringList>

#include <stdexcept>

#include <utility>

namespace printer_sim {

namespace {
// Takes one use of a count; -1 never runs out.
bool takeOne(int &count) {
  if (count == 0) {
    return false;
  }
  // A count of 2 gives true, true and then false, staying at 0; a negative count is left
  // untouched.
  if (count > 0) {
    --count;
  }
  return true;
}
}  // namespace

std::pair<std::string, CommandFault> parseCommandFault(const QString &text) {
  // "getPrinterSeries:1:500:1" splits into four parts and sets count 1, code 500 and skip 1. Parts
  // left off the end keep the defaults of CommandFault, but an empty part in the middle, as in
  // "x::500", is no number and throws.
  const QStringList parts = text.split(QLatin1Char(':'));
  const QString command = parts.first().trimmed();
  if (command.isEmpty() || parts.size() > 4) {
    throw std::invalid_argument(("--fail-command: not COMMAND[:COUNT[:CODE[:SKIP]]]: " + text).toStdString());
  }
  CommandFault fault;
  int *fields[] = {&fault.count, &fault.retCode, &fault.skip};
  for (qsizetype i = 1; i < parts.size(); ++i) {
    bool ok = false;
    const int value = parts[i].trimmed().toInt(&ok);
    // A count of -1 refuses every answer; codes and skips are never negative.
    if (!ok || value < (i == 1 ? -1 : 0)) {
      throw std::invalid_argument(("--fail-command: not a fitting number: " + parts[i]).toStdString());
    }
    *fields[i - 1] = value;
  }
  return {command.toStdString(), fault};
}

Faults FaultSettings::get() const {
  QMutexLocker lock(&_mutex);
  return _faults;
}

void FaultSettings::set(const Faults &faults) {
  {
    // The inner block ends the lock before changed(), which locks the same non-recursive mutex and
    // would otherwise deadlock.
    QMutexLocker lock(&_mutex);
    _faults = faults;
  }
  changed();
}

void FaultSettings::update(const std::function<void(Faults &)> &change) {
  {
    QMutexLocker lock(&_mutex);
    // Runs with the mutex held, so the function passed in must not call back into this object.
    change(_faults);
  }
  changed();
}

void FaultSettings::setOnChange(std::function<void()> onChange) {
  QMutexLocker lock(&_mutex);
  _onChange = std::move(onChange);
}

void FaultSettings::changed() {
  std::function<void()> callback;
  {
    QMutexLocker lock(&_mutex);
    // Copied so that it runs unlocked and may call get() or the take methods itself.
    callback = _onChange;
  }
  if (callback) {
    callback();
  }
}

// One frame spends at most one fault, in the order tested. With resendRequests and outOfStep both
// 1, the first frame gets Resend, the second OutOfStep and the third None. The code is written
// only for OtherCode and StatusByte.
FrameFault FaultSettings::takeFrameFault(std::uint8_t *code) {
  QMutexLocker lock(&_mutex);
  if (takeOne(_faults.resendRequests)) {
    return FrameFault::Resend;
  }
  if (takeOne(_faults.outOfStep)) {
    return FrameFault::OutOfStep;
  }
  if (takeOne(_faults.otherCodeReplies)) {
    *code = _faults.otherCode;
    return FrameFault::OtherCode;
  }
  if (takeOne(_faults.statusByteReplies)) {
    *code = _faults.statusByte;
    return FrameFault::StatusByte;
  }
  return FrameFault::None;
}

qint64 FaultSettings::takeUsbBytes(qint64 wanted) {
  QMutexLocker lock(&_mutex);
  if (_faults.usbTakeBytes < 0) {
    return wanted;
  }
  // With 100 bytes left, two requests for 64 get 64 and 36, and later ones get 0. The count stops
  // at 0 and does not fall to -1, which would lift the hold.
  const qint64 taken = std::min(wanted, _faults.usbTakeBytes);
  _faults.usbTakeBytes -= taken;
  return taken;
}

qint64 FaultSettings::usbBytesLeft() const {
  QMutexLocker lock(&_mutex);
  return _faults.usbTakeBytes;
}

bool FaultSettings::takeBadCheckReply() {
  QMutexLocker lock(&_mutex);
  return takeOne(_faults.badCheckReplies);
}

int FaultSettings::takeUserReplyShape(bool hasData) {
  QMutexLocker lock(&_mutex);
  if (takeOne(_faults.userRepliesWithoutData)) {
    return 1;
  }
  // An answer that already has data does not use up this count, as hasData is tested first.
  if (!hasData && takeOne(_faults.userRepliesWithData)) {
    return 2;
  }
  return 0;
}

bool FaultSettings::takeRefuseConnect() {
  QMutexLocker lock(&_mutex);
  return takeOne(_faults.refuseConnect);
}

ReplyPlan FaultSettings::takeReplyPlan(bool isFrame) {
  QMutexLocker lock(&_mutex);
  ReplyPlan plan;
  // A dropped reply returns before the other faults are touched, so a wrong MD5 or an armed cut is
  // kept for the next reply that is sent.
  if (takeOne(_faults.noReply)) {
    plan.drop = true;
    return plan;
  }
  // isFrame comes first so that a text reply, which has no MD5 to spoil, does not spend the count.
  plan.corruptMd5 = isFrame && takeOne(_faults.badMd5);
  plan.delayMs = _faults.delayMs;
  // Stall and close are disarmed as they are read; delay and split settings stay for later
  // replies.
  plan.stallAfter = std::exchange(_faults.stallAfterBytes, -1);
  plan.closeAfter = std::exchange(_faults.closeAfterBytes, -1);
  plan.splitAt = _faults.splitAt;
  plan.splitPauseMs = _faults.splitPauseMs;
  return plan;
}

std::optional<qint64> FaultSettings::takeUsbReplug(const std::string &request) {
  QMutexLocker lock(&_mutex);
  // An empty usbReplugOn fits any request. A request that does not match leaves the re-plug armed.
  if (_faults.usbReplugAfterBytes < 0 || (!_faults.usbReplugOn.empty() && _faults.usbReplugOn != request)) {
    return std::nullopt;
  }
  _faults.usbReplugOn.clear();
  // A cut at 0 is a real result, distinct from nullopt, which means that nothing was armed for
  // this request.
  return std::exchange(_faults.usbReplugAfterBytes, -1);
}

std::optional<int> FaultSettings::takeCommandFault(const std::string &command) {
  QMutexLocker lock(&_mutex);
  const auto it = _faults.commandFaults.find(command);
  if (it == _faults.commandFaults.end()) {
    return std::nullopt;
  }
  // With count 1, code 500 and skip 1, the first call lowers skip and returns nothing, the second
  // returns 500 and removes the entry, and the third finds none.
  if (it->second.skip > 0) {
    --it->second.skip;
    return std::nullopt;
  }
  if (!takeOne(it->second.count)) {
    return std::nullopt;
  }
  // Read before the erase below, which invalidates the iterator.
  const int code = it->second.retCode;
  if (it->second.count == 0) {
    _faults.commandFaults.erase(it);
  }
  return code;
}

qint64 FaultSettings::commandDelay(const std::string &command) const {
  QMutexLocker lock(&_mutex);
  // Looked up without being consumed, so the delay applies to each answer until the settings
  // change.
  const auto it = _faults.commandDelayMs.find(command);
  return it == _faults.commandDelayMs.end() ? 0 : it->second;
}

std::optional<ControlOutcome> FaultSettings::takeControlOutcome(const std::string &key) {
  QMutexLocker lock(&_mutex);
  const auto it = _faults.controlOutcomes.find(key);
  if (it == _faults.controlOutcomes.end() || !takeOne(it->second.count)) {
    return std::nullopt;
  }
  const ControlOutcome outcome = it->second.outcome;
  // A used-up entry is removed; one with count -1 never reaches 0 and stays.
  if (it->second.count == 0) {
    _faults.controlOutcomes.erase(it);
  }
  return outcome;
}

bool FaultSettings::takeRfidPushSkipped() {
  QMutexLocker lock(&_mutex);
  return takeOne(_faults.rfidPushesSkipped);
}

qint64 FaultSettings::handshakeDelay() const {
  QMutexLocker lock(&_mutex);
  return _faults.handshakeDelayMs;
}

}  // namespace printer_sim
