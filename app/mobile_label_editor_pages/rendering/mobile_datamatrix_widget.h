#pragma once

#include "mobile_label_editor/codes/matrix_code_zint.h"
#include "mobile_label_editor_pages/rendering/mobile_matrix_code_view.h"

#include <QString>

#include <memory>
#include <optional>

// A Data Matrix code on the canvas, drawn from zint's vectors with its aspect kept.
struct MobileDataMatrixWidget : MobileMatrixCodeInputs {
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
