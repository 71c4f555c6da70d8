/*
 * Turns the PDF417 inputs into zint's settings and into a cache key over the same inputs, so an
 * input added to one belongs in the other.
 */
#include "mobile_label_editor_pages/rendering/mobile_pdf417_widget.h"

#include <algorithm>

namespace mcv = mobile_matrix_code_view;

MatrixCodeZintSettings MobilePdf417Widget::zintSettings() const {
  MatrixCodeZintSettings s;
  s.symbology = qrEncodingMode == 1 ? 106 : qrEncodingMode == 2 ? 56 : 55;
  // Levels 1 to 9 become 0 to 8; others leave the default.
  if (qrErrorCorrectLevel >= 1 && qrErrorCorrectLevel <= 9) {
    s.option1 = qrErrorCorrectLevel - 1;
  }
  if (pdf417Columns >= 1 && pdf417Columns <= 30) {
    s.option2 = pdf417Columns;
  }
  // Rows are clamped, so 1 becomes 3, whereas columns out of range are ignored.
  if (pdf417Rows > 0) {
    s.option3 = std::clamp(pdf417Rows, 3, 90);
  }
  // Height counts per row.
  s.inputMode = 64;
  s.height = std::clamp(pdf417RowHeightRatio, 1, 5);
  s.scale = std::clamp(qrSize, 1, 99);
  return s;
}

QString MobilePdf417Widget::cacheKey() const {
  return mcv::joinKey({data, QString::number(qrEncodingMode), QString::number(qrErrorCorrectLevel),
                       QString::number(pdf417Columns), QString::number(pdf417Rows), QString::number(qrSize),
                       QString::number(pdf417RowHeightRatio)});
}
