/*
 * Draws the image with the OCR boxes over it and turns mouse, wheel and gesture events into calls
 * on a shared OcrAreaDialogState. Boxes, hover, pan and zoom are read from that state; input is
 * reported to it, and its viewChanged signal leads back to a repaint. The widget itself keeps only
 * the loaded image, a highlight animation per box id and the progress of the current press or
 * gesture. It holds the state by reference, so the state must stay alive while the widget is in
 * use.
 */
#include "visual_check_pages/ocr_area_canvas.h"

#include "i18n/app_localization.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/icon_asset.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/ocr_area_state.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

namespace ocr_area_dialog {

namespace {

const QColor kBoxBlue(0x3D, 0x8B, 0xFF);
const QColor kAnchorGreen(0x2E, 0xC2, 0x6B);
// A press that moves less than this is a tap.
constexpr double kTapSlop = 6.0;

QColor withAlpha(QColor c, double alpha) {
  c.setAlphaF(float(alpha));
  return c;
}

}  // namespace

OcrAreaCanvas::OcrAreaCanvas(OcrAreaDialogState &state, QWidget *parent) : QWidget(parent), _state(state) {
  setMouseTracking(false);
  setAttribute(Qt::WA_AcceptTouchEvents, false);
  setMinimumSize(120, 120);
  connect(&state, &OcrAreaDialogState::viewChanged, this, [this] {
    syncHighlights();
    update();
  });
  connect(&state.controller(), &VisualCheckController::changed, this, [this] {
    reloadImage();
    update();
  });
  reloadImage();
}

// Gives each box an animation at 0 when first seen, then steers it to 1 while the box is hovered
// or is the anchor of the hovered one, else to 0. An empty optional equals no id, so without a
// hover every box fades out.
void OcrAreaCanvas::syncHighlights() {
  const std::optional<int> hovered = _state.hoveredId();
  const std::optional<int> anchor = _state.hoveredBaselineId();
  for (const OcrBoxDraft &box : _state.boxes()) {
    const qreal target = hovered == box.id || anchor == box.id ? 1 : 0;
    ui_widgets::ClockAnimation *&anim = _highlight[box.id];
    if (!anim) {
      anim = new ui_widgets::ClockAnimation(0, this);
      connect(anim, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    // Starts only when the target changes, so repeated viewChanged signals do not restart a
    // running fade.
    if (anim->target() != target)
      anim->animateTo(target, 120);
  }
}

double OcrAreaCanvas::highlightOf(int boxId) const {
  const auto it = _highlight.constFind(boxId);
  return it == _highlight.constEnd() ? 0.0 : (*it)->value();
}

void OcrAreaCanvas::reloadImage() {
  const QString path = _state.controller().ccImagePath;
  // A loaded image is kept while the path stays the same; one that failed to load is null and is
  // tried again on the next change.
  if (path == _imagePath && !_image.isNull())
    return;
  _imagePath = path;
  _image = QImage();
  if (path.startsWith(QStringLiteral("assets/")))
    _image.load(ui_widgets::resolveAsset(path));
  else if (_state.previewFileExists(path))
    _image.load(path);
}

void OcrAreaCanvas::resizeEvent(QResizeEvent *) {
  _state.canvasLaidOut(QSizeF(size()));
}

void OcrAreaCanvas::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), Qt::white);
  p.setClipRect(rect());
  // Pan comes before zoom, so it counts in screen pixels. Everything after is in unzoomed canvas
  // coordinates, which is why pen widths are divided by z: at zoom 2, a 1-pixel outline is drawn
  // 0.5 wide.
  p.translate(_state.pan());
  p.scale(_state.zoom(), _state.zoom());
  // The image fitted as the conversions of the boxes fit it.
  const QSizeF canvas(size());
  if (!_image.isNull()) {
    const ContainFit fit = containFit(canvas, QSizeF(_image.size()));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(fit.offX, fit.offY, _image.width() * fit.scale, _image.height() * fit.scale), _image);
  }
  const double z = _state.zoom();
  const std::optional<int> hovered = _state.hoveredId();
  const std::optional<int> anchorOfHovered = _state.hoveredBaselineId();
  const auto &list = _state.boxes();
  for (int i = 0; i < list.size(); ++i) {
    const OcrBoxDraft &box = list[i];
    const bool h = hovered == box.id;
    const bool a = !h && anchorOfHovered == box.id;
    const QColor colour = a ? kAnchorGreen : kBoxBlue;
    // The highlight fades in and out over 120 ms.
    const double t = highlightOf(box.id);
    if (t > 0.001) {
      // Three overlapping strokes, 8.8, 6.3 and 3.8 screen pixels wide, add up so that it is
      // strongest at the box's edge.
      for (int g = 3; g >= 1; --g) {  // the glow
        p.setPen(QPen(withAlpha(colour, 0.12 * t), (1.3 + g * 2.5) / z));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.rect);
      }
    }
    p.setPen(QPen(colour, (1.0 + 0.3 * t) / z));
    p.setBrush(t > 0.001 ? QBrush(withAlpha(colour, 0.15 * t)) : QBrush(Qt::NoBrush));
    p.drawRect(box.rect);
    if (t > 0.001) {
      // The number is the box's place in the list, not its id, so it changes when an earlier box
      // goes.
      const QString tag =
          a ? i18n::tr(QStringLiteral("visualCheckAnchor"))
            : i18n::tr(QStringLiteral("visualCheckBox")) + QLatin1Char(' ') + QString::number(i + 1);
      QFont f = font();
      f.setPixelSize(12);
      f.setBold(true);
      const QFontMetricsF fm(f);
      p.save();
      p.setOpacity(t);
      p.translate(box.rect.topLeft());
      // Undoes the zoom at the box's corner, so the tag keeps its size on screen; its rectangle
      // ends 2 pixels above the box.
      p.scale(1 / z, 1 / z);
      const QRectF tagRect(0, -fm.height() - 6, fm.horizontalAdvance(tag) + 10, fm.height() + 4);
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      p.drawRoundedRect(tagRect, 3, 3);
      p.setPen(Qt::white);
      p.setFont(f);
      p.drawText(tagRect, Qt::AlignCenter, tag);
      p.restore();
    }
  }
  if (const auto draft = _state.draftRect()) {
    p.setPen(QPen(kBoxBlue, 1.0 / z));
    p.setBrush(withAlpha(kBoxBlue, 0.06));
    p.drawRect(*draft);
  }
}

