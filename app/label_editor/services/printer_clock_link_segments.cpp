#include "label_editor/services/printer_clock_link_segments.h"

#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"

namespace printer_clock_link_segments {

namespace {

bool linkUsesPrinterClock(const LinkInformation &link) {
  if (!link.isLinked())
    return false;
  if (const auto *date = qobject_cast<const DateDataLinkInformation *>(&link))
    return date->usePrinterClock();
  if (const auto *shared = qobject_cast<const SharedVariableLinkInformation *>(&link)) {
    const auto &inner = shared->internalLinkerInformation();
    return !shared->sharedVariableName().isEmpty() && inner && linkUsesPrinterClock(*inner);
  }
  return false;
}

void appendLinkSegments(const LinkInformation &link, int pageIndex, std::vector<PrinterClockSegment> &out) {
  if (!link.isLinked())
    return;
  if (const auto *shared = qobject_cast<const SharedVariableLinkInformation *>(&link)) {
    if (!shared->sharedVariableName().isEmpty() && shared->internalLinkerInformation())
      appendLinkSegments(*shared->internalLinkerInformation(), pageIndex, out);
    return;
  }
  const auto *date = qobject_cast<const DateDataLinkInformation *>(&link);
  if (!date || !date->usePrinterClock()) {
    out.push_back(PrinterClockLiteral{link.getLinkData(pageIndex)});
    return;
  }
  const bool isTime = date->dateType() != DateType::date;
  const bool custom = isTime ? date->timeFormatType() == date_link::timeCustom
                             : date->dateFormatType() == date_link::dateCustom;
  if (custom)
    throw PrinterClockPrintException(PrinterClockIssue::unsupportedFormat);
  const QString pattern = isTime ? date_link::formatString(date->timeFormatType())
                                 : date_link::formatString(date->dateFormatType());
  const std::optional<PrinterClockFormat> format = printer_clock_format::resolvePrinterClockFormat(
      isTime ? PrinterClockKind::time : PrinterClockKind::date, pattern);
  if (!format)
    throw PrinterClockPrintException(PrinterClockIssue::unsupportedFormat);
  const int offset =
      isTime ? date->timeOffsetHours() * 60 + date->timeOffsetMinutes() : date->dateOffsetDays();
  out.push_back(PrinterClockValue{*format, offset});
}

}  // namespace

std::vector<PrinterClockSegment> printerClockLinkSegments(
    const std::vector<std::shared_ptr<LinkInformation>> &links, int pageIndex) {
  // A copy of the list: a link that changes the list while it is asked for its text
  // cannot move the walk.
  const std::vector<std::shared_ptr<LinkInformation>> walked = links;
  std::vector<PrinterClockSegment> segments;
  for (const auto &link : walked) {
    if (link)
      appendLinkSegments(*link, pageIndex, segments);
  }
  return segments;
}

bool hasPrinterClockLink(const std::vector<std::shared_ptr<LinkInformation>> &links) {
  for (const auto &link : links) {
    if (link && linkUsesPrinterClock(*link))
      return true;
  }
  return false;
}

}  // namespace printer_clock_link_segments
