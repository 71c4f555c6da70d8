#pragma once

#include "core/json_fwd.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The application's version as the settings and about pages show it ("1.0.0" until the
// real version has been read), and the phone's firmware update state: the update
// server's version document, the packages stored on the phone, what the printer runs,
// and from these the packages to download and the components to update. Every change
// is told through changed().
class VersionController : public QObject {
  Q_OBJECT

 public:
  using Json = nlohmann::ordered_json;

  explicit VersionController(QObject *parent = nullptr);
  ~VersionController() override;

  // The installed application version (appVersion).
  const QString &versionText() const { return _versionText; }

  // Reads the application version that the runner set into the version text and tells
  // the views; when it cannot be read the earlier text stays (the error goes to the
  // console).
  QCoro::Task<> initVersion();

  // The registered controller; registers a new one first when none is.
  static VersionController &registerOnce();

  // --- App update ---
  // The version text, read first while it is still the placeholder "1.0.0".
  QCoro::Task<QString> getCurrentAppVersion();
  // The settings page's check: network, the cloud's version record, then "already the
  // latest" or the offer of the newer version.
  QCoro::Task<> checkForUpdate();
  // The change-log objects newer than the app, last listed first.
  Json _filterChangelog(const Json &entries) const;
  double appUpdateProgress = 0;
  bool isAppUpdating = false;
  QString appUpdateMessage;
  bool isAppUpdateReady = false;

  // --- Firmware state ---
  bool _isCheckingFirmware = false;
  QString firmwareDirectory;
  const Json &serverFirmwareInfo() const { return *_serverFirmwareInfo; }
  QStringList firmwareUrlsToDownload;
  const Json &componentsToUpdate() const { return *_componentsToUpdate; }
  const Json &latestFirmwarePackages() const { return *_latestFirmwarePackages; }
  // A newer version the last version document offered whose package was refused: its
  // address is not on the update server, or its file name would leave the firmware folder.
  struct RefusedFirmwareOffer {
    QString versionKey;  // "QvVersion"
    QString version;
    bool untrustedHost = false;
  };
  const std::vector<RefusedFirmwareOffer> &refusedFirmwareOffers() const { return _refusedFirmwareOffers; }
  // What the user is told when nothing can be updated because offers were refused; empty
  // when none was.
  QString refusedFirmwareOfferNotice() const;
  bool isDownloadingFirmware = false;
  double firmwareDownloadProgress = 0;
  QString firmwareDownloadSpeed;
  QString downloadingFileName;
  bool isSendingFirmware = false;
  double firmwareSendProgress = 0;
  // Component version key ("QvVersion") to the version of the package stored on the phone.
  const Json &localFirmwareVersions() const { return *_localFirmwareVersions; }
  qint64 _lastSpeedBytes = 0;
  qint64 _lastSpeedTime = 0;  // on the application clock
  bool autoDownloadOnWifi = true;

  // Fetches the update server's version document and rebuilds the document, the
  // stored versions and the three package lists; true when the server answered 200
  // with a JSON object that was processed.
  QCoro::Task<bool> getFirmwareVersionInfo();
  // Rebuilds firmwareDirectory and localFirmwareVersions from the firmware folder.
  QCoro::Task<> loadLocalFirmwareVersions();
  // Every character other than a digit or "." removed.
  static QString removeLettersFromVersion(const QString &version);
  // 1 when a is newer than b, -1 when older, 0 when equal; parts split at ".", "+",
  // "-" and "_", the shorter padded with "0", each part's first run of digits compared.
  static int compareVersions(const QString &a, const QString &b);
  static qint64 _parseVersionPart(const QString &part);

  // The folder "Firmware" of the documents folder.
  static QString firmwareFolder();
  // Tests: the documents folder to use in place of the user's (empty: the user's).
  static inline QString documentsFolderForTest;
  // The largest version document read; a larger one is refused.
  static constexpr qint64 kMaxVersionDocumentBytes = 1024 * 1024;
  static constexpr qint64 kVersionHeadLimitMs = 15000;
  static constexpr qint64 kVersionGapLimitMs = 15000;

  // --- Firmware download ---
  // Cancels the running download; the run then ends as cancelled.
  class DownloadCancelToken {
   public:
    void cancel();
    bool isCancelled() const { return _cancelled; }
    // The exchange to end on cancel (set while a package is being fetched).
    std::function<void()> abortTransfer;

   private:
    bool _cancelled = false;
  };
  // Held only while a download runs.
  std::shared_ptr<DownloadCancelToken> _downloadCancelToken;

