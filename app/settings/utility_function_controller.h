#pragma once

// The desktop printer-settings controller: for every settings section the values the
// printer reported (baseline), the values as edited (current), the choice-button
// lists and the changed flag; the count of changed sections; the read-back that
// refills every section, the send of what is pending, and the discard.
//
// The sections follow one pattern: init_<S> (defaults), init_old_<S> (baseline from
// the current values), update_<field> / update_btns_<S> (setters that write the
// pending property and re-run the check) and checkChanged_<S> (the change rule).
// The General sections live in utility_general_sections.cpp; the read-back and its
// refill frame in utility_read_back.cpp; sending and discarding in utility_send.cpp.

#include "core/text_model.h"
#include "link/utility_controller_interface.h"
#include "settings/hotspot_password_rule.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace settings {

class ApplicatorController;

inline constexpr int kSectionCount = 33;

// One settings card: its fixed index, its name and the sub-page that shows it.
struct SectionRow {
  int index;
  const char *card;
  int subPage;
};

// The 33 cards in index order; the index selects the card's availability flag,
// its recorded position and its quick-access entry.
const std::array<SectionRow, kSectionCount> &sectionTable();

// The section index of a card name; -1 for an unknown name.
int sectionIndex(const char *card);

// The availability of the 33 sections for a printer series code.
QList<bool> functionPermissionFor(int seriesCode);

// The print-speed and darkness limits of a printer series at a print-head resolution.
struct SpeedLimits {
  double minSpeed = 0.5;
  double maxSpeed = 18;
  double maxDarkness = 30;
  double darknessStep = 0.1;
  double minBackFeedSpeed = 0.5;
  double maxBackFeedSpeed = 6;
};
SpeedLimits speedLimitsFor(int seriesCode, int tphDpi);

// A speed as the printer property: 0 for 0.5, else rounded to the nearest whole
// number (halves away from zero).
int speedToPrinter(double value);
// The decimal text of a number as the fields show it ("4.0", "12.5").
QString decimalText(double value);

class UtilityFunctionController : public ::UtilityFunctionController {
  Q_OBJECT

 public:
  explicit UtilityFunctionController(QObject *parent = nullptr);

  // General fields.
  int changedSectionCount = 0;
  QList<bool> functionPermission;
  bool isSendingToPrinter = false;
  bool isBatchSending = false;
  bool isSeries8Or9 = false;
  QString importFileName;
  bool isImportPending() const { return isImport(); }

  void addOne() { ++changedSectionCount; }
  void subtractOne() { --changedSectionCount; }
  // Removes each key from the pending settings; keys that are not there are skipped.
  void clearCardKeys(std::initializer_list<const char *> keys);
  // Writes one pending property: what a section's setter and the Wi-Fi windows send.
  static void setPending(const char *key, const nlohmann::ordered_json &value);
  // No property waits to be sent.
  static bool nothingPending();
  // Notifies every screen that reads the controller.
  void update() { emit changed(); }

  // Read-back (see utility_read_back.cpp).
  QCoro::Task<bool> retrieveFromPrinter() override;
  QCoro::Task<bool> _retrieveFromPrinterNow();
  QCoro::Task<bool> getInfo();
  // getInfo for the read-back: on failure, or with a value the refill cannot take,
  // the maps are as they were before and false is returned.
  QCoro::Task<bool> readPrinterWhole();
  QCoro::Task<> setValues();
  QCoro::Task<bool> readBackForBatchSend();
  // The full read-back with the page refill once a batch send reached every printer.
  QCoro::Task<bool> refreshAfterBatchSend();
  // Sets the import flag without notifying (the batch send installs and restores it).
  void setImportFlagQuietly(bool pending) { _isImport = pending; }
  void init();
  void initSettings();
  void initStatus();
  void initBtns();
  void init_maxValue();
  void setfunctionPermission(int seriesCode);
  void updatePrinterType(int seriesCode);
  // Incremented by every read-back, reset and discard: a refill started under an
  // older number stops writing.
  quint64 refillGeneration() const { return _generation; }

  // Whose values the sections hold: the printer of the last read-back that reached
  // its refill, by the way it is reached ("usb:3", "ip:10.0.0.5") and its serial.
  struct HeldPrinter {
    QString address;
    QString serial;
  };
  const HeldPrinter &heldPrinter() const { return _held; }
  // The address the link goes to now, in the form of HeldPrinter::address; empty
  // without a link.
  static QString linkAddress();
  // Whether the sections hold the values of the printer at that address with that
  // serial (a serial not known on either side matches on the address alone).
  bool holdsValuesOf(const QString &address, const QString &serial) const;
  // The end of every read-back that failed with the link up: the sections keep their
  // values when they are this printer's (the edits stay pending); otherwise every
  // section goes back to its defaults and the other printer's maps are dropped, so no
  // other printer's values stand under this one's name and no Send takes them as read.
  // The pages then say this printer could not be read (isPrinterUnread) until a
  // read-back succeeds. serialRead: the serial the failed read got, empty if none.
  void settleFailedReadBack(const QString &serialRead);
  bool isPrinterUnread() const { return _printerUnread; }
  // A printer connects again after its link was lost (its cable put back). The same
  // printer finds its values and its pending edits as they were; another printer's
  // values and edits are reset, with a word when edits are dropped.
  enum class Returning { other, same, sameWithEdits };
  Returning meetReturningPrinter(const QString &address, const QString &serial);

