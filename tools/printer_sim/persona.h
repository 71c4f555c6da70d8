#pragma once

#include "printer_sim/control_outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace printer_sim {

using Json = nlohmann::ordered_json;

// What the printer answers to the identity check "#QVScript;check;".
struct CheckIdentity {
  // "long" (13 fields and more, firmware 1.5.6 and later) or "short" (older firmware).
  QString layout = QStringLiteral("long");
  QString field6 = QStringLiteral("1");
  QString field8 = QStringLiteral("0");
  QString field9 = QStringLiteral("0");
  QString field10 = QStringLiteral("0");
  QString field11 = QStringLiteral("0");
  QString serial;   // long layout: sent as field 13 when not empty
  QString field14;  // long layout: sent as field 14 when not empty (needs a serial)
};

// A script the printer can run: its console lines, streamed one by one, and the
// preview picture of its final answer.
struct ScriptProgram {
  QStringList output;
  qint64 intervalMs = 200;
  QByteArray imageBase64;
  int values[3] = {0, 0, 0};  // fields 3, 4 and 5 of the final answer
  // The printer takes the run and never answers it (no output, no final answer).
  bool silent = false;
};

struct SimFile {
  int type = 3;
  QString name;
  QByteArray content;
  QString lastChangeTime;
};

struct UserAccount {
  QString userName;
  QString userPassword;
  Json userAuthority = Json::array();
  Json accountAuthorityList = Json::array();
};

// How the printer shows up as a USB device (see the simulator's README).
struct UsbIdentity {
  QString id = QStringLiteral("printer0");
  int vid = 0x2a63;
  int pid = 0x0001;
  QString serial;
  QString deviceId;
  int busNumber = 1;
  int deviceAddress = 5;
  int statusByte = 0x18;
};

// One simulated printer: identity, settings, files, accounts, scripts and the
// behaviour that is the printer's own. Loaded from a JSON file or built in code.
struct Persona {
  QString name = QStringLiteral("QV420-SIM");
  QString model = QStringLiteral("QV-420");
  QString driverName = QStringLiteral("ZANTOR QV-420");
  QString uid = QStringLiteral("QV4200000001");
  QByteArray pid = QByteArrayLiteral("QV4200001");  // the nine identifier bytes of its frames
  QString dpi = QStringLiteral("300");
  QString qvScriptVersion = QStringLiteral("1.6.0");
  bool aesChannel = true;
  std::optional<QByteArray> channelKey;  // test personas only; otherwise configuration
  int discoveryFields = 10;              // 8, 9 or 10
  QString wifiIp;
  CheckIdentity check;
  Json allInfo = Json::object();
  Json allProperty = Json::object();
  Json series = Json::object();
  // The answer to "getWifiInfo": {"WifiList": [{"wifiSsid", "wifiSignal", "wifiIsWpa"}...]},
  // the networks in range.
  Json wifiInfo = Json::object();
  // The password of each secured network in range (name to password): a join
  // ("setAvailableWifiSsid") succeeds with it, or with "" for an open network.
  Json wifiPasswords = Json::object();
  // The answer to "#OM>UP" when the apply step is taken (firmware versions differ in it).
  QString omUpReply = QStringLiteral("#OM>:result=1");
  Json identify = Json::object();  // printerIdentify.json, readable with "#OM>UF5" (any JSON value)
  std::vector<SimFile> files;
  std::vector<UserAccount> users;
  QString settingsPassword;
  std::map<QString, ScriptProgram> scripts;
  Json sigDb = Json::object();  // tables "option" and "err_info", rows as objects
  // Sensor readings answered to "getDetectAd" by sensor type ("0" to "3"): each a
  // list of numbers sent as {"adValue": list}; a type without an entry answers an
  // empty list.
  Json sensors = Json::object();
  int status = 0;
  int mediaLeft = 100;
  int ribbonLeft = 100;
  qint64 statusIntervalMs = 0;  // 0: a status report only when a status session opens
  QByteArray usbProbeReply;     // the answer to "^G1"; empty: no answer
  UsbIdentity usb;
  // Names of files that the file listing reports twice (a printer keeping one name
  // on two storage areas).
  QStringList listedTwice;
  Json cannedReplies = Json::object();  // command -> {"retCode", "data"} for other commands
  // The RFID tags the encoder reads, records {"key", "value"}: after answering the control
  // "rfidReadNext" the printer pushes them on the same data link as a frame of its own,
  // rfidPushDelayMs later. Without a list (not even an empty one) nothing is pushed.
  std::optional<Json> rfidTags;
  qint64 rfidPushDelayMs = 100;
  // How control commands are answered, by key (JSON {"retCode", "errorMsg", "noReply",
  // "delayMs"}); a key without an entry is answered 200.
  std::map<std::string, ControlOutcome> controlOutcomes;
  // The inspection camera behind the printer (its vision PC): "width", "height",
  // "labels" (see SimLabel), "userAdhesionRects", "noVerifyRects".
  Json camera = Json::object();
  // The "taskList" of the maintenance command: tasks {"taskEnum", "section",
  // "partList": [{"partEnum", "intervalLen", "lastResetPrintDistance", "intervalDate",
  // "lastResetDate", "alarmThreshold"}]}; "nowPrintDistance" is allInfo "printLength".
  Json maintenance = Json::array();
  // Where the printer keeps its configuration area files ("usr/data/" on some
  // models): a type-0 name is looked up here too, and the maintenance log lies here.
  QString configRoot;
  std::uint32_t initialSeq = 1000;  // the printer's first sequence number
  // A strict printer takes a frame only in the form the host's channel flag gives it:
  // encrypted after an encrypted answer, plain after a plain one (or before any).
  // Frames in the other form are refused with a reset answer.
  bool strictRequestForm = false;
  // On the encrypted channel: the answer to the identity check comes encrypted too
  // (otherwise it is plain, as the frames' form does not apply to script texts).
  bool checkAnswerEncrypted = false;
  // False: the printer takes script texts (the identity check among them) but never
  // answers one.
  bool answersScriptText = true;
  // An older printer that only takes raw print jobs: only TCP 9100 listens (no
  // discovery answer, no data or status port).
  bool legacyRawOnly = false;
  // The Bluetooth LE peripheral of a compatibility printer ("ble": {"raw": true}): its
  // writes are printer-language bytes, recorded per link as the raw print port records
  // its connections, never protocol frames.
  struct Ble {
    bool raw = false;
  } ble;

