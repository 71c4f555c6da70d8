#include "link/sdk_data_pack_buffer.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include <cstdint>

namespace sdk_func {

namespace {
constexpr std::uintptr_t kHugePage = 2u * 1024u * 1024u;
// Below this the advice buys nothing worth a system call.
constexpr qsizetype kAdviseFrom = 4 * 1024 * 1024;
}  // namespace

QByteArray reserveLargeBuffer(qsizetype capacity) {
  QByteArray out;
  out.reserve(capacity);
#ifdef Q_OS_LINUX
  if (capacity >= kAdviseFrom) {
    const auto at = reinterpret_cast<std::uintptr_t>(out.data());
    const std::uintptr_t begin = (at + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (at + static_cast<std::uintptr_t>(capacity)) & ~(kHugePage - 1);
    if (end > begin) {
      // Only a hint: when the kernel declines, the pages come as they always do.
      madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    }
  }
#endif
  return out;
}

}  // namespace sdk_func