  // Sending and discarding (see utility_send.cpp).
  // How a send ended: not sent, sent and read back, or sent with its read-back failed
  // (the printer took the values; the pages count them as sent but could not check them).
  enum class SendOutcome { notSent, sentAndChecked, sentUnchecked };
  QCoro::Task<SendOutcome> sendToPrinterChecked(bool isRetrieve = true);
  // sendToPrinterChecked for the callers that only ask whether the printer took it.
  QCoro::Task<bool> sendToPrinter(bool isRetrieve = true);
  // After a send whose read-back failed: what the printer acknowledged becomes the
  // pages' read-back values, so the count of edits follows the printer.
  QCoro::Task<> takeAcknowledgedAsRead(nlohmann::ordered_json acknowledged, bool wasImport);
  QCoro::Task<bool> sendAllSettingsWithHotspotGate(bool fromBatchSend = false);
  bool passHotspotPasswordGate();
  std::optional<hotspot_password_rule::HotspotPasswordError> hotspotPasswordGateError() const;
  void _dropPendingControl(const QString &reason);
  bool rejectWhileBatchSending(const QString &operation);
  QCoro::Task<> deleteModifiedProperty();

  // Settings files (see utility_settings_file.cpp). Exports write the settings (all
  // of them, or only the pending edits) with the device information and series to
  // a settings file; the import loads one as the pages' settings, pending until the
  // next read-back, and the next send transmits it whole.
  QCoro::Task<> exportSettings();
  QCoro::Task<> exportCurrentModify();
  // Writes the document to folder/name (name alone for an empty folder); false when
  // it could not be written, and then an existing file there is left whole.
  static bool saveAllInfo(const QString &folder, const QString &name, const nlohmann::ordered_json &document);
  QCoro::Task<> importSettings();
  void updateSettingFileName(const QString &name);

  // --- General page sections ---
  // PrintMode: [0] direct thermal, [1] thermal transfer, [2] use print command.
  QList<bool> btns_PrintMode, btnsOld_PrintMode;
  bool changed_PrintMode = false;
  // MediaSensor.
  int mediaTypeItem = 0, old_mediaTypeItem = 0;
  int sensorTypeItem = 0, old_sensorTypeItem = 0;
  bool ignoring_MediaSensor = false;
  QList<bool> btns_MediaSensor, btnsOld_MediaSensor;
  bool changed_MediaSensor = false;
  // PrintDarkness.
  double darkness = 10, old_darkness = 10;
  bool ignoring_PrintDarkness = false;
  QList<bool> btns_PrintDarkness, btnsOld_PrintDarkness;
  bool changed_PrintDarkness = false;
  // PrintDirection: [0] 0°, [1] 90°, [2] 180°, [3] 270°, [4] use print command.
  QList<bool> btns_PrintDirection, btnsOld_PrintDirection;
  bool changed_PrintDirection = false;
  // PrintSpeed: [0] automatic adjustment, [1] use print command.
  double printSpeed = 4, old_printSpeed = 4;
  QList<bool> btns_PrintSpeed, btnsOld_PrintSpeed;
  bool ignoring_PrintSpeed = false;
  bool changed_PrintSpeed = false;
  // BackFeedSpeed.
  double backFeedSpeed = 2, old_backFeedSpeed = 2;
  bool changed_BackFeedSpeed = false;
  // Calibration: "powerUpAction", "labelLengthUsed", "printUnmatchingLabel".
  QList<bool> btns_Calibration, btnsOld_Calibration;
  QList<bool> btns_LabelLenUsed, btnsOld_LabelLenUsed;
  QList<bool> btns_CNPrint, btnsOld_CNPrint;
  bool showOldVersion_Calibration = false;
  bool changed_Calibration = false;
  // Limits of the sliders.
  double maxDarkness = 30, darkness_stepSize = 0.1;
  double minSpeed = 0.5, maxSpeed = 18;
  double minBackFeedSpeed = 0.5, maxBackFeedSpeed = 6;

  ui_widgets::TextModel &darkness_controller();
  ui_widgets::TextModel &printSpeed_controller();
  ui_widgets::TextModel &backFeedSpeed_controller();

