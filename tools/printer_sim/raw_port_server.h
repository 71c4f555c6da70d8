#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

namespace printer_sim {

class PrinterState;

// Port 9100: printer-language bytes. Everything received is recorded (tests of
// label printing read the recording) and echoed back.
class RawPortServer : public QObject {
  Q_OBJECT

 public:
  RawPortServer(PrinterState &state, QObject *parent = nullptr);

  bool listen(const QHostAddress &address, quint16 port, QString *error);
  void close();

 private:
  PrinterState &_state;
  QTcpServer _server;
};

}  // namespace printer_sim
