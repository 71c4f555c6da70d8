#pragma once

#include "core/json_fwd.h"
#include "core/text_model.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The phone layout's model of the connected printer's settings: for every group of the
// phone settings page the selected choice (an index, -1 when nothing was read), the
// switches, the input texts and the numbers behind them, the option lists and the
// numeric limits. The read-back maps stay in globals (allProperty, allInfo,
// printerSeries) and the pending edits in globals::setProperty; these fields are the
// page's view of them. Listeners hear of changes only through changed(), which
// update() emits.
class MobileUtilityController : public QObject {
  Q_OBJECT

 public:
  using TextModel = ui_widgets::TextModel;
  using Json = nlohmann::ordered_json;

  explicit MobileUtilityController(QObject *parent = nullptr);
  ~MobileUtilityController() override;

  // The registered controller; registers a new one first when none is.
  static MobileUtilityController &registerOnce();

  // --- Values held once per process (shared by every instance, kept after it) ---
  static inline double printDarknessValue = 10.0;
  static inline double printSpeedValue = 4.0;
  static inline double backfeedSpeedValue = 2.0;
  static inline double tearOffOffsetValue = 0.0;
  static inline double tearOffOffsetReadValue = 0.0;
  static inline double cuttingOffsetValue = 0.0;
  static inline int cutAfterNoValue = 1;
  static inline double peelingStopOffsetValue = 0.0;
  static inline double peelingStopOffsetReadValue = 0.0;
  static inline int maxRepeelTimesValue = 3;
  static inline int maxPrepeelTimesValue = 3;
  static inline QString ipv4AddrValue, ipv4MaskValue, ipv4GatewayValue, ipv4PreferredDnsValue,
      ipv4AlternateDnsValue;
  // ipv4AddrValue holds what the printer now targeted reported, not a reset's blank.
  static inline bool ipv4AddrReadBack = false;
  static inline int networkPortValue = 9100;
  static inline QString ipv6AddrValue, ipv6GatewayValue, ipv6PreferredDnsValue, ipv6AlternateDnsValue;
  static inline int ipv6PrefixLengthValue = 64;
  static inline int wlanStaPortValue = 9100;
  static inline QString apPasswordValue, apIpv4AddrValue;
  static inline int apPortValue = 9100;
  static inline double rfidReadPowerValue = 25.0;
  static inline double rfidWritePowerValue = 25.0;
  static inline double rfidOptimalRWPositionValue = 0.0;
  static inline int rfidRetryCountValue = 1;
  static inline QString labelOffsetValue = QStringLiteral("0");
  static inline QString horizontalOffsetValue = QStringLiteral("0");
  static inline QString verticalOffsetValue = QStringLiteral("0");
  static inline QString backlashOffsetValue = QStringLiteral("0");
  static inline double tphPressureValue = 2.0;
  static inline double signalStrengthValue = 2.0;
  static inline double maximumFeedLengthValue = 200.0;
  static inline double measuredLengthValue = 200.0;
  static inline double mediaRollDiameterValue = 0.0;
  static inline double mediaLowThresholdValue = 0.0;
  static inline double mediaLowThresholdReadValue = 0.0;
  static inline double outerRibbonDiameterValue = 60.0;
  static inline double ribbonLowThresholdValue = 0.0;
  // Two hotspot texts of the page that nothing sets.
  static inline QString apPageHintValue, apPageNoteValue;
  // Puts every class-level value back to its program-start value (tests).
  static void resetClassValuesForTest();

  // --- Print ---
  int printMode = -1;
  bool isPrintModeUsePrintCommand = false;
  int mediaType = -1;
  bool isMediaSensorUsePrintCommand = false;
  int sensorType = -1;
  int printDirection = -1;
  bool isPrintDirectionUsePrintCommand = false;
  std::optional<QString> lumoQualityKey;  // "lumoQuanlity" or "lumoQuality", as the printer spells it
  int lumoQuality = -1;
  bool hasPrintDarkness = false;
  double maxDarkness = 30.0, darknessStep = 0.1;
  double maxBackFeedSpeed = 6.0, minBackFeedSpeed = 0.5;
  double maxSpeed = 18.0, minSpeed = 0.5;
  bool hasPrintSpeed = false, hasBackfeedSpeed = false;
  bool isAutoPrintSpeedAdjust = false;
  bool isPrintSpeedUsePrintCommand = false;
  bool isShowAutoPrintSpeedAdjust = false;
  int powerUpAction = -1;
  int labelLengthUsed = -1;
  bool isReprint = false;

