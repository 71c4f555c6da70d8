#pragma once

#include "mobile_label_editor_pages/rendering/mobile_zint_matrix_code_view.h"

#include <QString>

#include <memory>
#include <optional>

// A PDF417 code (normal, compact or HIBC) on the canvas, drawn from zint's vectors with its aspect kept.
struct MobilePdf417Widget : ZintMatrixCodeView<MobilePdf417Widget> {
  static constexpr const char *kViewKey = "mobile_pdf417_widget";

  QString data;
  int qrEncodingMode = 0;
  int qrErrorCorrectLevel = 0;
  int pdf417Columns = 0;
  int pdf417Rows = 0;
  int qrSize = 6;
  int pdf417RowHeightRatio = 3;

  // The zint settings these inputs ask for.
  MatrixCodeZintSettings zintSettings() const;
  // The cache key: the data and every encoding input, nothing of the box.
  QString cacheKey() const;
};
