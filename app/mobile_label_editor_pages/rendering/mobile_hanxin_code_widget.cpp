/*
 * Translates the view's inputs into zint settings and a cache key, which have to cover the same
 * inputs.
 */
#include "mobile_label_editor_pages/rendering/mobile_hanxin_code_widget.h"

#include <algorithm>

namespace mcv = mobile_matrix_code_view;

MatrixCodeZintSettings MobileHanxinCodeWidget::zintSettings() const {
  MatrixCodeZintSettings s;
  s.symbology = 116;
  // Values out of range, here and below, leave the option at its default.
  if (qrErrorCorrectLevel >= 1 && qrErrorCorrectLevel <= 4) {
    s.option1 = qrErrorCorrectLevel;
  }
  if (qrVersionNumber && *qrVersionNumber >= 1 && *qrVersionNumber <= 84) {
    s.option2 = *qrVersionNumber;
  }
  if (qrMaskMode >= 1 && qrMaskMode <= 4) {
    // Mask 3 becomes 768, leaving the low byte zero.
    s.option3 = qrMaskMode * 256;
  }
  s.scale = std::clamp(qrSize, 1, 99);
  return s;
}

QString MobileHanxinCodeWidget::cacheKey() const {
  return mcv::joinKey({data, mcv::keyPart(qrVersionNumber), QString::number(qrErrorCorrectLevel),
                       QString::number(qrSize), QString::number(qrMaskMode)});
}
