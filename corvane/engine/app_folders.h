#pragma once
// The application's folders that the engine needs.

#include "foundation/ostring.h"

// "<common application data>\Tavrine\Corvane\Temp", made on every call for
// administrators and SYSTEM only (a folder someone else owns is set aside first); ""
// when the system has no common application-data folder or no such folder can be had.
OString GetWizardTempDirectory();
// The program's path with the text from its last "." replaced by ".ini" / ".ddz"; ""
// for a path without ".".
OString GetIniFilePath();
OString GetResourceArchivePath();
// The program's folder when it holds an INF file; else the registry profile's
// InstallDirectory of section "Corvane" ("" when missing).
OString GetDriverDirectory();
// The running program's path (at most 260 characters) and its folder.
OString GetProgramPath();
OString GetProgramFolder();
