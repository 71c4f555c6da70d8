/*
 * Runs printer driver checks on a thread of their own, so that loading and asking the driver
 * library does not block the caller. isDriverInstall starts the thread on first use, waits for its
 * announcement, posts a numbered request and suspends until the answer with that number comes
 * back. Answers return through queued signals to the thread of the front object; the maps they
 * fill have no lock, so isDriverInstall has to be called on that same thread.
 */
#include "transport/driver_isolate_worker.h"

#include "core/sdk_log.h"
#include "link/globals.h"
#include "transport/driver_wait.h"

#include <QHostAddress>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>

namespace driver_worker {

// The worker side: answers each check in arrival order on its own thread.
class DriverWorkerObject : public QObject {
  Q_OBJECT

 public:
  void announce() { emit announced(); }
  // Every request gets an answer, a failed check as false, because the coroutine behind it waits
  // until its number comes back.
  void handle(quint64 requestId, const DriverCheckParams &params) {
    bool installed = false;
    try {
      installed = DriverIsolateWorker::_executeDriverCheck(params);
    } catch (const std::exception &e) {
      sdk_func::printConsole(QStringLiteral("Driver Worker: 检查驱动错误: ") + QString::fromUtf8(e.what()));
      installed = false;
    }
    emit answered(requestId, installed);
  }

 signals:
  void announced();
  void answered(quint64 requestId, bool installed);
};

}  // namespace driver_worker

namespace {

// The opener is read on the worker thread and may be set from another one, hence the lock around
// both uses.
QMutex &driverOpenerMutex() {
  static QMutex mutex;
  return mutex;
}

transport_func::DriverLibraryOpener &driverOpener() {
  static transport_func::DriverLibraryOpener value;
  return value;
}

bool isDottedIpv4(const QString &text) {
  const QStringList parts = text.split(QLatin1Char('.'));
  if (parts.size() != 4) {
    return false;
  }
  for (const QString &part : parts) {
    bool ok = false;
    const int value = part.toInt(&ok);
    // The digit test refuses a signed part such as "+12", which toInt accepts; isEmpty comes first
    // so that at(0) has a character to read.
    if (part.isEmpty() || part.size() > 3 || !ok || value < 0 || value > 255 || !part.at(0).isDigit()) {
      return false;
    }
  }
  return true;
}

}  // namespace

namespace transport_func {

std::unique_ptr<platform::driver::PrinterDriverLibrary> openDriverLibrary(const QString &path) {
  // Copied under the lock and called outside it, so a slow opener does not hold up
  // setDriverLibraryOpener, and one that calls it does not deadlock.
  DriverLibraryOpener custom;
  {
    QMutexLocker lock(&driverOpenerMutex());
    custom = driverOpener();
  }
  return custom ? custom(path) : platform::driver::openPrinterDriverLibrary(path);
}

void setDriverLibraryOpener(DriverLibraryOpener value) {
  QMutexLocker lock(&driverOpenerMutex());
  driverOpener() = std::move(value);
}

}  // namespace transport_func

using driver_worker::DriverWait;
using driver_worker::DriverWorkerObject;

DriverIsolateWorker &DriverIsolateWorker::instance() {
  static DriverIsolateWorker front;
  return front;
}

DriverIsolateWorker::DriverIsolateWorker() = default;

DriverIsolateWorker::~DriverIsolateWorker() {
  if (_thread) {
    // The worker object is deleted only after the thread has ended, when none of its slots can
    // still be running. A check in progress is waited for.
    _thread->quit();
    _thread->wait();
    delete _commandPort;
  }
}

// Brings a port into the form handed to the driver library: "7" becomes "USB007" and "1234"
// becomes "USB1234", as padding never shortens. Text containing "USB" and IPv4 or IPv6 addresses
// pass unchanged.
QString DriverIsolateWorker::driverPortText(const QString &port) {
  if (port.contains(QStringLiteral("USB")) || isDottedIpv4(port)) {
    return port;
  }
  QHostAddress address;
  if (port.contains(QLatin1Char(':')) && address.setAddress(port) &&
      address.protocol() == QAbstractSocket::IPv6Protocol) {
    return port;
  }
  return QStringLiteral("USB") + port.rightJustified(3, QLatin1Char('0'));
}

