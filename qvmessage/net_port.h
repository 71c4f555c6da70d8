#pragma once

#include <cstddef>
#include <cstdint>

#include "qvmessage/port_record.h"
#include "qvmessage/unique_fd.h"

// The network side of the port: a TCP connection to a printer.
namespace qvmessage::net_port {

// Connects to a dotted IPv4 address: 0 with the socket, 3027 for an unusable address
// (also 0.0.0.0 and 255.255.255.255), 3026 when no socket can be made, 3028 when the
// connect fails.
int32_t connectTo(const char *ip, uint16_t port, UniqueFd &socket);

// Sends everything: 3029 when the socket accepts nothing within the write wait,
// 3030 when the wait fails, 3031 when the send fails.
int32_t write(int fd, const char *data, std::size_t length);

// One receive of at most size bytes: 0, 3032 when nothing came within the read wait,
// 3030 when the wait fails, 3033 when the receive fails, 1005 when the answer fills
// the whole buffer, 3023 when the printer closed the connection.
PortRead read(int fd, char *buffer, std::size_t size);

}  // namespace qvmessage::net_port
