#include "printer_sim/persona.h"

#include "core/outside_json.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace printer_sim {

namespace {

// An 8 x 8 checkerboard PNG: the preview picture of a script run.
constexpr char kPreviewPng[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAAAAADhZOFXAAAAEElEQVR4nGNg+I8GGcgSAQB8BB/hEhcEHgAAAABJRU5ErkJggg==";

// The settings of the current printer in the types a settings read-back expects:
// booleans for switches and flags, integers for choices, reals for lengths,
// offsets and powers, texts for addresses and names.
// The networks the current printer has in range: its saved one, a secured and an open one.
constexpr char kWifiInRange[] = R"json(
{"WifiList": [
  {"wifiSsid": "LabelFloor", "wifiSignal": -52, "wifiIsWpa": 1},
  {"wifiSsid": "Warehouse", "wifiSignal": -70, "wifiIsWpa": 1},
  {"wifiSsid": "Guest", "wifiSignal": -85, "wifiIsWpa": 0}
]}
)json";

constexpr char kCurrentSettings[] = R"json(
{
 "allInfo": {
  "appQvVersion": "1.7.3.5",
  "MACAddress": "02:00:5e:10:00:01",
  "errId": 0,
  "numberOfCuts": 12,
  "totalNumberOfCuts": 340,
  "ssid": "",
  "password": "",
  "isAutoReconnect": false,
  "isIpv4Dhcp": true,
  "ipv4Addr": "",
  "ipv4Mask": "",
  "ipv4Gateway": "",
  "ipv4PreferredDns": "",
  "ipv4AlternateDns": ""
 },
 "allProperty": {
  "intervalDateSwitch": false,
  "openIntervalDateSwitchTime": 0,
  "unit": 0,
  "printMode": 1,
  "isPrintModeUsePrintCommand": false,
  "mediaType": 0,
  "sensorType": 2,
  "isMediaSensorUsePrintCommand": false,
  "printDarkness": 10.0,
  "isDarknessUsePrintCommand": false,
  "printDirection": 0,
  "isPrintDirectionUsePrintCommand": false,
  "printSpeed": 4.0,
  "isAutoPrintSpeedAdjust": false,
  "isPrintSpeedUsePrintCommand": false,
  "backfeedSpeed": 2,
  "powerUpAction": 1,
  "labelLengthUsed": 0,
  "labelSeparateType": 0,
  "tearOffOffset": 0.0,
  "isCutterUsePrintCommand": false,
  "cuttingOffset": 0.0,
  "cutterResult": 1,
  "cutAfter": 0,
  "cutAfterNo": 1,
  "peelingStopOffset": 0.0,
  "isAutoRepeel": false,
  "maxRepeelTimes": 3,
  "isAutoPrepeel": false,
  "maxPrepeelTimes": 3,
  "isReprint": false,
  "labelWidth": 100.0,
  "labelHeight": 60.0,
  "labelGap": 3.0,
  "offsetX": 0.0,
  "offsetY": 0.0,
  "deviceName": "QV420-SIM",
  "uartBaudrate": 4,
  "uartDataBits": 1,
  "uartParity": 0,
  "uartStopBits": 0,
  "uartFlowControl": 0,
  "isEnableGeneralIO": false,
  "startPrintPinOutMode": 0,
  "endOfPrintPinOutMode": 0,
  "isIpv4Dhcp": true,
  "ipv4Addr": "192.168.10.30",
  "ipv4Mask": "255.255.255.0",
  "ipv4Gateway": "192.168.10.1",
  "ipv4PreferredDns": "192.168.10.1",
  "ipv4AlternateDns": "8.8.8.8",
  "isIpv6Dhcp": true,
  "ipv6Addr": "",
  "ipv6PrefixLength": 64,
  "ipv6Gateway": "",
  "ipv6DnsMode": 0,
  "ipv6PreferredDns": "",
  "ipv6AlternateDns": "",
  "domainName": "",
  "networkPort": 9100,
  "wlanSwitch": false,
  "wlanStaPort": 9100,
  "wifiSavedList": [
   {
    "ssid": "LabelFloor",
    "password": "floor-pass-1",
    "isAutoReconnect": true,
    "isIpv4Dhcp": true
   }
  ],
  "ipv4Mac": "02:00:5e:10:00:02",
  "APSwitch": false,
  "APBand": 0,
  "APSecurity": 2,
  "APPassword": "hotspot123",
  "APIpv4Addr": "192.168.100.1",
  "APPort": 9100,
  "btSwitch": false,
  "rfidSwitch": false,
  "rfidProtocol": 0,
  "uhfRegion": 0,
  "rfidReadPower": 25.0,
  "rfidWritePower": 25.0,
  "rfidOptimalRWPosition": 0.0,
  "rfidRetryCount": 3,
  "rfidReadContinuousTime": 0,
  "isAutoLockScreen": false,
  "autoLockScreenTime": 5,
  "isAutoScreenOff": false,
  "autoScreenOffTime": 10,
  "isShowAutoPrintSpeedAdjust": true,
  "mediaRegistrationBase": 0,
  "measuredLength": 0.0,
  "horizontalOffset": 0.0,
  "isHorizontalOffsetUsePrintCommand": false,
  "verticalOffset": 0.0,
  "isVerticalOffsetUsePrintCommand": false,
  "backlashOffset": 0.0,
  "upperReflectiveLabelOffset": 0.0,
  "lowerReflectiveLabelOffset": 0.0,
  "transmissiveLabelOffset": 0.0,
  "upperReflectiveSignalStrength": 50.0,
  "isUpperReflectiveSignalAutoAdjust": true,
  "lowerReflectiveSignalStrength": 50.0,
  "isLowerReflectiveSignalAutoAdjust": true,
  "transmissiveSignalStrength": 50.0,
  "isTransmissiveSignalAutoAdjust": true,
  "tphPressure": 2,
  "language": 0,
  "languageType": 0,
  "programmingLanguage": 0,
  "mediaRollDiameter": 40.0,
  "insideOfPaperRoll": 0,
  "mediaLowThreshold": 50.0,
  "outerRibbonDiameter": 40.0,
  "ribbonLowThreshold": 30.0,
  "maximumFeedLength": 500.0,
  "applicatorMode": 0,
  "singleTouchTampPositionSensor": 0,
  "singleTouchLabelTakingDelay": 0.0,
  "singleTouchLabelBlowingDelay": 0.0,
  "singleTouchLabelBlowingHold": 0.0,
  "singleTouchTouchOnHoldTime": 300,
  "singleTouchProductDetectTimeout": 10,
  "singleTouchTampHeadAirHolesInspection": false,
  "singleTouchPrintUponProductArrival": false,
  "singleTouchInputPinActiveCfg": 1430344704,
  "doubleTouchTampPositionSensor": 0,
  "doubleTouchLabelTakingDelay": 0.0,
  "doubleTouchLabelBlowingDelay": 0.0,
  "doubleTouchLabelBlowingHold": 0.0,
  "doubleTouchTouchOnHoldTime": 300,
  "doubleTouchProductDetectTimeout": 10,
  "doubleTouchTampHeadAirHolesInspection": false,
  "doubleTouchPrintUponProductArrival": false,
  "doubleTouchInputPinActiveCfg": 1430344704,
  "tripleTouchTampPositionSensor": 0,
  "tripleTouchLabelTakingDelay": 0.0,
  "tripleTouchLabelBlowingDelay": 0.0,
  "tripleTouchLabelBlowingHold": 0.0,
  "tripleTouchTouchOnHoldTime": 300,
  "tripleTouchProductDetectTimeout": 10,
  "tripleTouchTampHeadAirHolesInspection": false,
  "tripleTouchAutoAdjustTamp": false,
  "tripleTouchPrintUponProductArrival": false,
  "tripleTouchInputPinActiveCfg": 1430344704,
  "blowOnLabelTakingDelay": 0.0,
  "blowOnLabelBlowingDelay": 0.0,
  "blowOnLabelBlowingHold": 0.0,
  "blowOnHoldTime": 300,
  "blowOnProductDetectTimeout": 10,
  "blowOnTampHeadAirHolesInspection": false,
  "blowOnPrintUponProductArrival": false,
  "blowOnInputPinActiveCfg": 1430344704,
  "singleBlowTampPositionSensor": 0,
  "singleBlowLabelTakingDelay": 0.0,
  "singleBlowLabelBlowingDelay": 0.0,
  "singleBlowLabelBlowingHold": 0.0,
  "singleBlowBlowOnHoldTime": 300,
  "singleBlowProductDetectTimeout": 10,
  "singleBlowTampHeadAirHolesInspection": false,
  "singleBlowTampInPlaceFirst": false,
  "singleBlowPrintUponProductArrival": false,
  "singleBlowInputPinActiveCfg": 1430344704,
  "wipeOnProductDetectTimeout": 10,
  "wipeOnInputPinActiveCfg": 1430344704,
  "isEnableAccount": false,
  "lumoQuality": 0
 },
 "series": {
  "printerSeries": 0,
  "tphDpi": 1,
  "cutterModel": "NONE",
  "peelerModel": "--",
  "wifiModel": "W1",
  "btModel": "B1",
  "rfidModuleType": 0,
  "maxPrintWidth": 1
 }
}
)json";

