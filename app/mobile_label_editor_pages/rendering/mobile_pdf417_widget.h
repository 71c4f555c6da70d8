#pragma once

#include "mobile_label_editor/codes/matrix_code_zint.h"
#include "mobile_label_editor_pages/rendering/mobile_matrix_code_view.h"

#include <QString>

#include <memory>
#include <optional>

// A PDF417 code (normal, compact or HIBC) on the canvas, drawn from zint's vectors with its aspect kept.
struct MobilePdf417Widget : MobileMatrixCodeInputs {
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
  // The vector from the class's cache, else encoded and kept; nothing on failure.
  std::shared_ptr<const zint::VectorOutput> _cachedVector() const;
  std::shared_ptr<const zint::VectorOutput> _generateVector() const;
  // Shared by every view of this class for the life of the process.
  static mobile_matrix_code_view::VectorCache &_vectorCache();

  // The content in a box of the view's size (px): the symbol, the empty-data note or
  // the error box.
  void paint(QPainter &painter) const;
  std::shared_ptr<CanvasNode> build(CanvasGestureStateTable &table,
                                    const std::weak_ptr<const void> &owner) const;
};
