/*
 * Translates the view's inputs into zint settings and a cache key; an input added to one belongs
 * in the other.
 */
#include "mobile_label_editor_pages/rendering/mobile_datamatrix_widget.h"

#include <algorithm>

namespace mcv = mobile_matrix_code_view;

MatrixCodeZintSettings MobileDataMatrixWidget::zintSettings() const {
  MatrixCodeZintSettings s;
  s.symbology = dataMatrixEncodingMode == 2 ? 102 : 71;
  // A fixed size ignores both shape flags, and a size outside 0..48 sets neither option.
  if (dataMatrixSize >= 1 && dataMatrixSize <= 48) {
    s.option2 = dataMatrixSize;
  } else if (dataMatrixSize == 0) {
    // Only an automatic size chooses between square and rectangular symbols.
    if (dataMatrixSquareOnly) {
      // Square wins when both flags are set.
      s.option3 = 100;
    } else if (dataMatrixDmre) {
      s.option3 = 101;
    }
  }
  s.inputMode = dataMatrixEncodingMode == 1 ? 2 : 0;
  s.scale = std::clamp(dataMatrixXDimension, 1, 99);
  return s;
}

QString MobileDataMatrixWidget::cacheKey() const {
  return mcv::joinKey({data, QString::number(dataMatrixXDimension), QString::number(dataMatrixEncodingMode),
                       QString::number(dataMatrixSize), mcv::keyPart(dataMatrixSquareOnly),
                       mcv::keyPart(dataMatrixDmre)});
}
