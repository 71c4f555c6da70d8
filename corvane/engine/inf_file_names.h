#pragma once
// The file names and folders a driver package's INF gives, checked before any is used:
// a copy must land in the folder its section names and come from the package, so a
// name is a plain file name (no folder separator, no "..", no drive, no device name)
// and a source sub-folder stays below the package folder.

#include "foundation/ostring.h"

namespace inf_file_names {

// Why the text cannot be taken as a file name of its folder; "" when it is a plain name.
OString NameRefusal(const OString &name);
// Why the text cannot be taken as a sub-folder ("x64", "\x64\ppd") of the folder it is
// joined to: each of its parts must be a plain name. "" when it can (empty included).
OString SubFolderRefusal(const OString &path);

}  // namespace inf_file_names
