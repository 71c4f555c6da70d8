#include "platform/linux/sim_share_modes.h"

#include <fcntl.h>

namespace win::sim {
namespace {

constexpr off_t kShareBase = 0x7FFFFFFF00000000LL;
enum ShareByte { kHasRead = 0, kHasWrite, kHasDelete, kDeniesRead, kDeniesWrite, kDeniesDelete };

// The lock of one share byte.
struct flock ShareLock(ShareByte byte, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = kShareBase + byte;
  fl.l_len = 1;
  return fl;
}

bool HeldByOthers(int fd, ShareByte byte) {
  struct flock fl = ShareLock(byte, F_WRLCK);
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) {
    return false;
  }
  return fl.l_type != F_UNLCK;
}

void Hold(int fd, ShareByte byte) {
  struct flock fl = ShareLock(byte, F_RDLCK);
  ::fcntl(fd, F_OFD_SETLK, &fl);
}

}  // namespace

bool ShareConflicts(int fd, const ShareRequest &request) {
  const auto [read, write, del, share] = request;
  bool conflict = (read && HeldByOthers(fd, kDeniesRead)) || (write && HeldByOthers(fd, kDeniesWrite)) ||
                  (del && HeldByOthers(fd, kDeniesDelete));
  if (read || write || del) {
    conflict = conflict || (!(share & FILE_SHARE_READ) && HeldByOthers(fd, kHasRead)) ||
               (!(share & FILE_SHARE_WRITE) && HeldByOthers(fd, kHasWrite)) ||
               (!(share & FILE_SHARE_DELETE) && HeldByOthers(fd, kHasDelete));
  }
  return conflict;
}

void HoldShares(int fd, const ShareRequest &request) {
  const auto [read, write, del, share] = request;
  if (!(read || write || del)) {
    return;
  }
  if (read) {
    Hold(fd, kHasRead);
  }
  if (write) {
    Hold(fd, kHasWrite);
  }
  if (del) {
    Hold(fd, kHasDelete);
  }
  if (!(share & FILE_SHARE_READ)) {
    Hold(fd, kDeniesRead);
  }
  if (!(share & FILE_SHARE_WRITE)) {
    Hold(fd, kDeniesWrite);
  }
  if (!(share & FILE_SHARE_DELETE)) {
    Hold(fd, kDeniesDelete);
  }
}

bool DeleteDeniedByOthers(int fd) {
  return HeldByOthers(fd, kDeniesDelete);
}

}  // namespace win::sim
