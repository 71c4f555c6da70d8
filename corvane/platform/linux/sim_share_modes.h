#pragma once
// Sharing modes of the simulated system's files, enforced between all handles of all
// processes: each handle holds shared open-file-description locks on bytes far beyond
// any file's data that say which access it has and which it denies, and an open first
// looks for holders that conflict with it.

#include "platform/win_files.h"

namespace win::sim {

// What an open asks for: its access and the sharing it allows others.
struct ShareRequest {
  bool read = false;
  bool write = false;
  bool del = false;
  DWORD share = 0;
};

// Whether another handle of fd's file denies what the request asks for, or has what
// the request denies.
bool ShareConflicts(int fd, const ShareRequest &request);
// Records on fd the request's access and what it denies others.
void HoldShares(int fd, const ShareRequest &request);
// Whether another handle of fd's file denies deleting it.
bool DeleteDeniedByOthers(int fd);

}  // namespace win::sim
