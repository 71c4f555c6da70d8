#pragma once
// Small operations on the spooler's printers and on files, shared by the installation
// paths, the printer element and the wizard.

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

// "" when there is no default printer.
OString GetDefaultPrinterName();
void SetDefaultPrinterName(const OString &printerName);
// Local printers and connections in the spooler's order; unchanged when it has none.
void GetPrinterNames(OStringArray &names);
// Byte-by-byte comparison in blocks of 512 bytes; false when either cannot be read.
bool FilesAreIdentical(const OString &a, const OString &b);
// The system's text of the thread's last error; "" when there is none.
OString GetLastErrorText();
