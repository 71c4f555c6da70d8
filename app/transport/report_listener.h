#pragma once

#include "link/mobile_printer_takeover.h"
#include "transport/ble_link_loss.h"
#include "transport/desktop_printer_takeover.h"
#include "transport/desktop_wake_supervisor.h"
#include "transport/report_listener_pending.h"
#include "transport/status_listener.h"
#include "transport/takeover_report.h"
#include "transport/usb_link_loss.h"

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace core {
class Timer;
}
namespace platform {
class PowerEvents;
}
class DesktopPrinterList;
class PhoneDashboard;
class StatusStateSources;

// The transport calls the supervision makes; bound to the real Ethernet and status
// sessions by defaultReportListenerTransport(), replaced in tests.
struct ReportListenerTransport {
  std::function<QCoro::Task<bool>(QString ip)> teardownEthSession;
  std::function<void(const QString &ip)> invalidateEthSocket;
  std::function<void(const QString &ip)> reapStatusPortQuietly;
  std::function<bool(const QString &ip)> hasActiveEthSession;
  std::function<bool(const QString &ip)> hasStatusPort;
  std::function<QObject *(const QString &ip)> firstStatusSocketOf;
  // Installs (ip, reason) as the status port's link-lost hook; null removes it.
  std::function<void(std::function<void(const QString &, const QString &)>)> setActiveLinkLostHook;
  // Installs the USB link-lost hook of the command layer; null removes it.
  std::function<void(transport_func::UsbLinkLostHook)> setUsbLinkLostHook;
  // Installs the Bluetooth LE link-lost hook of the BLE tool; null removes it.
  std::function<void(transport_func::BleLinkLostHook)> setBleLinkLostHook;
};
ReportListenerTransport defaultReportListenerTransport();

// The application lifecycle states the runner reports.
enum class AppLifecycleState { detached, resumed, inactive, hidden, paused };

// The state of the connected printer as the application sees it (status code and
// text, error flag, media left, script state, upload progress) and the supervisor of
// the printer link: takeover by another client, lost link, wake from sleep, status
// 3003. Registered once in the service locator; main thread only.
class ReportListener : public QObject, public transport_func::StatusListener {
  Q_OBJECT

 public:
  enum class Platform { desktop, mobile };

  explicit ReportListener(ReportListenerTransport transport = defaultReportListenerTransport(),
                          std::optional<Platform> platform = std::nullopt, QObject *parent = nullptr);
  ~ReportListener() override;

  bool isMobile() const { return _platform == Platform::mobile; }
  bool isDesktop() const { return _platform == Platform::desktop; }

  // The address a report is filed under: the USB link's reports carry none, and the
  // listener files them under "0", as the status entries' default does.
  static QString reportAddress(const QString &ip) {
    return ip.trimmed().isEmpty() ? QStringLiteral("0") : ip;
  }

  void onInit();

  // Status entries.
  QCoro::Task<QString> updateStatus(int status, QString ip = QStringLiteral("0"),
                                    QObject *sourceSession = nullptr);
  QString updateStatusEx(int status, int errorCode = 0, const QString &errorMsg = {}, bool headOpen = false,
                         const QString &hostname = {}, const QString &ip = QStringLiteral("0"),
                         QObject *sourceSession = nullptr);
  QCoro::Task<QString> exportStatus(int status, QString ip = QStringLiteral("0"),
                                    QObject *sourceSession = nullptr);
  QString exportStatusEx(int status) const;
  void updateErrorId(int code);
  void statusDetail(int index);
  bool globalStatusBelongsTo(const QString &ip) const;
  void updateQvScriptRunning();
  void updateFWVersion(const QString &printerVersion, const QString &serverVersion);
  QCoro::Task<> checkFWUpgradeTask();
  void upgradeFWDialog();
  void upgradeFW();
  void updateUploadProgress(const QString &text);

  // transport_func::StatusListener
  void updateStatusEx(int code, const transport_func::StatusReportDetails &details) override;
  void updateStatus(int code, const QString &ip, QTcpSocket *sourceSession) override;
  void updateQvScriptInfo(const QString &text) override;
  void updateDisposablesLeft(int mediaLeft, int ribbonLeft, const QString &ip) override;
  void getFrameImageNums(int n) override;
  void getGradeStep(const QString &text) override;
  bool desktopTakeoverBlocksRecovery(const QString &ip) override;
  void desktopStatusSessionStarted(const QString &ip, QTcpSocket *socket) override;
  void checkFWUpgrade() override;
  void desktopStatusSessionStarted(const QString &ip, QObject *socket);

