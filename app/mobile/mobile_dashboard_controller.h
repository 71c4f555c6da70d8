#pragma once

#include "link/mobile_printer_takeover.h"

#include "core/clock.h"
#include "core/completion.h"
#include "core/revised.h"
#include "mobile/connection_operation_coordinator.h"
#include "mobile/mobile_command_activity.h"
#include "mobile/mobile_connection_deadline.h"
#include "mobile/mobile_printer_action.h"
#include "mobile/printer_link_health.h"
#include "mobile/resume_hold_verdict.h"

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

class PrintersController;
class UtilityFunctionController;
class PhoneSettingsPort;
class DiscoveryListener;
class QTcpSocket;
enum class AppLifecycleState;

// The options of MobileDashboardController::connectPrinter.
struct MobileConnectOptions {
  bool isSave = false;      // store the printer as the phone's default printer
  bool showToast = true;    // progress, info and error toasts
  bool refreshList = true;  // one list refresh after a successful connection
  // Set by the switch, takeover and resume logic that call on the user's behalf.
  bool allowOrchestratedConnection = false;
  bool skipInitialCleanup = false;  // the caller has just cleaned up
  // The permit of the takeover reconnect that runs this connect (0: none); handed down
  // to the handshake so that only this connect's own sends pass the takeover gate.
  std::uint64_t takeoverPermit = 0;
};

// The phone dashboard's controller: the connected and available printer lists, the
// primary printer, the key of the printer whose link is up, and the bookkeeping of
// the connection work that runs in the background. Registered by type in the phone
// layout; the status listener reaches it as its PhoneDashboard.
class MobileDashboardController : public QObject {
  Q_OBJECT

 public:
  using Entry = nlohmann::ordered_json;
  using EntryList = QList<nlohmann::ordered_json>;
  using StopWhen = std::function<bool(const EntryList &)>;
  using StartupStep = std::function<QCoro::Task<>()>;

  // Finds the phone PrintersController ("mobile"), UtilityFunctionController and the
  // phone settings (each may be missing in a test).
  explicit MobileDashboardController(QObject *parent = nullptr);
  ~MobileDashboardController() override;

  void onInit();
  void onClose();
  bool isClosed() const { return _closed; }
  // Tells every screen built from the controller to rebuild.
  void update();

  // --- page index ---
  static int clampPageIndex(int index, int length);
  void _clampCurrentPageIndex();
  // Always the first connected printer, whatever the argument.
  void updatePageIndex(int index);
  int pageIndex() const { return _pageIndex; }

  // --- lists and lookups ---
  static EntryList _copyPrinterList(const EntryList &list);
  void _publishConnectedDirectory();
  void _replaceConnectedDirectory(const EntryList &list);
  static QString _printerConnectionKey(const Entry &entry);
  int indexOfConnectedPrinter(const Entry &entry) const;
  QString _effectiveActiveConnectionKey() const;
  bool isConnected(const Entry &entry) const;
  bool _isActiveConnectionTarget(const QString &key) const;
  void _clearActiveConnection();
  static bool _hasTargetId(const Entry &entry);
  static QString _ethTargetIdOf(const Entry &entry);
  // Detaches the status session of the entry's status-port address, if it has one.
  void _detachStatusPort(const Entry &entry);

  bool isConnectionOperationInProgress() const;
  bool _connectionTransactionInFlight() const;

  // --- discovery ---
  // A scan, or the running one (whose arguments then hold).
  QCoro::Task<> updateList(bool showLoadingIndicator = true, StopWhen stopWhen = {});
  // A scan without busy indicator; its failure is logged, never thrown.
  QCoro::Task<> refreshListInBackground(QString reason);
  // True when a search ran and its answers were merged.
  QCoro::Task<bool> updatePrinters(StopWhen stopWhen);
  static EntryList removeDuplicates(const EntryList &list);
  void updateAvailableList(EntryList list);
  QCoro::Task<bool> _probeAvailableNetworkPrinter(Entry entry);
  // The phone entry made from a row of the phone PrintersController's discovered list.
  static Entry _entryFromDiscoveryRow(const nlohmann::ordered_json &row);

