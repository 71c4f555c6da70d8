#pragma once
// What a port name is, as the spooler's monitors keep it, and how the port page shows
// and orders ports.

#include "foundation/ostring.h"
#include "platform/win_spooler.h"

// Each true when the monitor of that name keeps the port among its ports.
bool IsStandardTcpIpPort(const OString &port);
bool IsTavrineTcpIpPort(const OString &port);
bool IsTavrinePort(const OString &port);
// One of the above or a port of "HP Standard TCP/IP Port".
bool IsTcpIpPort(const OString &port);

// "Serial Port (9600:8N1)": the type text of a serial port with these settings.
OString DescribeSerialPort(const OString &serialText, const win::DCB &dcb);
// "Standard TCP/IP Port (192.168.1.20:9100)": the monitor and where the port prints to.
OString DescribeTcpIpPort(const OString &port, const OString &description);
// The page's order: LPT, COM, FILE, USB and TS ports in that order, then the TCP/IP
// ports, then the rest; by name (any case) within each. Negative when a comes first.
int ComparePortNames(const OString &a, const OString &b);
