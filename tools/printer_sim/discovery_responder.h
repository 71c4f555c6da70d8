#pragma once

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

#include <atomic>

namespace printer_sim {

class PrinterState;

// UDP port 5354: answers a discovery request with the printer's identity in its 8-,
// 9- or 10-field form.
class DiscoveryResponder : public QObject {
  Q_OBJECT

 public:
  DiscoveryResponder(PrinterState &state, QObject *parent = nullptr);

  bool listen(const QHostAddress &address, quint16 port, QString *error);
  void close() { _socket.close(); }
  // 8, 9 or 10; anything else keeps the current form.
  void setFields(int fields);

  // The answer text in the given form.
  static QByteArray answer(const PrinterState &state, const QHostAddress &address, int fields);

 private:
  void read();

  PrinterState &_state;
  QUdpSocket _socket;
  QHostAddress _address;
  std::atomic<int> _fields;
};

}  // namespace printer_sim
