#pragma once

#include "label_editor/canvas/element_item.h"

#include <QPointF>
#include <QSizeF>

#include <array>

class Barcode1DController;

// The canvas view of a linear barcode: the element's drawing (bars with their text row,
// or the EAN/UPC digits drawn by the painter, or the grey waiting panel) at its place,
// and corner handles that resize it, the width in whole modules. After its first
// frame the view has the element encoded once more and fitted to its symbol.
class Barcode1DView : public ElementItem {
  Q_OBJECT

 public:
  Barcode1DView(Barcode1DController *code, bool inPreview);

  Barcode1DController *code() const { return _code; }
  HandleItem *cornerHandle(int i) const { return _corners[size_t(i)]; }
  // The keys a print capture finds the drawing and the text row by: none in the print
  // preview, the text row's only for the kinds that print it beside native bars.
  QString captureKey() const;
  QString hrtCaptureKey() const;
  bool firstFrameEncodingScheduled() const { return _firstFrameScheduled; }

  // Registers the view of the twelve linear kinds with the canvas's view factory.
  static void registerKinds();

 protected:
  void paintElement(QPainter *painter) override;
  void createHandles() override;
  void layoutHandles() override;

 private:
  void cornerPanStart();
  void cornerPanUpdate(int i, QPointF sceneDelta);
  void cornerPanEnd();

  Barcode1DController *_code;
  std::array<HandleItem *, 4> _corners{};
  bool _firstFrameScheduled = false;
  QPointF _dragMovement;
  QSizeF _dragStartSize;
  bool _dragging = false;
};
