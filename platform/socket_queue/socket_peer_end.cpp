/*
 * Half-closes a TCP connection through a duplicated descriptor, then drains and classifies what
 * the peer does until it ends its side.
 */
#include "platform/socket_queue/socket_peer_end.h"

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace platform::socket_queue {

std::optional<FinishedSend> FinishedSend::finish(qintptr descriptor) {
  if (descriptor < 0)
    return std::nullopt;
  const int own = ::dup(int(descriptor));
  if (own < 0)
    return std::nullopt;
  // shutdown() acts on the connection, not just on this descriptor, so the owner's socket can't
  // send any more either.
  if (::shutdown(own, SHUT_WR) != 0) {
    ::close(own);
    return std::nullopt;
  }
  return FinishedSend(own);
}

FinishedSend::FinishedSend(FinishedSend &&other) noexcept : _descriptor(other._descriptor) {
  // The moved-from object gives up the number; otherwise both destructors would close it.
  other._descriptor = -1;
}

FinishedSend::~FinishedSend() {
  if (_descriptor >= 0)
    ::close(_descriptor);
}

PeerEnd FinishedSend::peerEnd() {
  char dropped[4096];
  while (true) {
    const ssize_t got = ::recv(_descriptor, dropped, sizeof dropped, MSG_DONTWAIT);
    if (got > 0)
      continue;
    if (got == 0)
      return PeerEnd::closed;
    if (errno == EINTR)
      continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
      return PeerEnd::open;
    // ECONNRESET, and whatever else ends the link without the peer's orderly close.
    return PeerEnd::reset;
  }
}

}  // namespace platform::socket_queue
