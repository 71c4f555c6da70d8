#pragma once

#include "link/printer.h"

#include <QList>
#include <QString>

namespace sdk_func {

// Appends the printers of the communication library's USB list
// ("name:USBnnn:uid;" per printer) to list, one per USB port. Throws
// std::invalid_argument at the first malformed entry; the entries before it stay.
void appendUsbPrinters(const QString &usbList, QList<Printer> &list);

}  // namespace sdk_func
