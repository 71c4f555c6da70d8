#pragma once
// The capture of a printer's settings before it is removed and created again with a new
// driver: its per-user devmodes with its location and comment, and its driver settings,
// saved in the folder under the name the printer will have afterwards. The engine's
// upgradedevmode line puts them back.

#include "foundation/ostring.h"
#include "platform/win_spooler.h"

// Writes "<folder>\<newName>.dat", even when nothing was found; false when the file
// could not be written.
bool CaptureDevmodes(const OString &folder, const OString &oldName, const OString &newName,
                     const win::PRINTER_INFO_2W *printerInfo);
// Writes "<folder>\tvt_<newName>.dsd" when at least one key tree was read; true when
// the file was written.
bool CaptureDriverSettings(const OString &folder, const OString &oldName, const OString &newName);