[[noreturn]] void bad(const std::string &key, const char *what) {
  throw std::invalid_argument("persona: \"" + key + "\" " + what);
}

const Json *find(const Json &json, const char *key) {
  const auto it = json.find(key);
  return it == json.end() || it->is_null() ? nullptr : &*it;
}

void readText(const Json &json, const char *key, QString &out) {
  if (const Json *v = find(json, key)) {
    if (!v->is_string()) {
      bad(key, "must be a text");
    }
    out = QString::fromStdString(v->get<std::string>());
  }
}

void readBytes(const Json &json, const char *key, QByteArray &out) {
  QString text;
  if (find(json, key)) {
    readText(json, key, text);
    out = text.toUtf8();
  }
}

template <typename T>
void readInt(const Json &json, const char *key, T &out) {
  if (const Json *v = find(json, key)) {
    if (!v->is_number_integer()) {
      bad(key, "must be an integer");
    }
    out = v->get<T>();
  }
}

void readBool(const Json &json, const char *key, bool &out) {
  if (const Json *v = find(json, key)) {
    if (!v->is_boolean()) {
      bad(key, "must be true or false");
    }
    out = v->get<bool>();
  }
}

void readObject(const Json &json, const char *key, Json &out) {
  if (const Json *v = find(json, key)) {
    if (!v->is_object()) {
      bad(key, "must be an object");
    }
    out = *v;
  }
}