  // --- connect transaction ---
  // True when the printer's link is up at the end. At most one attempt runs; a second
  // caller for the same printer joins it, one for another printer is refused.
  QCoro::Task<bool> connectPrinter(Entry entry, MobileConnectOptions options = {});
  QCoro::Task<bool> _connectPrinterAttempt(Entry target, bool isSave, bool showToast, bool skipInitialCleanup,
                                           std::uint64_t takeoverPermit = 0);
  QCoro::Task<> _refreshListAfterPostConnectionInitialization();
  // Opens the link of connectType to the target and commits it; throws on failure.
  QCoro::Task<bool> _openTransportAndCommit(Entry target, const MobileConnectionDeadline &deadline,
                                            bool isSave, bool showToast, std::function<bool()> invalidated,
                                            std::uint64_t takeoverPermit = 0);
  // True when a live link was closed.
  QCoro::Task<bool> _cleanupAllConnections();
  QCoro::Task<bool> _cleanupConnectionsWithTimeout(QString stage);
  void _forceCleanupAllSockets();
  QCoro::Task<bool> _disconnectBluetoothTransports();
  static QString _connectFailureMessageFor(const Entry &entry);

  // --- after a connect ---
  // The printer is read 10 s after a connect (unless foreground work comes first),
  // registered with the cloud and saved as the phone's default printer; the option
  // database and the maintenance reminder follow 2 s later. showMaintenanceToast
  // decides the reminder's toast.
  void _schedulePostConnectionInitialization(Entry entry, MobileConnectionDeadline deadline,
                                             bool showMaintenanceToast);
  QCoro::Task<> _initializeConnectedPrinterInBackground(Entry entry, qint64 generation,
                                                        MobileConnectionDeadline deadline, bool flag,
                                                        QString key);
  // True when the outcome is settled (stale, or the data session is gone and the
  // printer was handled as disconnected).
  bool _settlePostConnectSessionLoss(const Entry &entry, const QString &key, const QString &ethId, int epoch,
                                     const QPointer<QTcpSocket> &token);
  QCoro::Task<> _persistVerifiedConnectionAfterInitializationFailure(QString key);
  void _startPostConnectionAncillaryRefresh(Entry entry, qint64 generation, bool flag, QString key);
  QCoro::Task<> _runPostConnectionAncillaryRefresh(Entry entry, qint64 generation, bool flag, QString key);
  QCoro::Task<> _refreshSigDbAfterConnection();
  QCoro::Task<> _refreshMaintenanceAfterConnection(Entry entry, bool flag);
  // The maintenance notification's button: opens the maintenance page of the printer.
  QCoro::Task<bool> _openMaintenanceFromNotification(QString address);
  QCoro::Task<> _showMaintenanceToastAfterDelay(QString address, QString key, QString name);
  bool _isLeftoverPostConnectionInitialization() const;
  // True when no initialization is left afterwards.
  QCoro::Task<bool> _supersedeLeftoverPostConnectionInitialization(QString key, bool showToast);
  // The first data socket registered for the address, or none.
  static QPointer<QTcpSocket> _ethSessionToken(const QString &ethId);
  // The maintenance reminder record of the notification centre.
  static nlohmann::ordered_json _maintenanceNotificationRecord(const QString &printerName,
                                                               const QString &address, const QDateTime &time);