  // --- Label handling ---
  int labelSeparateType = 0;
  bool hasTearOffOffset = false;
  QString cutterModel;
  bool isCutterUsePrintCommand = false;
  int cutterResult = -1;
  int cutAfter = -1;
  int numberOfCuts = 0, totalNumberOfCuts = 0;
  bool isAutoRepeel = false, isAutoPrepeel = false;

  // --- Serial port ---
  int uartBaudrate = -1, uartDataBits = -1, uartParity = -1, uartStopBits = -1, uartFlowControl = -1;

  // --- Ethernet ---
  bool hasEthernet = false;
  QString ethernetInterfaceName = QStringLiteral("eth0");
  QString ethernetAdapterName = QStringLiteral("Gbe Controller");
  QString macAddress = QStringLiteral("N/A");
  QString domainName = QStringLiteral("N/A");
  bool isIpv4Dhcp = false;
  bool isIpv6Dhcp = false;
  bool isIpv6DnsManual = false;
  QSet<QString> _ipv4TouchedKeys, _ipv6TouchedKeys;

  // --- Wi-Fi ---
  bool wlanSwitch = false;
  Json &wifiList();
  Json &wifiSavedList();
  Json &wifiConnectedList();
  bool wifiInfoFailed = false;

  // --- Hotspot ---
  bool apSwitch = false;
  int apBand = -1, apSecurity = -1;

  // --- Bluetooth and I/O ---
  bool btSwitch = false;
  bool isEnableGeneralIO = false;
  int startPrintPinOutMode = -1, endOfPrintPinOutMode = -1;

  // --- RFID ---
  bool rfidSwitch = false;
  int uhfRegion = -1;     // a position in getRegion()
  int rfidProtocol = -1;  // a position in getProtocol()
  int rfidRetryCount = -1;

  // --- Offsets and sensor ---
  bool hasLabelOffset = false;
  bool isHorizontalOffsetUsePrintCommand = false, isVerticalOffsetUsePrintCommand = false;
  bool isHorizontalOffsetEditable = false, isVerticalOffsetEditable = false;
  bool hasBacklashOffset = false;
  int mediaRegistrationBase = -1;
  bool hasTphPressure = false;
  bool hasSignalStrength = false;
  bool isSignalAutoAdjust = false;

  // --- Media, ribbon, language, units, screen ---
  int maintenanceAction = -1;
  int languageType = -1;
  int unit = -1;
  bool hasMaximumFeedLength = false, hasMeasuredLength = false;
  int insideOfPaperRoll = -1;
  double smallCoreRollDiameter = 43.1, largeCoreRollDiameter = 81.2;
  bool hasMediaRoll = false, hasRibbon = false;
  int programmingLanguage = -1;
  int autoLockScreenTime = 6;  // 6: "Never"
  int autoScreenOffTime = 10;  // 10: "Never"
  // A flag of the page that every reset clears.
  bool pageDetailsShown = false;

  // --- Command console ---
  int commandEncoding = 0;
  bool isHexDisplay = false;
  QString receivedText, receivedHexText, receivedDisplayText;

  // --- Option lists ---
  QStringList printModeOptions, mediaTypeOptions, sensorTypeOptions, powerUpActionOptions,
      labelLengthUsedOptions, labelSeparateTypeOptions, startPrintPinOutModeOptions, uartParityOptions,
      cutterResultOptions, cutAfterOptions, mediaRegistrationBaseOptions, endOfPrintPinOutModeOptions,
      maintenanceActionOptions, unitOptions, programmingLanguageOptions, autoScreenOffTimeOptions,
      autoLockScreenTimeOptions;
  QStringList lumoQualityOptions() const;
  QStringList getRegion() const;
  QStringList getProtocol() const;

