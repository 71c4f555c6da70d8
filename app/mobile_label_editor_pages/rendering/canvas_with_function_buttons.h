#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

class MobileLabelContentEditorController;
class QToolButton;

// The floating toolbar of the selected shape over the canvas: Copy, Lock or Unlock,
// Rotate 90° and Delete on a blue pill, with thin dividers between them. It sits
// beside the selection, where it does not cover it, inside the selection-safe
// rectangle; it hides without a valid single selection, during a pinch, or when the
// safe rectangle has no room. A locked shape can only be unlocked.
class CanvasWithFunctionButtons : public QWidget {
  Q_OBJECT

 public:
  explicit CanvasWithFunctionButtons(MobileLabelContentEditorController &controller,
                                     QWidget *parent = nullptr);

  // The page's geometry on every layout: pixels per mm, the view's quarter turns, the
  // viewport's size, the safe rectangle and the label's top-left, all in the viewport.
  void place(double scale, int quarterTurns, QSizeF viewportSize, const QRectF &safeRect,
             QPointF labelOrigin);
  QRectF safeRect() const { return _safeRect; }
  // The bar's rectangle in the viewport (the widget reaches beyond it by its shadow);
  // empty while hidden.
  QRectF toolbarRect() const { return _toolbarRect; }
  // The button side d and the divider width u of the last placement.
  double buttonSize() const { return _buttonSize; }
  double dividerWidth() const { return _dividerWidth; }
  QToolButton *copyButton() const { return _copy; }
  QToolButton *lockButton() const { return _lock; }
  QToolButton *rotateButton() const { return _rotate; }
  QToolButton *deleteButton() const { return _delete; }

  // How far the shadow reaches around the bar, in px.
  static constexpr int kShadowMarginPx = 6;

 protected:
  void paintEvent(QPaintEvent *event) override;
  // A finger on a button presses it: the canvas below takes touches, so a touch would
  // otherwise never reach the buttons as a click.
  bool event(QEvent *event) override;

 private:
  void replace();
  void styleButtons(bool locked, int side);

  QPointer<MobileLabelContentEditorController> _controller;
  QRectF _safeRect;
  QSizeF _viewportSize;
  double _scale = 0;
  int _quarterTurns = 0;
  QPointF _labelOrigin;
  QRectF _toolbarRect;
  double _buttonSize = 0;
  double _dividerWidth = 0;
  QToolButton *_copy = nullptr;
  QToolButton *_lock = nullptr;
  QToolButton *_rotate = nullptr;
  QToolButton *_delete = nullptr;
  QPointer<QToolButton> _touchedButton;
  // What the buttons were last drawn for: they are drawn again only when it changes.
  int _styledSide = -1;
  int _styledLocked = -1;
};
