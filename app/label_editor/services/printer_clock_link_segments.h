#pragma once

#include "label_editor/models/printer_clock_combo.h"

#include <memory>
#include <vector>

class LinkInformation;

// Turns an element's data links into printer-clock command material.
namespace printer_clock_link_segments {

// In list order: nothing for an unlinked link or a shared variable without a name; the
// inner link of a named shared variable; a clock field for a date link on the printer
// clock (throws PrinterClockPrintException unsupportedFormat for a custom format or
// one the printer cannot show); the page's text as a literal for any other link.
std::vector<PrinterClockSegment> printerClockLinkSegments(
    const std::vector<std::shared_ptr<LinkInformation>> &links, int pageIndex);
// Some linked link is a date link on the printer clock, or a named shared variable
// whose inner link is.
bool hasPrinterClockLink(const std::vector<std::shared_ptr<LinkInformation>> &links);

}  // namespace printer_clock_link_segments
