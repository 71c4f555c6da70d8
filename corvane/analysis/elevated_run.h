#pragma once
// Starting Windows' own programs for the installer: elevated through the shell, and the
// path of pnputil.

#include "foundation/ostring.h"
#include "platform/win_types.h"

// Starts the program through the shell with elevation ("runas") in the folder and waits
// for it without a time limit; true when it was started. When exitCode is given it
// receives the program's exit code (0 when the shell started no process of its own).
bool RunElevatedAndWait(const OString &program, const OString &parameters, const OString &folder, int show,
                        win::DWORD *exitCode = nullptr);

// The system folder followed by "\pnputil.exe"; "" when the system folder is unknown.
OString GetPnputilPath();
