#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>

// The desktop printer-settings controller, as far as the link layer reads it: the
// import flag and the Ethernet edit state. Reached through
// globals::utilityController(); the settings module registers the implementation
// (settings::UtilityFunctionController) under this type.
class UtilityFunctionController : public QObject {
  Q_OBJECT

 public:
  // The Ethernet settings as edited on the page or as last read from the printer.
  struct EthernetSettings {
    QString ipv4Address;
    QString ipv6Address;
    bool ipv4Dhcp = false;
    bool operator==(const EthernetSettings &) const = default;
  };

  using QObject::QObject;

  // True while the settings pages show values taken from an imported settings file.
  bool isImport() const { return _isImport; }
  void updateImport(bool flag) {
    _isImport = flag;
    emit changed();
  }

  const EthernetSettings &ethernetEdited() const { return _ethernetEdited; }
  const EthernetSettings &ethernetReadBack() const { return _ethernetReadBack; }
  // Edits of the Ethernet settings that have not been sent yet.
  bool hasUnsentEthernetEdits() const { return _ethernetEdited != _ethernetReadBack; }

  // Reads all settings back from the printer into the controller; false when the
  // printer could not be read or the pages could not be refilled.
  virtual QCoro::Task<bool> retrieveFromPrinter() = 0;

 signals:
  void changed();

 protected:
  bool _isImport = false;
  EthernetSettings _ethernetEdited;
  EthernetSettings _ethernetReadBack;
};
