#include "mobile_settings/version_controller.h"

#include "core/app_folders.h"
#include "core/clock.h"
#include "core/outside_json.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "firmware/firmware_download_policy.h"
#include "firmware/firmware_download_sink.h"
#include "firmware/firmware_version_feed.h"
#include "i18n/app_localization.h"
#include "link/globals.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

using nlohmann::ordered_json;

void console(const QString &text) {
  sdk_func::printConsole(text);
}

QString jsonText(const ordered_json &value) {
  if (value.is_string()) {
    return QString::fromStdString(value.get<std::string>());
  }
  return value.is_null() ? QString() : QString::fromStdString(value.dump());
}

// The printer information key that holds the version a component runs.
const char *printerInfoKey(const std::string &versionKey) {
  static const std::pair<const char *, const char *> table[] = {
      {"QvVersion", "appQvVersion"}, {"BspVersion", "bspVersion"}, {"LumoVersion", "lumoVersion"},
      {"RtVersion", "rtVersion"},    {"OsVersion", "osVersion"},
  };
  for (const auto &[key, info] : table) {
    if (versionKey == key) {
      return info;
    }
  }
  return nullptr;
}

bool endsWithVersion(const std::string &key) {
  static const std::string suffix = "Version";
  return key.size() >= suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

VersionController::VersionController(QObject *parent)
    : QObject(parent),
      _lastSpeedTime(core::clock().nowMs()),
      _serverFirmwareInfo(std::make_unique<Json>(Json::object())),
      _componentsToUpdate(std::make_unique<Json>(Json::array())),
      _latestFirmwarePackages(std::make_unique<Json>(Json::array())),
      _localFirmwareVersions(std::make_unique<Json>(Json::object())) {}

VersionController::~VersionController() = default;

QCoro::Task<> VersionController::initVersion() {
  // The runner's build version is the version, '+' and the build's own number: the
  // program's version is the part before the '+'.
  const QString version = QCoreApplication::applicationVersion().section(QLatin1Char('+'), 0, 0).trimmed();
  if (version.isEmpty()) {
    sdk_func::printConsole(QStringLiteral("[VersionController.initVersion] no application version"));
    co_return;
  }
  _versionText = version;
  emit changed();
}

VersionController &VersionController::registerOnce() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *found = locator.tryFind<VersionController>()) {
    return *found;
  }
  auto &registered = locator.put(std::make_unique<VersionController>());
  registered.onInit();
  return registered;
}

QString VersionController::firmwareFolder() {
  QString documents = documentsFolderForTest;
  if (documents.isEmpty()) {
    documents = core::userDocumentsFolder();
  }
  if (documents.isEmpty()) {
    documents = QDir::homePath();
  }
  return QDir(documents).filePath(QStringLiteral("Firmware"));
}

QString VersionController::removeLettersFromVersion(const QString &version) {
  static const QRegularExpression others(QStringLiteral("[^\\d.]"));
  return QString(version).remove(others);
}

qint64 VersionController::_parseVersionPart(const QString &part) {
  static const QRegularExpression digits(QStringLiteral("\\d+"));
  const QRegularExpressionMatch match = digits.match(part);
  if (!match.hasMatch()) {
    return 0;
  }
  bool ok = false;
  const qint64 value = match.captured(0).toLongLong(&ok);
  return ok ? value : std::numeric_limits<qint64>::max();
}

int VersionController::compareVersions(const QString &a, const QString &b) {
  static const QRegularExpression separators(QStringLiteral("[.+\\-_]"));
  QStringList left = a.split(separators);
  QStringList right = b.split(separators);
  while (left.size() < right.size()) {
    left << QStringLiteral("0");
  }
  while (right.size() < left.size()) {
    right << QStringLiteral("0");
  }
  for (qsizetype i = 0; i < left.size(); ++i) {
    const qint64 x = _parseVersionPart(left[i]);
    const qint64 y = _parseVersionPart(right[i]);
    if (x != y) {
      return x > y ? 1 : -1;
    }
  }
  return 0;
}

