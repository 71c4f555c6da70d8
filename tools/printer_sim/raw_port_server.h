#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

namespace printer_sim {

class FaultSettings;
class PrinterState;

// A raw print port (9100, and the persona's "networkPort" when that differs):
// printer-language bytes. Everything received is recorded, as one stream and per
// connection (a print job each), and echoed back while the echo is on.
class RawPortServer : public QObject {
  Q_OBJECT

 public:
  RawPortServer(PrinterState &state, QObject *parent = nullptr);
  // With faults, a connection stops reading after rawStallAfterBytes bytes, is closed
  // after rawCloseAfterBytes bytes, or reads at most rawSlowReaderBytes per 100 ms; after rawRefuseAfterJobs
  // jobs the port stops listening, so that every further connect is refused.
  void setFaults(FaultSettings *faults) { _faults = faults; }

  bool listen(const QHostAddress &address, quint16 port, QString *error);
  void close();
  // Stops accepting (connections are refused) or accepts again on the same address.
  bool setOpen(bool open, QString *error = nullptr);
  bool isListening() const { return _server.isListening(); }
  // The connections open now (a closed one counts no more once its peer has gone).
  int openConnections() const;
  // listen() has been called with a port.
  bool isConfigured() const { return _port != 0; }
  // Whether a connection of a raw port leaves bytes unread on purpose (a slow or a
  // stalled printer): they wait for the printer's own pace, not for a thread to run.
  static bool holdsBytesBack(const QObject *socket);

 private:
  void accept();

  PrinterState &_state;
  FaultSettings *_faults = nullptr;
  QTcpServer _server;
  QHostAddress _address;
  quint16 _port = 0;
};

}  // namespace printer_sim