  void update_btns_PrintMode(int index);
  void update_btns_PrintDirection(int index);
  void update_mediaTypeItem(int position);
  void update_sensorTypeItem(int position);
  void update_btns_MediaSensor();
  void updateDarknessValue(double value);
  void update_btns_PrintDarkness();
  void update_PrintSpeedValue(double value);
  void update_btns_PrintSpeed(int index);
  void update_BackFeedSpeedValue(double value);
  void update_btns_Calibration(int index);
  void update_btns_LabelLenUsed(int index);
  void update_btns_CNPrint(int index);
  bool checkPrinter_MediaSensor() const;

  void checkChanged_PrintMode();
  void checkChanged_MediaSensor();
  void checkChanged_PrintDarkness();
  void checkChanged_PrintDirection();
  void checkChanged_PrintSpeed();
  void checkChanged_BackFeedSpeed();
  void checkChanged_Calibration();

  void init_PrintMode();
  void init_MediaSensor();
  void init_PrintDarkness();
  void init_PrintDirection();
  void init_PrintSpeed();
  void init_BackFeedSpeed();
  void init_Calibration();

  void init_btnsOld_PrintMode();
  void init_old_MediaSensor();
  void init_Old_PrintDarkness();
  void init_btnsOld_PrintDirection();
  void init_Old_PrintSpeed();
  void init_Old_BackFeedSpeed();
  void init_old_btns_Calibration();
  void init_PrintDarkness_TextController();
  void init_PrintSpeed_TextController();
  void init_BackFeedSpeed_TextController();

  // --- PrintedLabelHandling (utility_printed_label_section.cpp) ---
  // Mode: 0 standard, 1 tear-off, 2 cutting, 3 peel-off, 4 rollback.
  int modeItem_PrintedLabelHandling = 0, old_modeItem_PrintedLabelHandling = 0;
  // [0] the cutter's settings come from the print job; the others stay false.
  QList<bool> btns_PrintedLabelHandling, btnsOld_PrintedLabelHandling;
  // The three offsets in the display unit; the printer keeps dots.
  double tearoffOffset = 0.0, old_tearoffOffset = 0.0;
  double cuttingOffset = 0.0, old_cuttingOffset = 0.0;
  double peelOffOff = 0.0, old_peelOffOff = 0.0;
  QString cutterMode = defaultCutterModel();
  int reItem = 0, old_reItem = 0;
  int cutAfterItem = 0, old_cutAfterItem = 0;
  bool showCutAfterNo = true;
  int printNum = 1, old_printNum = 1;
  int cutNum = 0, allCutNum = 0;
  bool showPeelAllSetting = false;
  // [0] off, [1] on; the bool fields keep what the printer reported.
  bool isAutoRepeel = false, old_isAutoRepeel = false;
  QList<bool> btns_autoRepeel, btnsOld_autoRepeel;
  int maxRepeelTimes = 3, old_maxRepeelTimes = 3;
  bool isAutoPrepeel = false, old_isAutoPrepeel = false;
  QList<bool> btns_autoPrepeel, btnsOld_autoPrepeel;
  int maxPrepeelTimes = 3, old_maxPrepeelTimes = 3;
  bool showTearOff_PrintedLabelHandling = false;
  bool showCutter_PrintedLabelHandling = false;
  bool showPeel_PrintedLabelHandling = false;

  // The cutter model the pages assume before a printer names one (setting
  // "defaultCutterModel").
  static QString defaultCutterModel();

  ui_widgets::TextModel &tearOffOffsetC();
  ui_widgets::TextModel &cuttingOffsetC();
  ui_widgets::TextModel &printNumC();
  ui_widgets::TextModel &peelOffOffsetC();
  ui_widgets::TextModel &maxRepeelTimesC();
  ui_widgets::TextModel &maxPrepeelTimesC();

  // The mode picked in the list and whether the page's check accepted it.
  void update_show_PrintedLabelHandling(int mode, bool accepted);
  void update_tearoffOffset(double value);
  void update_cuttingOffset(double value);
  void update_peelOffOff(double value);
  void update_btns_PrintedLabelHandling();
  void update_reItem(int position);
  void update_cutAfterItem(int position);
  void update_printNum(int count);
  void update_btns_autoRepeel(int index);
  void update_btns_autoPrepeel(int index);
  void update_maxRepeelTimes(int count);
  void update_maxPrepeelTimes(int count);
  // Which option group the card shows, by mode (other modes keep the groups).
  void changeWidgetHeight_PrintedLabelHandling();
  void checkChanged_PrintedLabelHandling();
  void init_btnsOld_PrintedLabelHandling();
  void init_PrintedLabelHandling_TextController();

