// The port and TLS commands of a ticket.
#include "analysis/registry_key.h"
#include "engine/script_engine.h"
#include "engine/ticket_line.h"
#include "platform/win_system.h"

namespace {

const char16_t kTcpPortsKey[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\";

}  // namespace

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
