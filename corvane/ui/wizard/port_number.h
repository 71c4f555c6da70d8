#pragma once
// Setting a TCP/IP port's number to the model's default, and the port helper's command
// lines. Names reach these command lines quoted; a name that holds a double quote would
// end its quotes early and is refused.

#include "foundation/ostring.h"
#include "platform/win_types.h"
#include "platform/win_user.h"

// The kinds of port whose number can be set.
constexpr int kStandardTcpIpPortKind = 0;
constexpr int kTavrinePortKind = 1;

// The script host started directly (no command shell between): System32's cscript.exe,
// our Prnport.vbs of the user's language, the port quoted. False for a name with '"'.
bool BuildPrnportCommand(const OString &port, unsigned number, OString &commandLine);
// "Wendlor64.exe -c|-a <window as %08X> \"<name>\"" in the folder of the program. False for
// a name with '"'.
bool BuildPortHelperCommand(char option, win::HWND window, const OString &name, OString &commandLine);
// Kind 0: Prnport.vbs changes the standard port (started, not waited for). Kind 1: the
// firm's monitor's configuration with only the port number changed. Errors stay in the
// thread's last error.
bool SetPortNumber(int kind, const OString &port, unsigned number);
