#pragma once
// The command lines of the driver package's 64-bit port helper "Wendlor64.exe" (started
// by its bare name, so the program's own folder is searched first): the work a 32-bit
// program hands to it on 64-bit Windows. Window handles are written as eight upper-case
// hexadecimal digits.

#include "foundation/ostring.h"

// Removes the USB printer device of the port.
OString PortHelperRemoveUsbPortCommand(const OString &usbPort);
// Removes phantom printer device nodes.
OString PortHelperRemovePhantomsCommand();
// Updates the driver of the present devices of the hardware ids (one list) from the INF.
OString PortHelperUpdateDriverCommand(void *window, const OString &hardwareIds, const OString &infPath);
// Configures the port with the window as parent.
OString PortHelperConfigurePortCommand(void *window, const OString &port);
// Adds a port of the monitor with the window as parent.
OString PortHelperAddPortCommand(void *window, const OString &monitor);
