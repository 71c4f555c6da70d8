#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

class MobileLabelContentEditorController;
class QToolButton;

// The floating toolbar of the selected shape over the canvas: delete, turn by 90 degrees
// and duplicate. It sits beside the selection inside the selection-safe rectangle and
// hides without a valid selection, during a pinch, or when there is no room for it.
class CanvasWithFunctionButtons : public QWidget {
  Q_OBJECT

 public:
  explicit CanvasWithFunctionButtons(MobileLabelContentEditorController &controller,
                                     QWidget *parent = nullptr);

  // The layout the canvas area gives it on every build.
  void place(double scale, int quarterTurns, QSizeF areaSize, const QRectF &safeRect, QPointF labelOrigin);
  QRectF safeRect() const { return _safeRect; }
  QToolButton *deleteButton() const { return _delete; }
  QToolButton *rotateButton() const { return _rotate; }
  QToolButton *duplicateButton() const { return _duplicate; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  // A finger on a button presses it: the canvas below takes touches, so a touch would
  // otherwise never reach the buttons as a click.
  bool event(QEvent *event) override;

 private:
  void replace();

  QPointer<MobileLabelContentEditorController> _controller;
  QRectF _safeRect;
  double _scale = 0;
  int _quarterTurns = 0;
  QPointF _labelOrigin;
  QToolButton *_delete = nullptr;
  QToolButton *_rotate = nullptr;
  QToolButton *_duplicate = nullptr;
  QPointer<QToolButton> _touchedButton;
};
