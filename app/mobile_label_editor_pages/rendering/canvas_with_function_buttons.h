#pragma once

#include <QWidget>

class MobileLabelContentEditorController;

// The floating function toolbar of the selected shape over the canvas. It shows
// nothing yet; it is placed and sized by the canvas area already.
class CanvasWithFunctionButtons : public QWidget {
  Q_OBJECT

 public:
  explicit CanvasWithFunctionButtons(MobileLabelContentEditorController &controller,
                                     QWidget *parent = nullptr);

  // The layout the canvas area gives it on every build.
  void place(double scale, int quarterTurns, QSizeF areaSize, const QRectF &safeRect, QPointF labelOrigin);
  QRectF safeRect() const { return _safeRect; }

 private:
  MobileLabelContentEditorController *_controller;
  QRectF _safeRect;
};
