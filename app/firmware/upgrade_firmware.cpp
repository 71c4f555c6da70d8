/*
 * Compares the update server's version file with the firmware packages in a local folder,
 * downloads the newer ones, and separately judges whether the connected printer deserves an update
 * notice. The download check depends on its order: the local scan hands its versions to the
 * controller, the comparison fills downloadUrls from them, the downloads work through that list,
 * and the folder is scanned again. The update notice shares the fetch and parse helpers but leaves
 * the download state untouched. Identity reads run under the command lock, which each reader
 * releases itself. The coroutines use this object's members after they resume, so it must live
 * until their tasks finish.
 */
#include "firmware/upgrade_firmware.h"

#include "firmware/firmware_upgrade_plan.h"

#include "command/cmd_firmware.h"
#include "command/cmd_info.h"
#include "command/send_and_await.h"
#include "core/clock.h"
#include "core/outside_json.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "firmware/firmware_default_dir.h"
#include "firmware/firmware_download_policy.h"
#include "firmware/firmware_network_stream.h"
#include "firmware/firmware_package_naming.h"
#include "firmware/firmware_upgrade_plan.h"
#include "firmware/firmware_version_compare.h"
#include "firmware/firmware_version_feed.h"
#include "firmware/printer_platform.h"
#include "firmware/upgrade_fw_controller.h"
#include "link/globals.h"
#include "transport/report_listener.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <nlohmann/json.hpp>

UpgradeFirmware::UpgradeFirmware() : UpgradeFirmware(sdk_func::upgradeFWController()) {}

// The controller is held by reference and not owned. It can go away while a coroutine is
// suspended, which is why getFirmwareVersion watches it through a QPointer.
UpgradeFirmware::UpgradeFirmware(UpgradeFWController &owner) : controller(owner) {}

QList<std::pair<QString, QString>> UpgradeFirmware::getLocalFW(const QString &path) {
  const QString trimmed = path.trimmed();
  const QString folder = trimmed.isEmpty() ? controller.defaultFwPath : trimmed;
  // Cleared before the early return, so a call without a folder gives an empty list and not the
  // result of an earlier scan.
  localFW.clear();
  localFWFiles.clear();
  if (folder.isEmpty()) {
    return localFW;
  }
  // The scan reports the number of skipped files through the callback, which assigns and does not
  // add, so the last number reported counts.
  int ignored = 0;
  const firmware_package_naming::FirmwarePackageMap packages = firmware_package_naming::scanFirmwareDir(
      folder, &firmware_version_compare::compareFirmwareVersions, [&ignored](int n) { ignored = n; });
  for (const auto &[key, info] : packages) {
    localFW.append({info.versionFieldKey(), info.normalizedVersion()});
    localFWFiles << info.fileName;
  }
  controller.updateLocalPrinterFWMsg(localFW);
  if (ignored > 0) {
    controller.queueFwNotice(UpgradeFWController::tr_(QStringLiteral("fwUnsupportedFilesIgnored"))
                                 .replace(QStringLiteral("{n}"), QString::number(ignored)));
  }
  return localFW;
}