  // --- Communication page (utility_communication_sections.cpp) ---
  // SerialPort: indexes into the page's fixed lists.
  int baudRateItem = 0, old_baudRateItem = 0;
  int dataBitsItem = 0, old_dataBitsItem = 0;
  int parityItem = 0, old_parityItem = 0;
  int stopBitsItem = 0, old_stopBitsItem = 0;
  int flowControlItem = 0, old_flowControlItem = 0;
  // GeneralIO: btns_GeneralIO[0] is the input signal; the start-print row shows while
  // startVisible_GeneralIO.
  bool startVisible_GeneralIO = false;
  int startPrintItem = 0, old_startPrintItem = 0;
  int endPrintItem = 0, old_endPrintItem = 0;
  // Ethernet: texts as typed or reported; the setters only store, the check writes
  // whole groups of keys.
  bool IPV4DHCP = false, old_IPV4DHCP = false;
  QString IPV4, old_IPV4;
  QString subnetMask, old_subnetMask;
  QString defaultGateway, old_defaultGateway;
  QString preferredDNSServer, old_preferredDNSServer;
  QString alternateDNSServer, old_alternateDNSServer;
  bool IPV6DHCP_bool = false, old_IPV6DHCP_bool = false;
  bool IPV6DnsMode_bool = false, old_IPV6DnsMode_bool = false;
  QString IPV6, old_IPV6;
  int ipv6PrefixLength = 64, old_ipv6PrefixLength = 64;
  QString ipv6Gateway, old_ipv6Gateway;
  QString ipv6PreferredDns, old_ipv6PreferredDns;
  QString ipv6AlternateDns, old_ipv6AlternateDns;
  int Port = 9100, old_Port = 9100;
  QString deviceName, old_deviceName;
  QString ethernetMACAddress = QStringLiteral("N/A");
  QString domain = QStringLiteral("N/A");
  // An IPv4 or IPv6 key is edited: the printer will drop the link when it is sent.
  bool ipSettingsEdited = false;
  // WirelessHotspot: btns_WirelessHotspot [0] 2.4G, [1] 5G; protocolIndex the band.
  bool wirelessSwitch = false, old_wirelessSwitch = false;
  int securityItem = 0, old_securityItem = 0;
  QString APPassword, old_APPassword;
  QString IPV4_WirelessHotspot, old_IPV4_WirelessHotspot;
  int port_WirelessHotspot = 9100, old_port_WirelessHotspot = 9100;
  // True while the printer has no Wi-Fi module: the hotspot switch is inoperable.
  bool wirelessEnable = true;
  // Bluetooth; bluetoothEnable is true while the printer has no Bluetooth module.
  bool blue_switch = false, old_blue_switch = false;
  bool bluetoothEnable = true;

  ui_widgets::TextModel &IPV4Controller();
  ui_widgets::TextModel &subnetMaskController();
  ui_widgets::TextModel &defaultGatewayController();
  ui_widgets::TextModel &preferredDNSServerController();
  ui_widgets::TextModel &alternateDNSServerController();
  ui_widgets::TextModel &IPV6Controller();
  ui_widgets::TextModel &ipv6PrefixLengthC();
  ui_widgets::TextModel &ipv6GatewayC();
  ui_widgets::TextModel &ipv6PreferredDnsC();
  ui_widgets::TextModel &ipv6AlternateDnsC();
  ui_widgets::TextModel &PortController();
  ui_widgets::TextModel &deviceNameController();
  ui_widgets::TextModel &pwdController();
  ui_widgets::TextModel &IPV4_WirelessHotspot_Controller();
  ui_widgets::TextModel &port_WirelessHotspot_Controller();

  void update_baudRateItem(int index);
  void update_dataBitsItem(int index);
  void update_parityItem(int index);
  void update_stopBitsItem(int index);
  void update_flowControlItem(int index);
  void update_btns_GeneralIO(bool on);
  void update_startPrintItem(int index);
  void update_endPrintItem(int index);
  void update_IPV4DHCP(bool on);
  void update_IPV4(const QString &text);
  void update_subnetMask(const QString &text);
  void update_defaultGateway(const QString &text);
  void update_preferredDNSServer(const QString &text);
  void update_alternateDNSServer(const QString &text);
  void update_IPV6DHCP_bool(bool on);
  void update_IPV6DnsMode_bool(bool on);
  void update_IPV6(const QString &text);
  void update_ipv6PrefixLength(int number);
  void update_ipv6Gateway(const QString &text);
  void update_ipv6PreferredDns(const QString &text);
  void update_ipv6AlternateDns(const QString &text);
  void update_Port(int number);
  void update_deviceName(const QString &text);
  void update_wirelessSwitch(bool on);
  void update_btns_WirelessHotspot(int index);
  void update_securityItem(int index);
  void update_APPassword(const QString &text);
  void update_IPV4_WirelessHotspot(const QString &text);
  void update_port_WirelessHotspot(int number);
  void update_blue_switch(bool on);

  void checkChange_SerialPort();
  void checkChange_GeneralIO();
  void checkChange_Ethernet();
  void checkChange_WirelessHotspot();
  void checkChange_Bluetooth();
  // The keys of each group whose current value differs from its baseline.
  QSet<QString> ipv4EditedKeys() const;
  QSet<QString> ipv6EditedKeys() const;
  QSet<QString> hotspotEditedKeys() const;
  void settingIPV4();
  void settingIPV6();
  void wirelessHotspotSetting();
  // For each key of values in order: the edited value when the key is edited, else
  // the reported one, else the key is withdrawn.
  static void writeReportedOrEdited(const nlohmann::ordered_json &values, const QSet<QString> &edited);

