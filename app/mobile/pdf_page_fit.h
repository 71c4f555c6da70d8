#pragma once

// How a PDF page lies on the label: at its own size, centred, when it fits; else scaled
// down, keeping its proportions, until it fits whole.

#include "mobile/pdf_print_engine.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

namespace pdf_page_fit {

struct Fit {
  QSizeF sizeMm;        // the page's size on the label
  bool scaled = false;  // it was larger than the label
};

double pointsToMm(double points);
Fit fit(QSizeF pagePt, PdfPrintLabel label);
// A size in millimetres at a resolution, in whole pixels, at least 1 a side.
QSize pixelsAt(QSizeF mm, double dpi);
// The label at dpi, white, with the page's picture (already of its fitted size) centred on it.
QImage onLabel(const QImage &page, PdfPrintLabel label, double dpi);

}  // namespace pdf_page_fit
