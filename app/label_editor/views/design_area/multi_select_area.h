#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <optional>

class LabelEditorController;

// The rubber-band layer of the editing canvas: above the paper, below every element,
// covering the whole working surface, so it sees only presses no element took. A drag
// selects every element the band touches, a click clears the selection, and a second
// click less than 300 whole ms after the first opens the label setup dialog. All
// positions are unrotated canvas units.
class MultiSelectArea : public QGraphicsObject {
  Q_OBJECT

 public:
  static inline const QColor bandBlue{0x20, 0x73, 0xB7};
  static constexpr int bandFillAlpha = 0x8B;
  static constexpr double bandBorder = 2;
  static constexpr qint64 doubleTapMs = 300;

  explicit MultiSelectArea(LabelEditorController *editor);

  QRectF boundingRect() const override;
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

  bool isSelecting() const { return _isSelecting; }
  QPointF bandOrigin() const { return _bandOrigin; }
  QPointF bandSize() const { return _bandSize; }
  // The band as drawn: from the origin, |size| wide and high.
  QRectF bandRect() const;

  // The gestures, in canvas units (the pointer handlers call them; tests may too).
  void dragStart(QPointF pressPosition);
  void dragUpdate(QPointF movement);
  void dragEnd();
  void tap();
  // Drops a drag in progress and a pending first click.
  void reset();

  // Opens the label setup dialog (a second click); set by the design area.
  std::function<void()> openLabelDetails;

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

 private:
  void repaintChange(const QRectF &before, const QRectF &after);
  // Repaints an area of the surface (item units) alone.
  void repaintArea(const QRectF &area);
  // While the band is drawn, each element is kept as a picture of its own: the band's
  // edges under the elements, and the handles coming and going over them, then compose
  // pictures instead of painting the elements again.
  void holdElementPictures(bool hold);

  QPointer<LabelEditorController> _editor;
  bool _isSelecting = false;
  QPointF _bandOrigin;
  QPointF _bandSize;
  std::optional<qint64> _lastTapTime;
  // The press and the last pointer position of the gesture in progress.
  std::optional<QPointF> _pressAt;
  QPointF _pressScreen;
  QPointF _lastPointer;
};
