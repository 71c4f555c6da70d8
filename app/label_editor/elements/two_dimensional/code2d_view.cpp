/*
 * Puts a two-dimensional barcode on the canvas and turns corner drags into whole module sizes.
 * Painting a controller that has no symbol yet queues its first encoding. A drag runs through
 * start, updates and end: the start takes one undo snapshot, each update works out a module size
 * from the total movement, and a changed size goes to the controller, which encodes again. The
 * view then shifts the element where needed so that the corner opposite the dragged one stays put.
 */
#include "label_editor/elements/two_dimensional/code2d_view.h"

#include "label_editor/canvas/element_view_factory.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"

#include <QCursor>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// Outward direction of each corner, clockwise from the top left. The order must match the offsets
// in layoutHandles, since one index serves both.
const std::array<QPoint, 4> kCode2DCornerDirections{QPoint(-1, -1), QPoint(1, -1), QPoint(1, 1),
                                                    QPoint(-1, 1)};

// Turns p about the origin. With the canvas y axis pointing down, positive degrees turn clockwise:
// (1, 0) at 90 becomes (0, 1).
QPointF code2dTurned(QPointF p, double degrees) {
  if (degrees == 0)
    return p;
  const double radians = degrees * M_PI / 180;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  return {p.x() * c - p.y() * s, p.x() * s + p.y() * c};
}
}  // namespace

Code2DView::Code2DView(Barcode2DController *code, bool inPreview)
    : ElementItem(code, inPreview), _code(code) {}

QString Code2DView::captureKey() const {
  return isInPreview() ? QString() : _code->widgetKey();
}

// A square symbol follows the larger ratio, others the width alone. With units of 25, a drag to
// 130 by 160 gives ratios 5.2 and 6.4, so 6 modules when square and 5 otherwise. A unit of zero
// counts as ratio 0 and ends at 1.
int Code2DView::moduleSizeForDrag(double draggedWidth, double draggedHeight, double unitWidth,
                                  double unitHeight, bool square) {
  const double byWidth = unitWidth > 0 ? draggedWidth / unitWidth : 0;
  const double byHeight = unitHeight > 0 ? draggedHeight / unitHeight : 0;
  const double modules = square ? std::max(byWidth, byHeight) : byWidth;
  if (!std::isfinite(modules))
    return 1;
  // Clamped while still a double, so a negative or huge drag becomes 1 or the upper bound before
  // the conversion to int.
  return int(std::clamp(std::round(modules), 1.0, double(Barcode2DController::kXDimUpperBound)));
}

void Code2DView::paintElement(QPainter *painter) {
  ElementItem::paintElement(painter);
  // After the first frame: the first encoding of a new element.
  if (!_firstFrameScheduled && !_code->hasEncoded()) {
    // Set before the timer fires, so further paints in between queue no second encoding.
    _firstFrameScheduled = true;
    QPointer<Barcode2DController> code(_code);
    QTimer::singleShot(0, this, [code] {
      // Checked again when the timer fires: the controller may be gone or may have been encoded by
      // another path.
      if (code && !code->hasEncoded())
        code->regenerateBarcode();
    });
  }
}

void Code2DView::createHandles() {
  for (int i = 0; i < 4; ++i) {
    auto *corner = new HandleItem(HandleItem::Shape::square, this);
    corner->setCursor(i % 2 == 0 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    corner->onPanStart = [this] { cornerPanStart(); };
    corner->onPanUpdate = [this, i](QPointF delta) { cornerPanUpdate(i, delta); };
    corner->onPanEnd = [this] { cornerPanEnd(); };
    _corners[size_t(i)] = corner;
    _handles.append(corner);
  }
}

void Code2DView::layoutHandles() {
  const double w = _code->displayWidth();
  const double h = _code->displayHeight();
  const std::array<QPointF, 4> offsets{QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)};
  for (size_t i = 0; i < 4; ++i) {
    const QPointF centre =
        QPointF(_code->xPos(), _code->yPos()) + code2dTurned(offsets[i], _code->rotation());
    _corners[i]->place(centre, QSizeF(8, 8), 0, 1 / zoom());
  }
}

void Code2DView::cornerPanStart() {
  LabelEditorController *owner = editor();
  if (!owner || owner->cursorChange() || _code->isLocked())
    return;
  // The only snapshot of the drag; the updates pass false, so one undo takes back the whole
  // movement.
  _code->storeCurrentValues();
  _dragging = true;
  _dragMovement = {};
  _dragStartSize = QSizeF(_code->width(), _code->height());
}

void Code2DView::cornerPanUpdate(int i, QPointF sceneDelta) {
  if (!_dragging || _code->isLocked())
    return;
  const std::vector<double> &unit = _code->leastOffset();
  // Without a module step there is nothing to count the drag in. The height step needs no check
  // here, as moduleSizeForDrag copes with zero.
  if (unit.size() < 2 || !(unit[0] > 0))
    return;
  // Summed over the whole drag, so moves smaller than a module add up. Turning back by the
  // rotation gives the element's own axes: at 90 degrees a scene move of (0, 10) counts as (10,
  // 0).
  _dragMovement += code2dTurned(sceneDelta, -_code->rotation());
  const QPoint direction = kCode2DCornerDirections[size_t(i)];
  const double draggedWidth = _dragStartSize.width() + direction.x() * _dragMovement.x();
  const double draggedHeight = _dragStartSize.height() + direction.y() * _dragMovement.y();
  // Square modules (both steps the same) size the symbol by its larger side.
  const bool square = std::abs(unit[0] - unit[1]) < 0.001;
  const int modules = moduleSizeForDrag(draggedWidth, draggedHeight, unit[0], unit[1], square);
  // Most small moves end here, without encoding again.
  if (modules == _code->xDimension())
    return;
  const double oldWidth = _code->width();
  const double oldHeight = _code->height();
  _code->setXDimension(modules);
  _code->updateData(false);
  // A left or top corner moves the anchor so that the opposite corner stays.
  const QPointF grown = code2dTurned(QPointF(direction.x() < 0 ? _code->width() - oldWidth : 0,
                                             direction.y() < 0 ? _code->height() - oldHeight : 0),
                                     _code->rotation());
  if (!grown.isNull()) {
    _code->setXPos(_code->xPos() - grown.x());
    _code->setYPos(_code->yPos() - grown.y());
    _code->updateTextControllers();
    _code->notifyListeners();
  }
}

void Code2DView::cornerPanEnd() {
  _dragging = false;
  if (LabelEditorController *owner = editor()) {
    owner->clearSnappingLines();
    owner->clearSnappingPoints();
  }
}

namespace {
// View must derive from ElementItem and be constructible from the controller and the preview flag.
// An element of another controller class gets the plain ElementItem.
template <class View>
void registerCode2DKind(LabelWidgetType kind) {
  ElementViewFactory::registerBuilder(kind, [](WidgetSpecificController *element, bool inPreview) {
    if (auto *code = qobject_cast<Barcode2DController *>(element))
      return static_cast<ElementItem *>(new View(code, inPreview));
    return new ElementItem(element, inPreview);
  });
}
}  // namespace

void Code2DView::registerKinds() {
  registerCode2DKind<QRCode>(LabelWidgetType::qrCode);
  registerCode2DKind<DataMatrixCode>(LabelWidgetType::dataMatrix);
  registerCode2DKind<PDF417>(LabelWidgetType::pdf417);
  registerCode2DKind<HanxinCode>(LabelWidgetType::hanxinCode);
}