bool DriverIsolateWorker::_executeDriverCheck(const DriverCheckParams &params) {
  try {
    auto library = transport_func::openDriverLibrary(params.dllPath);
    // Named locals keep the UTF-16 buffers alive while the library reads them through c_str().
    const std::u16string name = params.printerName.toStdU16String();
    const std::u16string port = driverPortText(params.port).toStdU16String();
    const bool installed = library->isPrinterDriverInstalled(name.c_str(), port.c_str());
    sdk_func::printConsole(QStringLiteral("Driver Worker: 检查驱动安装状态: ") +
                           (installed ? QStringLiteral("true") : QStringLiteral("false")));
    return installed;
  } catch (const std::exception &e) {
    sdk_func::printConsole(QStringLiteral("Driver Worker: 执行驱动检查异常: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    sdk_func::printConsole(QStringLiteral("Driver Worker: 执行驱动检查异常: unknown error"));
  }
  return false;
}

void DriverIsolateWorker::start() {
  // Calls made while the thread is still starting return here and share the same _ready.
  if (_started || _starting) {
    return;
  }
  _starting = true;
  _ready = std::make_shared<DriverWait>(this);
  _thread = std::make_unique<QThread>();
  _thread->setObjectName(QStringLiteral("DriverIsolateWorker"));
  // Created without a parent, since an object with a parent cannot be moved to another thread; the
  // destructor deletes it instead.
  _commandPort = new DriverWorkerObject;
  _commandPort->moveToThread(_thread.get());
  connect(_commandPort, &DriverWorkerObject::announced, this, &DriverIsolateWorker::onAnnounced,
          Qt::QueuedConnection);
  connect(_commandPort, &DriverWorkerObject::answered, this, &DriverIsolateWorker::onAnswer,
          Qt::QueuedConnection);
  // The receiver lives in the new thread, so announce runs there and proves that the thread is up.
  connect(_thread.get(), &QThread::started, _commandPort, &DriverWorkerObject::announce);
  _thread->start();
}

void DriverIsolateWorker::onAnnounced() {
  _started = true;
  _starting = false;
  _ready->complete();
  sdk_func::printConsole(QStringLiteral("Driver Isolate Worker 已启动"));
}

void DriverIsolateWorker::onAnswer(quint64 requestId, bool installed) {
  if (auto it = _answers.find(requestId); it != _answers.end()) {
    // Stored before complete, which may resume the coroutine that reads it. An unknown number is
    // dropped.
    _results[requestId] = installed;
    it->second->complete();
  }
}

QCoro::Task<bool> DriverIsolateWorker::isDriverInstall(QString printerName, QString port) {
  start();
  std::shared_ptr<DriverWait> ready = _ready;
  co_await ready->wait();
  const quint64 requestId = ++_nextRequestId;
  auto answer = std::make_shared<DriverWait>(this);
  // Registered before the request is posted, because onAnswer ignores numbers it does not find
  // here.
  _answers.emplace(requestId, answer);
  // The library path is read now, on the calling side; the worker gets a copy and does not touch
  // the global.
  DriverCheckParams params{printerName, port, globals::driverDllPath};
  DriverWorkerObject *worker = _commandPort;
  QMetaObject::invokeMethod(
      worker, [worker, requestId, params] { worker->handle(requestId, params); }, Qt::QueuedConnection);
  co_await answer->wait();
  const bool installed = _results[requestId];
  // Both entries go once the result is read, so the maps hold only open requests.
  _results.erase(requestId);
  _answers.erase(requestId);
  co_return installed;
}

#include "driver_isolate_worker.moc"