void OcrAreaCanvas::mousePressEvent(QMouseEvent *event) {
  // Touch and stylus reach a widget as synthesized mouse events: they draw nothing.
  const bool mouse = event->source() == Qt::MouseEventNotSynthesized;
  _pressAt = event->position();
  _moved = false;
  _state.pointerDown(event->position(), event->buttons(), mouse);
}

void OcrAreaCanvas::mouseMoveEvent(QMouseEvent *event) {
  // Horizontal and vertical distance are added: 3 and 3 give 6, still a tap, while 4 and 3 give 7,
  // a drag. Once set, _moved stays set even if the pointer returns.
  if (_pressAt && (event->position() - *_pressAt).manhattanLength() > kTapSlop)
    _moved = true;
  _state.pointerMove(event->position());
}

void OcrAreaCanvas::mouseReleaseEvent(QMouseEvent *event) {
  const bool tap = _pressAt && !_moved && event->button() == Qt::LeftButton;
  // The tap is worked out before this reset, and the click is registered only after the state has
  // been told the pointer is up.
  _pressAt.reset();
  _state.pointerUp();
  if (tap)
    _state.registerPreviewClick();
}

void OcrAreaCanvas::wheelEvent(QWheelEvent *event) {
  // A trackpad's two-finger scroll pans; a wheel zooms (up is a negative delta here).
  if (event->phase() != Qt::NoScrollPhase && !event->pixelDelta().isNull()) {
    _state.gestureUpdate(event->position(), 1.0, QPointF(event->pixelDelta()));
    event->accept();
    return;
  }
  const int dy = event->angleDelta().y();
  if (dy != 0)
    _state.handleScroll(event->position(), -dy);
  event->accept();
}

bool OcrAreaCanvas::event(QEvent *event) {
  // The system took the pointer away mid-drag: nothing drawn is kept.
  if (event->type() == QEvent::UngrabMouse) {
    // Forgetting the press also keeps a later release from counting as a tap.
    _pressAt.reset();
    _state.pointerCancel();
  }
  if (event->type() == QEvent::NativeGesture) {
    auto *g = static_cast<QNativeGestureEvent *>(event);
    switch (g->gestureType()) {
      case Qt::BeginNativeGesture:
        _gestureScale = 1.0;
        _state.gestureStart();
        break;
      case Qt::ZoomNativeGesture:
        // Each step reports its own change; the state scales from the zoom at the start.
        _gestureScale *= 1.0 + g->value();
        _state.gestureUpdate(g->position(), _gestureScale, {});
        break;
      case Qt::PanNativeGesture:
        // Passes the scale gathered so far, so a pan during a pinch keeps its zoom: after two zoom
        // steps of 0.1 that is 1.21.
        _state.gestureUpdate(g->position(), _gestureScale, g->delta());
        break;
      case Qt::EndNativeGesture:
        _state.gestureEnd();
        break;
      default:
        break;
    }
    return true;
  }
  return QWidget::event(event);
}

}  // namespace ocr_area_dialog