  // A current printer on the encrypted channel, or one on the plain channel.
  static Persona current(bool aesChannel = true);
  // A current printer whose device information and identity file report this
  // hardware version (empty: neither reports one). "1.0.2" is a QV printer, letters
  // such as "V1.2" or "A03" mark another platform.
  static Persona withHardwareVersion(const QString &hardwareVersion, bool aesChannel = true);
  // An older model (one of the maker's older-printer table) of the current kind.
  static Persona legacyModel(bool aesChannel = true);
  // The current persona as a printer of the model "Pelko", with a uid of its own.
  static Persona pelko(bool aesChannel = true);
  // The current persona with an RFID encoder ("series" "hasRfid" true): it takes the
  // RFID lines of print jobs and records their tag operations per label.
  static Persona rfidModel(bool aesChannel = true);
  // The current persona reporting an RFID module of this type in "series"
  // "rfidModuleType" (0: none), with a second label format on file ("Box.json").
  static Persona withRfidModule(int moduleType, bool aesChannel = true);
  // The current persona as a printer of the "Dorrin Series" (its printer type), whose
  // sensor list is shorter.
  static Persona dorrinSeries(bool aesChannel = true);
  // The current persona reporting this printer series code in "series"
  // "printerSeries" (8 and 9 are the series with their own speed and darkness limits).
  static Persona withPrinterSeries(int seriesCode, bool aesChannel = true);
  // Gives the printer a name and a serial of its own wherever it reports them: its
  // identity, its check reply, its USB description, its device information ("name",
  // "uid", "serialNumber", "deviceSN") and its settings ("deviceName").
  void setIdentity(const QString &printerName, const QString &serial);
  // Throws std::invalid_argument with a message naming the bad key.
  static Persona fromJson(const Json &json);
  static Persona load(const QString &path);
};

}  // namespace printer_sim