  // --- Text holders ---
  TextModel &pageSearchText() { return *_texts[0]; }
  TextModel &printDarknessText() { return *_texts[1]; }
  TextModel &printSpeedText() { return *_texts[2]; }
  TextModel &backfeedSpeedText() { return *_texts[3]; }
  TextModel &tearOffOffsetText() { return *_texts[4]; }
  TextModel &cuttingOffsetText() { return *_texts[5]; }
  TextModel &cutAfterNoText() { return *_texts[6]; }
  TextModel &peelingStopOffsetText() { return *_texts[7]; }
  TextModel &maxRepeelTimesText() { return *_texts[8]; }
  TextModel &maxPrepeelTimesText() { return *_texts[9]; }
  TextModel &ipv4AddrText() { return *_texts[10]; }
  // The IPv4 address of the settings when it was changed from the one read back from
  // the printer; empty while it is that one, or nothing of the printer now targeted was
  // read (the form may still show an earlier printer's).
  QString changedIpv4Address() const;
  TextModel &ipv4MaskText() { return *_texts[11]; }
  TextModel &ipv4GatewayText() { return *_texts[12]; }
  TextModel &ipv4PreferredDnsText() { return *_texts[13]; }
  TextModel &ipv4AlternateDnsText() { return *_texts[14]; }
  TextModel &networkPortText() { return *_texts[15]; }
  TextModel &ipv6AddrText() { return *_texts[16]; }
  TextModel &ipv6PrefixLengthText() { return *_texts[17]; }
  TextModel &ipv6GatewayText() { return *_texts[18]; }
  TextModel &ipv6PreferredDnsText() { return *_texts[19]; }
  TextModel &ipv6AlternateDnsText() { return *_texts[20]; }
  // 21..25: five texts of the Ethernet page.
  TextModel &ethernetPageText(int i) { return *_texts[21 + i]; }
  TextModel &wlanStaPortText() { return *_texts[26]; }
  TextModel &apPasswordText() { return *_texts[27]; }
  TextModel &apIpv4AddrText() { return *_texts[28]; }
  TextModel &apPortText() { return *_texts[29]; }
  TextModel &apPageHintText() { return *_texts[30]; }
  TextModel &apPageNoteText() { return *_texts[31]; }
  TextModel &rfidReadPowerText() { return *_texts[32]; }
  TextModel &rfidWritePowerText() { return *_texts[33]; }
  TextModel &rfidOptimalRWPositionText() { return *_texts[34]; }
  TextModel &labelOffsetText() { return *_texts[35]; }
  TextModel &horizontalOffsetText() { return *_texts[36]; }
  TextModel &verticalOffsetText() { return *_texts[37]; }
  TextModel &backlashOffsetText() { return *_texts[38]; }
  TextModel &tphPressureText() { return *_texts[39]; }
  TextModel &signalStrengthText() { return *_texts[40]; }
  TextModel &maximumFeedLengthText() { return *_texts[41]; }
  TextModel &measuredLengthText() { return *_texts[42]; }
  TextModel &mediaRollDiameterText() { return *_texts[43]; }
  TextModel &mediaLowThresholdText() { return *_texts[44]; }
  TextModel &outerRibbonDiameterText() { return *_texts[45]; }
  TextModel &ribbonLowThresholdText() { return *_texts[46]; }
  TextModel &commandText() { return *_texts[47]; }
  static constexpr int kTextHolderCount = 48;
  // The scroll position of the page.
  double scrollOffset = 0.0;
  bool isClosed() const { return _closed; }

  // --- Reading and target state ---
  // A read in flight, shared by every caller for its printer.
  struct RetrieveRun;
  std::optional<QString> _activeDeviceOperation;  // "retrieve", "save", "import" or "delete"
  std::shared_ptr<RetrieveRun> _retrieveFuture;
  std::optional<QString> _retrieveTargetKey;
  int _retrieveGeneration = 0;  // the reset count the read in flight began under
  std::optional<QString> _retrievedTargetKey;
  std::optional<QString> _connectionTargetKey;
  // The identity key of the current phone printer entry; "" while the phone dashboard
  // is not registered (then no read ever goes stale).
  static QString _currentRetrieveTargetKey();
  static bool _isRetrieveTargetCurrent(const QString &key);

