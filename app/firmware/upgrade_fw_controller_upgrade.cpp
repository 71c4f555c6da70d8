// The upgrade run: the queue of chosen printers, one printer's checks and dispatch to
// the network or USB way, the upgrade pause of the current printer, and the package
// map the queue reads.
#include "firmware/upgrade_fw_controller.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "firmware/firmware_one_shot.h"
#include "firmware/firmware_package_check.h"
#include "firmware/firmware_package_naming.h"
#include "firmware/firmware_target_name.h"
#include "firmware/firmware_version_compare.h"
#include "link/globals.h"
#include "link/update_connect_info.h"
#include "transport/heartbeat_pause.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <coroutine>
#include <exception>

QString UpgradeTarget::toString() const {
  return QStringLiteral("UpgradeTarget(uid: ") + uid + QStringLiteral(", ip: ") + ip +
         QStringLiteral(", usbPort: ") + (usbPort ? QString::number(*usbPort) : QStringLiteral("null")) +
         QStringLiteral(", plan: ") + (plan ? plan->toString() : QStringLiteral("null")) +
         QStringLiteral(")");
}

namespace upgradeFWController {

std::optional<UpgradeOutcome> validateUpgradeComponents(const QStringList &keys,
                                                        const FirmwarePackageEntries &packages) {
  if (keys.isEmpty()) {
    return UpgradeOutcome::failure(FailureReason::noPackage);
  }
  for (const QString &key : keys) {
    if (!firmware_target_name::targetFileNameFor(key)) {
      return UpgradeOutcome::failure(FailureReason::packageMissing, key,
                                     QStringLiteral("unknown component key"));
    }
    const QString path = packages.value(key).path;
    if (path.isEmpty()) {
      return UpgradeOutcome::failure(FailureReason::packageMissing, key,
                                     QStringLiteral("package not in manifest"));
    }
    const QFileInfo info(path);
    if (!info.exists()) {
      return UpgradeOutcome::failure(FailureReason::packageMissing, key,
                                     QStringLiteral("package file missing: ") + path);
    }
    if (info.size() == 0) {
      return UpgradeOutcome::failure(FailureReason::packageCorrupt, key,
                                     QStringLiteral("package file is empty: ") + path);
    }
  }
  try {
    firmware_target_name::assertNoDuplicateTargets(keys);
  } catch (const std::logic_error &e) {
    return UpgradeOutcome::failure(FailureReason::unknown, std::nullopt, QString::fromUtf8(e.what()));
  }
  return std::nullopt;
}

FirmwarePackageEntries initFWData(const QString &folder) {
  FirmwarePackageEntries entries;
  const auto scanned =
      firmware_package_naming::scanFirmwareDir(folder, [](const QString &a, const QString &b) {
        return firmware_version_compare::compareFirmwareVersions(a, b);
      });
  for (const auto &[key, package] : scanned) {
    const QString path = QDir(folder).filePath(package.fileName);
    const QFileInfo info(path);
    if (!info.exists()) {
      continue;
    }
    entries.insert(key, FirmwarePackageEntry{
                            path, package.fileName, info.size(),
                            firmware_package_naming::removeLettersFromFirmwareVersion(package.version)});
  }
  return entries;
}

}  // namespace upgradeFWController

namespace {

// What a worker thread hands back: the work's result, or what it threw.
template <class T>
struct WorkerOutcome {
  std::optional<T> value;
  std::exception_ptr error;
  T take() {
    if (error) {
      std::rethrow_exception(error);
    }
    return std::move(*value);
  }
};

template <class T>
using WorkerResult = FirmwareOneShot<WorkerOutcome<T>>;

// Starts `work` on a thread of its own, so that reading a folder or tens of megabytes of
// packages never stalls the window; the result is settled on the main thread. The caller
// keeps the state as a named local and awaits `WorkerResult<T>::Awaiter{state.get()}` (a
// plain function, not a coroutine: the compiler mishandles lambdas passed by value into
// coroutines).
template <class T, class Work>
std::shared_ptr<WorkerResult<T>> startOnWorkerThread(Work work) {
  auto state = std::make_shared<WorkerResult<T>>();
  QThread *worker = QThread::create([state, work = std::move(work)] {
    WorkerOutcome<T> outcome;
    try {
      outcome.value.emplace(work());
    } catch (...) {
      outcome.error = std::current_exception();
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state, outcome = std::move(outcome)]() mutable { state->settle(std::move(outcome)); },
        Qt::QueuedConnection);
  });
  QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
  return state;
}

