#pragma once

#include "printer_sim/label_interpreter.h"
#include "printer_sim/persona.h"

#include <QMutex>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace printer_sim {

class VisionPc;
class VisualConfigFile;

// What the printer holds and changes while it runs: settings, files, accounts, its
// status and the recordings tests read. Every member locks, so the simulator's
// thread and a test's thread may use it at once.
class PrinterState {
 public:
  explicit PrinterState(Persona persona);

  // The persona the printer started from (never changes).
  const Persona &persona() const { return _persona; }

  Json allInfo() const;
  void setAllInfo(Json info);
  Json allProperty() const;
  // Writes the known keys in place (their order stays); returns the unknown ones,
  // which are not stored. The read-only keys (kReadOnlyKeys) are accepted and left
  // as they are, so a whole settings map sent back keeps the printer's own lists.
  QStringList setProperties(const Json &changes);
  static const QStringList kReadOnlyKeys;
  // The Wi-Fi keys of a setProperty ("addWifiSsid", "setAvailableWifiSsid",
  // "connectKnownWifi", "knownWifiSsid", ...): they act on the saved list in the
  // settings and on the joined network in the device information, and are never
  // stored as settings. Gives the reason when an action cannot be carried out (an
  // unknown network, a wrong password); then nothing of the body is applied.
  std::optional<std::string> applyWifiActions(const Json &data);
  static const QStringList kWifiActionKeys;

  // A file's identity: the host sends one file as "//a/b/x.txt", "/a/b/x.txt" or
  // "a/b/x.txt"; all three name a/b/x.txt (leading "/" stripped, "//" folded).
  static QString fileKey(const QString &name);
  std::optional<SimFile> file(int type, const QString &name) const;
  void putFile(int type, const QString &name, const QByteArray &content, const QString &changeTime);
  bool removeFile(int type, const QString &name);
  std::vector<SimFile> files(int type) const;

  std::vector<UserAccount> users() const;
  void setUsers(std::vector<UserAccount> users);
  QString settingsPassword() const;
  void setSettingsPassword(const QString &password);

  int status() const;
  void setStatus(int status);
  int statusByte() const;
  void setStatusByte(int value);
  std::pair<int, int> mediaAndRibbonLeft() const;
  void setMediaAndRibbonLeft(int media, int ribbon);

  // Recordings: raw printer-language bytes (port 9100 and USB), control actions,
  // the command words answered on the data link.
  void recordRaw(const QByteArray &bytes);
  QByteArray rawRecording() const;
  void clearRawRecording();
  // Print jobs on the raw print ports: each connection's bytes, in the order the
  // connections were accepted (also cleared by clearRawRecording).
  int beginRawJob();
  void appendRawJob(int job, const QByteArray &bytes);
  std::vector<QByteArray> rawJobs() const;
  // Whether the raw print ports send back what they receive (the command page reads
  // the echo; print tests switch it off). On at start.
  bool rawEcho() const;
  void setRawEcho(bool on);
  // The labels the raw print jobs so far would print, read in arrival order.
  InterpretedJob printedLabels() const;
  // Records a control action; "resetSettings" also puts the persona's settings back.
  void recordControl(const Json &control);
  std::vector<Json> controls() const;
  void recordCommand(const QString &word);
  QStringList commands() const;
  // Every "#QVScript;" text except the heartbeat, whole as the host sent it (for
  // "update" the file bytes stand in their place), in arrival order.
  void recordScriptText(const QByteArray &text);
  QList<QByteArray> scriptTexts() const;
  // Every file command ("fileUpload", "fileDownload", "fileDelete", "fileInquire") as
  // {"cmd", "data"}, in arrival order, names as the host sent them.
  void recordFileCommand(const QString &word, const Json &data);
  std::vector<Json> fileCommands() const;
  // Every setProperty data object, in arrival order.
  void recordSetProperty(const Json &data);
  std::vector<Json> setPropertyLog() const;
  // Every "user" data object, in arrival order (passwords included: a test tool).
  void recordUserCommand(const Json &data);
  std::vector<Json> userCommands() const;
  // Connect requests (0x40) received on the data link, refused ones included.
  void recordConnectRequest();
  int connectRequests() const;

  // The readings "getDetectAd" answers for a sensor type: the persona's "sensors"
  // until a test sets others. Any JSON value (a non-list or null is a test case).
  Json sensorReadings(int type) const;
  void setSensorReadings(int type, Json readings);
  // Every "getDetectAd" data object, in arrival order.
  void recordDetectAd(const Json &data);
  std::vector<Json> detectAdRequests() const;

  // The maintenance tasks as the printer keeps them, changed in place under the lock.
  Json maintenanceTasks() const;
  void changeMaintenanceTasks(const std::function<void(Json &)> &change);
  // Every maintenance command's data object, in arrival order.
  void recordMaintenance(const Json &data);
  std::vector<Json> maintenanceCommands() const;

  // The camera's vision PC behind the printer (thread-safe on its own).
  VisionPc &visionPc() const { return *_visionPc; }
  // The visual-check configuration file and its raw commands (thread-safe on its own).
  VisualConfigFile &visualConfig() const { return *_visualConfig; }
  // A type-3 file listing is asked for: a configuration written by "#VISUALY" may be due.
  void onUserFileInquiry();

 private:
  using FileKey = std::pair<int, QString>;

  // Writes the account names into "userNameList" when the settings carry that key.
  void keepAccountNamesInStep();

  const Persona _persona;
  std::shared_ptr<VisionPc> _visionPc;
  std::shared_ptr<VisualConfigFile> _visualConfig;
  mutable QMutex _mutex;
  Json _allInfo;
  Json _allProperty;
  std::map<FileKey, SimFile> _files;
  std::vector<UserAccount> _users;
  QString _settingsPassword;
  int _status;
  int _statusByte;
  int _mediaLeft;
  int _ribbonLeft;
  QByteArray _raw;
  std::vector<QByteArray> _rawJobs;
  bool _rawEcho = true;
  std::vector<Json> _controls;
  QStringList _commands;
  std::vector<Json> _setPropertyLog;
  std::vector<Json> _fileCommands;
  QList<QByteArray> _scriptTexts;
  std::vector<Json> _userCommands;
  int _connectRequests = 0;
  Json _maintenanceTasks;
  std::map<int, Json> _sensorReadings;
  std::vector<Json> _detectAdRequests;
  std::vector<Json> _maintenanceCommands;
};

}  // namespace printer_sim
