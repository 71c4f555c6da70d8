#pragma once
// Folders of the simulated system that hold no more than a number of bytes, as a small
// volume mounted there would: a write below such a folder that would make its files
// (all of them, below it too) hold more writes what still fits and fails with
// ERROR_DISK_FULL. Kept in <root>/disk-budgets.txt ("BYTES<TAB>FOLDER" a line, the
// folder's folded Windows path), so that every process of the system sees them.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace win::sim {

class SimContext;

constexpr std::size_t kNoDiskLimit = std::numeric_limits<std::size_t>::max();

// bytes < 0 lifts the folder's limit. False when the folder cannot be named or the list
// cannot be written.
bool SetDiskBudget(SimContext &ctx, std::u16string_view folder, long long bytes);
// How many more bytes the files below the folders that hold `folded` (a file's folded
// Windows path) may take; kNoDiskLimit below no limited folder.
std::size_t DiskRoom(SimContext &ctx, const std::u16string &folded);
// How many of `bytes` written at the position of the open file `fd` (folded Windows path
// `folded`) fit below the folders limited in size: only what the file grows by counts.
std::size_t DiskFitting(SimContext &ctx, const std::u16string &folded, int fd, std::size_t bytes);

}  // namespace win::sim
