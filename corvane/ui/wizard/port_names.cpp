/*
 * Tells which monitor keeps a port by looking for the port's key under that monitor in the
 * registry, and builds the type text and sort order from the answer. Nothing is cached, so each
 * question reads the registry again and reflects the ports of that moment.
 */
#include "ui/wizard/port_names.h"

#include "analysis/registry_key.h"

namespace {

const char kMonitorsKey[] = "System\\CurrentControlSet\\Control\\Print\\Monitors";

// The port counts as present when its key can be opened; a key that cannot be opened for another
// reason also gives false.
bool MonitorHasPort(const char *monitor, const OString &port) {
  RegistryKey key;
  return key.Open(win::HKEY_LOCAL_MACHINE, OString(kMonitorsKey) + "\\" + monitor + "\\Ports\\" + port);
}

// "LPT1:" gives 0, "com3:" 1 and "USB001" 3. When no prefix fits, tier has reached 5, which a
// TCP/IP port keeps, and other ports get 6. The registry is read only in that last case.
int PortTier(const OString &port) {
  static const char *const kTiers[] = {"lpt", "com", "file", "usb", "ts"};
  int tier = 0;
  for (const char *prefix : kTiers) {
    const OString start(prefix);
    if (port.Left(start.GetLength()).CompareNoCase(start) == 0) {
      return tier;
    }
    ++tier;
  }
  return IsTcpIpPort(port) ? tier : tier + 1;
}

}  // namespace

bool IsStandardTcpIpPort(const OString &port) {
  return MonitorHasPort("Standard TCP/IP Port", port);
}

bool IsTavrineTcpIpPort(const OString &port) {
  return MonitorHasPort("Tavrine Scientific TCP/IP Port", port);
}

bool IsTavrinePort(const OString &port) {
  return MonitorHasPort("Tavrine Scientific Port", port);
}

bool IsTcpIpPort(const OString &port) {
  return IsStandardTcpIpPort(port) || MonitorHasPort("HP Standard TCP/IP Port", port) ||
         IsTavrineTcpIpPort(port) || IsTavrinePort(port);
}

OString DescribeSerialPort(const OString &serialText, const win::DCB &dcb) {
  static const char *const kParity[] = {"N", "O", "E", "M", "S"};
  // A parity outside the table is shown as "N". 9600 baud, 8 bits, parity 2 and stop bits 2 give
  // "(9600:8E2)".
  const char *parity = dcb.Parity < 5 ? kParity[dcb.Parity] : "N";
  const char *stopBits = dcb.StopBits == 1 ? "1.5" : dcb.StopBits == 2 ? "2" : "1";
  return serialText + " (" + OString(static_cast<unsigned>(dcb.BaudRate)) + ":" +
         OString(static_cast<unsigned>(dcb.ByteSize)) + parity + stopBits + ")";
}

OString DescribeTcpIpPort(const OString &port, const OString &description) {
  // The description serves as the monitor's key name unless the port belongs to one of the firm's
  // own monitors.
  OString monitor = description;
  if (IsTavrineTcpIpPort(port)) {
    monitor = "Tavrine Scientific TCP/IP Port";
  } else if (IsTavrinePort(port)) {
    monitor = "Tavrine Scientific Port";
  }
  RegistryKey key;
  if (!key.Open(win::HKEY_LOCAL_MACHINE, OString(kMonitorsKey) + "\\" + monitor + "\\Ports\\" + port)) {
    // A description that is not a monitor's key name ends up here, and the port is then looked up
    // under the standard monitor.
    key.Open(win::HKEY_LOCAL_MACHINE, OString(kMonitorsKey) + "\\Standard TCP/IP Port\\Ports\\" + port);
  }
  OString host = key.QueryString(OString("HostName"), OString());
  if (host.GetLength() == 0) {
    host = key.QueryString(OString("IPAddress"), OString());
  }
  OString suffix;
  // Protocol 1 with port number 9100 adds ":9100", protocol 2 adds ":LPR", and other values leave
  // the host alone.
  const std::uint32_t protocol = key.QueryDword(OString("Protocol"), 0);
  if (protocol == 1) {
    suffix = ":" + OString(static_cast<unsigned>(key.QueryDword(OString("PortNumber"), 0)));
  } else if (protocol == 2) {
    suffix = ":LPR";
  }
  return monitor + " (" + host + suffix + ")";
}

int ComparePortNames(const OString &a, const OString &b) {
  const int tierA = PortTier(a);
  const int tierB = PortTier(b);
  if (tierA != tierB) {
    return tierA < tierB ? -1 : 1;
  }
  return a.CompareNoCase(b);
}
