#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

// The exports of the communication library that the application calls, with the
// native signatures it binds them by. Each call binds its export by name when it
// runs; a missing export throws QvMessageLibraryError.
class QvMessageApi {
 public:
  virtual ~QvMessageApi() = default;

  virtual int32_t getAllPrinterUsbInfo(char *buffer, int32_t size) = 0;
  virtual int32_t openUsbPort(uint32_t port) = 0;
  virtual void closeUsbPort() = 0;
  virtual int32_t errorReportUsbInterrupt(int32_t *status) = 0;
  virtual int32_t sendCmd(const char *data, int32_t length) = 0;
  virtual int32_t readDataLens(char *buffer, int32_t size, int32_t timeoutMs) = 0;
};

// A library that cannot be opened or lacks an export; the text is the loader's.
class QvMessageLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace transport_func {

// Opens the library file at path (throws QvMessageLibraryError). Thread-safe: the
// USB worker opens it afresh for every request.
std::shared_ptr<QvMessageApi> openMessageLibrary(const QString &path);

// Tests put a library of their own in place of the file (nullptr restores the file
// loader). Set before any worker runs.
using MessageLibraryOpener = std::function<std::shared_ptr<QvMessageApi>(const QString &path)>;
void setMessageLibraryOpener(MessageLibraryOpener opener);

// Where the library is loaded from: the setting "qvMessageLibraryPath" when set,
// else libQVMessage.so in the running program's folder, else in its ../lib folder.
// Never a shared temporary folder, where anyone could put a library of their own.
QString resolveMessageLibraryPath();

}  // namespace transport_func