std::optional<UpgradeOutcome> firstDamagedPackage(const QStringList &keys,
                                                  const FirmwarePackageEntries &packages) {
  for (const QString &key : keys) {
    const QString path = packages.value(key).path;
    if (const auto problem = firmware_package_check::packageProblem(path)) {
      return UpgradeOutcome::failure(
          FailureReason::packageCorrupt, key,
          QStringLiteral("package failed its check (") + *problem + QStringLiteral("): ") + path);
    }
    sdk_func::info(QStringLiteral("firmware package read whole: ") + path);
  }
  return std::nullopt;
}

// A package as it is on disk now: another size or change time is another package.
QString packageReadKey(const QString &path) {
  const QFileInfo info(path);
  return path + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
         QString::number(info.lastModified().toMSecsSinceEpoch());
}

// The packages' whole-read check: a package is tens of megabytes of bzip2 to decompress, twice.
QCoro::Task<std::optional<UpgradeOutcome>> checkPackagesWhole(QStringList keys,
                                                              FirmwarePackageEntries packages) {
  using Refusal = std::optional<UpgradeOutcome>;
  const auto state = startOnWorkerThread<Refusal>([keys, packages]() -> Refusal {
    try {
      return firstDamagedPackage(keys, packages);
    } catch (const std::exception &e) {
      return UpgradeOutcome::failure(FailureReason::packageCorrupt, std::nullopt,
                                     QString::fromUtf8(e.what()));
    }
  });
  co_await WorkerResult<Refusal>::Awaiter{state.get()};
  co_return state->value.take();
}

}  // namespace

QCoro::Task<bool> UpgradeFWController::initFirmwarePackages() {
  const QString folder = resolveScanFwPath();
  if (folder.isEmpty()) {
    co_return false;
  }
  if (!firmwarePackages.isEmpty() && firmwarePackagesDir == folder) {
    co_return true;
  }
  QPointer<UpgradeFWController> self(this);
  const auto state = startOnWorkerThread<FirmwarePackageEntries>(
      [folder] { return upgradeFWController::initFWData(folder); });
  co_await WorkerResult<FirmwarePackageEntries>::Awaiter{state.get()};
  FirmwarePackageEntries entries = state->value.take();
  if (!self) {
    co_return false;
  }
  firmwarePackages = std::move(entries);
  firmwarePackagesDir = folder;
  co_return !firmwarePackages.isEmpty();
}

_UpgradeMutexToken UpgradeFWController::_acquireUpgradeMutex(const QString &uid) {
  _UpgradeMutexToken token;
  token.key = uid.trimmed().toUpper();
  try {
    if (!token.key.isEmpty()) {
      if (auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>()) {
        const nlohmann::ordered_json &current = info->currentPrinter();
        const auto found = current.find("uid");
        const QString currentUid = found != current.end() && found->is_string()
                                       ? QString::fromStdString(found->get<std::string>())
                                       : QString();
        token.isPrimary = token.key == currentUid.toUpper();
      }
    }
  } catch (...) {
    token.isPrimary = false;
  }
  if (token.isPrimary) {
    if (upgradePauseRefCount == 0) {
      heartBeatPausedBeforeUpgrade = transport_func::heartBeatPausedAll;
      statusPollPausedBeforeUpgrade = globals::statusPollPaused;
    }
    ++upgradePauseRefCount;
    transport_func::heartBeatPausedAll = true;
    globals::statusPollPaused = true;
    sdk_func::info(QStringLiteral("firmware upgrade: 目标机是当前主打印机(") + token.key +
                   QStringLiteral(")，已暂停心跳与状态轮询(ref=") + QString::number(upgradePauseRefCount) +
                   QStringLiteral(")"));
  }
  return token;
}