  // --- disconnects ---
  // A disconnect report for a listed printer; true when the current printer was lost.
  bool handleDisconnectedPrinter(const Entry &entry);
  // The user cancelled the reconnect of a printer another host took: it leaves the
  // connected list for the front of the available list. False when it was not listed.
  bool releaseDisconnectedBystander(const Entry &entry);
  // --- takeover ---
  // Another host took the printer: its card needs a reconnect; when it was the current
  // printer the phone is no longer connected (the address stays for the reconnect).
  void markMobilePrinterTakenOver(const MobileTakeoverEventPtr &event);
  // The user's reconnect of a taken printer, under the event's permit; true when it
  // connected and the event and printer are still the current ones.
  QCoro::Task<bool> reconnectTakenOverPrinter(MobileTakeoverEventPtr event);
  // After that reconnect: the card and the current printer lose the takeover's loss
  // marks (the lost text and the 3003 report), so they say the printer is back.
  void _clearTakeoverMarksOf(const MobileTakeoverEvent &event);
  // The user declined the reconnect: the printer goes to the available list.
  bool cancelMobileRecoveryDecision(const MobileTakeoverEventPtr &event);
  bool releaseMobileRecoveryPrinter(const Entry &entry);
  bool _mobileTakeoverBlocksCurrentRecovery() const;
  // The resume hold of the target becomes a decision the user is asked for.
  void _requireResumeDecisionAndPrompt(const QString &target);
  // A decision without a takeover report: the card is marked, the session torn down and
  // the status listener shows its next pending dialog.
  void _landRecoveryDecision(const MobileTakeoverEventPtr &event);
  // The user released the current printer while a reconnect ran and the reconnect's end
  // wrote it back: the release is applied once more.
  QCoro::Task<> _settleUserDisconnectDuringReconnect();
  // Stops the resume checks of the current printer (its link is gone).
  void _stopResumeWork();
  // A disconnect now is the one a switch of the user's causes.
  bool isIntentionalDisconnectWindow() const;
  // The address is the printer the running switch leaves.
  bool isIntentionalDisconnectForIp(const QString &address) const;

  // --- command channel ---
  // True when the channel is idle within the budget: ancillary and critical work, the
  // query queue and the SDK command lock are drained.
  QCoro::Task<bool> prepareForPrinterCommand(QString reason, qint64 timeoutMs = 3000);
  template <class T>
  QCoro::Task<T> trackPrinterCommand(QCoro::Task<T> operation, const QString &name) {
    _logTrackedCommand(name);
    return commandActivity.trackCritical(std::move(operation));
  }
  bool hasMobileCommandActivity() const { return commandActivity.hasActivity(); }
  bool _isPrinterCommandChannelBusy() const;
  // One at a time: destroys the data sockets, marks the link down and drains again.
  QCoro::Task<bool> _recoverStuckMobileCommandChannel(QString key);
  QCoro::Task<bool> _runStuckMobileCommandRecovery(QString key);
  void _logTrackedCommand(const QString &name) const;

  // --- target switch ---
  // True when the old link was drained and cleaned up; false when printer commands did
  // not drain in two tries (the switch is then cancelled, the printer kept).
  QCoro::Task<bool> _cleanupConnectionsForTargetSwitch();
  // Opens and closes a TCP connection to port 9100 within 3 s.
  static QCoro::Task<bool> _quickNetworkCheck(QString address);
  static QString _switchFailureMessage(const Entry &target, bool restored);
  // Connects the target of a switch; true when its link is up.
  QCoro::Task<bool> _connectPrintTarget(Entry entry, bool skipInitialCleanup = false);
  // Puts the state from before the switch back and, when asked, reconnects the previous
  // printer; true when it is connected again.
  QCoro::Task<bool> _restorePreviousTargetAfterFailedSwitch(EntryList availableSnapshot,
                                                            EntryList connectedSnapshot,
                                                            Entry primarySnapshot, Entry previousPrinter,
                                                            bool attemptReconnect = true);

  // --- activation for actions ---
  // True when the action may go ahead on the printer: it is the active target, its
  // link is usable and, for actions that send commands at once, the channel is free.
  QCoro::Task<bool> activatePrinterForAction(Entry entry, MobilePrinterAction action,
                                             bool showProgressToast = true);
  // showErrorToast follows showProgressToast when unset.
  QCoro::Task<bool> _activatePrinterForActionInternal(Entry entry, MobilePrinterAction action,
                                                      std::optional<bool> showErrorToast,
                                                      bool showProgressToast, bool forceReconnect = false);
  // The entry becomes the print target of the globals, with or without a link.
  void _activatePrintTarget(const Entry &entry, bool connected);
  // The maintenance data of the current printer, read before the maintenance page.
  QCoro::Task<bool> _prefetchMaintenanceData(bool showToast);
  // The connected list's copy of the printer, else a copy of the entry.
  Entry _resolvedConnectedPrinter(const Entry &entry) const;
  PostConnectionActionDecision _decidePostConnectionAction(const QString &key) const;
  // Clears the switch and keeps switchingAwayFromKey for 2 s more.
  bool _finishActivation(bool result);

