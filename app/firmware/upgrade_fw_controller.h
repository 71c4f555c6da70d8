#pragma once

#include "command/discovery.h"
#include "firmware/firmware_package_naming.h"
#include "firmware/firmware_path_entries.h"
#include "firmware/firmware_printer_row.h"
#include "firmware/firmware_route_config.h"
#include "firmware/firmware_send_sequence.h"
#include "firmware/firmware_upgrade_queue.h"
#include "firmware/firmware_upgrade_status.h"
#include "firmware/printer_upgrade_eligibility.h"
#include "link/printer.h"
#include "printers/printer_entry.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

enum class FirmwareDirMigrationResult;
class FirmwareLink;

// Where a printer of the firmware window was met (written by its value name in logs).
enum class FirmwareListSource { network, usbWindows, connectedList, platformProbe, identifyGate };
QString firmwareListSourceName(FirmwareListSource source);

enum class IdentifyDecodeKind { ok, incomplete, notObject };
struct IdentifyDecodeResult {
  IdentifyDecodeKind kind = IdentifyDecodeKind::incomplete;
  nlohmann::ordered_json map;  // with ok only
  bool sent = true;            // false: the request never reached the printer
};

namespace upgradeFWController {
// From the first "{" to the end, as JSON: a cut or malformed text is incomplete, a
// value other than an object notObject.
IdentifyDecodeResult decodePrinterIdentify(const QByteArray &bytes);
// The value as trimmed text, none when that is empty or "nothing".
std::optional<QString> printerModelField(const nlohmann::ordered_json &value);
// The text of the exception being handled (call inside a catch block).
QString currentErrorText();
// A read-back that has gathered this much without a whole identity gives up.
inline constexpr qsizetype kMaxIdentifyBytes = 1024 * 1024;
}  // namespace upgradeFWController

// The one controller of the desktop firmware update: the printer list of the
// firmware window, the firmware folders and local packages, the version check and
// the upgrade pause count. Registered once per run (sdk_func::upgradeFWController);
// every field is observable through changed().
class UpgradeFWController : public QObject, public DiscoveryListener {
  Q_OBJECT

 public:
  explicit UpgradeFWController(QObject *parent = nullptr);
  ~UpgradeFWController() override;

  // The start-up: prepares the firmware folders without waiting for them.
  void onInit();

  // Version order across the application (padded-text comparison).
  static int compareVersions(const QString &a, const QString &b);
  static QString removeLettersFromVersion(const QString &version);
  static QString padVersion(const QString &version);

  // --- the upgrade run ------------------------------------------------------------
  // Upgrades the targets one after another; a second run while one goes is refused.
  QCoro::Task<> runUpgradeQueue(QList<UpgradeTarget> targets);
  void markQueued(const QString &uid, const QString &text);
  QCoro::Task<> updatePrinterFirmwareVersion(QList<UpgradeItem> items, std::optional<int> usbPort,
                                             QString ip);
  QCoro::Task<> _runUpgradeSession(QList<UpgradeItem> items, std::optional<int> usbPort, QString ip,
                                   bool isNetwork, std::optional<QString> host);
  // The upgrade pause of the application's current printer (heartbeat and status
  // poll), counted across holders; the flags come back with the last release.
  _UpgradeMutexToken _acquireUpgradeMutex(const QString &uid);
  void _releaseUpgradeMutex(const _UpgradeMutexToken &token);
  static inline int upgradePauseRefCount = 0;
  static inline bool heartBeatPausedBeforeUpgrade = false;
  static inline bool statusPollPausedBeforeUpgrade = false;
  bool checkPrinterIsUpdating() const;
  QString printerNameOf(const QString &uid, const QString &fallback) const;
  // The package map of the scan folder, scanned on a worker unless cached; true when
  // it holds a package.
  QCoro::Task<bool> initFirmwarePackages();