namespace {

// A version file value as text; a missing or null value is empty.
QString upgradeFirmwareJsonText(const nlohmann::ordered_json &value) {
  // Tested first because dump() would turn a JSON null into the text "null", which would then pass
  // for a version.
  if (value.is_null()) {
    return {};
  }
  // A string is taken by value, since dump() would keep its quotes. Other types use their JSON
  // form, so the number 12 becomes "12".
  return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

// The version file as a JSON object; none (with the reason) for anything else.
std::optional<nlohmann::ordered_json> upgradeFirmwareVersionObject(const QByteArray &body, QString *why) {
  std::string error;
  const std::string_view text(body.constData(), size_t(body.size()));
  nlohmann::ordered_json parsed = core::parseOutsideJson(text, &error);
  // Text refused for its nesting depth gets the parser's own error in the reason; other unparsable
  // text gets the general one below.
  if (parsed.is_discarded() && core::jsonNestsDeeperThan(text)) {
    *why = QStringLiteral("the version file is not JSON: ") + QString::fromStdString(error);
    return std::nullopt;
  }
  // A discarded parse is not an object either, so this one test covers both broken JSON and valid
  // JSON such as an array.
  if (!parsed.is_object()) {
    *why = parsed.is_discarded() ? QStringLiteral("the version file is not JSON")
                                 : QStringLiteral("the version file is not a JSON object");
    return std::nullopt;
  }
  return parsed;
}

void upgradeFirmwareServerError(const QString &error) {
  sdk_func::printConsole(QStringLiteral("请求服务器错误 ") + error);
}

}  // namespace

QString UpgradeFirmware::resolveFeedUrl() {
  return firmware_version_feed::versionFileUrl();
}

QCoro::Task<int> UpgradeFirmware::getFirmwareVersion() {
  // checkUpdateLocalFirmware appends to this list, so addresses left from an earlier run would be
  // downloaded again.
  downloadUrls.clear();
  QPointer<UpgradeFWController> guard(&controller);
  auto fetching = firmware_version_feed::fetchVersionFile(resolveFeedUrl());
  const firmware_version_feed::VersionFileReply reply = co_await std::move(fetching);
  // The controller may have been destroyed during the fetch. The check is repeated after each
  // await here, before the controller is touched.
  if (!guard) {
    co_return -2;
  }
  // A 404, for example, sets statusCode to 404 and gives -2. The other failures also give -2 but
  // leave statusCode alone, so it tells them apart.
  if (reply.status && *reply.status != 200) {
    statusCode = *reply.status;
    co_return -2;
  }
  answerTooLarge = reply.tooLarge;
  // A reply with neither an error nor a status is a failure too, and is logged as "no response".
  if (!reply.error.isEmpty() || !reply.status) {
    upgradeFirmwareServerError(reply.error.isEmpty() ? QStringLiteral("no response") : reply.error);
    co_return -2;
  }
  QString why;
  std::optional<nlohmann::ordered_json> parsed = upgradeFirmwareVersionObject(reply.body, &why);
  if (!parsed) {
    upgradeFirmwareServerError(why);
    co_return -2;
  }
  // Replaced after a successful parse, so a failed check leaves the previous version file in
  // place.
  versionJson = std::move(*parsed);
  // Resolved once, so the scan before the download and the one after it look at the same folder.
  const QString folder = controller.resolveScanFwPath();
  // Must come before getVersionInfo, which compares the server's versions with the local ones held
  // by the controller.
  getLocalFW(folder);
  getVersionInfo();
  // The list is empty when nothing is newer, and also when the newer entries carry no address.
  if (downloadUrls.isEmpty()) {
    co_return 1;
  }
  if (!controller.isDefaultFwPathSelected()) {
    sdk_func::info(QStringLiteral("当前选中的是自定义固件目录，已跳过下载（下载只写默认目录 ") +
                   firmware_default_dir::firmwareDefaultDir() + QStringLiteral("）"));
    controller.noticeCustomDirReadOnlyOnce();
    co_return 0;
  }
  auto hiding = controller.hideLoadingWindow(true);
  co_await std::move(hiding);
  if (!guard) {
    co_return -2;
  }
  auto downloading = downloadFirmwarePackages();
  const DownloadOutcome outcome = co_await std::move(downloading);
  if (!guard) {
    co_return -2;
  }
  // Done for every outcome, as a list that failed or was cancelled may already have saved some
  // packages. The cache is dropped first, then the folder is scanned again.
  controller.invalidateFirmwarePackagesCache();
  getLocalFW(folder);
  switch (outcome) {
    case DownloadOutcome::failed:
    case DownloadOutcome::untrustedSource:
      co_return -1;
    case DownloadOutcome::cancelled:
      controller.queueFwNotice(UpgradeFWController::tr_(QStringLiteral("fwDownloadCancelled")));
      co_return 0;
    case DownloadOutcome::ok:
      break;
  }
  co_return 0;
}

QCoro::Task<bool> UpgradeFirmware::checkCurrentFirmwareVersion() {
  try {
    auto fetching = firmware_version_feed::fetchVersionFile(resolveFeedUrl());
    const firmware_version_feed::VersionFileReply reply = co_await std::move(fetching);
    // Every failed fetch ends in false, but a bare status such as 404 is not logged, because there
    // is no error text.
    if (!reply.status || *reply.status != 200 || !reply.error.isEmpty()) {
      if (!reply.error.isEmpty()) {
        upgradeFirmwareServerError(reply.error);
      }
      co_return false;
    }
    QString why;
    const std::optional<nlohmann::ordered_json> file = upgradeFirmwareVersionObject(reply.body, &why);
    if (!file) {
      upgradeFirmwareServerError(why);
      co_return false;
    }
    // A missing QvVersion gives an empty server version, which ends in no notice further down.
    const auto qv = file->find("QvVersion");
    const QString server = qv == file->end() ? QString() : upgradeFirmwareJsonText(*qv).trimmed();

    // globals::allInfo is refreshed before it is read, because it may still describe the printer
    // connected before. If the refresh fails, no notice is given.
    auto refreshing = sdk_func::getAllInfo();
    if (!co_await std::move(refreshing)) {
      sdk_func::info(
          QStringLiteral("固件升级通知：getAllInfo 失败，本轮不提示（allInfo 可能仍属上一台打印机，"
                         "宁可不提示也不拿残值判断）"));
      co_return false;
    }
    const std::optional<QString> hardware = printer_platform::hardwareVersionField(globals::allInfo);
    // An unknown platform is let through; a known one without online update stops the notice here.
    if (!hardware) {
      sdk_func::info(QStringLiteral("固件升级通知：读不到 hardwareVersion（空 / nothing），按未知放行"));
    } else if (!printer_platform::isOtaCapablePlatform(hardware)) {
      sdk_func::info(QStringLiteral("固件升级通知已抑制：非 QV 平台不支持 OTA，hardwareVersion=\"") +
                     *hardware + QLatin1Char('"'));
      co_return false;
    }
    const auto app =
        globals::allInfo.is_object() ? globals::allInfo.find("appQvVersion") : globals::allInfo.end();
    QString printer = globals::allInfo.is_object() && app != globals::allInfo.end()
                          ? upgradeFirmwareJsonText(*app).trimmed()
                          : QString();
    // The upgrade plans from the version the printer's identity reports, which may
    // differ from its information's: the notice names the one the upgrade will use.
    auto reading = identityAppVersion();
    // The identity's version replaces the other one when it could be read. With 1.0.0 in the
    // information, 1.2.0 in the identity and 1.1.0 on the server, there is no notice.
    if (const std::optional<QString> identified = co_await std::move(reading)) {
      printer = *identified;
    }
    if (printer.isEmpty() || server.isEmpty()) {
      co_return false;
    }
    // Strictly newer: equal versions give no notice. The result is true even when no listener is
    // registered to receive the two versions.
    if (firmware_version_compare::compareFirmwareVersions(server, printer) > 0) {
      if (auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>()) {
        listener->updateFWVersion(printer, server);
      }
      co_return true;
    }
    co_return false;
  } catch (const std::exception &e) {
    upgradeFirmwareServerError(QString::fromUtf8(e.what()));
  }
  co_return false;
}

QCoro::Task<std::optional<QString>> UpgradeFirmware::identityAppVersion() {
  // A network printer's identity file over the session's link, a USB printer's over its
  // port.
  std::optional<nlohmann::ordered_json> identity;
  // An address made of blanks, a port of 0 or less, or another connection type leaves the identity
  // empty, and the caller falls back to the printer's information.
  if (globals::connectType == 1 && !globals::currentIp.trimmed().isEmpty()) {
    auto reading = linkIdentity();
    identity = co_await std::move(reading);
  } else if (globals::connectType == 0 && globals::currentUsbPort > 0) {
    auto reading = usbIdentity(globals::currentUsbPort);
    identity = co_await std::move(reading);
  }
  if (!identity || !identity->is_object()) {
    co_return std::nullopt;
  }
  // The identity can name this field differently, so the key comes from the upgrade plan's own
  // mapping.
  const QString key = firmware_upgrade_plan::identifyKeyFor(QStringLiteral("QvVersion")).value_or(QString());
  const auto found = identity->find(key.toStdString());
  const QString version = found == identity->end() ? QString() : upgradeFirmwareJsonText(*found).trimmed();
  if (version.isEmpty()) {
    co_return std::nullopt;
  }
  co_return version;
}

QCoro::Task<std::optional<nlohmann::ordered_json>> UpgradeFirmware::linkIdentity() {
  // Not over a connection of its own: a printer that keeps one channel state for all its
  // connections answers a second connection's plain request plainly, and then refuses
  // the session's next encrypted frame. On the session's link the request goes between
  // two commands, under the command lock, and the link follows the form of the answer.
  auto locking = sdk_func::waitLastCmdFinish(kIdentityLockWaitMs, QStringLiteral("linkIdentify"));
  // Returns without releasing, because the lock was not obtained and may belong to another
  // command.
  if (!co_await std::move(locking)) {
    co_return std::nullopt;
  }
  std::optional<nlohmann::ordered_json> identity;
  try {
    // Checked after the wait for the lock, since the link may have dropped in the meantime.
    if (globals::isConnected) {
      auto reading = sdk_func::readPrinterIdentify(kLinkIdentityAnswerMs);
      identity = co_await std::move(reading);
    }
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("identity read over the link failed: ") + QString::fromUtf8(e.what()));
  }
  // The handler above does not return, so this line is reached after a good read, an empty one and
  // a caught exception alike. A return added inside the try would leave the lock held.
  sdk_func::_releaseSdkCommandLock();
  co_return identity;
}

