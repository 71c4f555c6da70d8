#pragma once

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

#include <atomic>
#include <memory>
#include <vector>

namespace printer_sim {

class FaultSettings;
class PrinterState;

// UDP port 5354: answers a discovery request with the printer's identity in its 8-,
// 9- or 10-field form. On a loopback address it hears only requests sent to that
// address; on an address of a network interface it also hears the discovery group
// 224.0.0.251 and the broadcasts of its subnet, as a printer on a network does.
class DiscoveryResponder : public QObject {
  Q_OBJECT

 public:
  static inline const QHostAddress kGroup = QHostAddress(QStringLiteral("224.0.0.251"));

  DiscoveryResponder(PrinterState &state, QObject *parent = nullptr);

  // Requests are left unanswered while the faults say discoverySilent.
  void setFaults(FaultSettings *faults) { _faults = faults; }
  bool listen(const QHostAddress &address, quint16 port, QString *error);
  void close();
  // 8, 9 or 10; anything else keeps the current form.
  void setFields(int fields);

  // The answer text in the given form.
  static QByteArray answer(const PrinterState &state, const QHostAddress &address, int fields);

 private:
  void read(QUdpSocket &socket);
  // The group and the subnet broadcast, for an address of a network interface.
  bool listenOnNetwork(quint16 port, QString *error);
  QUdpSocket &addListener();

  PrinterState &_state;
  FaultSettings *_faults = nullptr;
  // Answers go out from the printer's own address.
  QUdpSocket _socket;
  std::vector<std::unique_ptr<QUdpSocket>> _listeners;
  QHostAddress _address;
  std::atomic<int> _fields;
};

}  // namespace printer_sim
