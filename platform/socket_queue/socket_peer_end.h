#pragma once

#include <QtGlobal>

#include <optional>

// The end of a send on a TCP link: this side says it has nothing more to send and then
// watches how the peer ends its side. A peer that read everything it was sent closes in
// order; a peer that went away before reading it all resets the link (its system throws
// the unread bytes away), although its side had acknowledged them.
namespace platform::socket_queue {

enum class PeerEnd {
  // Still open: nothing said yet.
  open,
  // Closed in order, after reading everything.
  closed,
  // Reset: what it had not read is lost.
  reset,
};

class FinishedSend {
 public:
  // Ends this side's sending on the connected socket, keeping a descriptor of its own,
  // so that the socket's owner may let go of it; none when the system refuses.
  static std::optional<FinishedSend> finish(qintptr descriptor);
  FinishedSend(FinishedSend &&other) noexcept;
  FinishedSend &operator=(FinishedSend &&) = delete;
  FinishedSend(const FinishedSend &) = delete;
  ~FinishedSend();

  // How the peer stands now; whatever it still sends is read and dropped. Never waits.
  PeerEnd peerEnd();
  // Readable when the peer sends or ends: for the caller's wait.
  qintptr descriptor() const { return _descriptor; }

 private:
  explicit FinishedSend(int descriptor) : _descriptor(descriptor) {}
  int _descriptor = -1;
};

}  // namespace platform::socket_queue
