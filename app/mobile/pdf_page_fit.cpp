/*
 * Works out a PDF page's size on a label and paints it there. Sizes go from points to millimetres
 * in fit(), then to pixels in pixelsAt(), and onLabel() centres the drawn page on a white label.
 */
#include "mobile/pdf_page_fit.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pdf_page_fit {

namespace {
// A page made to the label's size in another unit rounds to a hair over it: it still fits.
constexpr double kFitToleranceMm = 0.1;
}  // namespace

double pointsToMm(double points) {
  return points * 25.4 / 72.0;
}

// An 80 x 30 mm page on a 40 x 30 mm label has the ratios 0.5 and 1; the smaller wins and gives 40
// x 15 mm, scaled. A side of zero or less gives an empty size.
Fit fit(QSizeF pagePt, PdfPrintLabel label) {
  const QSizeF page(pointsToMm(pagePt.width()), pointsToMm(pagePt.height()));
  if (page.width() <= 0 || page.height() <= 0 || label.widthMm <= 0 || label.heightMm <= 0) {
    return {};
  }
  if (page.width() <= label.widthMm + kFitToleranceMm && page.height() <= label.heightMm + kFitToleranceMm) {
    // Within the tolerance the excess is cut off: 40.05 mm becomes 40 mm and does not count as
    // scaled.
    return {page.boundedTo(QSizeF(label.widthMm, label.heightMm)), false};
  }
  const double scale = std::min(label.widthMm / page.width(), label.heightMm / page.height());
  return {QSizeF(page.width() * scale, page.height() * scale), true};
}

// 40 mm at 203 dpi is 319.7, rounded to 320 pixels.
QSize pixelsAt(QSizeF mm, double dpi) {
  const auto side = [dpi](double v) { return std::max(1, int(std::lround(v * dpi / 25.4))); };
  return {side(mm.width()), side(mm.height())};
}

QImage onLabel(const QImage &page, PdfPrintLabel label, double dpi) {
  QImage out(pixelsAt(QSizeF(label.widthMm, label.heightMm), dpi), QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so the margins need filling.
  out.fill(Qt::white);
  QPainter painter(&out);
  const QSize room = out.size();
  // Page and label are rounded apart, so the picture is held to the label's pixels before
  // centring.
  const QSize drawn = page.size().boundedTo(room);
  const QPoint at((room.width() - drawn.width()) / 2, (room.height() - drawn.height()) / 2);
  painter.drawImage(QRect(at, drawn), page);
  return out;
}

}  // namespace pdf_page_fit