  // One reconnect per printer address; later callers share the pending result.
  QCoro::Task<bool> runExclusiveReconnect(QString ip, std::function<QCoro::Task<bool>()> action);
  bool reconnectInFlightFor(const QString &ip) const;
  // True while any listener runs a reconnect (a cheap first check for the phone's
  // link health, which reads this on every dashboard update).
  static bool anyReconnectInFlight();
  static void notifyManualPrinterConnect() {}

  // Desktop link supervision.
  void desktopConnectionAttemptStarted(const QString &ip);
  void handleDesktopActiveLinkLost(const QString &ip, const QString &reason);
  // The current USB printer's link is gone (a command's exchange or the status poll
  // said so): a new handshake on its port, tried a few times, or the loss prompt.
  void handleDesktopUsbLinkLost(int port, const QString &reason);
  bool isRecoveringUsbLink() const { return _recoveringUsbLink; }
  void showReconnectDialog();
  QCoro::Task<> reconnectPrinter();
  void cancelReconnect();
  QCoro::Task<bool> autoReconnect();
  std::optional<QString> desktopActiveEthIp() const;
  DesktopPrinterTakeover &desktopTakeover();
  DesktopWakeSupervisor *wakeSupervisor();
  // The runner's channel: a wake ("native" when no source) and the coming sleep.
  QCoro::Task<> onSystemWake(QString source);
  void onSystemWillSleep();
  // Follows the system's own sleep and wake signals as well (logind on Linux).
  void followPowerEvents(platform::PowerEvents &events);

  // Phone link supervision and the application lifecycle.
  void didChangeAppLifecycleState(AppLifecycleState state);
  void showPendingMobileTakeover();
  QCoro::Task<bool> tryAutoReconnectMobile(QString ip);
  // The current printer's Bluetooth LE link went down by itself: the printer is marked
  // lost and the reconnect is offered.
  void handleMobileBleLinkLost(const QString &remoteId);

  // State read by screens and other controllers.
  QString statusText;
  int statusCode = 8;
  bool isStatusError = false;
  nlohmann::ordered_json statusDetails = nlohmann::ordered_json::object();
  QString lastErrorText;
  QString statusIp = QStringLiteral("0");
  QString appQvVersion;
  QString qvVersion;
  // The printers and versions the firmware notice was shown for: a reconnect of a
  // printer with the same versions is not told again.
  QSet<QString> firmwareNoticesShown;
  int reportedMediaLeft = 0;
  int reportedRibbonLeft = 0;
  // The last media and ribbon counts each printer reported, by its address ("0" for
  // the USB printer the status poll watches): each dashboard row shows its own.
  QHash<QString, std::pair<int, int>> reportedDisposablesByAddress;
  bool qvScriptRunning = false;
  QString gradeStep;
  double uploadProgress = 0;
  QString uploadProgressText;
  bool showUploadProgress = false;

  // For the tests and the lifecycle: the background and prompt flags.
  bool inBackground() const { return _inBackground; }
  bool longInBackground() const { return _longInBackground; }
  bool linkLostInBackground() const { return _linkLostInBackground; }
  bool disconnectPromptShown() const { return _disconnectPromptShown; }
  int mobilePromptGeneration() const { return _mobilePromptGeneration; }

 signals:
  // update(): the views that read the state rebuild; refresh(): listeners are told.
  void updated();
  void refreshed();

 private:
  friend class ReportListenerTestAccess;

  void update() { emit updated(); }
  void refresh() { emit refreshed(); }

  // Status state.
  QString _handleErrorStatus(int errorCode, const QString &ip, bool apply);
  // The printer error's name in the current language (fallback when the table lacks it).
  QString _errorName(int errorCode, const QString &fallback) const;
  // The status texts the printer list holds, again in the current language.
  void _retranslatePrintersStatus();
  void _showStatusDialog(const QString &ip, const QString &text, int errorCode);
  // One notice per printer and cause, wherever the user is: the errors told and still
  // standing, by the printer's address. An error the printer repeats is told again only
  // once it has ended (a report without an error). The camera's failed label stands
  // for the printer's link: a line fails label after label between passed ones, and a
  // pop-up each time buries the screen (the visual check page shows each label).
  QHash<QString, QSet<int>> _toldErrors;
  // The takeover report that may word a later loss of its link.
  takeover_report::KeptTakeover _keptTakeover;
  // textKey: the table key the text was made from, so that a change of language can make it again.
  void _updatePrintersStatus(int status, const QString &text, const QString &ip, int errorCode = 0,
                             const QString &textKey = {});
  QCoro::Task<> _reconnectAfterUpgrade();
  // The printer a firmware notice is about: the current one.
  struct FirmwareNoticePrinter {
    QString uid;
    QString name;
    QString address;
  };
  FirmwareNoticePrinter _firmwareNoticePrinter() const;