QCoro::Task<std::optional<nlohmann::ordered_json>> UpgradeFirmware::usbIdentity(int usbPort) {
  // The session's own device: the request and its reply go between two commands, under
  // the command lock, so neither takes the other's answer.
  auto locking = sdk_func::waitLastCmdFinish(kIdentityLockWaitMs, QStringLiteral("usbIdentify"));
  if (!co_await std::move(locking)) {
    co_return std::nullopt;
  }
  std::optional<nlohmann::ordered_json> identity;
  try {
    auto reading = controller.readIdentifyOverUsb(usbPort);
    const IdentifyDecodeResult decoded = co_await std::move(reading);
    // An incomplete reply and one that is not an object both leave the identity empty, so the
    // caller sees them as it sees a failed read.
    if (decoded.kind == IdentifyDecodeKind::ok) {
      identity = decoded.map;
    }
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("usb identity read failed on port ") + QString::number(usbPort) +
                   QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
  // As in linkIdentity, the release must follow the handler so that a failed read also gives the
  // lock back.
  sdk_func::_releaseSdkCommandLock();
  co_return identity;
}

void UpgradeFirmware::getVersionInfo() {
  // Started afresh, so entries of an earlier version file are not compared again.
  serverVersions = nlohmann::ordered_json::object();
  if (versionJson.is_object()) {
    for (const auto &[key, value] : versionJson.items()) {
      // The match is case-sensitive and may be anywhere in the key: "QvVersion" is kept and
      // "QvUrl" is not.
      if (key.find("Version") != std::string::npos) {
        serverVersions[key] = value;
      }
    }
  }
  checkUpdateLocalFirmware();
}

// Pairs each server version with the local package of the same key. With "BspVersion" at 2.0.0 on
// the server and 1.9.0 locally, the address under "BspUrl" is queued; with 2.0.0 on both sides
// nothing is.
void UpgradeFirmware::checkUpdateLocalFirmware() {
  for (const auto &[key, value] : serverVersions.items()) {
    const QString server = upgradeFirmwareJsonText(value).trimmed();
    if (server.isEmpty()) {
      continue;
    }
    const QString versionKey = QString::fromStdString(key);
    QString local = QStringLiteral("0");
    // Reads the controller's list, not this object's localFW. std::as_const keeps the loop from
    // detaching the shared Qt list.
    for (const auto &[localKey, localVersion] : std::as_const(controller.localPrinterFW)) {
      if (localKey == versionKey) {
        local = localVersion;
        break;
      }
    }
    if (firmware_version_compare::compareFirmwareVersions(server, local) <= 0) {
      continue;
    }
    QString urlKey = versionKey;
    urlKey.replace(QStringLiteral("Version"), QStringLiteral("Url"));
    const auto url = versionJson.is_object() ? versionJson.find(urlKey.toStdString()) : versionJson.end();
    // Unlike a version, an address must be a JSON string; a number or null counts as missing and
    // the entry is skipped.
    const QString address = versionJson.is_object() && url != versionJson.end() && url->is_string()
                                ? upgradeFirmwareJsonText(*url)
                                : QString();
    if (address.isEmpty()) {
      sdk_func::info(QStringLiteral("固件清单缺少 ") + versionKey +
                     QStringLiteral(" 对应的 Url 字段，已跳过"));
      continue;
    }
    downloadUrls.append(address);
  }
}

// With 1048576 of 3145728 bytes received for the second of five packages, the caption ends in
// "33.33%(2/5)". A total of 0 or less shows 0.00 and avoids the division.
QString UpgradeFirmware::downloadProgressCaption(qint64 received, qint64 total, int position, int count) {
  const double percent = total > 0 ? double(received) / double(total) * 100.0 : 0.0;
  return UpgradeFWController::tr_(QStringLiteral("saveSuccess")) + QStringLiteral("...") +
         QString::number(percent, 'f', 2) + QStringLiteral("%(") + QString::number(position) +
         QLatin1Char('/') + QString::number(count) + QLatin1Char(')');
}

QCoro::Task<DownloadOutcome> UpgradeFirmware::downloadFirmwarePackages() {
  // An empty list is a failure here; getFirmwareVersion returns 1 before it would call this with
  // nothing to fetch.
  if (downloadUrls.isEmpty()) {
    co_return DownloadOutcome::failed;
  }
  controller.updateIscancelDownload();
  std::optional<DownloadOutcome> firstFailure;
  DownloadOutcome result = DownloadOutcome::ok;
  // The loop works on its own copy, so a change to downloadUrls while a download is suspended
  // cannot shift its positions.
  const QStringList addresses = downloadUrls;
  for (int i = 0; i < addresses.size(); ++i) {
    if (controller.isCancelDownload) {
      result = firstFailure.value_or(DownloadOutcome::cancelled);
      firstFailure = result;
      break;
    }
    auto download = downloadFile(addresses[i], i + 1, int(addresses.size()));
    const DownloadOutcome outcome = co_await std::move(download);
    if (outcome == DownloadOutcome::cancelled) {
      firstFailure = DownloadOutcome::cancelled;
      break;
    }
    // The first failure is kept: an untrusted address followed by a failed download still reports
    // untrustedSource.
    if (outcome != DownloadOutcome::ok && !firstFailure) {
      firstFailure = outcome;
    }
  }
  controller.updateButtonName(controller.buttonNameIdle);
  controller.updateShowProgress(false);
  co_return firstFailure.value_or(result);
}

// The address is taken by value because the coroutine reads it after suspending, when a caller's
// reference might be gone.
QCoro::Task<DownloadOutcome> UpgradeFirmware::downloadFile(QString address, int position, int count) {
  UpgradeFWController &owner = controller;
  // Strict parsing makes a malformed address invalid, where Qt's default mode would try to repair
  // it.
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || !firmware_download_policy::isTrustedFirmwareHost(address)) {
    sdk_func::error(QStringLiteral("固件包下载地址不可信，已拒绝: ") + address);
    // The notice shows the host, or the whole address when no host can be read from it.
    const QString host = url.isValid() && !url.host().isEmpty() ? url.host() : address;
    owner.queueFwNotice(UpgradeFWController::tr_(QStringLiteral("fwFailUntrustedSource"))
                            .replace(QStringLiteral("{host}"), host));
    co_return DownloadOutcome::untrustedSource;
  }
  // Starting at 0 lets the first progress report through the 500 ms limit below.
  qint64 lastReport = 0;
  // Declared before the stream, so it is destroyed after it and outlives the reply the stream
  // reads.
  QNetworkAccessManager network;
  QNetworkRequest request(url);
  // A redirect could lead to a host that is not trusted: it is answered as a status.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  NetworkPackageStream stream(http_read::get(
      network, request, firmware_download_policy::kMaxPackageBytes,
      firmware_download_policy::packageDeadline(NetworkPackageStream::kDefaultSilenceLimitMs)));
  QString sendError;
  auto head = stream.awaitStatus(&sendError);
  const std::optional<int> status = co_await std::move(head);
  if (!status) {
    // Joined with the old value, so one timed-out package stays recorded while the rest of the
    // list runs.
    downloadTookTooLong = downloadTookTooLong || stream.timedOut();
    sdk_func::error(QStringLiteral("固件包请求失败: ") + address + QStringLiteral(" (") + sendError +
                    QStringLiteral(")"));
    co_return DownloadOutcome::failed;
  }
  QPointer<UpgradeFWController> guard(&owner);
  // The HTTP status is not judged here but handed to the saver, so a redirect or a 404 also
  // arrives there. A destroyed controller counts as a cancel. lastReport can be captured by
  // reference because it lives in this coroutine's frame until the save ends.
  auto save = firmware_download_sink::saveFirmwarePackageStream(
      stream, stream.contentLength(), [guard] { return !guard || guard->isCancelDownload; },
      [](const QString &text) { sdk_func::info(QStringLiteral("固件下载: ") + text); },
      [guard, &lastReport, position, count](qint64 received, std::optional<qint64> total) {
        const qint64 now = core::clock().nowMs();
        // After a report at 1000 ms, one at 1500 is dropped and one at 1501 is shown. Without a
        // known total no fraction can be formed, so nothing is shown.
        if (!guard || !total || *total <= 0 || now - lastReport <= 500) {
          return;
        }
        guard->updateShowProgress(true);
        guard->updateProgressValue(double(received) / double(*total));
        guard->updateButtonName(downloadProgressCaption(received, *total, position, count));
        lastReport = now;
      },
      *status, firmware_default_dir::firmwareDefaultDir(), address);
  const FirmwareSaveResult result = co_await std::move(save);
  answerTooLarge = answerTooLarge || stream.tooLarge();
  downloadTookTooLong = downloadTookTooLong || stream.timedOut();
  switch (result.outcome) {
    case DownloadOutcome::ok:
      sdk_func::info(QStringLiteral("固件包已落盘: ") + result.saved.value_or(QString()) +
                     (result.deleted.isEmpty()
                          ? QString()
                          : QStringLiteral(" 已清理旧包 [") + result.deleted.join(QStringLiteral(", ")) +
                                QLatin1Char(']')));
      break;
    case DownloadOutcome::cancelled:
      sdk_func::info(QStringLiteral("固件包下载已取消: ") + address + QStringLiteral("（已保留原有升级包）"));
      break;
    // Takes in every outcome besides ok and cancelled, and logs the saver's reason, if it gave
    // one.
    default:
      sdk_func::error(QStringLiteral("固件包下载失败: ") + address + QStringLiteral(" reason=") +
                      result.reason.value_or(QString()) + QStringLiteral("（已保留原有升级包）"));
      break;
  }
  co_return result.outcome;
}
