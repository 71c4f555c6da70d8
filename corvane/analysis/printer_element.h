#pragma once
// PrinterElement: a printer of the local spooler (a queue, or a connection named
// \\server\printer), with what the analysis learned of it: its driver's element key,
// driver name, hardware id and port. Its removal deletes the spooled jobs and the queue
// or connection and leaves a default printer; it also updates the driver of a Plug and
// Play printer. Beside it, the spooler's printer lists and printer-data queries.

#include <cstdint>
#include <vector>

#include "analysis/installation_element.h"
#include "platform/win_spooler.h"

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
  // The id without its enumerator part (USBPRINT\ModelX1 is kept as ModelX1).
  void SetHardwareId(const OString &id);
  const OString &GetHardwareId() const { return hardwareId_; }

  // True when the printer is gone (also when there was none of that name).
  bool Remove() override;
  // Whether the last Remove found no printer of that name.
  bool WasAbsent() const { return absent_; }
  // Deletes the spooled jobs, asking first when a window is given; false only when the
  // user declined.
  bool PurgeJobs(void *window);
  // PRINTER_ALL_ACCESS, or PRINTER_ACCESS_USE when the user may not delete the printer;
  // asked once.
  std::uint32_t GetAccessRights();
  static int GetJobCount(win::HANDLE printer);
  // Installs the INF's driver for the present devices of the hardware ids (a comma
  // list); true on success.
  bool UpdatePnpDriver(const OString &infPath, void *window, const OString &hardwareIds);
  // Whether a present USBPRINT device describes itself with the driver's name or has
  // the element's hardware id.
  bool IsUsbDevicePresent() const;
  void LogPnpUpgradeError(std::uint32_t code) const;

 private:
  bool UpdateThroughHelper(const OString &infPath, void *window, const OString &hardwareIds);

  OString driverKey_;
  bool isConnection_ = false;
  bool onUsbPort_ = false;
  OString driverName_;
  OString hardwareId_;
  OString portName_;
  std::uint32_t accessRights_ = win::PRINTER_ACCESS_USE;
  bool accessRightsKnown_ = false;
  bool absent_ = false;
};

// The PRINTER_INFO_2 of one printer, owned while the buffer lives.
class PrinterInfoBuffer {
 public:
  // The record of the printer of that name (read again when a later call names another
  // printer); null when it cannot be read.
  const win::PRINTER_INFO_2W *Get(const OString &printerName);

 private:
  std::vector<std::uint64_t> block_;
  OString name_;
  bool filled_ = false;
};

// The first language of the driver's "printLanguage" ("" when none).
OString GetPrinterLanguage(win::HANDLE printer);
// The printer's "DriverPackage" data ("" when none).
OString GetPrinterDriverPackage(win::HANDLE printer);
void GetLocalPrinterNames(OStringArray &names);
void GetPrinterShareNames(OStringArray &names);
// Whether the name is the default printer's, exactly.
bool IsDefaultPrinter(const OString &name);
