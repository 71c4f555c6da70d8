#pragma once

#include <QByteArray>
#include <QHostAddress>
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

  bool connectToPrinter();
  QTcpSocket &socket() { return _socket; }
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
  quint16 _port;
  std::optional<QByteArray> _key;
  QTcpSocket _socket;
  QByteArray _in;
};

// The body of a command as a host builds it.
Json commandBody(const std::string &cmd, const Json &data, int requestId);

}  // namespace sim_test