const Json &requireArray(const Json &json, const char *key) {
  static const Json empty = Json::array();
  const Json *v = find(json, key);
  if (!v) {
    return empty;
  }
  if (!v->is_array()) {
    bad(key, "must be a list");
  }
  return *v;
}

SimFile readFile(const Json &j) {
  if (!j.is_object()) {
    bad("files", "must hold objects");
  }
  SimFile file;
  readInt(j, "type", file.type);
  readText(j, "name", file.name);
  if (file.name.isEmpty()) {
    bad("files", "entries need a name");
  }
  readText(j, "lastChangeTime", file.lastChangeTime);
  if (find(j, "text")) {
    readBytes(j, "text", file.content);
  } else if (find(j, "base64")) {
    QByteArray encoded;
    readBytes(j, "base64", encoded);
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
      bad("files", "has an entry whose base64 does not decode");
    }
    file.content = *decoded;
  }
  return file;
}

UserAccount readUser(const Json &j) {
  if (!j.is_object()) {
    bad("users", "must hold objects");
  }
  UserAccount user;
  readText(j, "userName", user.userName);
  readText(j, "userPassword", user.userPassword);
  if (const Json *v = find(j, "userAuthority")) {
    user.userAuthority = *v;
  }
  if (const Json *v = find(j, "accountAuthorityList")) {
    user.accountAuthorityList = *v;
  }
  return user;
}

