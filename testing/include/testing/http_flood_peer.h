#pragma once

// A loopback HTTP peer that answers every request with a body sent as fast as the
// socket takes it, from a thread of its own, and counts the body bytes the program
// took off it. Its socket's send buffer is kept small, so the count is what the
// program read plus what the kernel holds for it. It also tells when the program has
// stopped taking bytes: one send has waited for room longer than kStalledMs. Its
// answers can be held back until the caller has stopped the program's events.
#include <QByteArray>
#include <QHostAddress>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

namespace testing_support {

class HttpFloodPeer {
 public:
  enum class Framing { Chunked, UntilClose, ContentLength };
  struct Answer {
    Framing framing = Framing::Chunked;
    // None: the body never ends. With ContentLength it is the length announced.
    std::optional<qint64> bodyBytes;
    int status = 200;
    QByteArray contentType = "application/json";
  };

  // A peer that stops by itself past this many bytes, so a program that never
  // stops reading fails its test instead of running on.
  static constexpr qint64 kGiveUpBytes = qint64(1) << 30;
  // A send that waits this long for room means the reader no longer reads the socket:
  // far longer than any thread of a reader that still reads is kept from it.
  static constexpr int kStalledMs = 500;

  HttpFloodPeer(const QHostAddress &address, Answer answer) : _answer(std::move(answer)) {
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(address.toIPv4Address());
    if (::bind(_listener, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0 ||
        ::listen(_listener, 4) != 0) {
      return;
    }
    socklen_t length = sizeof where;
    ::getsockname(_listener, reinterpret_cast<sockaddr *>(&where), &length);
    _port = ntohs(where.sin_port);
    _thread = std::thread([this] { serve(); });
  }
  ~HttpFloodPeer() {
    _stop = true;
    releaseAnswers();
    if (_thread.joinable()) {
      _thread.join();
    }
    ::close(_listener);
  }
  HttpFloodPeer(const HttpFloodPeer &) = delete;
  HttpFloodPeer &operator=(const HttpFloodPeer &) = delete;

  // 0 when the peer could not listen.
  quint16 port() const { return _port; }
  qint64 bodyBytesSent() const { return _sent; }
  int connectionsEnded() const { return _ended; }
  // Requests whose head arrived (the body follows each at once).
  int requestsReceived() const { return _requests; }
  // The reader has stopped taking the body (see kStalledMs).
  bool stalled() const { return _stalled; }

  // The answers to requests that arrive from now on wait, counted as received, until
  // releaseAnswers(): not one byte of them is sent before.
  void holdAnswers() { _held = true; }
  void releaseAnswers() {
    _held = false;
    _held.notify_all();
  }

 private:
  bool waitFor(int fd, short events) {
    pollfd entry{fd, events, 0};
    const auto asked = std::chrono::steady_clock::now();
    while (!_stop) {
      const int ready = ::poll(&entry, 1, 20);
      if (ready > 0) {
        return true;
      }
      if (events == POLLOUT &&
          std::chrono::steady_clock::now() - asked >= std::chrono::milliseconds(kStalledMs)) {
        _stalled = true;
      }
    }
    return false;
  }

  bool sendAll(int fd, const char *data, qsizetype size) {
    while (size > 0) {
      if (!waitFor(fd, POLLOUT)) {
        return false;
      }
      const ssize_t written = ::send(fd, data, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (written < 0) {
        if (errno == EAGAIN || errno == EINTR) {
          continue;
        }
        return false;
      }
      data += written;
      size -= written;
    }
    return true;
  }

  void serve() {
    while (!_stop) {
      if (!waitFor(_listener, POLLIN)) {
        return;
      }
      const int fd = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        continue;
      }
      const int small = 64 * 1024;
      ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
      answer(fd);
      ::close(fd);
      ++_ended;
    }
  }

  void answer(int fd) {
    QByteArray request;
    char buffer[4096];
    while (!request.contains("\r\n\r\n")) {
      if (!waitFor(fd, POLLIN)) {
        return;
      }
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        return;
      }
      request.append(buffer, got);
    }
    ++_requests;
    _held.wait(true);
    if (_stop) {
      return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(_answer.status) +
                      " OK\r\nContent-Type: " + _answer.contentType + "\r\n";
    switch (_answer.framing) {
      case Framing::Chunked:
        head += "Transfer-Encoding: chunked\r\n";
        break;
      case Framing::ContentLength:
        head += "Content-Length: " + QByteArray::number(_answer.bodyBytes.value_or(kGiveUpBytes)) + "\r\n";
        break;
      case Framing::UntilClose:
        head += "Connection: close\r\n";
        break;
    }
    head += "\r\n";
    if (!sendAll(fd, head.constData(), head.size())) {
      return;
    }
    constexpr qsizetype kPiece = 64 * 1024;
    const QByteArray filler(kPiece, ' ');
    const bool chunked = _answer.framing == Framing::Chunked;
    const qint64 total = std::min(_answer.bodyBytes.value_or(kGiveUpBytes), kGiveUpBytes);
    while (_sent < total) {
      const qsizetype piece = qsizetype(std::min<qint64>(kPiece, total - _sent));
      const QByteArray out =
          chunked ? QByteArray::number(piece, 16) + "\r\n" + filler.left(piece) + "\r\n" : filler.left(piece);
      if (!sendAll(fd, out.constData(), out.size())) {
        return;
      }
      _sent += piece;
    }
    if (_answer.framing == Framing::Chunked) {
      sendAll(fd, "0\r\n\r\n", 5);
    }
  }

  Answer _answer;
  int _listener = -1;
  quint16 _port = 0;
  std::atomic<bool> _stop = false;
  std::atomic<qint64> _sent = 0;
  std::atomic<int> _ended = 0;
  std::atomic<bool> _stalled = false;
  std::atomic<int> _requests = 0;
  std::atomic<bool> _held = false;
  std::thread _thread;
};

}  // namespace testing_support
