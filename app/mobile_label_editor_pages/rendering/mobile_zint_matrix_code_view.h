#pragma once

#include "mobile_label_editor/codes/matrix_code_zint.h"
#include "mobile_label_editor_pages/rendering/mobile_matrix_code_view.h"

#include <QString>

#include <memory>

// What the zint-drawn 2D code views (Data Matrix, PDF417, Han Xin) share: the encoding, a
// vector cache per kind, the paint and the frame. Widget gives `data`, `zintSettings()`,
// `cacheKey()` and `kViewKey`.
template <class Widget>
struct ZintMatrixCodeView : MobileMatrixCodeInputs {
  // Shared by every view of the kind for the life of the process.
  static mobile_matrix_code_view::VectorCache &_vectorCache() {
    static mobile_matrix_code_view::VectorCache cache;
    return cache;
  }
  std::shared_ptr<const zint::VectorOutput> _generateVector() const {
    return matrix_code_zint::encode(widget().zintSettings(), widget().data, false);
  }
  // The vector from the kind's cache, else encoded and kept; nothing on failure.
  std::shared_ptr<const zint::VectorOutput> _cachedVector() const {
    return _vectorCache().get(widget().cacheKey(), [this] { return _generateVector(); });
  }

  // The content in a box of the view's size (px): the symbol, the empty-data note or
  // the error box.
  void paint(QPainter &painter) const {
    mobile_matrix_code_view::paintEncoded(painter, *this, widget().data.isEmpty(),
                                          [this] { return _cachedVector(); });
  }
  std::shared_ptr<CanvasNode> build(CanvasGestureStateTable &table,
                                    const std::weak_ptr<const void> &owner) const {
    const Widget copy = widget();
    return mobile_matrix_code_view::build(
        *this, [copy](QPainter &p, QSizeF) { copy.paint(p); }, table, owner,
        QString::fromLatin1(Widget::kViewKey));
  }

 private:
  const Widget &widget() const { return static_cast<const Widget &>(*this); }
};
