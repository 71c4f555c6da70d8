#pragma once

#include <optional>

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <QStringList>

#include "firmware/firmware_download_sink.h"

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

  // The download check: 1 nothing newer, 0 done (downloaded, cancelled, or skipped
  // while another folder is in effect), -1 a download failed or was refused, -2 the
  // version file could not be fetched (statusCode keeps a status other than 200). A
  // version file that is not a JSON object counts as not fetched.
  QCoro::Task<int> getFirmwareVersion();

  // The update notice when a printer connects: true (and the two versions handed to
  // the status listener) when the server's application firmware is newer than the
  // connected printer's. Never judged from stale printer information, for a printer
  // of a platform without online update, or when either version is unknown.
  QCoro::Task<bool> checkCurrentFirmwareVersion();
  // The application version the connected printer's identity reports (what the upgrade
  // plans from), over the network or USB; none when it cannot be read.
  QCoro::Task<std::optional<QString>> identityAppVersion();
  // The identity of the connected network printer, read over the session's link under
  // the command lock.
  QCoro::Task<std::optional<nlohmann::ordered_json>> linkIdentity();
  // The identity of the connected USB printer, read under the command lock.
  QCoro::Task<std::optional<nlohmann::ordered_json>> usbIdentity(int usbPort);
  static constexpr qint64 kIdentityLockWaitMs = 3000;
  static constexpr qint64 kLinkIdentityAnswerMs = 10000;

  // The version file's address on the update server.
  static QString resolveFeedUrl();

  // From versionJson: every entry whose key holds "Version" into serverVersions (in
  // the file's order), then the newer ones' package addresses into downloadUrls.
  void getVersionInfo();
  // Appends the address of every server version newer than the local package of its
  // key (a missing local package counts as "0"); an entry without its address is
  // skipped with an information line.
  void checkUpdateLocalFirmware();

  // Downloads every address of downloadUrls in order into the default folder: a
  // cancel stops the list, a failure is remembered and the next address tried.
  QCoro::Task<DownloadOutcome> downloadFirmwarePackages();
  // One package (position counts from 1): refused unless its host is trusted, saved
  // through a partial file, progress on the check control at most every 500 ms.
  QCoro::Task<DownloadOutcome> downloadFile(QString address, int position, int count);

  // The check control's caption while a package arrives: "Save Success...50.00%(1/3)".
  static QString downloadProgressCaption(qint64 received, qint64 total, int position, int count);

  int statusCode = 200;
  // The version file or a package was refused for being larger than any real one.
  bool answerTooLarge = false;
  // A package download was ended by its deadline (the peer sent too slowly or not at all).
  bool downloadTookTooLong = false;
  nlohmann::ordered_json versionJson = nlohmann::ordered_json::object();
  nlohmann::ordered_json serverVersions = nlohmann::ordered_json::object();
  QList<std::pair<QString, QString>> localFW;
  QStringList localFWFiles;
  UpgradeFWController &controller;
  QStringList downloadUrls;
};
