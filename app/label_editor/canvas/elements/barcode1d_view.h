#pragma once

#include "label_editor/canvas/corner_resize_item.h"

class Barcode1DController;

// The canvas view of a linear barcode: the element's drawing (bars with their text row,
// or the EAN/UPC digits drawn by the painter, or the grey waiting panel) at its place,
// and corner handles that resize it, the width in whole modules. After its first
// frame the view has the element encoded once more and fitted to its symbol.
class Barcode1DView : public CornerResizeItem {
  Q_OBJECT

 public:
  Barcode1DView(Barcode1DController *code, bool inPreview);

  Barcode1DController *code() const { return _code; }
  // The keys a print capture finds the drawing and the text row by: none in the print
  // preview, the text row's only for the kinds that print it beside native bars.
  QString captureKey() const;
  QString hrtCaptureKey() const;
  bool firstFrameEncodingScheduled() const { return _firstFrameScheduled; }

  // Registers the view of the twelve linear kinds with the canvas's view factory.
  static void registerKinds();

 protected:
  void paintElement(QPainter *painter) override;
  void cornerDragged(QPoint direction, QPointF movement, QSizeF startSize) override;

 private:
  Barcode1DController *_code;
  bool _firstFrameScheduled = false;
};
