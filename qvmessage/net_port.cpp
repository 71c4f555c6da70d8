#include "qvmessage/net_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "qvmessage/fd_io.h"
#include "qvmessage/qv_error_codes.h"
#include "qvmessage/timeouts.h"

namespace qvmessage::net_port {
namespace {

int32_t waitWritable(int fd) {
  switch (fd_io::waitFor(fd, POLLOUT, timeouts().netWriteMs)) {
    case fd_io::Wait::Ready:
      return QVM_OK;
    case fd_io::Wait::TimedOut:
      return QVM_NET_WRITE_TIMEOUT;
    case fd_io::Wait::Failed:
      break;
  }
  return QVM_NET_WAIT_FAILED;
}

}  // namespace

int32_t connectTo(const char *ip, uint16_t port, UniqueFd &socket) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // Only a dotted address: host names and the "any" and "broadcast" addresses are refused.
  if (ip == nullptr || ::inet_pton(AF_INET, ip, &address.sin_addr) != 1 ||
      address.sin_addr.s_addr == INADDR_ANY || address.sin_addr.s_addr == INADDR_BROADCAST) {
    return QVM_BAD_ADDRESS;
  }
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid())
    return QVM_SOCKET_CREATE_FAILED;
  // The connect itself waits as long as the system's connect time-out.
  if (::connect(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
    return QVM_CONNECT_FAILED;
  }
  if (!fd_io::makeNonBlocking(fd.get()))
    return QVM_CONNECT_FAILED;
  socket = std::move(fd);
  return QVM_OK;
}

int32_t write(int fd, const char *data, std::size_t length) {
  if (const int32_t ready = waitWritable(fd); ready != QVM_OK)
    return ready;
  for (std::size_t offset = 0; offset < length;) {
    const ssize_t n = fd_io::writeSome(fd, data + offset, length - offset);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
      return QVM_NET_SEND_FAILED;
    if (n > 0)
      offset += static_cast<std::size_t>(n);
    if (offset < length) {
      // The rest goes once the socket has room again; a printer that takes nothing
      // within the write wait fails the send rather than holding the caller for ever.
      if (const int32_t ready = waitWritable(fd); ready != QVM_OK)
        return ready;
    }
  }
  return QVM_OK;
}

PortRead read(int fd, char *buffer, std::size_t size) {
  if (size == 0)
    return {QVM_BUFFER_TOO_SMALL, 0};
  const auto outcome = fd_io::readWithin(fd, buffer, size, timeouts().netReadMs);
  switch (outcome.status) {
    case fd_io::ReadStatus::Data:
      // An answer that fills the buffer may have been cut: the caller's buffer must be larger.
      return {outcome.count == size ? QVM_BUFFER_TOO_SMALL : QVM_OK, outcome.count};
    case fd_io::ReadStatus::TimedOut:
      return {QVM_NET_READ_TIMEOUT, 0};
    case fd_io::ReadStatus::Closed:
      return {QVM_READ_EMPTY, 0};
    case fd_io::ReadStatus::WaitFailed:
      return {QVM_NET_WAIT_FAILED, 0};
    case fd_io::ReadStatus::ReadFailed:
      break;
  }
  return {QVM_NET_RECV_FAILED, 0};
}

}  // namespace qvmessage::net_port