  // --- compatibility-mode printers ---
  bool isCompatPrinter(const Entry &entry) const;
  void _applyCompatibilityStateForTarget(const Entry &entry);
  void _clearCompatibilityStateForModernTarget();
  bool hasActiveCompatConnection() const;
  // True when the address answers the network search, so it is no compatibility printer;
  // its saved compatibility traces are then removed.
  QCoro::Task<bool> _isNetworkSearchDiscoverableCompatTarget(QString address, bool showToast);
  QCoro::Task<> _clearRejectedCompatNetworkTarget(QString address);
  static bool _isCompatibilityNetworkTarget(const Entry &entry);
  // The saved compatibility printers as phone entries: network ones, then Bluetooth LE ones.
  EntryList compatPrinters() const;
  static Entry _buildCompatPrinter(const QString &address);
  static Entry _buildCompatBlePrinter(const QString &deviceAddress, const QString &name);
  static QString _compatBleDisplayName(const QString &deviceAddress, const QString &name);
  // "203", "300" or "600" by the saved resolution index, limited to 0 to 2.
  static QString _compatDpiText(int dpiIndex);
  // Makes the address the current print target in compatibility mode; false when it is a
  // modern printer or stillWanted says the caller has gone.
  QCoro::Task<bool> prepareCompatPrint(QString address, int dpiIndex, std::function<bool()> stillWanted);
  QCoro::Task<> prepareCompatPrintBle(QString deviceAddress, QString name, int dpiIndex);
  // Leaves compatibility mode; the state is cleared even when closing the link failed,
  // whose error then reaches the caller.
  QCoro::Task<> disconnectActiveCompatConnection();
  // Compatibility mode on for the raw port of the address (empty for Bluetooth LE).
  void _applyCompatPrintState(const QString &address);

  // --- app resume ---
  // The app left or came back to the foreground.
  void didChangeAppLifecycleState(AppLifecycleState state);
  // Freezes automatic dialing of the current network printer until the link is re-proven.
  void holdMobileNetworkForResume();
  QCoro::Task<> _handleMobileAppResume();
  QCoro::Task<> _runResumePass(int generation);
  // Without a generation, or with the current one: the pending revalidation ends.
  void _completeResumeRevalidation(std::optional<int> generation = std::nullopt);
  void _scheduleResumeRecheck();
  QCoro::Task<> _runResumeRecheck(int n);
  QString _pendingReconnectIpCandidate() const;
  bool isConnectionBusy() const;
  bool isResumeReconnectPending() const;
  QCoro::Task<bool> restoreDefaultPrinterSilently();
  bool _resumeReconnectDialogSuppressed() const;
  QCoro::Task<> _showResumeReconnectDialog();
  // A reconnect the status listener asks for after a long stay in the background.
  void requestResumeReconnect(const QString &address);
  bool isInBackground() const { return backgroundSinceMs.has_value(); }

  // --- resume connection check ---
  QCoro::Task<> _runResumeConnectionCheck();
  QCoro::Task<> _checkAndReconnectHonoringUserDisconnect();
  ResumeHoldFailureVerdict _resumeHoldFailureVerdict(const QString &target,
                                                     std::optional<bool> roundTrip) const;
  QCoro::Task<> _checkAndReconnectMobileConnections();
  QCoro::Task<bool> _reconnectOrdinaryBleTarget(QString id);
  QCoro::Task<bool> _forceReconnectActiveEthTarget();
  std::optional<Entry> _currentOrDefaultPrintTarget() const;
  void _restorePendingReconnectTarget();
  void _handleResumeRetrieveFailure();

