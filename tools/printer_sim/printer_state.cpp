#include "printer_sim/printer_state.h"
#include "printer_sim/sim_accounts.h"

#include "printer_sim/sig_db.h"

#include <QMutexLocker>

namespace printer_sim {

namespace {
// Only the most recent command words are kept, so a long run stays small.
constexpr qsizetype kCommandLogLimit = 256;
}  // namespace

PrinterState::PrinterState(Persona persona)
    : _persona(std::move(persona)),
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
  QMutexLocker lock(&_mutex);
  _raw += bytes;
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
