#pragma once
// PrinterElement: a printer of the local spooler (a queue, or a connection named
// \\server\printer), with what the analysis learned of it: its driver's element key,
// driver name and port.

#include "analysis/installation_element.h"

class PrinterElement : public InstallationElement {
 public:
  explicit PrinterElement(const OString &name);

  const OString &GetDriverKey() const { return driverKey_; }
  void SetDriverKey(const OString &key) { driverKey_ = key; }
  bool IsConnection() const { return isConnection_; }
  void SetConnection(bool connection) { isConnection_ = connection; }
  bool IsOnUsbPort() const { return onUsbPort_; }
  void SetOnUsbPort(bool onUsbPort) { onUsbPort_ = onUsbPort; }
  const OString &GetDriverName() const { return driverName_; }
  void SetDriverName(const OString &name) { driverName_ = name; }
  const OString &GetPortName() const { return portName_; }
  void SetPortName(const OString &name) { portName_ = name; }

 private:
  OString driverKey_;
  bool isConnection_ = false;
  bool onUsbPort_ = false;
  OString driverName_;
  OString portName_;
};