ScriptProgram readScript(const Json &j) {
  if (!j.is_object()) {
    bad("scripts", "must map names to objects");
  }
  ScriptProgram script;
  for (const Json &line : requireArray(j, "output")) {
    if (!line.is_string()) {
      bad("output", "must hold texts");
    }
    script.output << QString::fromStdString(line.get<std::string>());
  }
  readInt(j, "intervalMs", script.intervalMs);
  script.imageBase64 = kPreviewPng;
  readBytes(j, "imageBase64", script.imageBase64);
  const Json &values = requireArray(j, "values");
  for (size_t i = 0; i < values.size() && i < 3; ++i) {
    if (!values[i].is_number_integer()) {
      bad("values", "must hold integers");
    }
    script.values[i] = values[i].get<int>();
  }
  return script;
}

}  // namespace

Json readRfidTags(const Json &tags) {
  if (!tags.is_array()) {
    bad("rfidTags", "must be a list");
  }
  for (const Json &tag : tags) {
    if (!tag.is_object() || !tag.contains("key") || !tag["key"].is_string() || !tag.contains("value")) {
      bad("rfidTags", "must hold records {\"key\": text, \"value\"}");
    }
  }
  return tags;
}

ControlOutcome readControlOutcome(const Json &j) {
  if (!j.is_object()) {
    bad("controlOutcomes", "must map control keys to objects");
  }
  ControlOutcome outcome;
  readInt(j, "retCode", outcome.retCode);
  if (const Json *v = find(j, "errorMsg")) {
    if (!v->is_string()) {
      bad("errorMsg", "must be a text");
    }
    outcome.errorMsg = v->get<std::string>();
  }
  readBool(j, "noReply", outcome.noReply);
  readInt(j, "delayMs", outcome.delayMs);
  if (outcome.delayMs < 0) {
    bad("delayMs", "must not be negative");
  }
  return outcome;
}

