#pragma once

#include <QtGlobal>

#include <optional>

// How much of what was written to a connected TCP socket its peer has not acknowledged
// yet: the bytes still in the system's send queue, sent or not. Zero means the peer's
// side of the link has taken every byte, as far as the link can tell.
namespace platform::socket_queue {

// None when the system cannot tell for this descriptor.
std::optional<qint64> unacknowledgedBytes(qintptr descriptor);

}  // namespace platform::socket_queue
