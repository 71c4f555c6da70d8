#pragma once

#include <qcoro/qcorotask.h>

class MobileDashboardController;

// The print resolution of a newer printer, asked of the printer before a print: no
// command is built at a guessed resolution. On success globals::printerSeries holds the
// printer's "tphDpi"; otherwise MobilePrintPreviewStateError with the words for the
// failure. The dashboard, when given, readies the link first and tracks the query.
namespace printer_resolution_refresh {

QCoro::Task<> refresh(MobileDashboardController *dashboard);

}  // namespace printer_resolution_refresh
