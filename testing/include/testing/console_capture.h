#pragma once

#include "core/sdk_log.h"

#include <QString>

#include <cstdio>

// Sends the debug console to a temporary file for the lifetime of the object, so a
// test can read what was printed; the console is silenced again afterwards.
class ConsoleCapture {
 public:
  ConsoleCapture() : _file(std::tmpfile()) { sdk_func::setConsoleSink(_file); }
  ~ConsoleCapture() {
    sdk_func::setConsoleSink(nullptr);
    if (_file) {
      std::fclose(_file);
    }
  }
  ConsoleCapture(const ConsoleCapture &) = delete;
  ConsoleCapture &operator=(const ConsoleCapture &) = delete;

  bool valid() const { return _file != nullptr; }
  // Everything printed so far.
  QString text() {
    if (!_file) {
      return {};
    }
    std::fflush(_file);
    std::rewind(_file);
    QByteArray bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, _file)) > 0;) {
      bytes.append(buffer, qsizetype(n));
    }
    std::fseek(_file, 0, SEEK_END);
    return QString::fromUtf8(bytes);
  }

 private:
  std::FILE *_file;
};
