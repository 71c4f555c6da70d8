#pragma once

#include "transport/qvmessage_library.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <stdexcept>

// A communication library scripted by the test: reads hand out the queued pieces
// (at most the size asked for; a piece longer than that is split), every call is
// recorded, and a read can be held until the test lets it go.
class FakeQvMessage final : public QvMessageApi {
 public:
  int32_t getAllPrinterUsbInfo(char *buffer, int32_t size) override {
    QMutexLocker lock(&_mutex);
    _calls << QStringLiteral("list %1").arg(size);
    const QByteArray text = listText;
    if (text.size() + 1 > size) {
      // As the library: what fits of whole entries, then 1005.
      const qsizetype cut = text.left(size - 1).lastIndexOf(';') + 1;
      std::memcpy(buffer, text.constData(), static_cast<size_t>(cut));
      buffer[cut] = 0;
      return 1005;
    }
    std::memcpy(buffer, text.constData(), static_cast<size_t>(text.size()));
    buffer[text.size()] = 0;
    return 0;
  }
  int32_t openUsbPort(uint32_t port) override {
    QMutexLocker lock(&_mutex);
    _calls << QStringLiteral("open %1").arg(port);
    return openResult;
  }
  void closeUsbPort() override {
    QMutexLocker lock(&_mutex);
    _calls << QStringLiteral("close");
    if (throwOnClose) {
      throw std::runtime_error("close failed");
    }
  }
  int32_t errorReportUsbInterrupt(int32_t *status) override {
    QMutexLocker lock(&_mutex);
    _calls << QStringLiteral("status");
    *status = statusByte;
    return statusResult;
  }
  int32_t sendCmd(const char *data, int32_t length) override {
    QMutexLocker lock(&_mutex);
    _calls << QStringLiteral("send %1").arg(length);
    _sent.append(QByteArray(data, length));
    _sentTerminated = data[length] == 0;
    return sendResult;
  }
  int32_t readDataLens(char *buffer, int32_t size, int32_t timeoutMs) override {
    QMutexLocker lock(&_mutex);
    _calls << QStringLiteral("read %1 %2").arg(size).arg(timeoutMs);
    while (_holdReads) {
      _holding = true;
      _wake.wakeAll();
      _wake.wait(&_mutex);
    }
    if (!_errorCodes.empty()) {
      const int32_t code = _errorCodes.front();
      _errorCodes.pop_front();
      return code;
    }
    if (_pieces.empty() || size <= 0) {
      return 0;
    }
    QByteArray &piece = _pieces.front();
    const int32_t n = std::min<int32_t>({size, 1024, static_cast<int32_t>(piece.size())});
    std::memcpy(buffer, piece.constData(), static_cast<size_t>(n));
    piece.remove(0, n);
    if (piece.isEmpty()) {
      _pieces.pop_front();
    }
    return n;
  }

  // Queues bytes to be read; each call is one delivery of the printer.
  void queue(const QByteArray &bytes) {
    QMutexLocker lock(&_mutex);
    _pieces.push_back(bytes);
  }
  void queueError(int32_t code) {
    QMutexLocker lock(&_mutex);
    _errorCodes.push_back(code);
  }
  void holdReads() {
    QMutexLocker lock(&_mutex);
    _holdReads = true;
  }
  // A read is being held (the worker is inside the library).
  bool isHeld() const {
    QMutexLocker lock(&_mutex);
    return _holding;
  }
  void release() {
    QMutexLocker lock(&_mutex);
    _holdReads = false;
    _wake.wakeAll();
  }
  QStringList calls() const {
    QMutexLocker lock(&_mutex);
    return _calls;
  }
  QList<QByteArray> sent() const {
    QMutexLocker lock(&_mutex);
    return _sent;
  }
  bool sentTerminated() const {
    QMutexLocker lock(&_mutex);
    return _sentTerminated;
  }

  QByteArray listText;
  int32_t openResult = 0;
  int32_t statusResult = 0;
  int32_t statusByte = 0;
  int32_t sendResult = 0;
  bool throwOnClose = false;

 private:
  mutable QMutex _mutex;
  QWaitCondition _wake;
  bool _holdReads = false;
  bool _holding = false;
  std::deque<QByteArray> _pieces;
  std::deque<int32_t> _errorCodes;
  QStringList _calls;
  QList<QByteArray> _sent;
  bool _sentTerminated = false;
};

// Puts a fake in place of the library file for the lifetime of a test.
class FakeLibraryScope {
 public:
  FakeLibraryScope() : fake(std::make_shared<FakeQvMessage>()) {
    std::shared_ptr<FakeQvMessage> shared = fake;
    transport_func::setMessageLibraryOpener([shared](const QString &path) -> std::shared_ptr<QvMessageApi> {
      if (path == QStringLiteral("missing")) {
        throw QvMessageLibraryError("missing: cannot open shared object file");
      }
      return shared;
    });
  }
  ~FakeLibraryScope() { transport_func::setMessageLibraryOpener(nullptr); }
  FakeLibraryScope(const FakeLibraryScope &) = delete;
  FakeLibraryScope &operator=(const FakeLibraryScope &) = delete;

  std::shared_ptr<FakeQvMessage> fake;
};
