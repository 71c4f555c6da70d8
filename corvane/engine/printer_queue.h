#pragma once
// Small operations on the spooler's printers and on files, shared by the installation
// paths, the printer element and the wizard.

#include "analysis/printer_names.h"
#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

// Byte-by-byte comparison in blocks of 512 bytes; false when either cannot be read.
bool FilesAreIdentical(const OString &a, const OString &b);
// The system's text of the thread's last error; "" when there is none.
OString GetLastErrorText();
