#include "test_peers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

namespace qvm_test {

TempDir::TempDir() {
  char name[] = "/tmp/qvm-XXXXXX";
  if (!::mkdtemp(name))
    throw std::runtime_error("mkdtemp failed");
  _path = name;
}

TempDir::~TempDir() {
  std::error_code error;
  std::filesystem::remove_all(_path, error);
}

OneConnectionPeer::OneConnectionPeer() {
  if (::pipe2(_wake, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
}

OneConnectionPeer::~OneConnectionPeer() {
  const char byte = 1;
  (void)::write(_wake[1], &byte, 1);
  const int connection = _connection.load();
  if (connection >= 0)
    ::shutdown(connection, SHUT_RDWR);
  join();
  for (int fd : {_listening, _wake[0], _wake[1]})
    if (fd >= 0)
      ::close(fd);
}

void OneConnectionPeer::start(int listeningFd, Handler handler) {
  join();
  if (_listening >= 0)
    ::close(_listening);
  _listening = listeningFd;
  _thread = std::thread([this, handler = std::move(handler)] {
    // Waits for the connection, or for the peer's end.
    pollfd entries[2] = {{_listening, POLLIN, 0}, {_wake[0], POLLIN, 0}};
    if (::poll(entries, 2, -1) < 1 || !(entries[0].revents & POLLIN))
      return;
    const int fd = ::accept(_listening, nullptr, nullptr);
    if (fd < 0)
      return;
    _connection = fd;
    handler(fd);
    _connection = -1;
    ::close(fd);
  });
}

void OneConnectionPeer::join() {
  if (_thread.joinable())
    _thread.join();
}

int listenUnix(const std::string &path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path)
    throw std::runtime_error("socket path too long");
  std::strcpy(address.sun_path, path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
      ::listen(fd, 8) != 0) {
    throw std::runtime_error("cannot listen on " + path);
  }
  return fd;
}

SimUsbPrinter::SimUsbPrinter(const std::string &dir, const std::string &id, const std::string &json)
    : _base(dir + "/" + id) {
  _statusListen = listenUnix(_base + ".status.sock");
  // The sockets listen before the description appears, as the simulator does it.
  _dataListen = listenUnix(socketPath());
  const std::string temporary = _base + ".json.tmp";
  std::ofstream(temporary) << json;
  std::filesystem::rename(temporary, _base + ".json");
}

SimUsbPrinter::~SimUsbPrinter() {
  join();
  if (_statusListen >= 0)
    ::close(_statusListen);
  if (_dataListen >= 0)
    ::close(_dataListen);
}

void SimUsbPrinter::serve(OneConnectionPeer::Handler handler) {
  _data.start(::dup(_dataListen), std::move(handler));
}

void SimUsbPrinter::serveStatus(uint8_t status, int connections) {
  if (_statusThread.joinable())
    _statusThread.join();
  _statusThread = std::thread([this, status, connections] {
    for (int i = 0; i < connections; ++i) {
      pollfd entry{_statusListen, POLLIN, 0};
      if (::poll(&entry, 1, 10000) != 1)
        return;
      const int fd = ::accept(_statusListen, nullptr, nullptr);
      if (fd < 0)
        return;
      const char byte = static_cast<char>(status);
      (void)::write(fd, &byte, 1);
      ::close(fd);
    }
  });
}

void SimUsbPrinter::join() {
  _data.join();
  if (_statusThread.joinable())
    _statusThread.join();
}

std::string SimUsbPrinter::socketPath() const {
  return _base + ".sock";
}

std::string deviceJson(int vid, int pid, const std::string &serial, const std::string &model, int bus,
                       int address) {
  nlohmann::ordered_json json = {
      {"vid", vid},       {"pid", pid},
      {"serial", serial}, {"deviceId", "MFG:ZANTOR;MDL:" + model + ";CMD:QVSCRIPT;"},
      {"busNumber", bus}, {"deviceAddress", address}};
  return json.dump();
}

LoopbackListener::LoopbackListener(int receiveBuffer) {
  std::random_device random;
  std::uniform_int_distribution<int> part(1, 254);
  _address = "127." + std::to_string(part(random)) + "." + std::to_string(part(random)) + "." +
             std::to_string(part(random));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  ::inet_pton(AF_INET, _address.c_str(), &address.sin_addr);
  _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  socklen_t length = sizeof address;
  if (receiveBuffer > 0)
    ::setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  if (_fd < 0 || ::bind(_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
      ::listen(_fd, 4) != 0 || ::getsockname(_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on " + _address);
  }
  _port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() {
  _peer.join();
}

void LoopbackListener::serve(OneConnectionPeer::Handler handler) {
  _peer.start(::dup(_fd), std::move(handler));
}

std::string readExactly(int fd, std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(fd, bytes.data() + got, count - got);
    if (n <= 0)
      break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

std::string readUntil(int fd, const std::string &marker) {
  std::string bytes;
  char c;
  while (bytes.find(marker) == std::string::npos && ::read(fd, &c, 1) == 1)
    bytes.push_back(c);
  return bytes;
}

void writeAll(int fd, const std::string &bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0)
      return;
    sent += static_cast<std::size_t>(n);
  }
}

std::string readToEnd(int fd) {
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0)
      return bytes;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
}

ScopedTimeouts::ScopedTimeouts(const qvmessage::Timeouts &values) : _saved(qvmessage::timeouts()) {
  qvmessage::setTimeoutsForTests(values);
}

ScopedTimeouts::~ScopedTimeouts() {
  qvmessage::setTimeoutsForTests(_saved);
}

qvmessage::Timeouts patientTimeouts() {
  return {10000, 10000, 10000, 10000, 10000};
}

qvmessage::Timeouts hastyTimeouts() {
  return {3, 3, 3, 3, 3};
}

}  // namespace qvm_test
