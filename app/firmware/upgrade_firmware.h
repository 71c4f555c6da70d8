#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <utility>

class UpgradeFWController;

// A short-lived helper made for each local scan and download check: the versions of
// the local packages, and the check against the update server.
class UpgradeFirmware {
 public:
  // Takes the registered controller (registering one when there is none).
  UpgradeFirmware();
  explicit UpgradeFirmware(UpgradeFWController &controller);

  // Version field key ("BspVersion") to version (letters removed) of each package in
  // the folder (the controller's default folder for an empty path); hands them to the
  // controller and queues a notice when files were ignored.
  QList<std::pair<QString, QString>> getLocalFW(const QString &path);

  // The download check: 1 nothing newer, 0 done, -1 a download failed, -2 the
  // version file could not be fetched (statusCode then says why). The server side is
  // not reachable from this build: it rescans the folder and answers 1.
  QCoro::Task<int> getFirmwareVersion();

  int statusCode = 200;
  nlohmann::ordered_json versionJson = nlohmann::ordered_json::object();
  nlohmann::ordered_json serverVersions = nlohmann::ordered_json::object();
  QList<std::pair<QString, QString>> localFW;
  QStringList localFWFiles;
  UpgradeFWController &controller;
  QStringList downloadUrls;
};
