#pragma once

#include <QString>

#include <optional>
#include <vector>

// Whether a printer-clock field shows the printer's date or its time.
enum class PrinterClockKind { date, time };

// One date or time format the printer's clock can show: the editor's pattern for it and
// the printer's definition line (without CR LF).
struct PrinterClockFormat {
  PrinterClockKind kind = PrinterClockKind::date;
  QString pattern;
  QString code;
  bool operator==(const PrinterClockFormat &other) const = default;
};

namespace printer_clock_format {

// The six date formats and seven time formats, in the order they are searched.
const std::vector<PrinterClockFormat> &dateFormats();
const std::vector<PrinterClockFormat> &timeFormats();
// The first entry of the kind with exactly that pattern.
std::optional<PrinterClockFormat> resolvePrinterClockFormat(PrinterClockKind kind, const QString &pattern);

}  // namespace printer_clock_format
