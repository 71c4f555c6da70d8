#include "analysis/port_helper.h"

#include <cstdint>

namespace {

OString PortHelperWindow(void *window) {
  return OString::Hex(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(window)));
}

OString PortHelperQuoted(const OString &text) {
  return "\"" + text + "\"";
}

}  // namespace

OString PortHelperRemoveUsbPortCommand(const OString &usbPort) {
  return "Wendlor64.exe -r " + usbPort;
}

OString PortHelperRemovePhantomsCommand() {
  return OString("Wendlor64.exe -p");
}

OString PortHelperUpdateDriverCommand(void *window, const OString &hardwareIds, const OString &infPath) {
  return "Wendlor64.exe -u " + PortHelperWindow(window) + " " + PortHelperQuoted(hardwareIds) + " " +
         PortHelperQuoted(infPath);
}

OString PortHelperConfigurePortCommand(void *window, const OString &port) {
  return "Wendlor64.exe -c " + PortHelperWindow(window) + " " + PortHelperQuoted(port);
}

OString PortHelperAddPortCommand(void *window, const OString &monitor) {
  return "Wendlor64.exe -a " + PortHelperWindow(window) + " " + PortHelperQuoted(monitor);
}
