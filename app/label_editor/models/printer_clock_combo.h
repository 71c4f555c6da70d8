#pragma once

#include "label_editor/models/printer_clock_format.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

// A fixed piece of a text's data, as its link gives it for the page.
struct PrinterClockLiteral {
  QString text;
};

// A field the printer fills from its clock: days (date) or minutes (time) ahead.
struct PrinterClockValue {
  PrinterClockFormat format;
  int offset = 0;
};

using PrinterClockSegment = std::variant<PrinterClockLiteral, PrinterClockValue>;

// What a printer-clock text sends: the format definition lines (code + CR LF, one per
// kind, in order of first use), the text command's data field, and the text the data
// rules are tested on (literals as they are, "TD"/"TT" for the fields).
struct PrinterClockCombo {
  QString definitions;
  QString expression;
  QString checkText;
  bool operator==(const PrinterClockCombo &other) const = default;
};

// Why a printer-clock text cannot be printed; the order is the index.
enum class PrinterClockIssue {
  unsupportedFormat,
  negativeOffset,
  conflictingFormats,
  dataProcessing,
  unsupportedTextStyle
};

namespace printer_clock_issue {
// "unsupportedFormat", ...
QString name(PrinterClockIssue issue);
// The text key of the notice ("printerClockFormatRejected", ...).
QString messageKey(PrinterClockIssue issue);
}  // namespace printer_clock_issue

// Stops a print job: a printer-clock text the printer cannot print.
class PrinterClockPrintException : public std::runtime_error {
 public:
  explicit PrinterClockPrintException(PrinterClockIssue issue, QString elementName = {});

  PrinterClockIssue issue() const { return _issue; }
  // The element concerned, when the print job's check has named it.
  const QString &elementName() const { return _elementName; }
  PrinterClockPrintException withElementName(const QString &name) const;
  // "PrinterClockPrintException(" + the issue's name + ")".
  QString toString() const;

 private:
  PrinterClockIssue _issue;
  QString _elementName;
};

namespace printer_clock_combo {
// None when no segment is a clock field; throws PrinterClockPrintException for a
// negative offset, a format not in the table, or two formats of one kind.
std::optional<PrinterClockCombo> planPrinterClockCombo(const std::vector<PrinterClockSegment> &segments);
}  // namespace printer_clock_combo
