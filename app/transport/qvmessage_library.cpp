#include "transport/qvmessage_library.h"

#include "core/app_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

#include <map>
#include <memory>

namespace {

// The library file bound through QLibrary. The handle stays loaded while the
// object lives; each call resolves its export by name.
class QvMessageLibraryFile final : public QvMessageApi {
 public:
  explicit QvMessageLibraryFile(const QString &path) : _library(path) {
    if (path.isEmpty()) {
      throw QvMessageLibraryError("no library path");
    }
    if (!_library.load()) {
      throw QvMessageLibraryError(_library.errorString().toStdString());
    }
  }
  ~QvMessageLibraryFile() override { _library.unload(); }

  int32_t getAllPrinterUsbInfo(char *buffer, int32_t size) override {
    return bind<int32_t (*)(char *, int32_t)>("QV_GetAllPrinterUSBInfo")(buffer, size);
  }
  int32_t openUsbPort(uint32_t port) override { return bind<int32_t (*)(uint32_t)>("QV_OpenUSBPort")(port); }
  void closeUsbPort() override { bind<int32_t (*)()>("QV_CloseUSBPort")(); }
  int32_t errorReportUsbInterrupt(int32_t *status) override {
    return bind<int32_t (*)(int32_t *)>("ZNT_ErrorReport_USBInterrupt")(status);
  }
  int32_t sendCmd(const char *data, int32_t length) override {
    return bind<int32_t (*)(const char *, int32_t)>("QV_SendCmd")(data, length);
  }
  int32_t readDataLens(char *buffer, int32_t size, int32_t timeoutMs) override {
    return bind<int32_t (*)(char *, int32_t, int32_t)>("QV_ReadDataLens")(buffer, size, timeoutMs);
  }

 private:
  template <class Fn>
  Fn bind(const char *name) {
    auto fn = reinterpret_cast<Fn>(_library.resolve(name));
    if (!fn) {
      throw QvMessageLibraryError(_library.errorString().toStdString());
    }
    return fn;
  }

  QLibrary _library;
};

QMutex &messageOpenerMutex() {
  static QMutex mutex;
  return mutex;
}

transport_func::MessageLibraryOpener &messageOpener() {
  static transport_func::MessageLibraryOpener value;
  return value;
}

}  // namespace

namespace transport_func {

std::shared_ptr<QvMessageApi> openMessageLibrary(const QString &path) {
  MessageLibraryOpener custom;
  {
    QMutexLocker lock(&messageOpenerMutex());
    custom = messageOpener();
  }
  if (custom) {
    auto api = custom(path);
    if (!api) {
      throw QvMessageLibraryError("cannot open " + path.toStdString());
    }
    return api;
  }
  // The main thread and the USB worker both call the library. An unload in one
  // thread racing a load in the other can unmap the code the other is running, so
  // a file, once loaded, stays loaded for the rest of the process.
  static QMutex loadedMutex;
  static std::map<QString, std::shared_ptr<QvMessageApi>> loaded;
  QMutexLocker lock(&loadedMutex);
  auto &slot = loaded[path];
  if (!slot) {
    slot = std::make_shared<QvMessageLibraryFile>(path);
  }
  return slot;
}

void setMessageLibraryOpener(MessageLibraryOpener value) {
  QMutexLocker lock(&messageOpenerMutex());
  messageOpener() = std::move(value);
}

QString resolveMessageLibraryPath() {
  if (auto configured = core::AppConfig::current()->value(QStringLiteral("qvMessageLibraryPath"));
      configured && !configured->isEmpty()) {
    return *configured;
  }
  const QString name = QStringLiteral("libQVMessage.so");
  const QDir programDir(QCoreApplication::applicationDirPath());
  const QString beside = programDir.filePath(name);
  if (QFileInfo::exists(beside)) {
    return beside;
  }
  // Installed: lib/ beside the program (the package), or ../lib/.
  for (const QString &folder : {QStringLiteral("lib/"), QStringLiteral("../lib/")}) {
    const QString found = QDir::cleanPath(programDir.filePath(folder + name));
    if (QFileInfo::exists(found)) {
      return found;
    }
  }
  return beside;
}

}  // namespace transport_func
