#pragma once

#include "mobile_label_editor_pages/rendering/mobile_zint_matrix_code_view.h"

#include <QString>

#include <memory>
#include <optional>

// A Han Xin code on the canvas, drawn from zint's vectors with its aspect kept.
struct MobileHanxinCodeWidget : ZintMatrixCodeView<MobileHanxinCodeWidget> {
  static constexpr const char *kViewKey = "mobile_hanxin_code_widget";

  QString data;
  std::optional<int> qrVersionNumber;
  int qrErrorCorrectLevel = 0;
  int qrSize = 6;
  int qrMaskMode = 0;

  // The zint settings these inputs ask for.
  MatrixCodeZintSettings zintSettings() const;
  // The cache key: the data and every encoding input, nothing of the box.
  QString cacheKey() const;
};