  // Desktop link supervision.
  void _installDesktopLinkHooks();
  void _installPhoneLinkHooks();
  std::optional<DesktopTakeoverTarget> _currentDesktopTakeoverTarget() const;
  void _markDesktopTakenOver(const DesktopTakeoverTarget &target);
  void _showDesktopTakeoverPrompt(const DesktopTakeoverTarget &target, const QString &peer,
                                  std::function<void()> onConfirm, std::function<void()> onCancel);
  bool _desktopTakeoverStillEligible(const DesktopTakeoverTarget &target) const;
  QCoro::Task<> _reconnectDesktopTakenOver(DesktopTakeoverTarget target);
  void _cancelDesktopTakenOver(const DesktopTakeoverTarget &target);
  QCoro::Task<bool> _verifyDesktopLinkAfterWake(QString ip, int attempt);
  QCoro::Task<> _recoverDesktopLink(QString ip);
  bool _desktopLinkIsBack(const QString &ip) const;
  void _markDesktopLinkDown(const QString &ip, bool showReconnecting);
  QCoro::Task<> _restoreDesktopLinkUp(QString ip);
  void _showDesktopDisconnectDialog(const QString &ip, const QString &tips = {});
  // A live status of the printer the loss prompt asks about: its link is back (the
  // same printer re-plugged, or another one on its port), nothing is left to answer.
  void _closeLossPromptOfLiveLink(int status, const QString &ip);

  // Status 3003.
  QCoro::Task<QString> _handleStatus3003(QString ip, QObject *sourceSession);
  QCoro::Task<bool> _desktopAddressChange(QString ip);
  QCoro::Task<bool> _phoneAddressChange(QString ip);
  // Up to three connects to ip, two seconds apart; afterFailure(n) runs after the
  // n-th failed one that still has one to follow. False when all failed or the
  // listener went meanwhile.
  QCoro::Task<bool> _connectInAttempts(QString ip, std::function<void(int)> afterFailure);

  // Phone link supervision.
  bool _handleMobileTakeover(const QString &ip, QObject *socket, const QString &hostname);
  QCoro::Task<bool> _tryAutoReconnectMobileInner(QString ip);
  void _handleMobileReconnectCancel(const QString &ip, std::optional<nlohmann::ordered_json> entry,
                                    std::optional<int> expectedEpoch, QObject *sourceSession,
                                    bool stateAlreadyReleased);
  std::optional<nlohmann::ordered_json> _captureMobilePrinter(const QString &ip) const;
  // The words of a failed reconnect of the printer at ip, by its link's kind.
  QString _reconnectFailedText(const QString &ip) const;
  void _showMobileDisconnectPrompt(const QString &ip, const QString &tips,
                                   std::optional<nlohmann::ordered_json> captured, QObject *sourceSession,
                                   int epoch, std::function<bool()> stillApplies);
  void _showNextBystanderPrompt();
  // The phone's cards and details page say whether a reconnect is running: they are
  // redrawn when one starts or ends.
  void _reconnectsInFlightChanged();

  // Linked controllers (null while their subsystem has not registered one).
  DesktopPrinterList *printers() const;
  PhoneDashboard *dashboard() const;
  StatusStateSources *sources() const;
  nlohmann::ordered_json currentPrinterMap() const;
  static QString tr_(const QString &key);

  ReportListenerTransport _transport;
  Platform _platform;
  std::unique_ptr<DesktopPrinterTakeover> _desktopTakeover;
  std::unique_ptr<DesktopWakeSupervisor> _desktopWakeSupervisor;
  MobileTakeoverEventPtr _shownMobileTakeover;
  int _mobilePromptGeneration = 0;
  int _reconnectOverlay = -1;  // loading cover id, -1 when none
  std::map<QString, std::shared_ptr<SharedPending<bool>>> _reconnectsInFlight;
  std::unique_ptr<core::Timer> _linkLostDebounce;
  QString _linkLostIp;
  bool _recoveringDesktopLink = false;
  bool _recoveringUsbLink = false;
  QCoro::Task<> _recoverDesktopUsbLink(int port, QString reason);
  bool _disconnectPromptShown = false;
  QString _disconnectPromptIp;  // the address the desktop loss prompt asks about ("0": USB)
  std::unique_ptr<core::Timer> _mobileDisconnectPromptTimer;
  bool _longInBackground = false;
  QString _backgroundIp;
  std::unique_ptr<core::Timer> _backgroundTimer;
  std::unique_ptr<core::Timer> _upgradeReconnectTimer;
  bool _inBackground = false;
  bool _linkLostInBackground = false;
  QSet<QString> _bystanderPromptIps;
  QStringList _bystanderQueue;
  bool _bystanderPromptShown = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  // By printer uid: the key of the status text its entry shows (empty: an error name or none).
  QHash<QString, QString> _statusTextKeys;
};