  // --- transfer ---------------------------------------------------------------------
  using PhaseCallback = std::function<void(const QString &text, double fraction)>;
  // The package's MD5, cached by path, size and modification time.
  QCoro::Task<QString> firmwarePackageMd5(QString file);
  std::optional<QString> _packageFileFor(const QString &componentKey) const;
  QCoro::Task<FirmwareSendResult> _sendAllPackets(bool ackOptional, QList<UpgradeItem> items,
                                                  FirmwareLink &link, PhaseCallback phase,
                                                  bool singleWrite = false);
  QCoro::Task<> _runNetworkUpgradeSession(QString components, QString host, QList<UpgradeItem> items,
                                          QString uid);
  QCoro::Task<> _runUsbUpgradeSession(QString components, QList<UpgradeItem> items, QString uid,
                                      std::optional<int> usbPort);
  // A progress report of the printer into its row (the progress channel's writes).
  void _writeProgressReport(const QString &uid, const QString &host, double fraction, const QString &text);
  // --- verification after the restart --------------------------------------------------
  QCoro::Task<std::optional<nlohmann::ordered_json>> fetchPrinterIdentify(QString host);
  // The identity of the printer at host (uid its row's): over the program's own link when
  // that printer is the one the program is linked to (a printer that keeps one channel
  // state for all its connections, asked plainly on a second one, refuses the link's next
  // frame), else as fetchPrinterIdentify reads it.
  QCoro::Task<std::optional<nlohmann::ordered_json>> readPrinterIdentity(QString host, QString uid);
  QCoro::Task<> _verifyAfterReboot(QString host, QList<UpgradeItem> items, bool progressUnknown, QString uid);

  // Seams: the MD5 of a file, and the USB status byte of a port.
  std::function<QCoro::Task<QString>(QString file)> md5OfFile;
  std::function<QCoro::Task<int>(std::optional<int> port)> usbStatusReader;

  // --- printer list --------------------------------------------------------------
  QCoro::Task<> updatePrinterList(QObject *element);
  void addPrinterToList(const QList<Printer> &printers) override;
  void addPrinterToList(const QList<Printer> &printers, FirmwareListSource source);
  void addPrintersList(const QList<Printer> &printers);
  void addNewPrintersList(const QList<Printer> &printers);
  int checkSamePrinter(const Printer &printer) const;
  static bool checkSamePrinterSort(const QList<PrinterRowRef> &group, const PrinterRowRef &row);
  static std::optional<QString> stableUidKey(const QString &uid);
  int _anchorIndex(const QString &uid, const std::optional<QString> &host = std::nullopt,
                   const std::optional<int> &usbPort = std::nullopt) const;
  int indexOfPrinterByUid(const QString &uid) const;
  int indexOfPrinter(const QString &ip) const;
  int indexOfPrinter_usb(int usbPort) const;
  QString _uidAt(int index) const;
  void sortPrinters();
  void initListData();
  void initListData2();
  void checkPrinterOnline();
  QCoro::Task<> searchPrinterDelay(int kind);
  QCoro::Task<bool> searchPrinter_upgrade(int kind);
  void addConnectedPrinterListInfo();
  void updateNewPrinters(const QList<Printer> &printers);
  void updateLoading(bool flag);
  int selectedNum();
  void updateSelected();
  void showLoadingOverlay(QObject *element, bool show);
  QCoro::Task<> hideLoadingWindow(bool show);
  void noticeCustomDirReadOnlyOnce();
  void _setSearchNotice(const QString &text);