  void init_old_SerialPort();
  void init_old_GeneralIO();
  void init_old_Ethernet();
  void init_old_WirelessHotspot();
  void init_old_Bluetooth();
  void init_Ethernet_TextController();
  void init_WirelessHotspot_TextController();
  // --- end of the Communication page ---

  // --- Wi-Fi section (utility_wifi_section.cpp) ---
  // Only the switch ("wlanSwitch") and the station port ("wlanStaPort") are settings
  // of the section; the lists and the joined state show what the printer reports.
  bool wlanSwitch = false, old_wlanSwitch = false;
  int port_wifi = 9100, old_port_wifi = 9100;
  // The card shows its lists, port, MAC address and add button.
  bool showWifiDetails = false;
  bool connectedToWlan = false;
  QString ethernetMACAddress_wifi = QStringLiteral("N/A");
  // The saved networks without the joined one, and the networks in range that are
  // not saved: JSON arrays of the printer's records, in the printer's order.
  const nlohmann::ordered_json &wifiSavedList() const;
  const nlohmann::ordered_json &wifiListUnconnected() const;

  ui_widgets::TextModel &port_wifi_Controller();

  void update_wlanSwitch(bool value);
  void update_port_wifi(int value);
  void checkChange_WiFiSetting();
  void set_wlanSwitch(bool value) { wlanSwitch = value; }
  void set_port_wifi(int value) { port_wifi = value; }
  void update_wifiSavedList(const nlohmann::ordered_json &list);
  void update_wifiListUnconnected(const nlohmann::ordered_json &list);
  void update_connectedToWlan(bool value);
  void update_ethernetMACAddress_wifi(const QString &text);
  void init_old_WiFiSetting();
  void init_WiFiSetting_TextController();

  // How a Wi-Fi window's action ended: stopped before anything was written (no
  // printer, or the hotspot password gate refused), sent, or refused by the printer.
  enum class WifiActionResult { notConnected, gated, sent, failed };
  // Writes the keys into the pending settings and sends them with everything else
  // pending, under the "UpdatingConfiguration" notice; a successful send reads back.
  QCoro::Task<WifiActionResult> runWifiAction(nlohmann::ordered_json keys, bool isRetrieve = true);
  // The join of a network in range. After a refusal the two join keys are taken out;
  // with nothing else pending the settings are read back (busy is called with true
  // and then false around it), while other edits are pending they are left as they
  // are and nothing is read back. A successful join starts one more read-back.
  QCoro::Task<WifiActionResult> joinAvailableWifi(QString ssid, QString password,
                                                  std::function<void(bool)> busy = {});
  // A one-key action on a known network ("connectKnownWifi", "forgetKnownWifi",
  // "disConnectKnownWifi"); a success starts one more read-back.
  QCoro::Task<WifiActionResult> runKnownWifiAction(QString key, QString ssid);
  // Starts a read-back without waiting for it (its failure is logged).
  void startWifiReadBack();

 private:
  std::shared_ptr<nlohmann::ordered_json> _wifiSaved, _wifiAvailable;
  ui_widgets::TextModel *_portWifiText = nullptr;

 public:
  // --- end of the Wi-Fi section ---

  // --- Advanced page sections (utility_advanced_sections.cpp) ---
  // Dot distances are held in the display unit of dot distances and sent in dots;
  // lengths in the display unit of lengths and sent in millimetres; the measured and
  // the maximum feed length in millimetres whatever the unit.
  // RegistrationAccuracy: 0 the label's own record, 1 the current detection data.
  double backlashOffset = 0.0, old_backlashOffset = 0.0;
  int mediaRegistrationBase = 0, old_mediaRegistrationBase = 0;
  // PrintOffset; btns_PrintOffset: [0] horizontal, [1] vertical offset from the print command.
  double horizontalOffset = 0.0, old_horizontalOffset = 0.0;
  double verticalOffset = 0.0, old_verticalOffset = 0.0;
  // LabelPositionOffset of the active sensor.
  double offset_LabelPositionOffset = 0.0, old_offset_LabelPositionOffset = 0.0;
  // SensorSignalStrength of the active sensor; btns_SensorSignalStrength: [0] automatic.
  int signalStrength = 0, old_signalStrength = 0;
  bool ignoring_SensorSignalStrength = false;
  // PrintheadPressure, 1 to 10.
  int tphPressure = 5, old_tphPressure = 5;
  // Language: an index into languageNames.
  int languageTypeItem = 0, old_languageTypeItem = 0;
  static const QStringList &languageNames();
  // MediaRollDiameter: inner diameter 0 is 1.5", 1 is 3".
  int insideOfPaperRoll = 0, old_insideOfPaperRoll = 0;
  double outerMediaDiameter = 0.0, old_outerMediaDiameter = 0.0;
  double mediaLowThreshold = 0.0, old_mediaLowThreshold = 0.0;
  static constexpr double mediaLowThresholdDefault0 = 43.1;
  static constexpr double mediaLowThresholdDefault1 = 81.2;
  // OuterRibbonDiameter.
  double outerRibbonDiameter = 60.0, old_outerRibbonDiameter = 60.0;
  double ribbonLowThreshold = 0.0, old_ribbonLowThreshold = 0.0;
  // MediaFeedCalibration and MaximumFeedLength, millimetres.
  double measuredLength = 200.0, old_measuredLength = 200.0;
  double maximumFeedLength = 1000.0, old_maximumFeedLength = 1000.0;

