#pragma once

#include "printers/printer_entry.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The print-head resolution of the older printers, and matching the label editor to
// the resolution of the older printer that is connected.
namespace old_printer_dpi {

// Rows "ZANTOR <model or series>" to dots per inch, in table order; a series sold
// in several resolutions has one row per resolution with " (203 dpi)" and the like.
const QList<QPair<QString, int>> &dpiTable();

// The resolution of the first of driverName, name, model that matches a row (exact
// after normalising; else with the maker's prefix added; else the longest row the
// text begins with); none when none does.
std::optional<int> resolveOldPrinterDpi(const std::optional<QString> &driverName,
                                        const std::optional<QString> &model,
                                        const std::optional<QString> &name);

// A barcode's module width after a change of resolution: ceil(new / old x width).
int scaledModuleWidth(int newDpi, int oldDpi, double xDimension);

// Makes the resolution of the entry's printer the current one (stored, and barcode
// module widths scaled); true when the resolution is known, changed or not.
QCoro::Task<bool> applyOldPrinterDpiFor(PrinterEntry entry);

}  // namespace old_printer_dpi
