// The port and TLS commands of a ticket.
#include <cstring>
#include <vector>

#include "analysis/monitor_element.h"
#include "analysis/registry_key.h"
#include "engine/engine_log.h"
#include "engine/port_monitors.h"
#include "engine/script_engine.h"
#include "engine/ticket_line.h"
#include "platform/win_system.h"

namespace {

const char16_t kTcpPortsKey[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\";

// The firm's monitor reads only the name field's first 522 bytes: longer texts would
// reach it without their terminator.
constexpr int kFirmPortTextLimit = 260;
constexpr std::size_t kFirmConfigBytes = 2112;
constexpr std::size_t kFirmNameBytes = 522;
constexpr std::size_t kFirmAddressOffset = 1044;

void PutNumber(std::vector<win::BYTE> &block, std::size_t offset, std::uint32_t value) {
  std::memcpy(block.data() + offset, &value, 4);
}

void PutText(std::vector<win::BYTE> &block, std::size_t offset, const OString &text) {
  std::memcpy(block.data() + offset, text.GetWide(), static_cast<std::size_t>(text.GetLength()) * 2);
}

}  // namespace

bool ScriptEngine::CreateTavrineTcpIpPort(const OString &line) {
  constexpr const char *kContext = "ScriptEngine::CreateTavrineTcpIpPort";
  const OString name = GetCommandLineSwitchValue(line, OString("/name"));
  const OString address = GetCommandLineSwitchValue(line, OString("/ipaddress"));
  const auto number = [&](const char *option) {
    return static_cast<std::uint32_t>(ParseLeadingNumber(GetCommandLineSwitchValue(line, OString(option))));
  };
  const OString protocolText = GetCommandLineSwitchValue(line, OString("/protocol"));
  const std::uint32_t protocol = protocolText.GetLength() == 0 ? 1 : number("/protocol");
  if (name.GetLength() == 0) {
    return false;
  }
  if (name.GetLength() > kFirmPortTextLimit || address.GetLength() > kFirmPortTextLimit) {
    engine_log::Write(kContext, OString("Port name or address longer than 260 characters: port not created"),
                      OEventLog::kError);
    return false;
  }
  PackageMonitorInstallation package(driverFolder_);
  if (!package.IsFirmMonitorCurrent()) {
    MonitorElement(OString("Tavrine Scientific Port"), &package).Install();
  }
  win::ISpooler &spooler = win::spooler();
  win::PRINTER_DEFAULTSW defaults;
  defaults.DesiredAccess = win::SERVER_ACCESS_ADMINISTER;
  win::HANDLE xcv = nullptr;
  if (!spooler.OpenPrinterW(u",XcvMonitor Tavrine Scientific Port", &xcv, &defaults) || !xcv) {
    win::kernel().SetLastError(win::ERROR_CAN_NOT_COMPLETE);
    return false;
  }
  std::vector<win::BYTE> block(kFirmConfigBytes, 0);
  PutText(block, 0, name);
  const auto call = [&](const char16_t *command, win::BYTE *input, win::DWORD inputBytes, win::BYTE *output,
                        win::DWORD outputBytes) {
    win::DWORD needed = 0, status = 0;
    if (!spooler.XcvDataW(xcv, command, input, inputBytes, output, outputBytes, &needed, &status) ||
        status != 0) {
      win::kernel().SetLastError(status);
      return false;
    }
    return true;
  };
  bool created = false;
  std::uint32_t exists = 0;
  if (call(u"PortExists", block.data(), kFirmNameBytes, reinterpret_cast<win::BYTE *>(&exists), 4) &&
      !exists && call(u"AddPort", block.data(), kFirmNameBytes, nullptr, 0)) {
    PutText(block, kFirmAddressOffset, address);
    PutNumber(block, 2088, number("/portnumber"));
    PutNumber(block, 2092, protocol);
    PutNumber(block, 2096, 1);
    PutNumber(block, 2100, 0);
    PutNumber(block, 2104, number("/tls"));
    PutNumber(block, 2108, 0);
    created = call(u"SetConfig", block.data(), kFirmConfigBytes, nullptr, 0);
  }
  spooler.ClosePrinter(xcv);
  return created;
}

bool ScriptEngine::CreateTcpPort(const OString &line) {
  OString name = GetCommandLineSwitchValue(line, OString("/name"));
  OString hostName = GetCommandLineSwitchValue(line, OString("/hostname"));
  OString address = GetCommandLineSwitchValue(line, OString("/ipaddress"));
  auto portNumber =
      static_cast<std::uint32_t>(ParseLeadingNumber(GetCommandLineSwitchValue(line, OString("/portnumber"))));
  auto protocol =
      static_cast<std::uint32_t>(ParseLeadingNumber(GetCommandLineSwitchValue(line, OString("/protocol"))));
  if (name.GetLength() == 0) {
    return false;
  }
  RegistryKey key(0);
  if (!key.Create(win::HKEY_LOCAL_MACHINE, OString(kTcpPortsKey) + name)) {
    return false;
  }
  key.SetString(OString("HostName"), hostName);
  key.SetString(OString("IPAddress"), address);
  key.SetDword(OString("PortNumber"), portNumber);
  key.SetDword(OString("Protocol"), protocol);
  key.SetString(OString("HWAddress"), OString(""));
  key.SetDword(OString("SNMP Enabled"), 0);
  key.SetDword(OString("SNMP Index"), 1);
  key.SetString(OString("SNMP Community"), OString("public"));
  key.SetDword(OString("Version"), 1);
  return true;
}

bool ScriptEngine::ConfigTls(const OString &line) {
  OString printer = GetCommandLineSwitchValue(line, OString("/name"));
  auto value = static_cast<std::uint32_t>(
      ParseLeadingNumber(GetCommandLineSwitchValue(line, OString("/disabletlscert"))));
  win::ISpooler &spooler = win::spooler();
  win::PRINTER_DEFAULTSW defaults;
  defaults.DesiredAccess = win::PRINTER_ALL_ACCESS;
  win::HANDLE handle = nullptr;
  if (!spooler.OpenPrinterW(printer.GetWide(), &handle, &defaults) || !handle) {
    return false;
  }
  win::BYTE data[4] = {static_cast<win::BYTE>(value), static_cast<win::BYTE>(value >> 8),
                       static_cast<win::BYTE>(value >> 16), static_cast<win::BYTE>(value >> 24)};
  char16_t valueName[] = u"DisableTLSCert";
  bool ok = spooler.SetPrinterDataW(handle, valueName, win::REG_DWORD, data, 4) == win::ERROR_SUCCESS;
  spooler.ClosePrinter(handle);
  return ok;
}