  // The held printer's post-connection work steps aside for the round trip; returns the
  // command-activity generation after yielding.
  QCoro::Task<qint64> _yieldOwnPostConnectionWorkForResumeVerify(QString target);
  // After a passed verification: the work that was given up is scheduled again.
  void _rescheduleResumeDeferredPostConnection(qint64 generation);

  // --- resume silent reconnect ---
  core::Completion _startResumeSilentReconnect(const QString &target);
  QCoro::Task<> _runResumeSilentReconnect(QString target, QString uid);
  bool _interruptedByNewResumeHold(const QString &target, bool reconnected);
  void _fallBackAfterFailedSilentReconnect(const QString &target, const QString &uid);
  void _concludeResumeRoundAfterSilentReconnect();
  QCoro::Task<> _joinResumeSilentReconnect(core::Completion inFlight);

  // --- link health of the current network printer ---
  PrinterLinkHealth linkHealthOf(const QString &address) const { return linkAssessmentOf(address).health; }
  PrinterLinkAssessment linkAssessmentOf(const QString &address) const;
  // A check of the link runs: a liveness round trip, or the connection check, the
  // revalidation or the silent reconnect after a resume.
  bool isLinkCheckRunning() const;
  // The connection's identity key becomes to where it was from (the printer, read after
  // its connect, is known by better evidence).
  void _moveConnectionKey(const QString &from, const QString &to);
  // The address whose link is assessed, "" when none is.
  QString _linkHealthTargetIp() const;
  // The current address (not empty) is the one whose link is assessed.
  bool _isLinkHealthTarget(const QString &address) const;
  PrinterLinkHealthInput _linkHealthInputFor(const QString &address) const;
  static qint64 _linkHealthNowMs();
  bool _isLinkReconnectInFlight(const QString &address) const;
  bool _isAwaitingReconnect(const QString &address) const;
  bool _isLinkCommandChannelBusy() const;
  // What the dashboard reads of the current printer's entry and its card on every
  // health read, rebuilt only when the entry or the connected list changed.
  struct CurrentPrinterFacts {
    quint64 printerRevision = 0;
    quint64 listRevision = 0;
    bool hasTargetId = false;
    int listedIndex = -1;            // the entry's card in the connected list
    bool awaitingReconnect = false;  // the entry or its card waits for a reconnect
    QString connectionKey;           // empty for an empty entry
    QString reconnectCandidateIp;    // the network address while the entry waits for a reconnect
  };
  const CurrentPrinterFacts &_currentPrinterFacts() const;

  // --- liveness of the active link ---
  // Returns the previous generation; every probe started before gives no verdict.
  int _invalidateEthProbeGeneration();
  // One real round trip per generation and target: true alive, false dead, none no verdict.
  QCoro::Task<std::optional<bool>> _probeEthRoundTrip(QString target);
  QCoro::Task<std::optional<bool>> _runEthRoundTripProbe(QString target);
  QCoro::Task<bool> _isEthLinkStillAlive(QString target);
  bool _verifiedSinceResume() const;
  bool _needsResumeRoundTrip() const;
  // True when no round trip is needed since the resume; else, with a current address,
  // the verdict of a liveness exchange with it; false otherwise.
  QCoro::Task<bool> ensureResumeRoundTripVerified();
  QCoro::Task<bool> _isPrintTargetReady(Entry entry);

  // --- primary printer ---
  // Makes the entry at the index the primary and current printer; out of range, or
  // another printer than the one whose link is up, changes nothing.
  QCoro::Task<> setPrimary(int index, bool persist = true);
  void addToConnected(const Entry &entry, bool persist = true);
  void _markActiveConnection(const Entry &entry, bool verified = false);
  // The key defaults to the effective active key; an empty one marks nothing.
  void _markResumeVerified(const QString &key = {});
  QCoro::Task<> _markPrinterKnown(Entry entry);