  // Fetches every package of latestFirmwarePackages that is not already stored and
  // sound into the firmware folder, one after another, while the app is kept alive;
  // true when every package is present and sound afterwards. silent: no toast.
  QCoro::Task<bool> downloadFirmwarePackages(bool silent = false);
  QCoro::Task<bool> _downloadFirmwarePackagesInner(bool silent);
  // Deletes the unfinished downloads (".part" files) of the folder, not of its subfolders.
  QCoro::Task<> _cleanupStalePartFiles(QString folder);
  // The progress of package index of count: received of total bytes (total -1: not
  // announced); sets the progress and, at most every half second, the speed.
  void _reportDownloadProgress(int index, int count, qint64 received, qint64 total);
  // One decimal and " B/s", " KB/s" or " MB/s".
  static QString formatSpeed(double bytesPerSecond);
  // Until the answer's head; the longest silence while the body arrives.
  static constexpr qint64 kDownloadHeadLimitMs = 15000;
  static constexpr qint64 kDownloadGapLimitMs = 30000;
  // Redirects followed, each to the same scheme, host and port only.
  static constexpr int kMaxDownloadRedirects = 5;

  // --- Update flows ---
  // The user's check from the settings page: version document, administrator gate,
  // then the printer's own over-the-air update or download and transfer.
  QCoro::Task<> checkFirmwareUpdates();
  QCoro::Task<> _doCheckFirmwareUpdates();
  // On Wi-Fi, when allowed: new packages fetched silently, nothing sent.
  QCoro::Task<> _checkAndDownloadFirmwareInBackground();
  QCoro::Task<> _doCheckAndDownloadFirmwareInBackground();
  QCoro::Task<> _loadAutoDownloadSetting();
  QCoro::Task<> setAutoDownloadSetting(bool value);
  // Start-up of a registration: the version and the stored setting read without
  // waiting, one background check 2 s later.
  void onInit();
  static constexpr qint64 kBackgroundCheckDelayMs = 2000;
  static inline const QString kAutoDownloadPreference = QStringLiteral("autoDownloadFirmwareOnWifi");
  static constexpr qint64 kOtaStepLimitMs = 60000;

  // --- Firmware transfer to a network printer (its port 9001) ---
  using FileReader = std::function<QByteArray(const QString &path)>;
  // Completes once the connection has taken the bytes; throws when it cannot.
  using ChunkWriter = std::function<QCoro::Task<>(QByteArray bytes)>;
  using ProgressReceiver = std::function<void(double fraction)>;

  // Sends every package of latestFirmwarePackages to the printer at ip and asks it to
  // apply them, with the application's firmware-write count raised meanwhile.
  QCoro::Task<bool> updatePrinterLocally(QString ip);
  // True when everything was written and the wait for the answer ended without a
  // connection error or an answer that reports a failure.
  QCoro::Task<bool> _updatePrinterLocally(QString ip);
  // Header, data in 1 MiB writes and a line feed per package, then the apply command;
  // progress (data bytes only) after each data write when total is above 0.
  static QCoro::Task<> emitFirmwareUpload(Json packages, FileReader read, ChunkWriter write,
                                          ProgressReceiver progress, qint64 total);
  static QByteArray firmwareUploadPacketHeader(qint64 size, const QString &md5,
                                               const QString &printerFileName);
  // The name the printer stores a package under, by component, else by a marker in
  // the package's own file name, else that name.
  static QString getPrinterExpectedFileName(const QString &component, const QString &packageFileName);
  // "result=1" and "errorCode=0", each not followed by a digit, anywhere in the answer.
  static bool firmwareReplyIsSuccess(const QByteArray &answer);
  // "result=0" not followed by a digit, or a non-zero "errorCode".
  static bool firmwareReplyIsFailure(const QByteArray &answer);
  // Tests: the packages to send (normally built by the version check).
  void setLatestFirmwarePackagesForTest(const Json &packages);

  static constexpr quint16 kFirmwarePort = 9001;
  static constexpr qint64 kFirmwareConnectLimitMs = 10000;
  static constexpr qint64 kFirmwareWriteLimitMs = 60000;
  static constexpr qint64 kFirmwareWatchdogTickMs = 5000;
  static constexpr int kFirmwareWatchdogStalledTicks = 12;
  static constexpr qint64 kFirmwareAnswerLimitMs = 90000;

  void notify() { emit changed(); }

 signals:
  void changed();

 private:
  QString _versionText = QStringLiteral("1.0.0");
  std::unique_ptr<Json> _serverFirmwareInfo, _componentsToUpdate, _latestFirmwarePackages,
      _localFirmwareVersions;
  std::vector<RefusedFirmwareOffer> _refusedFirmwareOffers;
};
