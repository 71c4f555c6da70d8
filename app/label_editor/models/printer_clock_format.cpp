/*
 * Holds two fixed tables that pair editor patterns with printer definition lines, and looks a
 * pattern up in the table of its kind. planPrinterClockCombo compares codes against these entries,
 * so after a code is changed here, a format still carrying the old one is rejected as unsupported.
 */
#include "label_editor/models/printer_clock_format.h"

namespace printer_clock_format {

const std::vector<PrinterClockFormat> &dateFormats() {
  // Built on the first call and kept, so the returned reference stays valid between calls.
  static const std::vector<PrinterClockFormat> formats{
      {PrinterClockKind::date, QStringLiteral("yyyy-MM-dd"), QStringLiteral("TDy4-mn-dd")},
      {PrinterClockKind::date, QStringLiteral("MM-dd-yy"), QStringLiteral("TDmn-dd-y2")},
      {PrinterClockKind::date, QStringLiteral("dd-MM-yy"), QStringLiteral("TDdd-mn-y2")},
      {PrinterClockKind::date, QStringLiteral("dd-MMM-yy"), QStringLiteral("TDdd-me-y2")},
      {PrinterClockKind::date, QStringLiteral("dd.MM.yy"), QStringLiteral("TDdd.mn.y2")},
      {PrinterClockKind::date, QStringLiteral("yy-MM-dd"), QStringLiteral("TDy2-mn-dd")},
  };
  return formats;
}

const std::vector<PrinterClockFormat> &timeFormats() {
  // The trailing + in the codes of the two patterns with "a" belongs to the definition; it is not
  // the offset that planPrinterClockCombo writes after TT.
  static const std::vector<PrinterClockFormat> formats{
      {PrinterClockKind::time, QStringLiteral("H:mm:ss"), QStringLiteral("TTh:m:s")},
      {PrinterClockKind::time, QStringLiteral("H:mm"), QStringLiteral("TTh:m")},
      {PrinterClockKind::time, QStringLiteral("h:mm:ss a"), QStringLiteral("TTh:m:s+")},
      {PrinterClockKind::time, QStringLiteral("h:mm a"), QStringLiteral("TTh:m+")},
      {PrinterClockKind::time, QStringLiteral("HH"), QStringLiteral("TTh")},
      {PrinterClockKind::time, QStringLiteral("mm"), QStringLiteral("TTm")},
      {PrinterClockKind::time, QStringLiteral("ss"), QStringLiteral("TTs")},
  };
  return formats;
}

std::optional<PrinterClockFormat> resolvePrinterClockFormat(PrinterClockKind kind, const QString &pattern) {
  const std::vector<PrinterClockFormat> &table =
      kind == PrinterClockKind::date ? dateFormats() : timeFormats();
  for (const PrinterClockFormat &format : table) {
    // The match is exact and case-sensitive: "HH" finds an entry, "hh" and "HH:mm" do not.
    if (format.pattern == pattern)
      return format;
  }
  return std::nullopt;
}

}  // namespace printer_clock_format