  // Reads the current printer's settings, series and information and maps them. One
  // read per printer at a time: a second caller for the same printer shares it, one
  // for another printer waits for it to end; refused (busy toast, false) while a
  // save, import or discard runs.
  QCoro::Task<bool> retrieveFromPrinter(bool showToasts = true, bool retryAllInfo = true);
  // The read itself, without sharing or busy check.
  QCoro::Task<bool> _retrieveFromPrinterImpl(bool showToasts, bool retryAllInfo = true);
  // True at once when the current printer's settings are held and the link is up;
  // otherwise a read without toasts, waited for at most timeoutMs (the read goes on).
  QCoro::Task<bool> ensureCurrentPrinterData(qint64 timeoutMs = 12000);
  // A connect attempt to targetKey begins while currentKey is the current printer:
  // the state of another printer is dropped.
  void prepareForConnectionTarget(const QString &targetKey, const QString &currentKey);
  QCoro::Task<bool> _hasLiveTransportSession();
  QCoro::Task<bool> _resumeVerificationBlocksMarkingConnected();
  // The printer series taken from the raw Bluetooth LE reply in globals::bleRet.
  void _applySeriesFromRawBleReply();
  static nlohmann::ordered_json _redactSensitiveLogData(const nlohmann::ordered_json &value);
  void _setActiveDeviceOperation(const std::optional<QString> &name);
  void _showDeviceBusy();

  // --- Editing session of the settings page ---
  bool _editingSessionActive = false;
  std::unique_ptr<nlohmann::ordered_json> _preEditingPendingSettings;
  int _preEditingPendingChangeCount = 0;
  // Sets the pending edits aside; a second call while a session is open does nothing.
  void beginEditingSession(const QString &connectionKey);
  // Brings the pending edits of before the session back.
  void discardEditingSession(bool notifyListeners = true);
  void _restorePreEditingState();
  // Stores the current printer's settings as an encrypted settings file.
  QCoro::Task<> saveInMobile();
  QCoro::Task<> _saveInMobileImpl();
  QCoro::Task<> importInMobile();
  QCoro::Task<> _importInMobileImpl();

  bool darknessValueSet() const { return _darknessValueSet; }
  // Whether the darkness comes from the print command; recorded as a pending setting.
  void setDarknessValueSet(bool useCommand);

  // Every field back to its reset value; no text holder changes.
  void initValues();
  // Rebuilds the translated option lists in the current language; indices stay.
  void updateLanguage();
  void _loadLumoQualityFromAllProperty();
  bool hasRetrievedCurrentTarget() const;
  // Maps the settings last read (globals) into the fields; a value of the wrong type
  // ends the mapping with std::invalid_argument, what was mapped before stays.
  QCoro::Task<> setValues();
  // Throws the pending edits away and shows the settings as last read.
  QCoro::Task<> deleteModifiedProperty();
  // The printer's Wi-Fi networks: the reply map, or false.
  QCoro::Task<Json> getWifiInfo();

  // The command console.
  void updateData(const QString &text);
  static QString _convertToHex(const QString &text);

  void _clearNetworkGroupTouchedKeys();
  // The controller leaves the service locator: holders released, listeners dropped.
  void onClose();

  void update() { emit changed(); }

 signals:
  void changed();

 private:
  // Steps of one read between the link check and the result; false for every
  // failed or discarded read (the caller restores or empties the maps).
  QCoro::Task<bool> _readAndMapSettings(QString key, int generation, bool showToasts, bool retryAllInfo);
  bool _isReadStillCurrent(const QString &key, int generation) const;
  // Counts the resets for another printer.
  int _connectionGeneration = 0;
  void _discardLateResult(const QString &key, const QString &what, bool showToasts);
  void mapBeforeWifi();
  void mapWifiRecords();
  void mapAfterWifi();

  bool _darknessValueSet = false;
  bool _closed = false;
  std::vector<std::unique_ptr<TextModel>> _texts;
  std::unique_ptr<Json> _wifiList, _wifiSavedList, _wifiConnectedList;
};
