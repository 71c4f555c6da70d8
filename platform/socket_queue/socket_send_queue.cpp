#include "platform/socket_queue/socket_send_queue.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>

namespace platform::socket_queue {

std::optional<qint64> unacknowledgedBytes(qintptr descriptor) {
  if (descriptor < 0)
    return std::nullopt;
  int queued = 0;
  // The TCP send queue holds the bytes the peer has not acknowledged.
  if (::ioctl(int(descriptor), SIOCOUTQ, &queued) != 0 || queued < 0)
    return std::nullopt;
  return qint64(queued);
}

}  // namespace platform::socket_queue
