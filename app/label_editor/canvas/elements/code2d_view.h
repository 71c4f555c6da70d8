#pragma once

#include "label_editor/canvas/corner_resize_item.h"

#include <QPointF>

#include <array>

class Barcode2DController;

// The canvas view of a 2D code: the last encoded symbol at the element's size, or a
// grey area with the encoder's error or the waiting text, and corner handles that
// resize in whole dots per module (no side handles). A new element is encoded after
// the view's first frame.
class Code2DView : public CornerResizeItem {
  Q_OBJECT

 public:
  Code2DView(Barcode2DController *code, bool inPreview);

  Barcode2DController *code() const { return _code; }
  // The key a print capture finds this view by: the element's capture key on the
  // canvas, none in the print preview.
  QString captureKey() const;

  // The corner drag's rule: the dragged size (canvas units, the box grown by the
  // movement along the corner's direction) to a module size, whole multiples of the
  // one-dot width; a square symbol takes the larger side.
  static int moduleSizeForDrag(double draggedWidth, double draggedHeight, double unitWidth, double unitHeight,
                               bool square);

  // Registers the views of the four kinds with the canvas's view factory.
  static void registerKinds();

 protected:
  void paintElement(QPainter *painter) override;
  void cornerDragged(QPoint direction, QPointF movement, QSizeF startSize) override;

 private:
  Barcode2DController *_code;
  bool _firstFrameScheduled = false;
};

// The views of the four kinds: one design; the waiting text comes from the element.
class QRCode : public Code2DView {
  Q_OBJECT

 public:
  using Code2DView::Code2DView;
};

class DataMatrixCode : public Code2DView {
  Q_OBJECT

 public:
  using Code2DView::Code2DView;
};

class PDF417 : public Code2DView {
  Q_OBJECT

 public:
  using Code2DView::Code2DView;
};

class HanxinCode : public Code2DView {
  Q_OBJECT

 public:
  using Code2DView::Code2DView;
};
