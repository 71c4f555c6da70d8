#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QLocalSocket>
#include <QTcpSocket>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace sim_test {

using Json = nlohmann::ordered_json;

// One reply frame as a host reads it.
struct Reply {
  bool ok = false;  // complete, with a matching MD5
  std::uint8_t control = 0;
  std::uint32_t seq = 0;
  std::uint32_t ack = 0;
  QByteArray pid;
  QByteArray data;    // the data area
  Json json;          // the JSON text of the data area, when there is one
  QByteArray binary;  // the bytes after the zero byte
};

// A scripted host for the simulator's tests: it builds its requests and reads the
// printer's replies with code of its own (not the application's, not the
// simulator's), so that a fault on either side shows. Blocking; runs on the test's
// thread while the printer answers on its own.
class SimClient {
 public:
  // With a key the client runs the encrypted channel.
  SimClient(QHostAddress address, std::optional<QByteArray> key, quint16 port = 9001);
  // A client of the simulated USB device: its Unix socket stands for the device node.
  SimClient(QString devicePath, std::optional<QByteArray> key);

  bool connectToPrinter();
  QTcpSocket &socket() { return _socket; }
  QLocalSocket &device() { return _local; }
  void sendRaw(const QByteArray &bytes);
  // Identity check, connect request and ack, as a host opens a session.
  bool handshake();
  // A data frame with the JSON body (and binary after a zero byte); the reply.
  Reply command(const Json &body, const QByteArray &binary = {});
  Reply sendFrame(std::uint8_t control, const QByteArray &data);
  // A frame without waiting for the reply.
  void writeFrame(std::uint8_t control, const QByteArray &data);
  // Reads one reply frame (decrypting it on the encrypted channel).
  Reply readReply(int timeoutMs = 10000);
  // Reads until the text ends with the given marker.
  QByteArray readText(const QByteArray &endMarker = "#End\n", int timeoutMs = 10000);
  // Reads whatever arrives within the wait, at least `atLeast` bytes.
  QByteArray readBytes(qsizetype atLeast, int timeoutMs = 10000);
  // How many bytes have arrived and are not read yet (without waiting).
  qsizetype arrived();
  // Waits until at least n bytes have arrived, keeping them for the next read.
  void readBytesKeep(qsizetype n, int timeoutMs = 10000) { fill(n, timeoutMs); }
  // The bytes kept so far.
  const QByteArray &peek() const { return _in; }
  // What has arrived by now, without waiting for more.
  QByteArray pending();
  // Closes the session with FIN|ACK; true when the printer acknowledged it.
  bool close();
  // Applies the identifiers of a reply as a host does.
  void follow(const Reply &reply);

  QByteArray checkReply;  // the answer to the identity check
  int nextRequestId = 0;
  std::uint32_t seq = 0x33323130;  // "0123"
  std::uint32_t ack = 0;
  QByteArray pid = QByteArray(9, '0');

 private:
  QByteArray frameBytes(std::uint8_t control, const QByteArray &data) const;
  bool fill(qsizetype size, int timeoutMs);

  QHostAddress _address;
  quint16 _port = 0;
  QString _devicePath;
  std::optional<QByteArray> _key;
  QTcpSocket _socket;
  QLocalSocket _local;
  QIODevice *_io;
  QByteArray _in;
};

// A host on the status port: sends pings and reads the printer's encrypted messages
// by trial decryption, as a host must (the messages carry no delimiter).
class StatusClient {
 public:
  StatusClient(QHostAddress address, QByteArray key);
  bool connectToPrinter();
  QTcpSocket &socket() { return _socket; }
  void ping(int counter);
  // The next message (a segmented report comes back whole), or empty on time-out.
  QByteArray readMessage(int timeoutMs = 10000);
  // Messages that have arrived by now, without waiting.
  QList<QByteArray> pendingMessages();
  // Bytes that could not be read as messages, dropped (the garbage of a fault).
  qsizetype skipped = 0;

 private:
  std::optional<QByteArray> takeMessage();

  QHostAddress _address;
  QByteArray _key;
  QTcpSocket _socket;
  QByteArray _in;
};

// The body of a command as a host builds it.
Json commandBody(const std::string &cmd, const Json &data, int requestId);

}  // namespace sim_test
