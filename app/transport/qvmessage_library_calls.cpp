#include "transport/qvmessage_library_calls.h"

#include "core/app_config.h"
#include "core/app_folders.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "platform/driver/printer_driver_library.h"
#include "transport/qvmessage_library.h"
#include "transport/usb_port_lock.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <mutex>
#include <stdexcept>

namespace transport_func {
namespace {

// The library answers 1005 when the list does not fit; the list is asked again with
// a larger buffer, up to this size.
constexpr int kFirstListSize = 1024;
constexpr int kLargestListSize = 1024 * 1024;
constexpr int kBufferTooSmall = 1005;
constexpr int kPortAlreadyOpen = 3001;

// Fixed at first use, as the close of the home page expects.
std::shared_ptr<QvMessageApi> &closeLibrary() {
  static std::shared_ptr<QvMessageApi> library;
  return library;
}

}  // namespace

NativeBuffer stringToCString(int len, const QString &text) {
  if (len > 0) {
    auto *raw = static_cast<char *>(std::calloc(static_cast<std::size_t>(len) + 1, 1));
    if (!raw) {
      throw std::bad_alloc();
    }
    return NativeBuffer(raw, &std::free);
  }
  const qsizetype n = text.size();
  auto *raw = static_cast<char *>(std::malloc(static_cast<std::size_t>(n) + 1));
  if (!raw) {
    throw std::bad_alloc();
  }
  for (qsizetype i = 0; i < n; ++i) {
    raw[i] = static_cast<char>(text.at(i).unicode() & 0xFF);
  }
  raw[n] = 0;
  return NativeBuffer(raw, &std::free);
}

QCoro::Task<> initDll() {
  globals::workingDirectory = core::appStateFolder();
  globals::messageDllPath = resolveMessageLibraryPath();
  auto driverPath = core::AppConfig::current()->value(QStringLiteral("printerDriverLibraryPath"));
  globals::driverDllPath =
      driverPath && !driverPath->isEmpty() ? *driverPath : platform::driver::defaultDriverLibraryPath();
  if (!QFileInfo::exists(globals::messageDllPath)) {
    throw std::runtime_error("communication library not found: " + globals::messageDllPath.toStdString());
  }
  co_return;
}

QCoro::Task<int> getStatusFromInterrupt(std::optional<int> port) {
  if (globals::messageDllPath.isEmpty()) {
    co_await initDll();
  }
  auto library = openMessageLibrary(globals::messageDllPath);
  int usbPort = port.value_or(globals::polledUsbPort != 0 ? globals::polledUsbPort : globals::currentUsbPort);
  // The USB worker holds the port: the library would answer "already open".
  std::unique_lock<QMutex> portLock(usbPortMutex(), std::try_to_lock);
  if (!portLock.owns_lock()) {
    co_return kPortAlreadyOpen;
  }

  const int32_t opened = library->openUsbPort(static_cast<uint32_t>(usbPort));
  if (opened != 0) {
    co_return opened;
  }
  int result = 0;
  {
    auto status = std::make_unique<int32_t>(0);
    const int32_t code = library->errorReportUsbInterrupt(status.get());
    if (code == 0) {
      result = *status;
      if (result != 0 && result != 7) {
        sdk_func::info(QStringLiteral("usb status: ") + QString::number(result));
      }
    } else {
      result = code;
      sdk_func::error(QStringLiteral("get printer status error!ret = ") + QString::number(code));
    }
  }
  library->closeUsbPort();
  globals::printer.status = result;
  co_return result;
}

QString getAllUsbPrinter() {
  auto library = openMessageLibrary(globals::messageDllPath);
  int size = kFirstListSize;
  QString text;
  for (;;) {
    NativeBuffer buffer = stringToCString(size);
    const int32_t code = library->getAllPrinterUsbInfo(buffer.get(), size);
    // Never read past the buffer, even if the library left no terminator.
    text = QString::fromUtf8(buffer.get(), static_cast<qsizetype>(strnlen(buffer.get(), size)));
    if (code != kBufferTooSmall || size >= kLargestListSize) {
      break;
    }
    size *= 4;
  }
  sdk_func::debug(QStringLiteral("usbList: ") + text);
  return text;
}

void closeUSBPort() {
  if (!closeLibrary()) {
    closeLibrary() = openMessageLibrary(globals::messageDllPath);
  }
  // A transfer of the USB worker closes its own port when it ends.
  std::unique_lock<QMutex> portLock(usbPortMutex(), std::try_to_lock);
  if (!portLock.owns_lock()) {
    return;
  }
  // Released even when the library call throws: a held lock would make every later
  // status probe answer "port busy".
  closeLibrary()->closeUsbPort();
}

}  // namespace transport_func