Persona Persona::fromJson(const Json &json) {
  if (!json.is_object()) {
    throw std::invalid_argument("persona: the file must hold one JSON object");
  }
  Persona p;
  readText(json, "name", p.name);
  readText(json, "model", p.model);
  readText(json, "driverName", p.driverName);
  readText(json, "uid", p.uid);
  readBytes(json, "pid", p.pid);
  if (p.pid.size() != 9) {
    bad("pid", "must be nine characters");
  }
  readText(json, "dpi", p.dpi);
  readText(json, "qvScriptVersion", p.qvScriptVersion);
  readText(json, "omUpReply", p.omUpReply);
  readBool(json, "aesChannel", p.aesChannel);
  if (find(json, "channelKey")) {
    QByteArray key;
    readBytes(json, "channelKey", key);
    p.channelKey = key;
  }
  readInt(json, "discoveryFields", p.discoveryFields);
  if (p.discoveryFields < 8 || p.discoveryFields > 10) {
    bad("discoveryFields", "must be 8, 9 or 10");
  }
  readText(json, "wifiIp", p.wifiIp);
  if (const Json *c = find(json, "check")) {
    if (!c->is_object()) {
      bad("check", "must be an object");
    }
    readText(*c, "layout", p.check.layout);
    if (p.check.layout != QLatin1String("long") && p.check.layout != QLatin1String("short")) {
      bad("layout", "must be \"long\" or \"short\"");
    }
    readText(*c, "field6", p.check.field6);
    readText(*c, "field8", p.check.field8);
    readText(*c, "field9", p.check.field9);
    readText(*c, "field10", p.check.field10);
    readText(*c, "field11", p.check.field11);
    readText(*c, "serial", p.check.serial);
    readText(*c, "field14", p.check.field14);
  }
  readObject(json, "allInfo", p.allInfo);
  readObject(json, "allProperty", p.allProperty);
  // Any JSON value: a printer answering its series with something else than a map is a
  // test case.
  if (const Json *series = find(json, "series")) {
    p.series = *series;
  }
  readObject(json, "wifiInfo", p.wifiInfo);
  readObject(json, "wifiPasswords", p.wifiPasswords);
  // Any JSON value: a printer whose identity file is not an object is a test case.
  if (const Json *identify = find(json, "identify")) {
    p.identify = *identify;
  }
  for (const Json &f : requireArray(json, "files")) {
    p.files.push_back(readFile(f));
  }
  for (const Json &u : requireArray(json, "users")) {
    p.users.push_back(readUser(u));
  }
  readText(json, "settingsPassword", p.settingsPassword);
  if (const Json *s = find(json, "scripts")) {
    if (!s->is_object()) {
      bad("scripts", "must be an object");
    }
    for (const auto &[name, script] : s->items()) {
      p.scripts[QString::fromStdString(name)] = readScript(script);
    }
  }
  readObject(json, "sigDb", p.sigDb);
  readObject(json, "sensors", p.sensors);
  readInt(json, "status", p.status);
  readInt(json, "mediaLeft", p.mediaLeft);
  readInt(json, "ribbonLeft", p.ribbonLeft);
  readInt(json, "statusIntervalMs", p.statusIntervalMs);
  readBytes(json, "usbProbeReply", p.usbProbeReply);
  if (const Json *u = find(json, "usb")) {
    if (!u->is_object()) {
      bad("usb", "must be an object");
    }
    readText(*u, "id", p.usb.id);
    static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!idPattern.match(p.usb.id).hasMatch()) {
      bad("id", "may hold only letters, digits, '-' and '_'");
    }
    readInt(*u, "vid", p.usb.vid);
    readInt(*u, "pid", p.usb.pid);
    readText(*u, "serial", p.usb.serial);
    readText(*u, "deviceId", p.usb.deviceId);
    readInt(*u, "busNumber", p.usb.busNumber);
    readInt(*u, "deviceAddress", p.usb.deviceAddress);
    readInt(*u, "statusByte", p.usb.statusByte);
  }
  readObject(json, "cannedReplies", p.cannedReplies);
  readObject(json, "camera", p.camera);
  if (const Json *tags = find(json, "rfidTags")) {
    p.rfidTags = readRfidTags(*tags);
  }
  readInt(json, "rfidPushDelayMs", p.rfidPushDelayMs);
  if (p.rfidPushDelayMs < 0) {
    bad("rfidPushDelayMs", "must not be negative");
  }
  if (const Json *outcomes = find(json, "controlOutcomes")) {
    if (!outcomes->is_object()) {
      bad("controlOutcomes", "must be an object");
    }
    for (const auto &[key, value] : outcomes->items()) {
      p.controlOutcomes[key] = readControlOutcome(value);
    }
  }
  if (const Json *m = find(json, "maintenance")) {
    if (!m->is_array()) {
      bad("maintenance", "must be a list of tasks");
    }
    p.maintenance = *m;
  }
  readText(json, "configRoot", p.configRoot);
  readInt(json, "initialSeq", p.initialSeq);
  readBool(json, "strictRequestForm", p.strictRequestForm);
  readBool(json, "legacyRawOnly", p.legacyRawOnly);
  if (const Json *ble = find(json, "ble")) {
    if (!ble->is_object()) {
      bad("ble", "must be an object");
    }
    readBool(*ble, "raw", p.ble.raw);
  }
  readBool(json, "checkAnswerEncrypted", p.checkAnswerEncrypted);
  readBool(json, "answersScriptText", p.answersScriptText);
  return p;
}