void UpgradeFWController::_releaseUpgradeMutex(const _UpgradeMutexToken &token) {
  if (!token.isPrimary) {
    return;
  }
  if (--upgradePauseRefCount <= 0) {
    upgradePauseRefCount = 0;
    transport_func::heartBeatPausedAll = heartBeatPausedBeforeUpgrade;
    globals::statusPollPaused = statusPollPausedBeforeUpgrade;
  }
}

bool UpgradeFWController::checkPrinterIsUpdating() const {
  if (isUpgradeQueueRunning) {
    return true;
  }
  return std::any_of(printersList.begin(), printersList.end(), [](const PrinterRowRef &row) {
    return row->upgradeStatus == upgrade_status::kUpgrading;
  });
}

QString UpgradeFWController::printerNameOf(const QString &uid, const QString &fallback) const {
  const PrinterRowRef row = rowAt(indexOfPrinterByUid(uid));
  return row && !row->name.isEmpty() ? row->name : fallback;
}

void UpgradeFWController::markQueued(const QString &uid, const QString &text) {
  if (uid.isEmpty()) {
    return;
  }
  if (const PrinterRowRef row = rowAt(indexOfPrinterByUid(uid))) {
    row->progressInfo = text;
    update();
  }
}

QCoro::Task<> UpgradeFWController::runUpgradeQueue(QList<UpgradeTarget> targets) {
  if (isUpgradeQueueRunning) {
    sdk_func::info(QStringLiteral("firmware upgrade queue already running, request ignored"));
    co_return;
  }
  if (targets.isEmpty()) {
    co_return;
  }
  QPointer<UpgradeFWController> self(this);
  isUpgradeQueueRunning = true;
  selectIndex = -1;
  hasSelection = false;
  updateSelected();
  const int m = int(targets.size());
  for (int k = 2; k <= m; ++k) {
    markQueued(targets[k - 1].uid, tr_(QStringLiteral("fwQueued"))
                                       .replace(QStringLiteral("{n}"), QString::number(k))
                                       .replace(QStringLiteral("{m}"), QString::number(m)));
  }
  std::exception_ptr escaped;
  try {
    for (const UpgradeTarget &target : std::as_const(targets)) {
      if (!self) {
        co_return;
      }
      markQueued(target.uid, QString());
      try {
        auto upgrading = updatePrinterFirmwareVersion(target.plan ? target.plan->items : QList<UpgradeItem>{},
                                                      target.usbPort, target.ip);
        co_await std::move(upgrading);
      } catch (...) {
        if (!self) {
          co_return;
        }
        const QString error = upgradeFWController::currentErrorText();
        sdk_func::error(QStringLiteral("firmware upgrade task failed for ") + target.ip +
                        QStringLiteral(": ") + error);
        const int index = target.uid.isEmpty() ? indexOfPrinter(target.ip) : indexOfPrinterByUid(target.uid);
        const PrinterRowRef row = rowAt(index);
        if (row && row->upgradeStatus != upgrade_status::kFailed) {
          failUpgrade(index, UpgradeOutcome::failure(FailureReason::unknown, std::nullopt, error),
                      QStringLiteral("queue"), target.ip);
        }
      }
    }
  } catch (...) {
    escaped = std::current_exception();
  }
  if (!self) {
    co_return;
  }
  isUpgradeQueueRunning = false;
  if (closedWhileUpgrading) {
    closedWhileUpgrading = false;
    invalidateFirmwarePackagesCache();
  }
  update();
  if (escaped) {
    std::rethrow_exception(escaped);
  }
}

