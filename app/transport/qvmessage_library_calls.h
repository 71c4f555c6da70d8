#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdlib>
#include <memory>
#include <optional>

// The application's side of the communication library outside the USB worker: where
// the library is, the USB status query, the list of attached USB printers and the
// close of the port. Main thread.
namespace transport_func {

// A native buffer the library calls write into; freed with free() by its holder.
using NativeBuffer = std::unique_ptr<char[], decltype(&std::free)>;

// len > 0: len + 1 zero bytes. len == 0: the low 8 bits of each code unit of text,
// then a zero byte.
NativeBuffer stringToCString(int len, const QString &text = QStringLiteral("nothing"));

// Records the working directory and the paths of the communication library and of
// the driver library (globals::messageDllPath, globals::driverDllPath). The library
// is used where it is installed, never copied. Throws std::runtime_error when the
// library file is missing (the paths are set all the same).
QCoro::Task<> initDll();

// The status byte of the USB printer at port (default globals::polledUsbPort), or a
// library error code (3001 port busy, 3003 no such printer, 4001 status failed).
// Throws QvMessageLibraryError when the library cannot be opened.
QCoro::Task<int> getStatusFromInterrupt(std::optional<int> port = std::nullopt);

// The library's USB printer list, "model:USBnnn:serial;" per printer, "" for none.
// Throws QvMessageLibraryError when the library cannot be opened.
QString getAllUsbPrinter();

// Closes whatever port the library has open (bound once, on first use).
void closeUSBPort();

}  // namespace transport_func
