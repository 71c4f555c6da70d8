#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

// Transfer progress that the native BLE module reports ("sendProgress").
struct FeasyBleProgress {
  QString address;
  int sentBytes = 0;
  int totalBytes = 0;
  double percent = 0.0;
  bool done = false;  // only the boolean true counts

  // sentBytes / totalBytes within 0.0 to 1.0; 0.0 when totalBytes is below 1.
  double fraction() const;
  // Throws std::invalid_argument when a numeric key holds something else.
  static FeasyBleProgress fromMap(const QVariantMap &map);
};

// One device of the native scan ("scanDevice").
struct FeasyBleDevice {
  QString id;    // "id", else "address"
  QString name;  // "name", else "completeLocalName"
  int rssi = -127;

  static FeasyBleDevice fromMap(const QVariantMap &map);
};

// A device the native module lost ("connectionState"); only "disconnected" events of
// a device with an id are passed on.
struct FeasyBleConnectionEvent {
  QString id;
  QString state;

  static std::optional<FeasyBleConnectionEvent> fromMap(const QVariantMap &map);
};

// The app side of the native BLE module's method channel
// "com.zantor.utility/feasyble": the calls the module makes become events on three
// broadcast streams (the signals). One instance for the process.
class FeasyBle : public QObject {
  Q_OBJECT

 public:
  static constexpr const char *kChannel = "com.zantor.utility/feasyble";

  static FeasyBle &instance();

  // A call from the native side. Every call is answered with no value; a present
  // numeric value that is not a number gives an error answer (its text) and no event.
  std::optional<QString> _handleNativeCall(const QString &method, const QVariant &arguments);

  // The app's dialog closes the scan; nothing needs telling the native side.
  void stopScan() {}

 signals:
  void progressEvents(const FeasyBleProgress &progress);
  void scanResults(const FeasyBleDevice &device);
  void connectionEvents(const FeasyBleConnectionEvent &event);

 private:
  FeasyBle() = default;
};
