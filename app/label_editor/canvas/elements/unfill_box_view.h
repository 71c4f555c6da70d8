#pragma once

#include "label_editor/canvas/element_item.h"

#include <QCursor>
#include <QPointF>
#include <QSizeF>

#include <array>
#include <vector>

class FillBoxesController;

// The box's canvas view and drag area: the box drawn flipped by the signs of its sizes
// and turned about its origin, hit only on its border band while hollow and not
// selected, four side and four corner handles that resize it (through zero: a flip,
// normalised when the gesture ends) and its four snap markers.
class UnFilledBoxes : public ElementItem {
  Q_OBJECT

 public:
  struct BorderInfo {
    QPointF position;
    QSizeF size;
    double angle = 0;  // radians
  };

  UnFilledBoxes(FillBoxesController *box, bool inPreview);

  FillBoxesController *box() const { return _box; }

  // (x sx, y sy), then turned by the angle unless it is exactly 0.
  static QPointF _applyScaleRotateTopLeft(QPointF offset, double sx, double sy, double radians);
  static QPointF _rotateDeltaToGlobal(QPointF delta, double degrees);
  static QPointF _transformDeltaToLocalForCorner(QPointF delta, double degrees);
  // Top-left of the 8-unit box centred on corner i (0 top-left .. 3 bottom-left).
  QPointF _calculateCornerPosition(int i) const;
  BorderInfo _calculateBorderInfo(const QString &side) const;
  // The side of larger magnitude of the two corner movements, a on a tie.
  static double _circleSideDelta(QPointF local, QPoint direction, double zoom);
  static Qt::CursorShape _cursorForBorder(const QString &side, double degrees);
  // In the box's own unrotated, unflipped frame.
  bool _isInBorderArea(QPointF local) const;
  bool hitTestLocal(QPointF local) const;

  QPainterPath canvasShape() const override;
  bool canvasContains(const QPointF &point) const override;

  // The handles, for tests and pictures: corners 0..3 then sides left, right, top, bottom.
  HandleItem *cornerHandle(int i) const;
  HandleItem *borderHandle(int i) const;
  // The corners marked by the snapping pass (canvas points).
  std::vector<QPointF> snapMarks() const override;

 protected:
  void paintElement(QPainter *painter) override;
  void createHandles() override;
  void layoutHandles() override;
  bool acceptsPressAt(QPointF scenePos) const override;
  void onPanUpdate(QPointF delta) override;

 private:
  QPointF toLocal(QPointF scenePos) const;
  void cornerPanStart(int i);
  void cornerPanUpdate(int i, QPointF sceneDelta);
  void resizePanEnd();
  void borderPanUpdate(int side, QPointF sceneDelta);

  FillBoxesController *_box;
  std::array<HandleItem *, 4> _corners{};
  std::array<HandleItem *, 4> _borders{};
  // Snap hold of the handle being dragged.
  double _handlePendingX = 0;
  double _handlePendingY = 0;
};
