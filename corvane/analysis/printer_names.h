#pragma once
// The spooler's printers by name and the default printer: shared by the installation
// paths, the printer element and the wizard.

#include <vector>

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"
#include "platform/win_types.h"

// "" when there is no default printer.
OString GetDefaultPrinterName();
void SetDefaultPrinterName(const OString &printerName);
// Leaves the user without a default printer (as before a run that made one): the
// "Device" entry of the user's Windows settings goes.
void ClearDefaultPrinter();
// Local printers and connections in the spooler's order; unchanged when it has none.
void GetPrinterNames(OStringArray &names);
// The spooler's records of local printers and connections at a level, packed in the
// returned buffer; count 0 when there are none.
std::vector<win::BYTE> PrinterQueueEnum(win::DWORD level, win::DWORD &count);
