#pragma once
// Where a removal line may delete: the folders that hold the firm's drivers and
// packages (below the spooler's driver folders, the driver store's package folders, the
// firm's program and data folders) and the firm's own files the analysis finds in the
// system, INF and font folders. A ticket or command line can name any path; only these
// are taken.

#include "foundation/ostring.h"

// The path made absolute ("X:\a\b", separators as backslashes, "." and ".." resolved);
// false for a path that is relative, climbs above its drive, names a share (UNC), a
// device ("\\?\", "\\.\", CON, NUL, ...) or a stream, or holds wildcards.
bool NormaliseRemovalPath(const OString &path, OString &normalised);

// Whether a directory line may remove the empty folders of this tree (the path
// normalised): a folder at or below the firm's program or data folder, or below the
// spooler's driver or the driver store's package folders, but none of the spooler's
// own folders.
bool IsRemovableFolder(const OString &normalised);

// Whether a file line may delete this file (the path normalised): in a folder a
// directory line may remove or one of the spooler's driver folders, or a file of the
// firm in the system directory (by its name), an OEM INF of the INF folder, or the
// firm's barcode font.
bool IsRemovableFile(const OString &normalised);