  ui_widgets::TextModel &backOffset_Controller();
  ui_widgets::TextModel &horizontalOffsetController();
  ui_widgets::TextModel &verticalOffsetController();
  ui_widgets::TextModel &labelPositionOffsetController();
  ui_widgets::TextModel &signalStrengthController();
  ui_widgets::TextModel &tphPressureController();
  ui_widgets::TextModel &outerMediaDiameterController();
  ui_widgets::TextModel &mediaLowThresholdController();
  ui_widgets::TextModel &outerRibbonDiameterController();
  ui_widgets::TextModel &ribbonLowThresholdController();
  ui_widgets::TextModel &MediaFeedCalibrationController();
  ui_widgets::TextModel &maximumFeedLengthController();

  void update_backlashOffset(double value);
  void update_mediaRegistrationBase(int index);
  void update_horizontalOffset(double value);
  void update_verticalOffset(double value);
  void update_btns_PrintOffset(int index);
  void update_offset_LabelPositionOffset(const QString &text);
  void update_signalStrength(double value);
  void update_btns_SensorSignalStrength();
  void update_tphPressure(double value);
  void update_Units(int index);
  void update_Language(int index);
  void update_ProgrammingLanguage(int index);
  void update_insideOfPaperRoll(int index);
  void update_outerMediaDiameter(double value);
  void update_mediaLowThreshold(double value);
  void update_outerRibbonDiameter(double value);
  void update_ribbonLowThreshold(double value);
  void update_measuredLength(double value);
  void update_maximumFeedLength(double value);
  // The media-low threshold range shown for the current inner diameter ("39.1~53.1").
  QString getThreshold() const;

  void checkChange_RegistrationAccuracy();
  void checkChange_PrintOffset();
  void checkChange_LabelPositionOffset();
  void checkChange_SensorSignalStrength();
  void checkChange_PrintheadPressure();
  void checkChange_Units();
  void checkChange_Language();
  void checkChange_ProgrammingLanguage();
  void checkChange_MediaRollDiameter();
  void checkChange_OuterRibbonDiameter();
  void checkChange_MediaFeedCalibration();
  void checkChange_MaximumFeedLength();

  void init_old_RegistrationAccuracy();
  void init_old_PrintOffset();
  void init_old_LabelPositionOffset();
  void init_old_SensorSignalStrength();
  void init_old_PrintheadPressure();
  void init_old_Units();
  void init_old_Language();
  void init_old_ProgrammingLanguage();
  void init_old_MediaRollDiameter();
  void init_old_OuterRibbonDiameter();
  void init_old_MediaFeedCalibration();
  void init_old_MaximumFeedLength();

  // A control action of the Advanced page's reset card ("resetSettings", ...): sent
  // with whatever settings are pending, through the hotspot password gate. True when
  // the printer took it.
  QCoro::Task<bool> sendControlAction(QString value);
  // After a control action the printer's settings may differ from the baseline: reads
  // them back; a failed read-back (a network reset drops the link) is logged.
  QCoro::Task<bool> readBackAfterControlAction(QString value);

 private:
  struct AdvancedTexts {
    ui_widgets::TextModel *backOffset = nullptr, *horizontalOffset = nullptr, *verticalOffset = nullptr;
    ui_widgets::TextModel *labelPositionOffset = nullptr, *signalStrength = nullptr, *tphPressure = nullptr;
    ui_widgets::TextModel *outerMediaDiameter = nullptr, *mediaLowThreshold = nullptr;
    ui_widgets::TextModel *outerRibbonDiameter = nullptr, *ribbonLowThreshold = nullptr;
    ui_widgets::TextModel *measuredLength = nullptr, *maximumFeedLength = nullptr;
  } _advancedTexts;
  void refill_RegistrationAccuracy();
  void refill_PrintOffset();
  void refill_LabelPositionOffset();
  void refill_SensorSignalStrength();
  void refill_PrintheadPressure();
  void refill_Units();
  void refill_Language();
  void refill_ProgrammingLanguage();
  void refill_MediaRollDiameter();
  void refill_OuterRibbonDiameter();
  void refill_MediaFeedCalibration();
  void refill_MaximumFeedLength();

