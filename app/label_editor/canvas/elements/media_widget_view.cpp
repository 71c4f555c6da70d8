/*
 * Shows an image element on the canvas and resizes it by its corners and sides. Each paint calls
 * refreshPicture first, which decodes only when the source changed, keeps the plain picture in
 * _picture and derives _shown from it. Corner drags arrive through CornerResizeItem, while side
 * drags are tracked here; both get their size from draggedSize, which works from the size at the
 * drag's start. registerKind connects the class to the view factory.
 */
#include "label_editor/canvas/elements/media_widget_view.h"

#include "core/sdk_log.h"
#include "label_editor/canvas/element_view_factory.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/views/sidebar/media_panel.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

MediaWidget::MediaWidget(MediaWidgetController *media, bool inPreview)
    : CornerResizeItem(media, inPreview), _media(media) {}

// Reflects the last refreshPicture, so it is empty until a paint has found the source broken.
QString MediaWidget::placeholderKey() const {
  return _broken ? kBrokenPlaceholderKey : QString();
}

void MediaWidget::refreshPicture() {
  const std::optional<QByteArray> bytes = _media->getDisplayBytes();
  // An empty byte array counts as no bytes and falls back to the file path.
  const bool fromBytes = bytes && !bytes->isEmpty();
  const QString path = fromBytes ? QString() : _media->canvasFallbackPath();
  // A different byte object (or another file) is a new source; the same one is kept
  // decoded, and the previous picture stays until the new one is ready.
  bool sameSource = false;
  // Compares the buffer's address and length, not its content, so the check costs the same for any
  // picture size. It works because _sourceBytes shares the buffer: while it is held the address
  // cannot be reused, and a write through another QByteArray detaches to a new one.
  if (_hasSource && fromBytes)
    sameSource = _sourceIsBytes && bytes->constData() == _sourceBytes.constData() &&
                 bytes->size() == _sourceBytes.size();
  else if (_hasSource)
    sameSource = !_sourceIsBytes && _sourcePath == path;
  if (!sameSource) {
    _hasSource = true;
    _sourceIsBytes = fromBytes;
    _warned = false;
    _sourceBytes = fromBytes ? *bytes : QByteArray();
    _sourcePath = path;
    QString error;
    _picture = fromBytes ? MediaWidgetController::decodePicture(_sourceBytes, QSize(), &error, kCanvasSide)
                         : MediaWidgetController::decodePictureFile(path, QSize(), &error, kCanvasSide);
    _broken = _picture.isNull();
    // A null _shown makes the step below rebuild it from the new _picture; when decoding failed it
    // stays null.
    _shown = QImage();
    if (_broken && !_warned) {
      _warned = true;
      const QString source = _media->imagePath().isEmpty() ? QStringLiteral("<base64>") : _media->imagePath();
      const QString message = QStringLiteral("[MediaWidget] 图像字节无法解码，画布显示损坏占位（uuid=") +
                              _media->uuid() + QStringLiteral(", 来源=") + source + QStringLiteral("）: ") +
                              error;
      // After the frame that shows the placeholder.
      QTimer::singleShot(0, this, [message] { sdk_func::warning(message); });
    }
  }
  // Toggling the inversion starts again from _picture without decoding, and the inverted copy is
  // reused by later paints.
  if (!_broken && (_shown.isNull() || _sourceInverted != _media->imageInvertColors())) {
    _sourceInverted = _media->imageInvertColors();
    _shown = _sourceInverted ? MediaWidgetController::invertedColours(_picture) : _picture;
  }
}

void MediaWidget::paintElement(QPainter *painter) {
  refreshPicture();
  painter->save();
  // The true combines this with the painter's current transform; false would replace what the
  // canvas has already set.
  painter->setTransform(contentTransform(), true);
  const QRectF box(0, 0, _media->displayWidth(), _media->displayHeight());
  if (_broken) {
    paintBrokenPlaceholder(*painter, box);
  } else {
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(box, _shown);
  }
  painter->restore();
}

void MediaWidget::paintBrokenPlaceholder(QPainter &painter, const QRectF &box) {
  painter.fillRect(box, QColor(0xEE, 0xEE, 0xEE));
  // A picture frame with a torn corner: the broken-image sign, centred and fitted.
  const double side = std::min(box.width(), box.height()) * 0.6;
  // Written this way round to stop on NaN as well as on zero or a negative side.
  if (!(side > 0))
    return;
  const QRectF icon(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor(0x9E, 0x9E, 0x9E), side / 14);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // The sign is laid out on a 12 by 12 grid of u: a 100 by 60 box gives side 36 and u 3. The two
  // outlines below keep a gap between them, which reads as the tear.
  const double u = side / 12;
  QPainterPath frame;
  frame.moveTo(icon.left() + 7 * u, icon.top() + u);
  frame.lineTo(icon.left() + u, icon.top() + u);
  frame.lineTo(icon.left() + u, icon.bottom() - u);
  frame.lineTo(icon.left() + 5 * u, icon.bottom() - u);
  frame.lineTo(icon.left() + 6 * u, icon.bottom() - 3 * u);
  frame.lineTo(icon.left() + 8 * u, icon.top() + 7 * u);
  frame.lineTo(icon.left() + 6 * u, icon.top() + 5 * u);
  frame.lineTo(icon.left() + 7 * u, icon.top() + u);
  painter.drawPath(frame);
  QPainterPath rest;
  rest.moveTo(icon.left() + 9 * u, icon.top() + u);
  rest.lineTo(icon.right() - u, icon.top() + u);
  rest.lineTo(icon.right() - u, icon.bottom() - u);
  rest.lineTo(icon.left() + 8 * u, icon.bottom() - u);
  rest.lineTo(icon.left() + 9 * u, icon.bottom() - 4 * u);
  rest.lineTo(icon.left() + 10 * u, icon.top() + 6 * u);
  rest.lineTo(icon.left() + 8 * u, icon.top() + 4 * u);
  rest.closeSubpath();
  painter.drawPath(rest);
  // The hills and the sun of the picture.
  painter.setBrush(QColor(0x9E, 0x9E, 0x9E));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(icon.left() + 3.5 * u, icon.top() + 3.5 * u), u, u);
  painter.restore();
}