QCoro::Task<> VersionController::loadLocalFirmwareVersions() {
  *_localFirmwareVersions = Json::object();
  firmwareDirectory = firmwareFolder();
  static const std::pair<const char *, const char *> prefixes[] = {
      {"QvSeriesAppQvPackageV", "QvVersion"},
      {"QvSeriesBspV", "BspVersion"},
      {"QvSeriesLumoPackageV", "LumoVersion"},
      {"QvSeriesRtPackageV", "RtVersion"},
  };
  const QDir folder(firmwareDirectory);
  if (folder.exists()) {
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
      const QString name = file.fileName();
      if (name.endsWith(QStringLiteral(".part"))) {
        continue;  // an unfinished download
      }
      for (const auto &[prefix, key] : prefixes) {
        if (!name.contains(QLatin1String(prefix))) {
          continue;
        }
        QString version = name.mid(name.indexOf(QLatin1Char('V')) + 1);
        version.remove(QStringLiteral(".tar.bz2"));
        (*_localFirmwareVersions)[key] = removeLettersFromVersion(version).toStdString();
        break;
      }
    }
  }
  console(QStringLiteral("Local firmware versions: ") +
          QString::fromStdString(_localFirmwareVersions->dump()));
  emit changed();
  co_return;
}

QCoro::Task<bool> VersionController::getFirmwareVersionInfo() {
  firmwareUrlsToDownload.clear();
  *_componentsToUpdate = Json::array();
  *_latestFirmwarePackages = Json::array();
  _refusedFirmwareOffers.clear();
  emit changed();
  try {
    const QString address = firmware_version_feed::versionFileUrl();
    firmware_version_feed::FetchLimits limits;
    limits.headMs = kVersionHeadLimitMs;
    limits.gapMs = kVersionGapLimitMs;
    limits.maxBytes = kMaxVersionDocumentBytes;
    auto fetching = firmware_version_feed::fetchVersionFile(address, limits);
    const firmware_version_feed::VersionFileReply reply = co_await std::move(fetching);
    if (!reply.status || *reply.status != 200 || !reply.error.isEmpty()) {
      console(QStringLiteral("[VersionController/getFirmwareVersionInfo] no version document: status ") +
              (reply.status ? QString::number(*reply.status) : QStringLiteral("none")) +
              (reply.error.isEmpty() ? QString() : QStringLiteral(", ") + reply.error));
      co_return false;
    }
    const Json document = core::parseOutsideJson(reply.body.toStdString());
    if (!document.is_object()) {
      console(QStringLiteral(
          "[VersionController/getFirmwareVersionInfo] the version document is no JSON object"));
      co_return false;
    }
    *_serverFirmwareInfo = document;
    for (const auto &[key, value] : document.items()) {
      if (endsWithVersion(key)) {
        console(QStringLiteral("Server firmware ") + QString::fromStdString(key) + QStringLiteral(": ") +
                jsonText(value));
      }
    }

    auto loading = loadLocalFirmwareVersions();
    co_await std::move(loading);

    Json printerVersions = Json::object();
    if (globals::isConnected && globals::allInfo.is_object() && !globals::allInfo.empty()) {
      for (const auto &[key, value] : document.items()) {
        if (!endsWithVersion(key)) {
          continue;
        }
        const char *infoKey = printerInfoKey(key);
        if (!infoKey) {
          console(QStringLiteral("Warning: no printer information key for ") + QString::fromStdString(key));
          continue;
        }
        const QString running =
            globals::allInfo.contains(infoKey) ? jsonText(globals::allInfo[infoKey]) : QString();
        if (running.isEmpty()) {
          console(QStringLiteral("Warning: the printer reports no ") + QLatin1String(infoKey) +
                  QStringLiteral(" for ") + QString::fromStdString(key) + QStringLiteral(", taken as 0.0.0"));
          printerVersions[key] = "0.0.0";
        } else {
          printerVersions[key] = removeLettersFromVersion(running).toStdString();
        }
      }
    }

    // A component is an update when the printer runs an older version, or none it says.
    auto newerThanPrinter = [&printerVersions](const std::string &key, const QString &serverVersion) {
      const QString running = printerVersions.contains(key) ? jsonText(printerVersions[key]) : QString();
      return running.isEmpty() || compareVersions(serverVersion, running) > 0;
    };
    const QString folder = firmwareFolder();
    for (const auto &[key, value] : document.items()) {
      if (!endsWithVersion(key)) {
        continue;
      }
      const QString versionKey = QString::fromStdString(key);
      const QString serverVersion = removeLettersFromVersion(jsonText(value));
      const std::string urlKey = key.substr(0, key.size() - 7) + "Url";
      const QString url = document.contains(urlKey) ? jsonText(document[urlKey]) : QString();
      if (url.isEmpty()) {
        console(QStringLiteral("Warning: ") + versionKey + QStringLiteral(" has no ") +
                QString::fromStdString(urlKey) + QStringLiteral(", skipped"));
        continue;
      }
      // Only packages from a trusted host, under a name that stays in the folder.
      const QString fileName = firmware_download_sink::firmwareFileNameFromUrl(url);
      const bool trustedHost = firmware_download_policy::isTrustedFirmwareHost(url);
      if (!trustedHost || fileName.isEmpty()) {
        console(QStringLiteral("Warning: ") + versionKey + QStringLiteral(" has no usable ") +
                QString::fromStdString(urlKey) + QStringLiteral(" (") + url + QStringLiteral("), skipped"));
        // Still an offer the user hears of when it is newer than what the printer runs.
        if (newerThanPrinter(key, serverVersion)) {
          _refusedFirmwareOffers.push_back({versionKey, serverVersion, !trustedHost});
        }
        continue;
      }
      const QString localPath = folder + QLatin1Char('/') + fileName;
      const std::string component = key.substr(0, key.size() - 7);
      Json record = Json::object();
      record["localPath"] = localPath.toStdString();
      record["componentType"] = component;
      record["originalFileName"] = fileName.toStdString();
      record["serverUrl"] = url.toStdString();
      Json latest = record;
      latest["serverVersion"] = serverVersion.toStdString();
      _latestFirmwarePackages->push_back(latest);

      const bool stored = _localFirmwareVersions->contains(key);
      const QString storedVersion = stored ? jsonText((*_localFirmwareVersions)[key]) : QString();
      if (!stored || compareVersions(serverVersion, storedVersion) != 0 || !QFileInfo::exists(localPath)) {
        firmwareUrlsToDownload << url;
      }
      if (newerThanPrinter(key, serverVersion)) {
        _componentsToUpdate->push_back(record);
      }
    }
    console(QStringLiteral("Firmware URLs to download: ") +
            firmwareUrlsToDownload.join(QStringLiteral(", ")));
    console(QStringLiteral("Components to update: ") + QString::fromStdString(_componentsToUpdate->dump()));
    console(QStringLiteral("Latest firmware packages: ") +
            QString::fromStdString(_latestFirmwarePackages->dump()));
    emit changed();
    co_return true;
  } catch (const std::exception &e) {
    console(QStringLiteral("[VersionController/getFirmwareVersionInfo] ") + QString::fromUtf8(e.what()));
    emit changed();
    co_return false;
  }
}

QString VersionController::refusedFirmwareOfferNotice() const {
  if (_refusedFirmwareOffers.empty()) {
    return QString();
  }
  const RefusedFirmwareOffer &offer = _refusedFirmwareOffers.front();
  const QString key = offer.untrustedHost ? QStringLiteral("firmwareOfferRefusedUntrustedHost")
                                          : QStringLiteral("firmwareOfferRefusedFileName");
  return i18n::tr(key).replace(QLatin1String("{version}"), offer.version);
}