 public:
  // --- RFID page and preference sections (utility_rfid_preference_sections.cpp) ---
  // RFID_Page: the module's switch; RFIDEnable is true while the printer reports no
  // RFID module (the switch is then inoperable).
  bool switchValue_RFIDPage = false, old_switchValue_RFIDPage = false;
  bool RFIDEnable = false;
  // RFIDSetting: region and protocol are positions in the full lists whatever list a
  // module offers; the optimal position is in the display unit (dots on the printer).
  int frequency_RFID = 5, old_frequency_RFID = 5;
  int protocol_RFID = 0, old_protocol_RFID = 0;
  double readPower = 25.0, old_readPower = 25.0;
  double writePower = 25.0, old_writePower = 25.0;
  double optimalRWPosition = 0.0, old_optimalRWPosition = 0.0;
  int rfidRetryCount = 1, old_rfidRetryCount = 1;
  // The lists the RFID card offers for the connected module.
  QStringList currentFrequency_RFID, currentProtocol_RFID;
  // Preference: lock time index 0..5 (10 to 60 s) or 6 never; screen-off index 0..9
  // (1 to 10 min) or 10 never.
  bool reprintSwitch = false, old_reprintSwitch = false;
  bool promptSwitch = false, old_promptSwitch = false;
  int autoLockScreenTime = 6, old_autoLockScreenTime = 6;
  int autoScreenOffTime = 4, old_autoScreenOffTime = 4;
  static constexpr int kLockScreenNever = 6;
  static constexpr int kScreenOffNever = 10;

  // The fixed region and protocol lists; a position in the full list is the value of
  // "uhfRegion" / "rfidProtocol".
  static const QStringList &frequencyAll_RFID();
  static const QStringList &frequency24_RFID();
  static const QStringList &frequency10_RFID();
  static const QStringList &protocolAll_RFID();
  static const QStringList &protocol1_RFID();
  static const QStringList &protocol3_RFID();
  // The regions and protocols a module type offers (type 0 and unknown types: the
  // default lists).
  struct RfidModuleLists {
    const QStringList *regions;
    const QStringList *protocols;
  };
  static RfidModuleLists rfidModuleLists(int moduleType);

  ui_widgets::TextModel &controllerReadPower();
  ui_widgets::TextModel &controllerWritePower();
  ui_widgets::TextModel &controllerOptimalRWPosition();
  ui_widgets::TextModel &controllerRfidRetryCount();

  void update_switchValue_RFIDPage(bool on);
  // A name outside the full list changes nothing.
  void update_frequency_RFID(const QString &name);
  void update_protocol_RFID(const QString &name);
  void update_readPower(double value);
  void update_writePower(double value);
  void update_optimalRWPosition(double value);
  void update_rfidRetryCount(int count);
  void update_currentFrequency_RFID(const QStringList &list);
  void update_currentProtocol_RFID(const QStringList &list);
  void update_reprintSwitch(bool on);
  void update_promptSwitch(bool on);
  void update_autoLockScreenTime(int index);
  void update_autoScreenOffTime(int index);

  // Plain stores of the refill (no check, no notification).
  void set_switchValue_RFIDPage(bool on) { switchValue_RFIDPage = on; }
  void set_RFIDEnable(bool on) { RFIDEnable = on; }
  void set_frequency_RFID(int position) { frequency_RFID = position; }
  void set_protocol_RFID(int position) { protocol_RFID = position; }
  void set_readPower(double value) { readPower = value; }
  void set_writePower(double value) { writePower = value; }
  void set_optimalRWPosition(double value) { optimalRWPosition = value; }
  void set_rfidRetryCount(int count) { rfidRetryCount = count; }
  void set_reprintSwitch(bool on) { reprintSwitch = on; }
  void set_promptSwitch(bool on) { promptSwitch = on; }
  void set_autoLockScreenTime(int index) { autoLockScreenTime = index; }
  void set_autoScreenOffTime(int index) { autoScreenOffTime = index; }

  void checkChange_RFID_Page();
  void checkChange_RFIDSetting();
  void checkChange_Preference();
  void init_old_RFID_Page();
  void init_old_Preference();
  void init_RFIDSetting_TextController();

 private:
  struct RfidTexts {
    ui_widgets::TextModel *readPower = nullptr, *writePower = nullptr;
    ui_widgets::TextModel *optimalRWPosition = nullptr, *retryCount = nullptr;
  } _rfidTexts;
  // --- end of the RFID page and preference sections ---

 public:
  // --- Choice-button lists of the other pages (filled by their sections) ---
  QList<bool> btns_GeneralIO, btnsOld_GeneralIO;
  QList<bool> btns_WirelessHotspot, btnsOld_WirelessHotspot;
  QList<bool> btns_PrintOffset, btnsOld_PrintOffset;
  QList<bool> btns_SensorSignalStrength, btnsOld_SensorSignalStrength;
  QList<bool> btns_Units, btnsOld_Units;
  QList<bool> btns_ProgrammingLanguage, btnsOld_ProgrammingLanguage;
  int protocolIndex = 0;  // the hotspot band