  bool isSearching() const { return _isSearching; }
  bool localNetworkDenied() const { return _localNetworkDenied; }
  bool listUpdateRunning() const { return listUpdate.has_value(); }

  // The start-up loads in their order (tests replace them).
  void setStartupSteps(std::vector<StartupStep> steps) { _startupSteps = std::move(steps); }
  QCoro::Task<> _loadMobilePrinterStartupState();

  // --- state (the names the rest of the phone layout uses) ---
  PrintersController *printersController = nullptr;
  UtilityFunctionController *utilityController = nullptr;
  PhoneSettingsPort *mobileUtilityController = nullptr;
  std::optional<double> listScrollController;  // scroll offset of the dashboard list
  std::optional<core::Completion> listUpdate;
  core::TimerId resumeCheckTimer = 0;
  bool wentToBackground = false;
  bool isRestoringDefaultPrinter = false;
  bool isResumeDialogShowing = false;
  std::optional<core::Completion> stuckCommandRecovery;
  bool isSwitchingTarget = false;
  QString activeConnectionKey;
  QString switchingAwayFromKey;
  bool resumeReconnectRequested = false;
  std::optional<qint64> backgroundSinceMs;
  bool resumeCheckForced = false;
  bool resumeHoldForced = false;
  std::optional<core::Completion> resumeSilentReconnect;
  QString interruptedResumeHoldIp;
  QString reconnectingIp;
  core::TimerId switchWindowTimer = 0;
  ConnectionOperationCoordinator connectionCoordinator;
  MobileCommandActivityCoordinator commandActivity;
  std::shared_ptr<bool> stuckCommandRecoveryResult;
  std::optional<core::Completion> postConnectionInit;
  QString postConnectionInitKey;
  bool postConnectionInitRunning = false;
  bool postConnectionInitFlag = false;
  std::optional<int> postConnectionInitEpoch;
  std::optional<core::Completion> postConnectionAncillary;
  bool postConnectionAncillaryRunning = false;
  QString deferredPostConnectionKey;
  std::optional<core::Completion> resumeRevalidation;
  std::optional<core::Completion> resumeRevalidationCompleter;
  std::optional<qint64> lastResumeAtMs;
  std::optional<QString> verifiedKey;
  std::optional<qint64> verifiedAtMs;
  core::TimerId resumeRecheckTimer = 0;
  int resumeRecheckCount = 0;
  int resumeRecheckDeferrals = 0;
  EntryList machines;
  // Changed only by assignment or edit(): the link health keeps what it derives from the
  // list until the list's revision moves.
  core::Revised<EntryList> connectedList;
  EntryList availableList;
  Entry primaryPrinter = Entry::object();
  int resumeGeneration = 0;
  std::optional<core::Completion> resumeConnectionCheck;
  int resumeConnectionCheckGeneration = -1;
  int connectAttemptGeneration = 0;
  QString releasedRecoveryKey;
  std::optional<core::Completion> ethProbe;
  std::shared_ptr<std::optional<bool>> ethProbeResult;  // the result of ethProbe
  QString ethProbeTarget;
  int ethProbeGeneration = 0;
  int ethProbeStartGeneration = -1;

 signals:
  // Rebuild: update() and every change of an observable field (pageIndex,
  // isSearching, localNetworkDenied).
  void changed();

 private:
  QCoro::Task<> _updateListInternal(bool showLoadingIndicator, StopWhen stopWhen);
  QCoro::Task<> _runListUpdate(core::Completion done, bool showLoadingIndicator, StopWhen stopWhen);
  QCoro::Task<bool> _searchByEth(StopWhen stopWhen);
  EntryList _discoveredEntries() const;
  void setSearching(bool on);
  void setLocalNetworkDenied(bool denied);
  void setPageIndex(int index);

  bool _closed = false;
  int _pageIndex = 0;
  bool _isSearching = false;
  bool _localNetworkDenied = false;
  std::vector<StartupStep> _startupSteps;
  std::unique_ptr<DiscoveryListener> _discoveryListener;
  mutable std::optional<CurrentPrinterFacts> _currentPrinterFactsCache;
};