QCoro::Task<> UpgradeFWController::updatePrinterFirmwareVersion(QList<UpgradeItem> items,
                                                                std::optional<int> usbPort, QString ip) {
  const bool isNetwork = !usbPort && ip != QLatin1String("nothing");
  const std::optional<QString> host = isNetwork ? std::optional<QString>(ip) : std::nullopt;
  QPointer<UpgradeFWController> self(this);
  try {
    auto session = _runUpgradeSession(items, usbPort, ip, isNetwork, host);
    co_await std::move(session);
  } catch (...) {
    const QString error = upgradeFWController::currentErrorText();
    sdk_func::printConsole(QStringLiteral("updatePrinterFirmwareVersion error: ") + error);
    sdk_func::info(QStringLiteral("firmware upgrade fatal on ") + ip + QStringLiteral(": ") + error +
                   QLatin1Char('\n'));
    if (!self) {
      co_return;
    }
    const int index = isNetwork ? indexOfPrinter(ip) : indexOfPrinter_usb(usbPort.value_or(-1));
    const PrinterRowRef row = rowAt(index);
    if (row && row->upgradeStatus != upgrade_status::kFailed) {
      failUpgrade(index, UpgradeOutcome::failure(FailureReason::unknown, std::nullopt, error),
                  QStringLiteral("fatal"), host);
    }
  }
}

QCoro::Task<> UpgradeFWController::_runUpgradeSession(QList<UpgradeItem> items, std::optional<int> usbPort,
                                                      QString ip, bool isNetwork,
                                                      std::optional<QString> host) {
  auto rowIndex = [&] { return isNetwork ? indexOfPrinter(ip) : indexOfPrinter_usb(usbPort.value_or(-1)); };
  if (items.isEmpty()) {
    sdk_func::printConsole(QStringLiteral("升级包数据为空"));
    failUpgrade(rowIndex(), UpgradeOutcome::failure(FailureReason::noPackage), QStringLiteral("plan"), host);
    co_return;
  }
  QStringList keys;
  for (const UpgradeItem &item : std::as_const(items)) {
    keys << item.component;
  }
  const QString components = keys.join(QStringLiteral("、"));
  if (const auto refused = upgradeFWController::validateUpgradeComponents(keys, firmwarePackages)) {
    failUpgrade(rowIndex(), *refused, QStringLiteral("plan"), host);
    co_return;
  }
  // Nothing reaches the printer until every package has read whole.
  QStringList unchecked;
  QStringList readKeys;
  for (const QString &key : std::as_const(keys)) {
    const QString readKey = packageReadKey(firmwarePackages.value(key).path);
    if (!packagesReadWhole.contains(readKey)) {
      unchecked << key;
      readKeys << readKey;
    }
  }
  QPointer<UpgradeFWController> alive(this);
  auto checking = checkPackagesWhole(unchecked, firmwarePackages);
  const std::optional<UpgradeOutcome> damaged = co_await std::move(checking);
  if (!alive) {
    co_return;
  }
  if (damaged) {
    sdk_func::info(QStringLiteral("firmware upgrade refused before sending: ") +
                   damaged->detail.value_or(QString()));
    failUpgrade(rowIndex(), *damaged, QStringLiteral("plan"), host);
    co_return;
  }
  for (const QString &readKey : std::as_const(readKeys)) {
    packagesReadWhole.insert(readKey);
  }
  const QString uid = _uidAt(rowIndex());
  const _UpgradeMutexToken token = _acquireUpgradeMutex(uid);
  std::exception_ptr escaped;
  try {
    if (isNetwork) {
      auto session = _runNetworkUpgradeSession(components, ip, items, uid);
      co_await std::move(session);
    } else {
      auto session = _runUsbUpgradeSession(components, items, uid, usbPort);
      co_await std::move(session);
    }
  } catch (...) {
    escaped = std::current_exception();
  }
  _releaseUpgradeMutex(token);
  if (escaped) {
    std::rethrow_exception(escaped);
  }
}
