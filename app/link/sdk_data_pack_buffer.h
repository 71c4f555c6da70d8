#pragma once

#include <QByteArray>

namespace sdk_func {

// An empty byte array with room for `capacity` bytes, for a frame or a file of many
// mebibytes. On Linux its untouched pages are offered to the kernel as huge pages:
// filling tens of mebibytes of fresh memory page by page costs far more than the
// copy itself on some machines. Small capacities get a plain reserve.
QByteArray reserveLargeBuffer(qsizetype capacity);

}  // namespace sdk_func
