#include "firmware/upgrade_firmware.h"

#include "command/cmd_info.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "firmware/firmware_default_dir.h"
#include "firmware/firmware_download_policy.h"
#include "firmware/firmware_network_stream.h"
#include "firmware/firmware_package_naming.h"
#include "firmware/firmware_version_compare.h"
#include "firmware/upgrade_fw_controller.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <nlohmann/json.hpp>

UpgradeFirmware::UpgradeFirmware() : UpgradeFirmware(sdk_func::upgradeFWController()) {}

UpgradeFirmware::UpgradeFirmware(UpgradeFWController &owner) : controller(owner) {}

QList<std::pair<QString, QString>> UpgradeFirmware::getLocalFW(const QString &path) {
  const QString trimmed = path.trimmed();
  const QString folder = trimmed.isEmpty() ? controller.defaultFwPath : trimmed;
  localFW.clear();
  localFWFiles.clear();
  if (folder.isEmpty()) {
    return localFW;
  }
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

QCoro::Task<int> UpgradeFirmware::getFirmwareVersion() {
  const QString folder = controller.resolveScanFwPath();
  getLocalFW(folder);
  sdk_func::info(QStringLiteral("firmware server check not available in this build; local packages only"));
  co_return 1;
}

namespace {

// A version file value as text; a missing or null value is empty.
QString upgradeFirmwareJsonText(const nlohmann::ordered_json &value) {
  if (value.is_null()) {
    return {};
  }
  return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

}  // namespace

void UpgradeFirmware::getVersionInfo() {
  serverVersions = nlohmann::ordered_json::object();
  if (versionJson.is_object()) {
    for (const auto &[key, value] : versionJson.items()) {
      if (key.find("Version") != std::string::npos) {
        serverVersions[key] = value;
      }
    }
  }
  checkUpdateLocalFirmware();
}

void UpgradeFirmware::checkUpdateLocalFirmware() {
  for (const auto &[key, value] : serverVersions.items()) {
    const QString server = upgradeFirmwareJsonText(value).trimmed();
    if (server.isEmpty()) {
      continue;
    }
    const QString versionKey = QString::fromStdString(key);
    QString local = QStringLiteral("0");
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

QString UpgradeFirmware::downloadProgressCaption(qint64 received, qint64 total, int position, int count) {
  const double percent = total > 0 ? double(received) / double(total) * 100.0 : 0.0;
  return UpgradeFWController::tr_(QStringLiteral("saveSuccess")) + QStringLiteral("...") +
         QString::number(percent, 'f', 2) + QStringLiteral("%(") + QString::number(position) +
         QLatin1Char('/') + QString::number(count) + QLatin1Char(')');
}

QCoro::Task<DownloadOutcome> UpgradeFirmware::downloadFirmwarePackages() {
  if (downloadUrls.isEmpty()) {
    co_return DownloadOutcome::failed;
  }
  controller.updateIscancelDownload();
  std::optional<DownloadOutcome> firstFailure;
  DownloadOutcome result = DownloadOutcome::ok;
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
    if (outcome != DownloadOutcome::ok && !firstFailure) {
      firstFailure = outcome;
    }
  }
  controller.updateButtonName(controller.buttonNameIdle);
  controller.updateShowProgress(false);
  co_return firstFailure.value_or(result);
}

QCoro::Task<DownloadOutcome> UpgradeFirmware::downloadFile(QString address, int position, int count) {
  UpgradeFWController &owner = controller;
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || !firmware_download_policy::isTrustedFirmwareHost(address)) {
    sdk_func::error(QStringLiteral("固件包下载地址不可信，已拒绝: ") + address);
    const QString host = url.isValid() && !url.host().isEmpty() ? url.host() : address;
    owner.queueFwNotice(UpgradeFWController::tr_(QStringLiteral("fwFailUntrustedSource"))
                            .replace(QStringLiteral("{host}"), host));
    co_return DownloadOutcome::untrustedSource;
  }
  qint64 lastReport = 0;
  QNetworkAccessManager network;
  QNetworkRequest request(url);
  // A redirect could lead to a host that is not trusted: it is answered as a status.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  NetworkPackageStream stream(network.get(request));
  QString sendError;
  auto head = stream.awaitStatus(&sendError);
  const std::optional<int> status = co_await std::move(head);
  if (!status) {
    sdk_func::error(QStringLiteral("固件包请求失败: ") + address + QStringLiteral(" (") + sendError +
                    QStringLiteral(")"));
    co_return DownloadOutcome::failed;
  }
  QPointer<UpgradeFWController> guard(&owner);
  auto save = firmware_download_sink::saveFirmwarePackageStream(
      stream, stream.contentLength(), [guard] { return !guard || guard->isCancelDownload; },
      [](const QString &text) { sdk_func::info(QStringLiteral("固件下载: ") + text); },
      [guard, &lastReport, position, count](qint64 received, std::optional<qint64> total) {
        const qint64 now = core::clock().nowMs();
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
    default:
      sdk_func::error(QStringLiteral("固件包下载失败: ") + address + QStringLiteral(" reason=") +
                      result.reason.value_or(QString()) + QStringLiteral("（已保留原有升级包）"));
      break;
  }
  co_return result.outcome;
}
