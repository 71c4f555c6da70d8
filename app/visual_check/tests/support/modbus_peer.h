/*
 * Runs a small Modbus TCP server in its own thread and keeps a record of what it receives. start()
 * must succeed before address() and port() mean anything; serve() then takes one connection at a
 * time, reads one request, passes it to answer() and closes. The request log, the register map and
 * the refusal settings are shared with the test thread under one mutex, while the client
 * descriptor and stop flag are atomics, so stop() can wake a blocked thread without waiting for
 * the lock.
 */
#pragma once

#include "core/clock.h"
#include "printer_sim/printer_simulator.h"

#include <modbus/modbus.h>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

// A PLC for the tests: libmodbus's Modbus TCP server on a loopback address of its own,
// in a thread, serving one request per accepted connection from its register map.
// Everything it was sent is kept with the test clock's time of its arrival.
class ModbusPeer {
 public:
  struct Request {
    QByteArray bytes;  // the whole frame, header included
    int function = 0;
    int address = 0;
    QList<int> values;  // the registers written
    qint64 atMs = 0;
  };

  // The map has holding registers only, all zero at first: with the default 3000, addresses 0 to
  // 2999 exist and libmodbus answers a request beyond them with an exception.
  explicit ModbusPeer(const core::Clock &clock, int registers = 3000) : _clock(clock) {
    _map.reset(modbus_mapping_new(0, 0, registers, 0));
  }
  ~ModbusPeer() { stop(); }
  ModbusPeer(const ModbusPeer &) = delete;
  ModbusPeer &operator=(const ModbusPeer &) = delete;

  // Listens on a fresh 127.x address, on a port the system picks.
  bool start(QString *error) {
    const QHostAddress address = printer_sim::pickLoopbackAddress();
    if (address.isNull()) {
      *error = QStringLiteral("no loopback address");
      return false;
    }
    _address = address.toString();
    _ctx.reset(modbus_new_tcp(_address.toLatin1().constData(), 0));
    if (!_ctx || !_map) {
      *error = QStringLiteral("libmodbus context");
      return false;
    }
    _server = modbus_tcp_listen(_ctx.get(), 4);
    if (_server < 0) {
      *error = QString::fromUtf8(modbus_strerror(errno));
      return false;
    }
    sockaddr_storage bound{};
    // Port 0 let the system choose, so the real number has to be read back from the bound socket,
    // where it stands in network byte order.
    socklen_t length = sizeof bound;
    ::getsockname(_server, reinterpret_cast<sockaddr *>(&bound), &length);
    _port = ntohs(reinterpret_cast<sockaddr_in *>(&bound)->sin_port);
    _thread = std::thread([this] { serve(); });
    return true;
  }

  void stop() {
    if (!_thread.joinable())
      return;
    // Set before the client descriptor is read below; serve() does these two steps in the opposite
    // order, so a connection accepted during stop() is noticed by at least one side and the join
    // cannot hang on its receive.
    _stopping = true;
    ::shutdown(_server, SHUT_RDWR);  // wakes the accept
    const int client = _client.load();
    if (client >= 0)
      ::shutdown(client, SHUT_RDWR);  // wakes a receive
    _thread.join();
    ::close(_server);
    _server = -1;
  }

  QString address() const { return _address; }
  int port() const { return _port; }
  int acceptCount() const { return _accepts.load(); }

  // Answers 0x10 with exception 01 (illegal function).
  void refuseFc10(bool refuse) {
    std::lock_guard lock(_mutex);
    _refuseFc10 = refuse;
  }
  // Answers the next `times` writes touching the register with exception 02.
  void rejectWritesAt(int address, int times) {
    std::lock_guard lock(_mutex);
    _rejectAddress = address;
    _rejectTimes = times;
  }

  QList<Request> requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
  }
  int registerValue(int address) const {
    std::lock_guard lock(_mutex);
    return _map->tab_registers[address];
  }

 private:
  struct CtxFree {
    void operator()(modbus_t *ctx) const { modbus_free(ctx); }
  };
  struct MapFree {
    void operator()(modbus_mapping_t *map) const { modbus_mapping_free(map); }
  };

  // Modbus sends the high byte first: 0x0A 0xCA gives 10 * 256 + 202 = 2762.
  static int word(const uint8_t *at) { return (at[0] << 8) | at[1]; }

  void serve() {
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    while (!_stopping) {
      int server = _server;
      const int client = modbus_tcp_accept(_ctx.get(), &server);
      if (client < 0)
        break;
      _client = client;
      ++_accepts;
      if (_stopping) {
        modbus_close(_ctx.get());
        break;
      }
      const int length = modbus_receive(_ctx.get(), query);
      if (length > 0)
        answer(query, length);
      // Cleared before the close, so a stop() that comes later finds -1 and not a closed
      // descriptor.
      _client = -1;
      modbus_close(_ctx.get());
    }
  }

  void answer(const uint8_t *query, int length) {
    std::lock_guard lock(_mutex);
    Request request;
    request.bytes = QByteArray(reinterpret_cast<const char *>(query), length);
    request.function = length > 7 ? query[7] : 0;
    request.address = length > 9 ? word(query + 8) : 0;
    int count = 0;
    if (request.function == 0x06 && length >= 12) {
      request.values << word(query + 10);
      count = 1;
    } else if (request.function == 0x10 && length >= 13) {
      count = word(query + 10);
      // The declared count is not trusted beyond the received bytes: values start at byte 13, so
      // two registers need a frame of 17 bytes.
      for (int i = 0; i < count && 13 + 2 * i + 1 < length; ++i)
        request.values << word(query + 13 + 2 * i);
    }
    request.atMs = _clock.nowMs();
    // Logged before any reply goes out, so a test that has seen the answer, even a refusal, finds
    // its request here.
    _requests << request;
    if (request.function == 0x10 && _refuseFc10) {
      modbus_reply_exception(_ctx.get(), query, MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
      return;
    }
    // Count stays 0 for reads, so only writes can match: one of 3 registers from 2760 touches 2762
    // but not 2763. A negative _rejectTimes is never counted down and rejects without end.
    if (_rejectTimes != 0 && _rejectAddress >= request.address && _rejectAddress < request.address + count) {
      if (_rejectTimes > 0)
        --_rejectTimes;
      modbus_reply_exception(_ctx.get(), query, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
      return;
    }
    modbus_reply(_ctx.get(), query, length, _map.get());
  }

  const core::Clock &_clock;
  std::unique_ptr<modbus_t, CtxFree> _ctx;
  std::unique_ptr<modbus_mapping_t, MapFree> _map;
  QString _address;
  int _port = 0;
  int _server = -1;
  std::atomic<int> _client{-1};
  std::atomic<bool> _stopping{false};
  std::atomic<int> _accepts{0};
  std::thread _thread;
  mutable std::mutex _mutex;
  QList<Request> _requests;
  bool _refuseFc10 = false;
  int _rejectAddress = -1;
  int _rejectTimes = 0;
};