  // --- platform and eligibility -------------------------------------------------------
  // The printers that may enter the list, in their order: legacy models and printers
  // of another platform stay out (each logged once per refresh, source and reason).
  QList<Printer> filterLegacyPrintersForFirmware(const QList<Printer> &printers, FirmwareListSource source);
  // The printers page's connected-printer entry with this uid, if any.
  std::optional<PrinterEntry> legacyIdentityByUid(const QString &uid) const;
  void rememberNonQvPrinter(const QString &uid, const std::optional<QString> &hardwareVersion);
  std::optional<QString> rememberedNonQvHardwareVersion(const QString &uid) const;
  bool logLegacyPrinterFiltered(const std::optional<QString> &driverName, const std::optional<QString> &model,
                                FirmwareListSource source, const QString &uid,
                                const QString &reason = QStringLiteral("legacy"),
                                const std::optional<QString> &hardwareVersion = std::nullopt);
  void _dropFromNewPrinters(const QString &uid);
  // True when the version read-back of this row may go on; a printer of another
  // platform is removed first. Probes a discovered network printer when nothing is
  // known of its platform.
  QCoro::Task<bool> ensureQvPlatformBeforeVersionCheck(QString host, QString uid, int usbPort);
  bool _isPrimaryConnectedTarget(const QString &host, const QString &uid) const;
  QCoro::Task<std::optional<QString>> fetchHardwareVersionForDiscoveredPrinter(QString host);
  void _removeNonQvPrinterBeforeVersionCheck(const std::optional<QString> &hardwareVersion,
                                             const QString &host, const QString &uid, int usbPort);
  // True when the row may receive a plan for the identity it reported.
  bool applyEligibilityGate(int index, const nlohmann::ordered_json &identify);
  static QString eligibilityReasonText(UpgradeEligibility eligibility);
  void queueLegacyOnlyNoticeIfNeeded();
  bool _legacyFilteredThisRound() const { return !filterReasons.isEmpty(); }

  // --- version check ---------------------------------------------------------------
  QCoro::Task<> checkAndDownloadFirmware(QObject *element, bool show);
  QCoro::Task<> probeThenCheckFirmwareVersion(QString host, QString uid, int usbPort);
  QCoro::Task<> getFirmwareVersion(QString ip, int index);
  QCoro::Task<> getFirmwareVersion_usb(int usbPort, int index);
  // The identity file of the printer on a USB port: the decoded reply, or none (the
  // request refused, or a reply without an identity object).
  QCoro::Task<IdentifyDecodeResult> readIdentifyOverUsb(int usbPort);
  UpgradePlan checkUpdatePrinterFirmware(const nlohmann::ordered_json &identify) const;
  void applyUpgradePlanToPrinter(int index, const UpgradePlan &plan);

  // --- row updates and failures ---------------------------------------------------
  void updateUpgradeStatus(int index, int status);
  void updateProgressInfo(int index, const QString &text);
  void _writeUpgradePhase(const QString &uid, const QString &text,
                          std::optional<double> fraction = std::nullopt,
                          std::optional<QString> host = std::nullopt,
                          std::optional<int> usbPort = std::nullopt);
  void recordFailure(int index, const UpgradeOutcome &outcome, const std::optional<QString> &host,
                     const QString &phase, bool uploadCompleted = false);
  void failUpgrade(int index, const UpgradeOutcome &outcome, const QString &phase,
                   const std::optional<QString> &host = std::nullopt, bool uploadCompleted = false);

  // --- folders, entries and notices --------------------------------------------------
  QCoro::Task<> initFirmwareEnvironment();
  QCoro::Task<> initPaths();
  QCoro::Task<std::optional<FirmwareDirMigrationResult>> migrateLegacyFirmwareDirOnce();
  QString ensureDefaultFwPath();
  bool isDefaultFwPathSelected();
  QString resolveScanFwPath();
  void applyFwPathEntries(const FirmwarePathEntries &entries);
  void _persistFwPathEntries(const FirmwarePathEntries &entries);
  void invalidateFirmwarePackagesCache();
  // Reads the firmware folder's package names again (the local versions the plans
  // compare with), so packages copied there while the program runs are seen.
  void rescanLocalFirmware();
  void queueFwNotice(const QString &text);
  QString takePendingFwNotice();
  void showPendingFwNotice();
  void addPathMap(const QString &path);
  void updateLocalPrinterFWMsg(const QList<std::pair<QString, QString>> &map);
  void getLocalFWString(const QList<std::pair<QString, QString>> &map);
  QCoro::Task<> setFirmwareRoutingEnabled(bool value);
  QCoro::Task<> setShowAllModels(bool value);

