#include "transport/driver_morvath.h"

#include "core/sdk_log.h"
#include "link/globals.h"
#include "transport/driver_isolate_worker.h"
#include "transport/driver_wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <exception>
#include <memory>

namespace Morvath {
namespace {

QString readInfText(QFile &file) {
  const QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xFF\xFE")) {  // INF files are often UTF-16
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                              (bytes.size() - 2) / 2);
  }
  return QString::fromUtf8(bytes);
}

}  // namespace

QString infPath() {
  return QDir(globals::workingDirectory).filePath(QStringLiteral("data/assets/driver/ZANTOR.inf"));
}

QCoro::Task<bool> checkDriver(QString driverName) {
  const QString path = infPath();
  if (!QFileInfo::exists(path)) {
    sdk_func::vital(QStringLiteral("驱动Inf文件不存在: ") + path);
    co_return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    sdk_func::vital(QStringLiteral("checkDriver 发生异常: ") + file.errorString());
    co_return true;
  }
  if (readInfText(file).contains(driverName)) {
    co_return true;
  }
  sdk_func::vital(QStringLiteral("驱动文件中未找到驱动名称: ") + driverName);
  co_return false;
}

int _installWinDriverEntry(const QMap<QString, QString> &request) {
  const QString printerName = request.value(QStringLiteral("printerName"));
  const QString driverName = request.value(QStringLiteral("driverName"));
  const QString port = request.value(QStringLiteral("port"));
  const QString dllPath = request.value(QStringLiteral("dllPath"));
  const QString inf = request.value(QStringLiteral("infPath"));
  if (dllPath.isEmpty()) {
    return kNoLibraryPath;
  }
  // Opening failures go to the caller as the task's error.
  auto library = transport_func::openDriverLibrary(dllPath);
  const std::u16string infText = inf.toStdU16String();
  const std::u16string nameText = printerName.toStdU16String();
  const std::u16string driverText = driverName.toStdU16String();
  const std::u16string portText = port.toStdU16String();
  try {
    if (!port.contains(QStringLiteral("USB"))) {
      const int32_t added = library->addPort(portText.c_str(), portText.c_str());
      if (added != 0) {
        return added;
      }
    }
    return library->InstallPrinterDriver(infText.c_str(), nameText.c_str(), driverText.c_str(),
                                         portText.c_str());
  } catch (...) {
    return kLibraryCallFailed;
  }
}

QCoro::Task<int> installWinDriverAsync(QString printerName, QString driverName, QString port) {
  QMap<QString, QString> request{{QStringLiteral("printerName"), printerName},
                                 {QStringLiteral("driverName"), driverName},
                                 {QStringLiteral("port"), port},
                                 {QStringLiteral("dllPath"), globals::driverDllPath},
                                 {QStringLiteral("infPath"), infPath()}};
  struct Outcome {
    int code = 0;
    std::exception_ptr error;
  };
  auto outcome = std::make_shared<Outcome>();
  auto done = std::make_shared<driver_worker::DriverWait>(QCoreApplication::instance());
  std::unique_ptr<QThread> thread(QThread::create([request, outcome] {
    try {
      outcome->code = _installWinDriverEntry(request);
    } catch (...) {
      outcome->error = std::current_exception();
    }
  }));
  QObject::connect(thread.get(), &QThread::finished, QCoreApplication::instance(),
                   [done] { done->complete(); });
  thread->start();
  co_await done->wait();
  thread->wait();
  if (outcome->error) {
    std::rethrow_exception(outcome->error);
  }
  co_return outcome->code;
}

}  // namespace Morvath
