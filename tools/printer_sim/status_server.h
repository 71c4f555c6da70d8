#pragma once

#include "printer_sim/fault_settings.h"
#include "printer_sim/sim_cipher.h"

#include "core/timer.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <vector>

class QTcpSocket;

namespace printer_sim {

class PrinterState;

// Port 9000: the printer pushes status reports, each as its own encrypted message
// (reports longer than 1008 bytes in 1008-byte segments), and answers the host's
// heartbeat "#QVScript;ping;N;" with "pong;N+1".
class StatusServer : public QObject {
  Q_OBJECT

 public:
  StatusServer(PrinterState &state, FaultSettings &faults, ChannelCipher cipher, QObject *parent = nullptr);

  bool listen(const QHostAddress &address, quint16 port, QString *error);
  void close();
  // Drops every status session; the port keeps listening.
  void dropSessions();
  // Follows the faults: a closed status port stops listening and drops its sessions.
  void applyFaults();

  // Sends one report to every status session.
  void broadcast(const QByteArray &report);
  // Tells the sessions that are open now that another host took the printer over.
  void reportTakeover(const QString &otherHost);
  int sessionCount() const;
  // Heartbeat pings read and answers sent so far (for tests).
  int pingCount() const { return _pings; }
  int pongCount() const { return _pongs; }

  static QByteArray takeoverReport(const QString &otherHost);
  static QByteArray postInfoReport(const QByteArray &json);

 private:
  void accept();
  void onData(QTcpSocket *socket);
  void sendTo(QTcpSocket *socket, const QByteArray &report);
  void sendGreeting(QTcpSocket *socket);

  PrinterState &_state;
  FaultSettings &_faults;
  ChannelCipher _cipher;
  QTcpServer _server;
  QHostAddress _address;
  quint16 _port = 0;
  std::vector<QPointer<QTcpSocket>> _sessions;
  core::Timer _cadence;
  int _pings = 0;
  int _pongs = 0;
};

}  // namespace printer_sim