  // --- the firmware window's page ----------------------------------------------------
  void updateSelect(int index);
  void updateSelectAll(bool flag);
  // Every tick of the updatable group set to flag.
  void initPrintersListBtns(bool flag);
  void updatePrintersListBtns(const QList<bool> &list);
  void updateOnHover(bool flag);
  void updateShowProgress(bool flag);
  void updateButtonName(const QString &text);
  void updateProgressValue(double value);
  // Clears a cancel request (a list download starts).
  void updateIscancelDownload();
  // Asks the running package download to stop when it next looks.
  void cancelDownload();
  // A loading cover with message that a click does not close (only when show is set).
  void showLoadingOverlayMessage(bool show, const QString &message);
  // The folder list: select or remove entry index.
  void updateBtns(int index);
  void updateDataRemover(int index);
  // Opens the default firmware folder in the desktop's file manager; failures go to
  // the debug console only.
  void openFirmwareDirectory();
  // Seams of openFirmwareDirectory: the desktop's URL opener (unset: fails), then a
  // program started with the folder; each reports success, or fills error.
  std::function<bool(const QUrl &url)> launchFolderUrl;
  std::function<bool(const QString &program, const QStringList &arguments, QString *error)>
      startFolderProgram;
  // Tells the screens that a field changed.
  void notifyChanged() { update(); }

  // The display text of a key (English when no language is loaded).
  static QString tr_(const QString &key);

  // --- fields ----------------------------------------------------------------------
  QList<std::pair<QString, QString>> localPrinterFW;
  QString localFWString;
  std::function<void()> loadingDialog;  // removes the cover when called
  QStringList fwPathLabels;
  QList<bool> fwPathSelected{true};
  QList<PrinterRowRef> printersList;
  QList<PrinterRowRef> updatablePrinters, checkFailedPrinters, upToDatePrinters, upgradingPrinters,
      noPackagePrinters, unsupportedPrinters, rebootingPrinters, pendingPrinters;
  bool isSelectAll = false;
  QList<bool> printersListBtns, checkFailedBtns, upToDateBtns, upgradingBtns, noPackageBtns, unsupportedBtns,
      rebootingBtns, pendingBtns;
  bool isLoading = true;
  bool hasSelection = false;
  bool isHover = false;
  int selectedCount = 0;
  int selectIndex = -1;
  bool isCancelDownload = false;
  bool isCheckingVersion = false;
  QSet<QString> unknownPlatformPassed;
  QList<Printer> newPrinters;
  QString searchNotice;
  bool prefsReady = false;
  FirmwareRouteConfig routeConfig = FirmwareRouteConfig::disabled();
  QSet<QString> loggedFilterKeys;
  QMap<QString, QString> nonQvHardwareVersionByUid;
  QMap<QString, QString> qvPlatformByUid;
  int probeSeq = 0;
  QSet<QString> filterReasons;
  FirmwarePathEntries fwPathEntries;
  QString defaultFwPath;
  QString pendingFwNotice;
  QString readOnlyNoticeDir;
  QString fwPath;
  bool isLoadingShown = false;
  QString buttonName;
  QString buttonNameIdle;
  double downloadProgress = 0.5;
  bool showProgress = false;
  FirmwarePackageEntries firmwarePackages;
  QString firmwarePackagesDir;
  bool closedWhileUpgrading = false;
  bool isUpgradeQueueRunning = false;
  QMap<QString, QString> packageMd5Cache;
  // The packages (path, size and change time) that read whole: a queue checks each once.
  QSet<QString> packagesReadWhole;
  QList<Printer> usbPrinters;

 signals:
  void changed();

 private:
  void update() { emit changed(); }
  // The row at index, or null outside the list.
  PrinterRowRef rowAt(int index) const;
  void settleNetworkRead(const QString &ip, int index, std::optional<int> status,
                         std::optional<UpgradeOutcome> outcome,
                         const std::optional<nlohmann::ordered_json> &version);
};

// Installs the firmware module's controller as the one sdk_func::upgradeFWController()
// hands out (once per process; later calls do nothing).
namespace firmware_registration {
void install();
}  // namespace firmware_registration
