#include "printer_sim/printer_state.h"

#include "printer_sim/sim_accounts.h"
#include "printer_sim/sim_visual_commands.h"
#include "printer_sim/vision_pc.h"

#include "printer_sim/sig_db.h"
#include "printer_sim/sim_files.h"

#include "core/clock.h"

#include <QMutexLocker>

namespace printer_sim {

namespace {
// Only the most recent command words are kept, so a long run stays small.
constexpr qsizetype kCommandLogLimit = 256;
}  // namespace

PrinterState::PrinterState(Persona persona)
    : _persona(std::move(persona)),
      _visionPc(std::make_shared<VisionPc>(_persona.camera)),
      _visualCommands(std::make_shared<SimVisualCommands>(_persona.camera)),
      _allInfo(_persona.allInfo),
      _allProperty(_persona.allProperty),
      _users(_persona.users),
      _settingsPassword(_persona.settingsPassword),
      _status(_persona.status),
      _statusByte(_persona.usb.statusByte),
      _mediaLeft(_persona.mediaLeft),
      _ribbonLeft(_persona.ribbonLeft),
      _maintenanceTasks(_persona.maintenance) {
  keepAccountNamesInStep();
  for (const SimFile &f : _persona.files) {
    SimFile kept = f;
    kept.name = fileKey(f.name);
    _files[{kept.type, kept.name}] = kept;
  }
  if (!_persona.identify.empty() && !_files.count({5, QStringLiteral("printerIdentify.json")})) {
    _files[{5, QStringLiteral("printerIdentify.json")}] = SimFile{
        5, QStringLiteral("printerIdentify.json"), QByteArray::fromStdString(_persona.identify.dump()), {}};
  }
  if (!_files.count({8, QStringLiteral("sig.db")})) {
    _files[{8, QStringLiteral("sig.db")}] =
        SimFile{8, QStringLiteral("sig.db"), buildSigDb(_persona.sigDb), {}};
  }
}

Json PrinterState::allInfo() const {
  QMutexLocker lock(&_mutex);
  return _allInfo;
}

void PrinterState::setAllInfo(Json info) {
  QMutexLocker lock(&_mutex);
  _allInfo = std::move(info);
}

Json PrinterState::allProperty() const {
  QMutexLocker lock(&_mutex);
  return _allProperty;
}

const QStringList PrinterState::kReadOnlyKeys{QStringLiteral("wifiSavedList"), QStringLiteral("ipv4Mac")};

QStringList PrinterState::setProperties(const Json &changes) {
  QMutexLocker lock(&_mutex);
  QStringList unknown;
  for (const auto &[key, value] : changes.items()) {
    if (kReadOnlyKeys.contains(QString::fromStdString(key))) {
      continue;
    }
    auto it = _allProperty.find(key);
    if (it == _allProperty.end()) {
      unknown << QString::fromStdString(key);
    } else {
      *it = value;
    }
  }
  return unknown;
}

QString PrinterState::fileKey(const QString &name) {
  QString key = name;
  while (key.contains(QStringLiteral("//"))) {
    key.replace(QStringLiteral("//"), QStringLiteral("/"));
  }
  while (key.startsWith(QLatin1Char('/'))) {
    key.remove(0, 1);
  }
  return key;
}

const QStringList PrinterState::kWifiActionKeys{QStringLiteral("addWifiSsid"),
                                                QStringLiteral("addWifiSecurity"),
                                                QStringLiteral("addWifiPassword"),
                                                QStringLiteral("setAvailableWifiSsid"),
                                                QStringLiteral("setAvailableWifiPwd"),
                                                QStringLiteral("connectKnownWifi"),
                                                QStringLiteral("disConnectKnownWifi"),
                                                QStringLiteral("forgetKnownWifi"),
                                                QStringLiteral("knownWifiSsid"),
                                                QStringLiteral("knownWifiIsAutoReconnect"),
                                                QStringLiteral("knownWifiIsIpv4Dhcp"),
                                                QStringLiteral("knownWifiIpv4Addr"),
                                                QStringLiteral("knownWifiIpv4Mask"),
                                                QStringLiteral("knownWifiIpv4Gateway"),
                                                QStringLiteral("knownWifiIpv4PreferredDns"),
                                                QStringLiteral("knownWifiIpv4AlternateDns")};

namespace {

std::string wifiText(const Json &data, const char *key) {
  const auto it = data.find(key);
  return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Json::iterator savedNetwork(Json &saved, const std::string &ssid) {
  for (auto it = saved.begin(); it != saved.end(); ++it) {
    if (it->is_object() && it->value("ssid", Json()) == Json(ssid)) {
      return it;
    }
  }
  return saved.end();
}

// The per-network keys and where the saved record and the device information keep them.
struct KnownWifiField {
  const char *key;
  const char *field;
};
constexpr KnownWifiField kKnownWifiFields[] = {{"knownWifiIsAutoReconnect", "isAutoReconnect"},
                                               {"knownWifiIsIpv4Dhcp", "isIpv4Dhcp"},
                                               {"knownWifiIpv4Addr", "ipv4Addr"},
                                               {"knownWifiIpv4Mask", "ipv4Mask"},
                                               {"knownWifiIpv4Gateway", "ipv4Gateway"},
                                               {"knownWifiIpv4PreferredDns", "ipv4PreferredDns"},
                                               {"knownWifiIpv4AlternateDns", "ipv4AlternateDns"}};

}  // namespace

std::optional<std::string> PrinterState::applyWifiActions(const Json &data) {
  if (!data.is_object()) {
    return std::nullopt;
  }
  QMutexLocker lock(&_mutex);
  // Worked on copies: a refused action leaves the printer as it was.
  Json info = _allInfo;
  Json saved = _allProperty.value("wifiSavedList", Json::array());
  if (!saved.is_array()) {
    saved = Json::array();
  }
  auto join = [&info](const std::string &ssid, const std::string &password, const Json &record) {
    info["ssid"] = ssid;
    info["password"] = password;
    for (const KnownWifiField &f : kKnownWifiFields) {
      if (record.is_object() && record.contains(f.field)) {
        info[f.field] = record[f.field];
      }
    }
  };
  if (data.contains("addWifiSsid")) {
    const std::string ssid = wifiText(data, "addWifiSsid");
    if (ssid.empty()) {
      return "addWifiSsid: no network name";
    }
    Json record{{"ssid", ssid},
                {"password", wifiText(data, "addWifiPassword")},
                {"isAutoReconnect", true},
                {"isIpv4Dhcp", true}};
    if (const auto it = savedNetwork(saved, ssid); it != saved.end()) {
      *it = std::move(record);
    } else {
      saved.push_back(std::move(record));
    }
  }
  if (data.contains("setAvailableWifiSsid")) {
    const std::string ssid = wifiText(data, "setAvailableWifiSsid");
    const std::string password = wifiText(data, "setAvailableWifiPwd");
    bool inRange = false;
    bool secured = false;
    const Json &list = _persona.wifiInfo.value("WifiList", Json::array());
    for (const Json &network : list) {
      if (network.is_object() && network.value("wifiSsid", Json()) == Json(ssid)) {
        inRange = true;
        secured = network.value("wifiIsWpa", 0) != 0;
      }
    }
    const auto known = _persona.wifiPasswords.find(ssid);
    const std::string expected = known != _persona.wifiPasswords.end() && known->is_string()
                                     ? known->get<std::string>()
                                     : std::string();
    if (!inRange) {
      return "setAvailableWifiSsid: no such network in range";
    }
    if ((secured || !expected.empty()) && password != expected) {
      return "setAvailableWifiSsid: wrong password";
    }
    Json record{{"ssid", ssid}, {"password", password}, {"isAutoReconnect", true}, {"isIpv4Dhcp", true}};
    if (const auto it = savedNetwork(saved, ssid); it != saved.end()) {
      (*it)["password"] = password;
      record = *it;
    } else {
      saved.push_back(record);
    }
    join(ssid, password, record);
  }
  if (data.contains("connectKnownWifi")) {
    const std::string ssid = wifiText(data, "connectKnownWifi");
    const auto it = savedNetwork(saved, ssid);
    if (it == saved.end()) {
      return "connectKnownWifi: no such saved network";
    }
    join(ssid, it->value("password", std::string()), *it);
  }
  if (data.contains("disConnectKnownWifi")) {
    const std::string ssid = wifiText(data, "disConnectKnownWifi");
    if (ssid.empty() || info.value("ssid", Json()) != Json(ssid)) {
      return "disConnectKnownWifi: not joined to that network";
    }
    info["ssid"] = "";
  }
  if (data.contains("forgetKnownWifi")) {
    const std::string ssid = wifiText(data, "forgetKnownWifi");
    const auto it = savedNetwork(saved, ssid);
    if (it == saved.end()) {
      return "forgetKnownWifi: no such saved network";
    }
    saved.erase(it);
    if (info.value("ssid", Json()) == Json(ssid)) {
      info["ssid"] = "";
    }
  }
  // The per-network settings apply to "knownWifiSsid", or without it to the joined network.
  bool hasKnownFields = false;
  for (const KnownWifiField &f : kKnownWifiFields) {
    hasKnownFields = hasKnownFields || data.contains(f.key);
  }
  if (hasKnownFields || data.contains("knownWifiSsid")) {
    const std::string joined =
        info.value("ssid", Json("")).is_string() ? info["ssid"].get<std::string>() : "";
    const std::string ssid = data.contains("knownWifiSsid") ? wifiText(data, "knownWifiSsid") : joined;
    const auto it = savedNetwork(saved, ssid);
    if (ssid.empty() || (it == saved.end() && ssid != joined)) {
      return "knownWifiSsid: no such known network";
    }
    for (const KnownWifiField &f : kKnownWifiFields) {
      if (!data.contains(f.key)) {
        continue;
      }
      if (it != saved.end()) {
        (*it)[f.field] = data[f.key];
      }
      if (ssid == joined) {
        info[f.field] = data[f.key];
      }
    }
  }
  _allInfo = std::move(info);
  if (_allProperty.contains("wifiSavedList")) {
    _allProperty["wifiSavedList"] = std::move(saved);
  }
  return std::nullopt;
}

std::optional<SimFile> PrinterState::file(int type, const QString &name) const {
  QMutexLocker lock(&_mutex);
  const auto it = _files.find({type, fileKey(name)});
  if (it == _files.end()) {
    return std::nullopt;
  }
  return it->second;
}

void PrinterState::putFile(int type, const QString &name, const QByteArray &content,
                           const QString &changeTime) {
  QMutexLocker lock(&_mutex);
  const QString key = fileKey(name);
  _files[{type, key}] = SimFile{type, key, content, changeTime};
}

bool PrinterState::removeFile(int type, const QString &name) {
  QMutexLocker lock(&_mutex);
  return _files.erase({type, fileKey(name)}) > 0;
}

std::vector<SimFile> PrinterState::files(int type) const {
  QMutexLocker lock(&_mutex);
  std::vector<SimFile> out;
  for (auto it = _files.lower_bound({type, QString()}); it != _files.end() && it->first.first == type; ++it) {
    out.push_back(it->second);
  }
  return out;
}

std::vector<UserAccount> PrinterState::users() const {
  QMutexLocker lock(&_mutex);
  return _users;
}

void PrinterState::setUsers(std::vector<UserAccount> users) {
  QMutexLocker lock(&_mutex);
  _users = std::move(users);
  keepAccountNamesInStep();
}

void PrinterState::keepAccountNamesInStep() {
  // Only a printer that reports its accounts in its settings keeps them there.
  if (auto it = _allProperty.find("userNameList"); it != _allProperty.end()) {
    *it = accountNames(_users);
  }
}

QString PrinterState::settingsPassword() const {
  QMutexLocker lock(&_mutex);
  return _settingsPassword;
}

void PrinterState::setSettingsPassword(const QString &password) {
  QMutexLocker lock(&_mutex);
  _settingsPassword = password;
}

int PrinterState::status() const {
  QMutexLocker lock(&_mutex);
  return _status;
}

void PrinterState::setStatus(int status) {
  QMutexLocker lock(&_mutex);
  _status = status;
}

int PrinterState::statusByte() const {
  QMutexLocker lock(&_mutex);
  return _statusByte;
}

void PrinterState::setStatusByte(int value) {
  QMutexLocker lock(&_mutex);
  _statusByte = value;
}

std::pair<int, int> PrinterState::mediaAndRibbonLeft() const {
  QMutexLocker lock(&_mutex);
  return {_mediaLeft, _ribbonLeft};
}

void PrinterState::setMediaAndRibbonLeft(int media, int ribbon) {
  QMutexLocker lock(&_mutex);
  _mediaLeft = media;
  _ribbonLeft = ribbon;
}

Json PrinterState::sensorReadings(int type) const {
  QMutexLocker lock(&_mutex);
  if (const auto set = _sensorReadings.find(type); set != _sensorReadings.end()) {
    return set->second;
  }
  const auto given = _persona.sensors.find(std::to_string(type));
  return given != _persona.sensors.end() ? *given : Json::array();
}

void PrinterState::setSensorReadings(int type, Json readings) {
  QMutexLocker lock(&_mutex);
  _sensorReadings[type] = std::move(readings);
}

void PrinterState::recordDetectAd(const Json &data) {
  QMutexLocker lock(&_mutex);
  _detectAdRequests.push_back(data);
}

std::vector<Json> PrinterState::detectAdRequests() const {
  QMutexLocker lock(&_mutex);
  return _detectAdRequests;
}

void PrinterState::recordRaw(const QByteArray &bytes) {
  {
    QMutexLocker lock(&_mutex);
    _raw += bytes;
  }
  for (const QByteArray &command : _visualCommands->feed(bytes)) {
    if (command == "#VISUALY") {
      _visualCommands->configFileRequested();
    } else if (command == "#VISUALU") {
      const std::optional<SimFile> stored =
          file(SimVisualCommands::ConfigFileType, SimVisualCommands::ConfigFileName);
      _visualCommands->takeConfigFile(stored ? std::optional<QByteArray>(stored->content) : std::nullopt);
    }
  }
}

void PrinterState::noteFileInquiry(int type) {
  if (type != SimVisualCommands::ConfigFileType)
    return;
  if (const std::optional<QByteArray> due = _visualCommands->takeDueConfigFile())
    putFile(type, SimVisualCommands::ConfigFileName, *due, printerFileTime(core::clock().now()));
}

QByteArray PrinterState::rawRecording() const {
  QMutexLocker lock(&_mutex);
  return _raw;
}

void PrinterState::clearRawRecording() {
  QMutexLocker lock(&_mutex);
  _raw.clear();
  _rawJobs.clear();
}

int PrinterState::beginRawJob() {
  QMutexLocker lock(&_mutex);
  _rawJobs.emplace_back();
  return int(_rawJobs.size()) - 1;
}

void PrinterState::appendRawJob(int job, const QByteArray &bytes) {
  QMutexLocker lock(&_mutex);
  if (job >= 0 && job < int(_rawJobs.size()))
    _rawJobs[size_t(job)] += bytes;
}

std::vector<QByteArray> PrinterState::rawJobs() const {
  QMutexLocker lock(&_mutex);
  return _rawJobs;
}

InterpretedJob PrinterState::printedLabels() const {
  QByteArray all;
  for (const QByteArray &job : rawJobs())
    all += job;
  const auto rfid = _persona.series.find("hasRfid");
  return interpretLabels(all, rfid != _persona.series.end() && rfid->is_boolean() && rfid->get<bool>());
}

bool PrinterState::rawEcho() const {
  QMutexLocker lock(&_mutex);
  return _rawEcho;
}

void PrinterState::setRawEcho(bool on) {
  QMutexLocker lock(&_mutex);
  _rawEcho = on;
}

void PrinterState::recordControl(const Json &control) {
  QMutexLocker lock(&_mutex);
  if (control.is_object() && control.value("key", Json()) == "resetSettings") {
    _allProperty = _persona.allProperty;
  }
  _controls.push_back(control);
  if (qsizetype(_controls.size()) > kCommandLogLimit) {
    _controls.erase(_controls.begin());
  }
}

std::vector<Json> PrinterState::controls() const {
  QMutexLocker lock(&_mutex);
  return _controls;
}

void PrinterState::recordConnectRequest() {
  QMutexLocker lock(&_mutex);
  ++_connectRequests;
}

int PrinterState::connectRequests() const {
  QMutexLocker lock(&_mutex);
  return _connectRequests;
}

void PrinterState::recordFileCommand(const QString &word, const Json &data) {
  QMutexLocker lock(&_mutex);
  _fileCommands.push_back(Json{{"cmd", word.toStdString()}, {"data", data}});
  if (_fileCommands.size() > std::size_t(kCommandLogLimit)) {
    _fileCommands.erase(_fileCommands.begin());
  }
}

std::vector<Json> PrinterState::fileCommands() const {
  QMutexLocker lock(&_mutex);
  return _fileCommands;
}

void PrinterState::recordCommand(const QString &word) {
  QMutexLocker lock(&_mutex);
  _commands << word;
  if (_commands.size() > kCommandLogLimit) {
    _commands.remove(0, _commands.size() - kCommandLogLimit);
  }
}

void PrinterState::recordScriptText(const QByteArray &text) {
  QMutexLocker lock(&_mutex);
  _scriptTexts << text;
  if (_scriptTexts.size() > kCommandLogLimit) {
    _scriptTexts.remove(0, _scriptTexts.size() - kCommandLogLimit);
  }
}

QList<QByteArray> PrinterState::scriptTexts() const {
  QMutexLocker lock(&_mutex);
  return _scriptTexts;
}

QStringList PrinterState::commands() const {
  QMutexLocker lock(&_mutex);
  return _commands;
}

void PrinterState::recordSetProperty(const Json &data) {
  QMutexLocker lock(&_mutex);
  _setPropertyLog.push_back(data);
}

std::vector<Json> PrinterState::setPropertyLog() const {
  QMutexLocker lock(&_mutex);
  return _setPropertyLog;
}

void PrinterState::recordUserCommand(const Json &data) {
  QMutexLocker lock(&_mutex);
  _userCommands.push_back(data);
}

std::vector<Json> PrinterState::userCommands() const {
  QMutexLocker lock(&_mutex);
  return _userCommands;
}

Json PrinterState::maintenanceTasks() const {
  QMutexLocker lock(&_mutex);
  return _maintenanceTasks;
}

void PrinterState::changeMaintenanceTasks(const std::function<void(Json &)> &change) {
  QMutexLocker lock(&_mutex);
  change(_maintenanceTasks);
}

void PrinterState::recordMaintenance(const Json &data) {
  QMutexLocker lock(&_mutex);
  _maintenanceCommands.push_back(data);
}

std::vector<Json> PrinterState::maintenanceCommands() const {
  QMutexLocker lock(&_mutex);
  return _maintenanceCommands;
}

}  // namespace printer_sim
