/*
 * Turns a text's mix of fixed pieces and clock fields into format definitions, a data expression
 * and a text for the rule check. Planning fails by throwing PrinterClockPrintException, which at
 * that point carries an issue but no element name; withElementName makes a copy that has one. The
 * issue also selects the name used in the exception text and the message key of the notice.
 */
#include "label_editor/models/printer_clock_combo.h"

#include <map>

namespace printer_clock_issue {

QString name(PrinterClockIssue issue) {
  switch (issue) {
    case PrinterClockIssue::unsupportedFormat:
      return QStringLiteral("unsupportedFormat");
    case PrinterClockIssue::negativeOffset:
      return QStringLiteral("negativeOffset");
    case PrinterClockIssue::conflictingFormats:
      return QStringLiteral("conflictingFormats");
    case PrinterClockIssue::dataProcessing:
      return QStringLiteral("dataProcessing");
    case PrinterClockIssue::unsupportedTextStyle:
      return QStringLiteral("unsupportedTextStyle");
  }
  // Reached only with a value outside the enumeration; without a default label, a compiler can
  // warn when a new enumerator is left out.
  return {};
}

QString messageKey(PrinterClockIssue issue) {
  switch (issue) {
    case PrinterClockIssue::unsupportedFormat:
      return QStringLiteral("printerClockFormatRejected");
    case PrinterClockIssue::negativeOffset:
      return QStringLiteral("printerClockOffsetRejected");
    case PrinterClockIssue::conflictingFormats:
      return QStringLiteral("printerClockComboRejected");
    case PrinterClockIssue::dataProcessing:
      return QStringLiteral("printerClockProcessingRejected");
    case PrinterClockIssue::unsupportedTextStyle:
      return QStringLiteral("printerClockStyleRejected");
  }
  return {};
}

}  // namespace printer_clock_issue

PrinterClockPrintException::PrinterClockPrintException(PrinterClockIssue issue, QString elementName)
    : std::runtime_error(
          ("PrinterClockPrintException(" + printer_clock_issue::name(issue) + ")").toStdString()),
      _issue(issue),
      _elementName(std::move(elementName)) {}

// The element name stays out of what() and toString(), so it has to be read through elementName().
PrinterClockPrintException PrinterClockPrintException::withElementName(const QString &name) const {
  return PrinterClockPrintException(_issue, name);
}

QString PrinterClockPrintException::toString() const {
  return QStringLiteral("PrinterClockPrintException(") + printer_clock_issue::name(_issue) + QLatin1Char(')');
}

namespace printer_clock_combo {

std::optional<PrinterClockCombo> planPrinterClockCombo(const std::vector<PrinterClockSegment> &segments) {
  bool anyValue = false;
  for (const PrinterClockSegment &segment : segments)
    anyValue = anyValue || std::holds_alternative<PrinterClockValue>(segment);
  if (!anyValue)
    return std::nullopt;

  // For example, the literal Best by: followed by a yyyy-MM-dd date with offset 3 gives the
  // definition TDy4-mn-dd, the expression "Best by:"TD+3 and the check text Best by:TD.
  PrinterClockCombo combo;
  std::map<PrinterClockKind, QString> codes;
  for (const PrinterClockSegment &segment : segments) {
    if (const auto *literal = std::get_if<PrinterClockLiteral>(&segment)) {
      if (literal->text.isEmpty())
        continue;
      combo.expression += QLatin1Char('"') + literal->text + QLatin1Char('"');
      combo.checkText += literal->text;
      continue;
    }
    const auto &value = std::get<PrinterClockValue>(segment);
    if (value.offset < 0)
      throw PrinterClockPrintException(PrinterClockIssue::negativeOffset);
    const std::optional<PrinterClockFormat> known =
        printer_clock_format::resolvePrinterClockFormat(value.format.kind, value.format.pattern);
    // A known pattern is not enough, since the segment brings its own code and that code is what
    // goes into the definitions.
    if (!known || known->code != value.format.code)
      throw PrinterClockPrintException(PrinterClockIssue::unsupportedFormat);
    const auto held = codes.find(value.format.kind);
    // The expression names only the kind, TD or TT, so a second format of that kind could not be
    // told apart from the first. The same format used twice is accepted and defined once.
    if (held != codes.end() && held->second != value.format.code)
      throw PrinterClockPrintException(PrinterClockIssue::conflictingFormats);
    if (held == codes.end()) {
      codes.emplace(value.format.kind, value.format.code);
      combo.definitions += value.format.code + QStringLiteral("\r\n");
    }
    const QString field =
        value.format.kind == PrinterClockKind::date ? QStringLiteral("TD") : QStringLiteral("TT");
    combo.expression += field;
    if (value.offset > 0)
      combo.expression += QLatin1Char('+') + QString::number(value.offset);
    combo.checkText += field;
  }
  return combo;
}

}  // namespace printer_clock_combo
