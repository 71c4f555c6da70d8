#pragma once

#include "platform/driver/printer_driver_library.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QThread;

namespace driver_worker {
class DriverWorkerObject;
class DriverWait;
}  // namespace driver_worker

// What one installed-check needs; the library path is globals::driverDllPath.
struct DriverCheckParams {
  QString printerName;
  QString port;
  QString dllPath;
};

// Answers "is the printer's driver installed for this printer and port" from a
// long-lived worker thread, so that the driver library never blocks the user
// interface. Checks are answered one at a time in arrival order. Main thread only.
class DriverIsolateWorker : public QObject {
  Q_OBJECT

 public:
  static DriverIsolateWorker &instance();

  DriverIsolateWorker();
  ~DriverIsolateWorker() override;

  // Starts the worker once; a start under way is shared, never doubled.
  void start();
  bool isStarted() const { return _started; }
  QCoro::Task<bool> isDriverInstall(QString printerName, QString port);

  // The check itself, on the worker's thread: false on any failure.
  static bool _executeDriverCheck(const DriverCheckParams &params);
  // The port text the driver library is asked with: "USB..." names, IPv4 and IPv6
  // addresses unchanged; anything else "USB" + the text padded to three with "0".
  static QString driverPortText(const QString &port);

 private:
  void onAnnounced();
  void onAnswer(quint64 requestId, bool installed);

  std::unique_ptr<QThread> _thread;
  driver_worker::DriverWorkerObject *_commandPort = nullptr;
  std::shared_ptr<driver_worker::DriverWait> _ready;
  bool _started = false;
  bool _starting = false;
  quint64 _nextRequestId = 0;
  std::map<quint64, std::shared_ptr<driver_worker::DriverWait>> _answers;
  std::map<quint64, bool> _results;
};

namespace transport_func {

// Opens the printer driver library (platform::driver unless a test put another in
// place). Thread-safe.
std::unique_ptr<platform::driver::PrinterDriverLibrary> openDriverLibrary(const QString &path);
using DriverLibraryOpener =
    std::function<std::unique_ptr<platform::driver::PrinterDriverLibrary>(const QString &path)>;
void setDriverLibraryOpener(DriverLibraryOpener opener);

}  // namespace transport_func
