#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

class QAbstractButton;

// What the chat's picture viewers share: a box over the window dimmed to 75 % black,
// at least 560 x 360 and at most 1000 x 760, with rounded corners, holding the picture
// fitted on black in a zoom (1 to 6, about the pointer) and pan view whose picture may
// move until its edge is 80 beyond the box's. A close button sits in the box's top
// left corner; a press beside the box or Escape closes the viewer.
class OmiPictureViewer : public QWidget {
  Q_OBJECT

 public:
  ~OmiPictureViewer() override;

  QRect boxRect() const;
  QImage picture() const { return _picture; }
  qreal zoom() const { return _zoom; }
  QPointF pan() const { return _pan; }
  void setZoom(qreal zoom, QPointF anchor);
  QAbstractButton *closeButton() const { return _closeButton; }

  // Hides the chat's second overlay slot 30 ms from now; once.
  void _close();

  static constexpr qreal MaxZoom = 6;
  static constexpr qreal PanMargin = 80;
  static constexpr qint64 CloseDelayMs = 30;

 protected:
  explicit OmiPictureViewer(QWidget *parent);

  void setPicture(QImage picture);
  // Places the children over the box; the close button first.
  virtual void placeChildren();

  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  QRectF pictureRect() const;
  void clampPan();

  QImage _picture;
  bool _closing = false;
  qreal _zoom = 1;
  QPointF _pan;
  bool _pressedOutside = false;
  bool _dragging = false;
  QPointF _dragFrom;
  QAbstractButton *_closeButton = nullptr;
};