Persona Persona::load(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::invalid_argument("persona: cannot read " + path.toStdString() + ": " +
                                file.errorString().toStdString());
  }
  const QByteArray text = file.readAll();
  std::string why;
  Json json = core::parseOutsideJson(std::string_view(text.constData(), size_t(text.size())), &why);
  if (json.is_discarded()) {
    throw std::invalid_argument("persona: " + QFileInfo(path).fileName().toStdString() +
                                " is not valid JSON (" + why + ")");
  }
  return fromJson(json);
}

void Persona::setIdentity(const QString &printerName, const QString &serial) {
  name = printerName;
  uid = serial;
  check.serial = serial;
  usb.serial = serial;
  allInfo["name"] = printerName.toStdString();
  allInfo["uid"] = serial.toStdString();
  allInfo["serialNumber"] = serial.toStdString();
  allInfo["deviceSN"] = serial.toStdString();
  allProperty["deviceName"] = printerName.toStdString();
}

Persona Persona::pelko(bool aesChannel) {
  Persona p = current(aesChannel);
  p.model = QStringLiteral("Pelko");
  p.driverName = QStringLiteral("ZANTOR Pelko Series");
  p.allInfo["model"] = p.model.toStdString();
  p.setIdentity(QStringLiteral("PELKO-SIM"), QStringLiteral("PK3000000042"));
  p.usb.deviceId = QStringLiteral("MFG:ZANTOR;MDL:Pelko;CMD:ZPL;");
  p.usbProbeReply = QByteArrayLiteral("G1*Pelko*300*PK3000000042*0*0*0*2.4.1*E\r\n");
  return p;
}

Persona Persona::current(bool aesChannel) {
  Persona p;
  p.aesChannel = aesChannel;
  p.check.serial = p.uid;
  p.wifiIp = QStringLiteral("192.168.10.20");
  p.allInfo = Json{{"name", p.name.toStdString()},    {"model", p.model.toStdString()},
                   {"uid", p.uid.toStdString()},      {"serialNumber", p.uid.toStdString()},
                   {"deviceSN", p.uid.toStdString()}, {"dpi", 300},
                   {"firmwareVersion", "2.4.1"},      {"qvscriptVersion", p.qvScriptVersion.toStdString()},
                   {"printedLength", 1523.5},         {"printerStatus", 0}};
  const Json typed = Json::parse(kCurrentSettings);
  p.allInfo.update(typed.at("allInfo"));
  p.allProperty = typed.at("allProperty");
  p.series = typed.at("series");
  p.wifiInfo = Json::parse(kWifiInRange);
  p.wifiPasswords = Json{{"LabelFloor", "floor-pass-1"}, {"Warehouse", "stock-2024"}};
  p.identify = Json{{"appVersion", "2.4.1"},        {"m4Version", "1.1.0"},
                    {"fpgaVersion", "3.1"},         {"bspVersion", "1.2.3"},
                    {"osVersion", "2.0"},           {"qvscriptVersion", p.qvScriptVersion.toStdString()},
                    {"rfidModuleVersion", "1.0.4"}, {"hardwareVersion", "1.0.2"},
                    {"printerSeries", "QV"}};
  p.files = {
      SimFile{1, QStringLiteral("fonts/Inter.ttf"), QByteArray(64, 'F'),
              QStringLiteral("Sun Nov  2 08:15:00 2025\n")},
      SimFile{2, QStringLiteral("logo.bmp"), QByteArray(32, 'G'),
              QStringLiteral("Sun Nov  2 08:16:00 2025\n")},
      SimFile{3, QStringLiteral("hello.py"), QByteArrayLiteral("print('hello')\n"),
              QStringLiteral("Mon Nov  3 10:00:00 2025\n")},
      SimFile{4, QStringLiteral("printer.log"), QByteArrayLiteral("boot ok\n"),
              QStringLiteral("Thu Jan  1 00:00:00 2026\n")},
      SimFile{6, QStringLiteral("shipping.json"), QByteArrayLiteral("{\"width\":100,\"height\":60}"),
              QStringLiteral("Wed Dec 24 16:30:00 2025\n")},
  };
  p.users = {UserAccount{QStringLiteral("admin"), QStringLiteral("admin"), Json::array({"all"}),
                         Json::array({"settings", "files", "users", "scripts"})}};
  p.settingsPassword = QStringLiteral("123456");
  ScriptProgram hello;
  hello.output = {QStringLiteral("hello\n"), QStringLiteral("world\n")};
  hello.imageBase64 = kPreviewPng;
  hello.values[1] = 1;
  p.scripts[QStringLiteral("hello.py")] = hello;
  p.sigDb = Json{{"option", Json::array({Json{{"printer_model", "QV-420"}, {"group", 0}, {"name", "Print"}},
                                         Json{{"printer_model", "None"}, {"group", 1}, {"name", "Hidden"}}})},
                 {"err_info", Json::array({Json{{"id", 1001},
                                                {"home_en", "Paper out"},
                                                {"home_zh", "缺纸"},
                                                {"help_en", "Load paper\\nthen press feed"}},
                                           Json{{"id", 1002},
                                                {"home_en", "Print head\\nopen"},
                                                {"home_zh", "打印头\\n打开"},
                                                {"info_en", "Close the print head and press feed"}}})}};
  p.sensors = Json{{"0", Json::array({120, 130, 900, 910, 300, 140})},
                   {"1", Json::array({500, 510, 520})},
                   {"2", Json::array({700, 200, 710})},
                   {"3", Json::array({50, 60, 70, 80})}};
  p.usbProbeReply = QByteArrayLiteral("G1*QV-420*300*QV4200000001*0*0*0*2.4.1*E\r\n");
  p.usb.serial = p.uid;
  p.usb.deviceId = QStringLiteral("MFG:ZANTOR;MDL:QV-420;CMD:ZPL;");
  return p;
}