  // Changed flags of the sections of the other pages.
  bool changed_PrintedLabelHandling = false;
  bool changed_SerialPort = false, changed_GeneralIO = false;
  bool changed_Ethernet = false, changed_WiFiSetting = false, changed_WirelessHotspot = false;
  bool changed_Bluetooth = false, changed_RFID_Page = false, changed_RFIDSetting = false;
  bool changed_RegistrationAccuracy = false, changed_PrintOffset = false, changed_LabelPositionOffset = false;
  bool changed_SensorSignalStrength = false, changed_PrintheadPressure = false, changed_Units = false;
  bool changed_Language = false, changed_ProgrammingLanguage = false, changed_MediaRollDiameter = false;
  bool changed_OuterRibbonDiameter = false, changed_MediaFeedCalibration = false;
  bool changed_MaximumFeedLength = false, changed_Preference = false;

  // Resets of the sections of the other pages, called in page order by initSettings.
  void init_PrintedLabelHandling();
  void init_SerialPort();
  void init_GeneralIO();
  void init_Ethernet();
  void init_WiFiSetting();
  void init_WirelessHotspot();
  void init_Bluetooth();
  void init_RFID_Page();
  void init_RFIDSetting();
  void init_RegistrationAccuracy();
  void init_PrintOffset();
  void init_LabelPositionOffset();
  void init_SensorSignalStrength();
  void init_PrintheadPressure();
  void init_Units();
  void init_Language();
  void init_ProgrammingLanguage();
  void init_MediaRollDiameter();
  void init_OuterRibbonDiameter();
  void init_MediaFeedCalibration();
  void init_MaximumFeedLength();
  void init_Preference();
  void init_old_RFIDSetting();

 signals:
  // A read-back ended with its result (waiting read-backs take it).
  void readBackFinished(bool result);
  // The refill of a read-back finished, failed or timed out.
  void refillSettled();

 private:
  // The change rule of every section: equal → withdraw the section's keys and clear
  // its flag; different → set the flag; the count follows; then notify.
  void applyChangeRule(bool &changedFlag, bool equal, std::initializer_list<const char *> keys);
  ui_widgets::TextModel &textModel(ui_widgets::TextModel *&slot, double value);
  // Asks where to save and writes these settings with the current device
  // information and series.
  QCoro::Task<> writeSettingsFile(nlohmann::ordered_json properties);
  ui_widgets::TextModel &textModel(ui_widgets::TextModel *&slot, const QString &text);

  // The refill, one slice per section in page order; a slice of a section that
  // other pages fill is empty until that page exists.
  QCoro::Task<> refill(quint64 generation);
  void refill_PrintMode();
  void refill_PrintDarkness();
  void refill_PrintSpeed();
  void refill_MediaSensor();
  void refill_PrintDirection();
  void refill_BackFeedSpeed();
  void refill_Calibration();
  void refill_PrintedLabelHandling();
  void refill_SerialPort();
  void refill_GeneralIO();
  void refill_Ethernet();
  QCoro::Task<> refill_WiFiSetting(quint64 generation);
  void refill_WirelessHotspot();
  void refill_Bluetooth();
  void refill_RFID_Page();
  void refill_RFIDSettingValues();
  void refill_Advanced();
  void refill_Applicator();
  void refill_Preference();
  // The step that ran out of its 30 s or failed.
  QCoro::Task<bool> runRefillWithLimit(quint64 generation);

  bool _readBackRunning = false;
  quint64 _generation = 0;
  HeldPrinter _held;
  bool _printerUnread = false;
  // The serial of the printer the last read got an information answer from.
  QString _serialRead;
  ui_widgets::TextModel *_darknessText = nullptr;
  ui_widgets::TextModel *_printSpeedText = nullptr;
  ui_widgets::TextModel *_backFeedSpeedText = nullptr;
  ui_widgets::TextModel *_tearOffOffsetText = nullptr;
  ui_widgets::TextModel *_cuttingOffsetText = nullptr;
  ui_widgets::TextModel *_printNumText = nullptr;
  ui_widgets::TextModel *_peelOffOffsetText = nullptr;
  ui_widgets::TextModel *_maxRepeelTimesText = nullptr;
  ui_widgets::TextModel *_maxPrepeelTimesText = nullptr;
  // The Communication page's text models, in the order of communication_text_slot.
  std::array<ui_widgets::TextModel *, 15> _communicationText{};
  // The link side's view of the Ethernet addresses, from the current values.
  void publishEthernetEdited();
};

// The registered settings controller, or null.
UtilityFunctionController *controller();

}  // namespace settings

namespace utility_function_controller {

// The imported settings with the pending edits laid over them (an edit wins).
nlohmann::ordered_json importPayloadWithEdits(const nlohmann::ordered_json &imported,
                                              const nlohmann::ordered_json &pending);

}  // namespace utility_function_controller
