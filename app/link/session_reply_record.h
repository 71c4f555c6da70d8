#pragma once

#include <QString>

#include <optional>

namespace sdk_func {

// The last data reply that came in step with the open session (its sequence numbers
// matched): a successful exchange with the printer of that link, when it was had.
struct SessionReply {
  int connectType = 1;
  QString target;  // the address (network) or device id (Bluetooth LE) of the link
  qint64 atMs = 0;
};

inline std::optional<SessionReply> lastSessionReply;

// Records an exchange with the current printer now.
void recordSessionReply();

}  // namespace sdk_func
