#pragma once

#include "printer_sim/data_session.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace printer_sim {

class PrinterState;
class FaultSettings;

// The printer as a USB device for the communication library's simulated backend:
// in a folder, "<id>.json" describes the device, "<id>.sock" is the device node
// (one connection = one open) and "<id>.status.sock" gives the status byte.
class UsbDevice : public QObject {
  Q_OBJECT

 public:
  UsbDevice(DataSession::Context context, QObject *parent = nullptr);
  ~UsbDevice() override;

  bool plug(const QString &folder, QString *error);
  void unplug();
  // Plugged out and straight back in: a new device, whose link knows no session.
  void replug();
  // The link's session is forgotten, as by a new device (plugging in keeps it).
  void forgetSession();
  // Its links read again what waits (a hold on them changed).
  void readAgain();
  bool isPlugged() const { return _data.isListening(); }

  QString socketPath() const;
  QString statusSocketPath() const;
  QString descriptionPath() const;
  // The device description, as written to "<id>.json".
  QByteArray description() const;

 signals:
  void sessionOpened(DataSession *session);

 private:
  QString pathFor(const QString &suffix) const;

  DataSession::Context _context;
  QString _folder;
  QLocalServer _data;
  QLocalServer _status;
};

}  // namespace printer_sim