Persona Persona::withHardwareVersion(const QString &hardwareVersion, bool aesChannel) {
  Persona p = current(aesChannel);
  for (Json *map : {&p.allInfo, &p.identify}) {
    if (hardwareVersion.isEmpty()) {
      map->erase("hardwareVersion");
    } else {
      (*map)["hardwareVersion"] = hardwareVersion.toStdString();
    }
  }
  return p;
}

Persona Persona::rfidModel(bool aesChannel) {
  Persona p = current(aesChannel);
  p.series["hasRfid"] = true;
  return p;
}

Persona Persona::withRfidModule(int moduleType, bool aesChannel) {
  Persona p = current(aesChannel);
  p.series["rfidModuleType"] = moduleType;
  p.files.push_back(
      SimFile{6, QStringLiteral("Box.json"), QByteArrayLiteral("{\"width\":50,\"height\":30}"), {}});
  return p;
}

Persona Persona::dorrinSeries(bool aesChannel) {
  Persona p = current(aesChannel);
  p.name = QStringLiteral("DORRIN-SIM");
  p.model = QStringLiteral("Dorrin Series");
  p.allInfo["name"] = p.name.toStdString();
  p.allInfo["model"] = p.model.toStdString();
  p.allInfo["printerType"] = p.model.toStdString();
  p.allProperty["deviceName"] = p.name.toStdString();
  return p;
}

Persona Persona::withPrinterSeries(int seriesCode, bool aesChannel) {
  Persona p = current(aesChannel);
  p.series["printerSeries"] = seriesCode;
  return p;
}

Persona Persona::legacyModel(bool aesChannel) {
  Persona p = current(aesChannel);
  p.name = QStringLiteral("QV100-SIM");
  p.model = QStringLiteral("QV-100");
  p.driverName = QStringLiteral("ZANTOR QV-100");
  p.allInfo["name"] = p.name.toStdString();
  p.allInfo["model"] = p.model.toStdString();
  p.usbProbeReply = QByteArrayLiteral("G1*QV-100*203*QV4200000001*0*0*0*2.4.1*E\r\n");
  return p;
}

}  // namespace printer_sim
