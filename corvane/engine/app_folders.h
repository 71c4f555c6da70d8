#pragma once
// The application's folders that the engine needs.

#include "foundation/ostring.h"

// "<common application data>\Tavrine\Corvane\Temp", created on every call; "" when the
// system has no common application-data folder.
OString GetWizardTempDirectory();
// The program's folder when it holds an INF file; else the registry profile's
// InstallDirectory of section "Corvane" ("" when missing).
OString GetDriverDirectory();
// The running program's path (at most 260 characters) and its folder.
OString GetProgramPath();
OString GetProgramFolder();
