#pragma once
// Paths the installer and its removal elements share: the delete name a file in the way
// is moved to, and the native Program Files folder.

#include "foundation/ostring.h"

// Moves an existing file to the first free "<name without extension><n>.del" (each
// candidate made from the one before); newPath is empty and the result true when no file
// is there.
bool RenameToDeleteFile(const OString &path, OString &newPath);
// The native Program Files folder (" (x86)" removed), else the registry's
// ProgramFilesDir; "" when neither is known.
OString GetProgramFilesPath();
