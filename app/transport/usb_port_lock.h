#pragma once

#include <QMutex>

namespace transport_func {

// The communication library keeps one open port per process. Whoever opens the USB
// port holds this lock until it has closed it again: the USB worker waits for it,
// the main thread only tries it (a busy port answers 3001 there, as the library
// itself would), so the main thread never blocks behind a long transfer.
QMutex &usbPortMutex();

}  // namespace transport_func
