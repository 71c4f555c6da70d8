#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "qvmessage/timeouts.h"

// Small peers for the library's tests: a folder of simulated USB printers speaking the
// Unix-socket backend wire, and a TCP listener on a loopback address of its own.
namespace qvm_test {

// A fresh folder under /tmp, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string &path() const { return _path; }

 private:
  std::string _path;
};

// Serves one accepted connection of a listening socket on a thread of its own with a
// handler that gets the connection's (blocking) descriptor. The handler's end closes
// the connection. Destroying the peer shuts the connection down first, so that a test
// that ends early never waits for a handler blocked in a read; what a handler refers
// to must therefore be declared before the peer.
class OneConnectionPeer {
 public:
  using Handler = std::function<void(int fd)>;
  OneConnectionPeer();
  ~OneConnectionPeer();
  // Takes over a listening socket and starts waiting for the one connection.
  void start(int listeningFd, Handler handler);
  // Waits for the handler to finish.
  void join();

 private:
  std::thread _thread;
  int _listening = -1;
  int _wake[2] = {-1, -1};
  std::atomic<int> _connection{-1};
};

// A one-time signal for a handler to wait on. The handler keeps its own waiter, and
// the gate opens when it is destroyed, so a gate is declared after the peer.
class Gate {
 public:
  Gate() : _future(_promise.get_future().share()) {}
  ~Gate() { open(); }
  void open() {
    if (!_opened.exchange(true))
      _promise.set_value();
  }
  std::shared_future<void> waiter() const { return _future; }

 private:
  std::promise<void> _promise;
  std::shared_future<void> _future;
  std::atomic<bool> _opened{false};
};

// A listening Unix stream socket at path.
int listenUnix(const std::string &path);

// A simulated USB printer in dir: <id>.json, <id>.sock and <id>.status.sock.
class SimUsbPrinter {
 public:
  SimUsbPrinter(const std::string &dir, const std::string &id, const std::string &json);
  ~SimUsbPrinter();
  // The next opening of the printer is served by handler.
  void serve(OneConnectionPeer::Handler handler);
  // Each connection to the status socket gets this byte.
  void serveStatus(uint8_t status, int connections = 1);
  void join();
  std::string socketPath() const;

 private:
  std::string _base;
  OneConnectionPeer _data;
  OneConnectionPeer _status;
  int _statusListen = -1;
  int _dataListen = -1;
  std::thread _statusThread;
};

// The description a simulated printer publishes.
std::string deviceJson(int vid, int pid, const std::string &serial, const std::string &model, int bus = 1,
                       int address = 5);

// A TCP listener on a loopback address picked at random (127.x.y.z), on a port the
// system picks.
class LoopbackListener {
 public:
  // receiveBuffer above 0 fixes the accepted connection's receive buffer (bytes).
  explicit LoopbackListener(int receiveBuffer = 0);
  ~LoopbackListener();
  const std::string &address() const { return _address; }
  uint16_t port() const { return _port; }
  void serve(OneConnectionPeer::Handler handler);
  void join() { _peer.join(); }

 private:
  std::string _address;
  uint16_t _port = 0;
  int _fd = -1;
  OneConnectionPeer _peer;
};

// Blocking helpers for the peer side.
std::string readExactly(int fd, std::size_t count);
// Reads until the text holds marker (or the connection ends).
std::string readUntil(int fd, const std::string &marker);
void writeAll(int fd, const std::string &bytes);
// Reads until the other side closes.
std::string readToEnd(int fd);

// Sets the library's waits for one test and puts the previous ones back after it.
class ScopedTimeouts {
 public:
  explicit ScopedTimeouts(const qvmessage::Timeouts &values);
  ~ScopedTimeouts();

 private:
  qvmessage::Timeouts _saved;
};

// Waits long enough for anything that arrives, so tests of data never depend on speed;
// the tests of time-outs set a wait of a few milliseconds instead.
qvmessage::Timeouts patientTimeouts();
qvmessage::Timeouts hastyTimeouts();

}  // namespace qvm_test