QSizeF MediaWidget::draggedSize(QSizeF start, QPoint direction, QPointF movement, double lockedAspectRatio) {
  const double w0 = start.width();
  const double h0 = start.height();
  // Any positive ratio selects this branch, yet the proportions kept are those of start. A zero
  // start size takes the free branch, which avoids dividing by zero. For 100 by 50 dragged at the
  // bottom right by (10, 0), the factor is 1 + 1000 / 12500 = 1.08, giving 108 by 54.
  if (lockedAspectRatio > 0 && (w0 * w0 + h0 * h0) > 0) {
    const double factor =
        1 + (direction.x() * movement.x() * w0 + direction.y() * movement.y() * h0) / (w0 * w0 + h0 * h0);
    return {w0 * factor, h0 * factor};
  }
  return {w0 + direction.x() * movement.x(), h0 + direction.y() * movement.y()};
}

void MediaWidget::cornerDragged(QPoint direction, QPointF movement, QSizeF startSize) {
  const QSizeF size = draggedSize(startSize, direction, movement, _media->lockedAspectRatio());
  // Read before updateDimensions changes them, because keepOppositeCorner needs the former size.
  const double oldWidth = _media->width();
  const double oldHeight = _media->height();
  _media->updateDimensions(size.width(), size.height(), false);
  keepOppositeCorner(direction, oldWidth, oldHeight);
}

QPoint MediaWidget::sideDirection(int i) {
  static const std::array<QPoint, 4> directions{QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)};
  return directions[size_t(i & 3)];
}

void MediaWidget::createHandles() {
  CornerResizeItem::createHandles();
  for (int i = 0; i < 4; ++i) {
    auto *side = new HandleItem(HandleItem::Shape::bar, this);
    // Under the corner squares where they meet.
    side->setZValue(-1);
    side->setCursor(QCursor(i < 2 ? Qt::SizeHorCursor : Qt::SizeVerCursor));
    side->onPanStart = [this] { sidePanStart(); };
    side->onPanUpdate = [this, i](QPointF delta) { sidePanUpdate(i, delta); };
    side->onPanEnd = [this] { _sideDragging = false; };
    _sides[size_t(i)] = side;
    _handles.append(side);
  }
}

void MediaWidget::layoutHandles() {
  CornerResizeItem::layoutHandles();
  const double w = _media->displayWidth();
  const double h = _media->displayHeight();
  const double thickness = 8 / zoom();
  const std::array<QPointF, 4> middles{QPointF(0, h / 2), QPointF(w, h / 2), QPointF(w / 2, 0),
                                       QPointF(w / 2, h)};
  for (size_t i = 0; i < 4; ++i) {
    const QPointF centre = QPointF(_media->xPos(), _media->yPos()) + turned(middles[i], _media->rotation());
    // The thickness is divided by the zoom but the length has to follow the box, so place gets a
    // scale of 1. At zoom 2 the left bar of a 50-high box is 4 by 50.
    const QSizeF size = i < 2 ? QSizeF(thickness, h) : QSizeF(w, thickness);
    _sides[i]->place(centre, size, _media->rotation(), 1);
    _sides[i]->setLineWidth(1 / zoom());
  }
}

// A refused drag leaves _sideDragging false, so the updates that follow do nothing.
void MediaWidget::sidePanStart() {
  LabelEditorController *owner = editor();
  if (!owner || owner->cursorChange() || _media->isLocked())
    return;
  _media->storeCurrentValues();
  _sideDragging = true;
  _sideMovement = {};
  _sideStartSize = QSizeF(_media->width(), _media->height());
}

void MediaWidget::sidePanUpdate(int i, QPointF sceneDelta) {
  if (!_sideDragging || _media->isLocked())
    return;
  // Turns the movement back into the element's own axes, since the sides of a rotated element do
  // not face along the canvas's x or y. The sum since the start is kept, so each update works from
  // _sideStartSize and rounding does not build up.
  _sideMovement += turned(sceneDelta, -_media->rotation());
  // The direction is zero along the side, so that dimension keeps its start value: 100 by 50,
  // dragged at the left side by (-10, 4), becomes 110 by 50.
  const QPoint direction = sideDirection(i);
  // A side moves alone: the locked ratio holds for the corners.
  const QSizeF size = draggedSize(_sideStartSize, direction, _sideMovement, 0.0);
  const double oldWidth = _media->width();
  const double oldHeight = _media->height();
  _media->updateDimensions(size.width(), size.height(), false);
  keepOppositeCorner(direction, oldWidth, oldHeight);
}

void MediaWidget::registerKind() {
  // Picking opens the desktop dialogs, which live with the views.
  MediaPanel::installPickingHooks();
  ElementViewFactory::registerBuilder(
      LabelWidgetType::media, [](WidgetSpecificController *element, bool inPreview) {
        // qobject_cast gives null for another controller type, and the element then gets a plain
        // ElementItem. The static_cast gives both returns one type, which a lambda without a
        // declared return type requires.
        if (auto *media = qobject_cast<MediaWidgetController *>(element))
          return static_cast<ElementItem *>(new MediaWidget(media, inPreview));
        return new ElementItem(element, inPreview);
      });
}
