/*
 * Shows a picture in a centred box over a dimmed window, zoomed by the wheel and moved by
 * dragging. The view state is _zoom, where 1 means fitted to the box, and _pan, the offset of the
 * picture's centre from the box's; pictureRect turns both into the drawn rectangle. Whatever
 * changes the picture, size, zoom or pan calls clampPan, so the picture stays within reach.
 */
#include "assistant_pages/omi_picture_viewer.h"

#include "assistant_pages/omi_inline_video_overlay.h"
#include "assistant_pages/omi_video_bar_buttons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

OmiPictureViewer::OmiPictureViewer(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  _closeButton = new OmiVideoCornerButton(OmiVideoCornerButton::Symbol::close, 18, this);
  connect(_closeButton, &QAbstractButton::clicked, this, [this] { _close(); });
}

OmiPictureViewer::~OmiPictureViewer() = default;

QRect OmiPictureViewer::boxRect() const {
  // A 1200 x 800 window gives a box of 1000 x 720 at (100, 40). In a window 500 wide the box keeps
  // its 560 and starts at -30.
  const int width = std::clamp(this->width() - 80, 560, 1000);
  const int height = std::clamp(this->height() - 80, 360, 760);
  return {(this->width() - width) / 2, (this->height() - height) / 2, width, height};
}

void OmiPictureViewer::setPicture(QImage picture) {
  _picture = std::move(picture);
  // Zoom and pan carry over to a new picture; the pan is only brought within the new limits.
  clampPan();
  placeChildren();
  update();
}

QRectF OmiPictureViewer::pictureRect() const {
  const QRectF box = boxRect();
  if (_picture.isNull()) {
    return box;
  }
  QSizeF fitted = QSizeF(_picture.size()).scaled(box.size(), Qt::KeepAspectRatio) * _zoom;
  QRectF shown(QPointF(), fitted);
  shown.moveCenter(box.center() + _pan);
  return shown;
}

void OmiPictureViewer::clampPan() {
  const QRectF box = boxRect();
  const QSizeF fitted =
      _picture.isNull() ? box.size() : QSizeF(_picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
  // The picture may move until its edge is PanMargin beyond the box's edge.
  const qreal maxX = std::max<qreal>(0, (fitted.width() * _zoom - box.width()) / 2) + PanMargin;
  // A 2000 x 1000 picture in a 1000 x 720 box is fitted to 1000 x 500. At zoom 2 the limits are
  // 500 + 80 = 580 across and 140 + 80 = 220 down; at zoom 1 both are 80.
  const qreal maxY = std::max<qreal>(0, (fitted.height() * _zoom - box.height()) / 2) + PanMargin;
  _pan.setX(std::clamp(_pan.x(), -maxX, maxX));
  _pan.setY(std::clamp(_pan.y(), -maxY, maxY));
}

void OmiPictureViewer::setZoom(qreal zoom, QPointF anchor) {
  const qreal next = std::clamp(zoom, 1.0, MaxZoom);
  // The point under the anchor stays where it is.
  const QPointF centre = QRectF(boxRect()).center() + _pan;
  // With the anchor 100 right of the centre and the zoom going from 1 to 2, the pan shifts by
  // -100: the point is now 200 from a centre that lies 100 further left.
  _pan += (anchor - centre) * (1 - next / _zoom);
  _zoom = next;
  if (_zoom == 1) {
    _pan = {};
  }
  clampPan();
  update();
}

void OmiPictureViewer::placeChildren() {
  const QRect box = boxRect();
  _closeButton->move(box.left() + 10, box.top() + 10);
  _closeButton->raise();
}

void OmiPictureViewer::_close() {
  // The flag is never cleared, so a second Escape or press has no effect.
  if (_closing) {
    return;
  }
  _closing = true;
  omi_video_overlay::closeVideoSlot();
}

void OmiPictureViewer::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.fillRect(rect(), QColor(0, 0, 0, 191));
  QPainterPath box;
  box.addRoundedRect(boxRect(), 12, 12);
  painter.fillPath(box, QColor(0x0B, 0x0C, 0x0F));
  painter.setClipPath(box);
  painter.fillRect(boxRect(), Qt::black);
  if (!_picture.isNull()) {
    painter.drawImage(pictureRect(), _picture);
  }
}

void OmiPictureViewer::mousePressEvent(QMouseEvent *event) {
  event->accept();
  const QPointF at = event->position();
  // Closing takes a press and a release both outside the box, so a drag that ends beside it does
  // not close the viewer.
  _pressedOutside = !boxRect().contains(at.toPoint());
  _dragging = !_pressedOutside && event->button() == Qt::LeftButton;
  _dragFrom = at;
}

void OmiPictureViewer::mouseMoveEvent(QMouseEvent *event) {
  if (!_dragging) {
    return;
  }
  _pan += event->position() - _dragFrom;
  // Advances even when clampPan stops the picture, so dragging back moves it at once.
  _dragFrom = event->position();
  clampPan();
  update();
}

void OmiPictureViewer::mouseReleaseEvent(QMouseEvent *event) {
  event->accept();
  _dragging = false;
  if (_pressedOutside && !boxRect().contains(event->position().toPoint())) {
    _close();
  }
  _pressedOutside = false;
}

void OmiPictureViewer::wheelEvent(QWheelEvent *event) {
  event->accept();
  // One usual wheel notch is 120, so two notches zoom by 1.25 x 1.25 = 1.5625; finer devices give
  // fractions of a step.
  const qreal steps = event->angleDelta().y() / 120.0;
  if (steps != 0) {
    setZoom(_zoom * std::pow(1.25, steps), event->position());
  }
}

void OmiPictureViewer::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    _close();
    return;
  }
  event->ignore();
}

void OmiPictureViewer::resizeEvent(QResizeEvent *) {
  clampPan();
  placeChildren();
}

void OmiPictureViewer::showEvent(QShowEvent *) {
  // Key events go to the focused widget, so Escape needs this.
  setFocus(Qt::OtherFocusReason);
}
