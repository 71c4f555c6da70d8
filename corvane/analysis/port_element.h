#pragma once
// PortElement: a printer port the firm's drivers use, a USB printer port (a USBPRINT
// device node named like USB001) or a port of one of the firm's port monitors; and the
// detection of Plug and Play printers on USB and LPT ports.

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/installation_element.h"
#include "platform/win_setupapi.h"

class RegistryKey;

class PortElement : public InstallationElement {
 public:
  explicit PortElement(const OString &portName);

  const OString &GetMonitorName() const { return monitorName_; }
  void SetMonitorName(const OString &name) { monitorName_ = name; }
  // Whether the port's monitor is one of the firm's ("tavrine" in its name).
  bool IsTavrinePort() const;

  // Removes the device node or the monitor's port key; on Windows 8 and later also the
  // phantom printer device nodes and the per-user devmode counters of the port's name.
  bool Remove() override;
  // Every USBPRINT node (present or not) whose port is this one; false on the first
  // node that cannot be removed.
  bool RemoveUSBPort();
  // Each gives the number of phantom device nodes it removed.
  int CleanPhantomDevNodes();
  int CleanPhantomPrinterEnums();
  void CleanConvertUserDevModesCount();

 private:
  OString monitorName_;
};

// True when the name holds "USB" and three digits anywhere (case counts).
bool IsUsbPortName(const OString &name);
bool IsNotUsbPortName(const OString &name);

// A device property as text: the first string of a (multi-)string; false when it cannot
// be read.
bool GetDeviceText(win::HDEVINFO set, win::SP_DEVINFO_DATA &device, win::DWORD property, OString &text);

// The PortName of the device's hardware key; "" when there is none or it is longer
// than 4096 bytes.
OString GetDevicePortName(win::HDEVINFO set, win::SP_DEVINFO_DATA &device);

// The subkeys of HKEY_USERS, one per loaded user hive.
void GetUserHiveNames(OStringArray &hives);
// The printer a per-user value is named after: \\server\printer loses its server part,
// and a ",suffix" (after the first character) goes.
OString UserValuePrinterName(const OString &valueName);
// Calls visit(key, value name, printer name) for each value of HKEY_USERS\path, with the
// printer each is named after.
void ForEachUserPrinterValue(
    const OString &path, const std::function<void(RegistryKey &, const OString &, const OString &)> &visit);
// Deletes the values of HKEY_USERS\path named after the printer: as a connection
// (\\server\printer) or with a ",suffix", both compared ignoring case.
void DeleteMatchingUserValues(const OString &path, const OString &printerName);

struct PNP_Printer {
  int number = 1;
  OString portName;
  OString hardwareId;
  OString description;
};

// Appends a record for every present Plug and Play printer of the USBPRINT (usb) or
// LPTENUM enumerator. keepGoing is set true on entry and read before each device:
// another thread that clears it stops the scan after the current device.
void FindPnpPrinters(std::atomic<bool> &keepGoing, std::vector<std::unique_ptr<PNP_Printer>> &printers,
                     bool usb);
