#pragma once

#include "mobile_label_editor_pages/rendering/mobile_zint_matrix_code_view.h"

#include <QString>

#include <memory>
#include <optional>

// A Data Matrix code on the canvas, drawn from zint's vectors with its aspect kept.
struct MobileDataMatrixWidget : ZintMatrixCodeView<MobileDataMatrixWidget> {
  static constexpr const char *kViewKey = "mobile_datamatrix_widget";

  QString data;
  int dataMatrixXDimension = 12;
  int dataMatrixEncodingMode = 0;
  int dataMatrixSize = 0;
  bool dataMatrixSquareOnly = true;
  bool dataMatrixDmre = false;

  // The zint settings these inputs ask for.
  MatrixCodeZintSettings zintSettings() const;
  // The cache key: the data and every encoding input, nothing of the box.
  QString cacheKey() const;
};
