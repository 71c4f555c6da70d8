#include "label_editor/canvas/label_canvas_view.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "label_editor/canvas/element_item.h"
#include "label_editor/canvas/element_view_factory.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <QGraphicsScene>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

SnapGuideOverlay::SnapGuideOverlay(LabelEditorController *editor) : _editor(editor) {
  setAcceptedMouseButtons(Qt::NoButton);
  setZValue(std::numeric_limits<double>::max());
}

void SnapGuideOverlay::refresh() {
  static const std::vector<SnapGuide> none;
  const std::vector<SnapGuide> &guides = _editor ? _editor->snappingLines() : none;
  if (guides == _shown)
    return;
  const auto area = [](const SnapGuide &guide) { return guide.rect.normalized().adjusted(-1, -1, 1, 1); };
  QRectF bounds;
  for (const SnapGuide &guide : guides)
    bounds = bounds.united(area(guide));
  if (bounds != _bounds) {
    prepareGeometryChange();
    _bounds = bounds;
  }
  // Only the thin strips of guides that came or went, not the area they span.
  if (onAreasChanged) {
    std::vector<QRectF> changed;
    for (const SnapGuide &guide : _shown)
      if (std::find(guides.begin(), guides.end(), guide) == guides.end())
        changed.push_back(area(guide));
    for (const SnapGuide &guide : guides)
      if (std::find(_shown.begin(), _shown.end(), guide) == _shown.end())
        changed.push_back(area(guide));
    if (!changed.empty())
      onAreasChanged(changed);
  }
  _shown = guides;
}

void SnapGuideOverlay::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
  if (!_editor)
    return;
  for (const SnapGuide &guide : _editor->snappingLines())
    painter->fillRect(guide.rect, QColor::fromRgba(canvas_colors::snapRed));
}

void LabelSheetItem::refresh() {
  const LabelSettingsManager *settings = _editor->settingsManager();
  const double w = settings->labelWidth * canvas_units::perMm;
  const double h = settings->labelHeight * canvas_units::perMm;
  const QRectF rect(canvas_units::centre - w / 2, canvas_units::centre - h / 2, w, h);
  if (rect != _rect) {
    prepareGeometryChange();
    _rect = rect;
  }
  // The shape or corner radius may have changed with the same rectangle.
  update();
}

QRectF LabelSheetItem::boundingRect() const {
  // The shadow: offset 3.5, spread 3 and blur 3 around the paper.
  return _rect.adjusted(-8, -8, 12, 12);
}

double LabelSheetItem::cornerRadius() const {
  const LabelSettingsManager *settings = _editor->settingsManager();
  switch (settings->paperShape) {
    case 0:  // rounded rectangle
      return settings->paperCornerRadius * canvas_units::perMm;
    case 2:  // ellipse: fully rounded short ends (Qt takes at most half of each side)
      return std::min(_rect.width(), _rect.height());
    default:  // rectangle
      return 0;
  }
}

void LabelSheetItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
  // Qt clamps an absolute radius to half of each side, which would make an ellipse of a
  // long label; the ends are rounded by half the shorter side instead.
  const double radius = std::min(cornerRadius(), std::min(_rect.width(), _rect.height()) / 2);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  // Shadow: black at 80 % under the middle, offset 3.5, spread 3, blurred over 3 units
  // by four rings of a third each (1 - (2/3)^4 = 0.8).
  const QRectF shadow = _rect.translated(3.5, 3.5);
  for (int ring = 0; ring < 4; ++ring) {
    const double grow = 3 + 3 - 2 * ring;
    painter->setBrush(QColor(0, 0, 0, 85));
    painter->drawRoundedRect(shadow.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
  }
  painter->setBrush(Qt::white);
  painter->drawRoundedRect(_rect, radius, radius);
  painter->restore();
}

LabelCanvasView::LabelCanvasView(LabelEditorController *editor, QWidget *parent)
    : LabelCanvasView(editor, PreviewScope{}, parent) {}

std::optional<PreviewScope> PreviewScope::maybeOf(const QGraphicsItem *item) {
  const QGraphicsScene *scene = item ? item->scene() : nullptr;
  if (scene && scene->property(kSceneProperty).toBool())
    return PreviewScope{true};
  return std::nullopt;
}

std::optional<PreviewScope> PreviewScope::maybeOf(const QWidget *widget) {
  for (const QWidget *w = widget; w; w = w->parentWidget())
    if (w->property(kSceneProperty).toBool())
      return PreviewScope{true};
  return std::nullopt;
}

LabelCanvasView::LabelCanvasView(LabelEditorController *editor, PreviewScope scope, QWidget *parent)
    : QGraphicsView(parent), _editor(editor), _scope(scope) {
  _scene = new QGraphicsScene(0, 0, canvas_units::designAreaSize, canvas_units::designAreaSize, this);
  if (scope.inPreview)
    _scene->setProperty(PreviewScope::kSceneProperty, true);
  _scene->setItemIndexMethod(QGraphicsScene::BspTreeIndex);
  setScene(_scene);
  setBackgroundBrush(QColor(0xEE, 0xEE, 0xEE));
  setRenderHint(QPainter::Antialiasing);
  setTransformationAnchor(QGraphicsView::AnchorViewCenter);
  setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
  // Every item restores what it changes in the painter.
  setOptimizationFlag(QGraphicsView::DontSavePainterState, true);
  setDragMode(QGraphicsView::NoDrag);

  _sheet = new LabelSheetItem(editor);
  _sheet->setZValue(-1);
  // The paper and its shadow change only with the label settings and the view's scale:
  // drawn once into a device pixmap, not filled anew (four blended rings and the paper
  // over the whole label) on every repaint.
  _sheet->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
  _scene->addItem(_sheet);
  _guides = new SnapGuideOverlay(editor);
  _guides->onAreasChanged = [this](const std::vector<QRectF> &areas) { updateViewportAreas(areas); };

  if (!_scope.inPreview) {
    LabelSettingsManager *settings = editor->settingsManager();
    settings->laidOutDesignAreaSize = QSizeF(canvas_units::designAreaSize, canvas_units::designAreaSize);
  }
  layoutLabel();
  applyTransform();
  syncElements();

  connect(editor, &LabelEditorController::zoomChanged, this, &LabelCanvasView::applyTransform);
  connect(editor, &LabelEditorController::canvasRotationChanged, this, &LabelCanvasView::applyTransform);
  connect(editor, &LabelEditorController::snappingLinesChanged, _guides, &SnapGuideOverlay::refresh);
  connect(editor->widgetManager(), &WidgetManager::changed, this, &LabelCanvasView::syncElements);
  connect(editor->widgetManager(), &WidgetManager::selectionMoved, this,
          &LabelCanvasView::followSelectionMove);
  connect(editor->settingsManager(), &LabelSettingsManager::changed, this, &LabelCanvasView::layoutLabel);
}

LabelCanvasView::~LabelCanvasView() {
  // Items unbind themselves from their elements as they go.
  _live = nullptr;
  for (ElementItem *item : std::as_const(_items))
    delete item;
  _items.clear();
  delete _guides;
  if (_editor && !_scope.inPreview) {
    _editor->settingsManager()->laidOutDesignAreaSize.reset();
    _editor->settingsManager()->laidOutLabelPosition.reset();
  }
}

ElementItem *LabelCanvasView::itemFor(const WidgetSpecificController *element) const {
  return _items.value(element, nullptr);
}

void LabelCanvasView::layoutLabel() {
  _sheet->refresh();
  if (_editor && !_scope.inPreview) {
    const LabelSettingsManager *settings = _editor->settingsManager();
    const double w = settings->labelWidth * canvas_units::perMm;
    const double h = settings->labelHeight * canvas_units::perMm;
    _editor->settingsManager()->laidOutLabelPosition =
        QPointF(canvas_units::centre - w / 2, canvas_units::centre - h / 2);
  }
}

void LabelCanvasView::applyTransform() {
  if (!_editor)
    return;
  if (_driven) {
    // The rotation turns the canvas about its centre, then the driven view scales and
    // shifts it. The scene rectangle covers the canvas and whatever the viewport shows,
    // with room, so the scroll range always holds 0 and the view adds no offset.
    QTransform t;
    t.translate(canvas_units::centre, canvas_units::centre);
    t.rotate(_editor->canvasRotation());
    t.translate(-canvas_units::centre, -canvas_units::centre);
    t *= *_driven;
    const QRectF shown = t.inverted().mapRect(QRectF(QPointF(0, 0), QSizeF(viewport()->size())));
    const QRectF canvas(0, 0, canvas_units::designAreaSize, canvas_units::designAreaSize);
    const double margin = std::max(shown.width(), shown.height()) + canvas_units::designAreaSize;
    setSceneRect(canvas.united(shown).adjusted(-margin, -margin, margin, margin));
    setTransform(t);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    return;
  }
  QTransform t;
  t.rotate(_editor->canvasRotation());
  t.scale(_editor->zoom(), _editor->zoom());
  setTransform(t);
}

void LabelCanvasView::setDrivenTransform(const QTransform &view) {
  if (!_driven) {
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    disconnect(_editor, &LabelEditorController::zoomChanged, this, &LabelCanvasView::applyTransform);
  }
  _driven = view;
  applyTransform();
}

void LabelCanvasView::setTransparentBackground() {
  setFrameShape(QFrame::NoFrame);
  setBackgroundBrush(Qt::NoBrush);
  setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; border: none; }"));
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
}

void LabelCanvasView::resizeEvent(QResizeEvent *event) {
  QGraphicsView::resizeEvent(event);
  if (_driven)
    applyTransform();
}

void LabelCanvasView::keyPressEvent(QKeyEvent *event) {
  // The design area moves the canvas through its transform: the view's own scrolling
  // by the arrow and page keys would shift the canvas under the rulers and the pointer.
  if (_driven) {
    switch (event->key()) {
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End:
        if (scene() && isInteractive())
          QCoreApplication::sendEvent(scene(), event);
        return;
      default:
        break;
    }
  }
  QGraphicsView::keyPressEvent(event);
}

void LabelCanvasView::syncElements() {
  if (!_editor)
    return;
  const auto &display = _editor->widgetManager()->labelItemsDisplay;
  // Most notifications (a selection, a band update) leave the layers as they were last
  // laid out: then nothing is rebuilt and nothing repainted. The items change only
  // here, so the order last laid out tells without a look-up per element.
  if (display.size() == qsizetype(_laidOut.size()) &&
      std::equal(
          display.begin(), display.end(), _laidOut.begin(),
          [](const auto &element, const WidgetSpecificController *shown) { return element.get() == shown; }))
    return;
  // Elements added on top (a new element, each element of a document being loaded)
  // leave every other item where it is: only the new ones get items, each at its
  // layer. Redoing every item on each addition would make loading quadratic.
  if (display.size() > qsizetype(_laidOut.size()) &&
      std::equal(_laidOut.begin(), _laidOut.end(), display.begin(),
                 [](const WidgetSpecificController *shown, const auto &element) {
                   return element.get() == shown;
                 })) {
    for (qsizetype layer = qsizetype(_laidOut.size()); layer < display.size(); ++layer) {
      WidgetSpecificController *element = display[layer].get();
      ElementItem *item = ElementViewFactory::create(element, _scope.inPreview);
      _scene->addItem(item);
      if (item->zValue() != double(layer))
        item->setZValue(double(layer));
      _items.insert(element, item);
      _laidOut.push_back(element);
    }
    invalidateCanvasLayers();
    return;
  }
  _laidOut.clear();
  _laidOut.reserve(size_t(display.size()));
  for (const auto &element : display)
    _laidOut.push_back(element.get());
  QHash<const WidgetSpecificController *, ElementItem *> kept;
  kept.reserve(display.size());
  int layer = 0;
  for (const auto &element : display) {
    ElementItem *item = _items.take(element.get());
    if (!item) {
      item = ElementViewFactory::create(element.get(), _scope.inPreview);
      _scene->addItem(item);
    }
    if (item->zValue() != layer)
      item->setZValue(layer);
    ++layer;
    kept.insert(element.get(), item);
  }
  for (ElementItem *gone : std::as_const(_items))
    delete gone;
  _items = std::move(kept);
  // Items came, went or changed layers: the cached pictures start again.
  invalidateCanvasLayers();
}

LabelCanvasView *LabelCanvasView::of(const QGraphicsItem *item) {
  if (!item || !item->scene())
    return nullptr;
  const QList<QGraphicsView *> views = item->scene()->views();
  return views.isEmpty() ? nullptr : qobject_cast<LabelCanvasView *>(views.first());
}

ElementItem *LabelCanvasView::liveItem() const {
  return _live.data();
}

void LabelCanvasView::setLiveItem(ElementItem *item) {
  if (item == _live.data())
    return;
  _live = item;
  _liveArea = QRectF();
  // While an element is dragged every scene change reaches the view as scene rectangles:
  // the cached pictures are redrawn there. Otherwise the scene stays unwatched: a
  // watched scene can no longer tell the view what changed, and every change repaints
  // the whole viewport.
  if (item && !_sceneChanges)
    _sceneChanges = connect(_scene, &QGraphicsScene::changed, this, &LabelCanvasView::onSceneChanged);
  else if (!item && _sceneChanges)
    disconnect(std::exchange(_sceneChanges, {}));
  invalidateCanvasLayers();
}

void LabelCanvasView::setDefersHandles(bool defer) {
  _defersHandles = defer;
  if (!defer)
    settleDueHandles();
}

void LabelCanvasView::noteHandlesDue(ElementItem *item) {
  _handlesDue.emplace_back(item);
  if (!_settlePosted) {
    _settlePosted = true;
    // Settled before the paint the change asks for.
    QMetaObject::invokeMethod(this, &LabelCanvasView::settleDueHandles, Qt::QueuedConnection);
  }
}

void LabelCanvasView::settleDueHandles() {
  _settlePosted = false;
  // An item settled may note others as due (a group's members): taken until none is left.
  while (!_handlesDue.empty()) {
    const std::vector<QPointer<ElementItem>> due = std::exchange(_handlesDue, {});
    for (const QPointer<ElementItem> &item : due)
      if (item)
        item->settleHandles();
  }
}

void LabelCanvasView::invalidateCanvasLayers() {
  _layersValid = false;
  viewport()->update();
}

namespace {
QRectF canvasItemTreeArea(const QGraphicsItem *item) {
  return item->sceneBoundingRect().united(item->mapRectToScene(item->childrenBoundingRect()));
}
}  // namespace

void LabelCanvasView::noteItemArea(ElementItem *item) {
  if (!item || !_live || !_layersValid)
    return;
  const QRectF area = canvasItemTreeArea(item);
  if (item == _live.data())
    _liveArea = _liveArea.united(area);
  else
    _layerDirty += viewportArea(area);
}

namespace {
// The union of the rectangles, merged pairwise: a region grown one rectangle at a time
// costs the square of their number, and a drag moves a hundred guides each frame.
QRegion canvasUnitedAreas(const QRect *rects, size_t count) {
  if (count == 0)
    return {};
  if (count == 1)
    return QRegion(rects[0]);
  const size_t half = count / 2;
  return canvasUnitedAreas(rects, half).united(canvasUnitedAreas(rects + half, count - half));
}
}  // namespace

void LabelCanvasView::updateViewportAreas(const std::vector<QRectF> &sceneRects) {
  std::vector<QRect> areas;
  areas.reserve(sceneRects.size());
  for (const QRectF &rect : sceneRects)
    areas.push_back(viewportArea(rect));
  viewport()->update(canvasUnitedAreas(areas.data(), areas.size()));
}

QRect LabelCanvasView::viewportArea(const QRectF &sceneRect) const {
  // Two pixels of room for anti-aliased edges, as the view itself allows.
  return viewportTransform().mapRect(sceneRect).toAlignedRect().adjusted(-2, -2, 2, 2);
}

namespace {
QRect canvasMarkArea(const QTransform &toViewport, QPointF mark) {
  const QPointF c = toViewport.map(mark);
  return QRectF(c.x() - 6, c.y() - 6, 12, 12).toAlignedRect();
}
}  // namespace

void LabelCanvasView::noteSnapMarks(const ElementItem *item, const std::vector<QPointF> &marks) {
  const auto found = _marks.constFind(item);
  if (found == _marks.constEnd() ? marks.empty() : *found == marks)
    return;
  const QTransform toViewport = viewportTransform();
  if (found != _marks.constEnd())
    for (QPointF mark : *found)
      viewport()->update(canvasMarkArea(toViewport, mark));
  for (QPointF mark : marks)
    viewport()->update(canvasMarkArea(toViewport, mark));
  if (marks.empty())
    _marks.remove(item);
  else
    _marks.insert(item, marks);
}

std::vector<QPointF> LabelCanvasView::snapMarksShown() const {
  std::vector<QPointF> all;
  for (const std::vector<QPointF> &marks : _marks)
    all.insert(all.end(), marks.begin(), marks.end());
  return all;
}

void LabelCanvasView::followSelectionMove(const QList<WidgetSpecificController *> &moved, QPointF delta) {
  for (WidgetSpecificController *element : moved)
    if (ElementItem *item = _items.value(element)) {
      noteItemArea(item);
      item->followMove(delta);
      noteItemArea(item);
    }
}

void LabelCanvasView::onSceneChanged(const QList<QRectF> &rects) {
  if (!_layersValid || !_live)
    return;
  _liveArea = _liveArea.united(canvasItemTreeArea(_live));
  for (const QRectF &rect : rects) {
    // What the live item itself changed is painted on every frame anyway.
    if (_liveArea.adjusted(-2, -2, 2, 2).contains(rect))
      continue;
    _layerDirty += viewportArea(rect);
  }
}

void LabelCanvasView::drawBackground(QPainter *painter, const QRectF &rect) {
  if (_renderPart == LayerPart::live || _renderPart == LayerPart::above)
    return;
  QGraphicsView::drawBackground(painter, rect);
}

void LabelCanvasView::drawItems(QPainter *painter, int numItems, QGraphicsItem *items[],
                                const QStyleOptionGraphicsItem options[]) {
  if (_renderPart == LayerPart::all || !_live) {
    QGraphicsView::drawItems(painter, numItems, items, options);
    return;
  }
  const qreal liveZ = _live->zValue();
  std::vector<QGraphicsItem *> kept;
  std::vector<QStyleOptionGraphicsItem> keptOptions;
  for (int i = 0; i < numItems; ++i) {
    const QGraphicsItem *top = items[i]->topLevelItem();
    const bool isLive = top == _live.data();
    const bool take = _renderPart == LayerPart::live    ? isLive
                      : _renderPart == LayerPart::below ? !isLive && top->zValue() <= liveZ
                                                        : !isLive && top->zValue() > liveZ;
    if (take) {
      kept.push_back(items[i]);
      keptOptions.push_back(options[i]);
    }
  }
  if (!kept.empty())
    QGraphicsView::drawItems(painter, int(kept.size()), kept.data(), keptOptions.data());
}

void LabelCanvasView::renderPart(QPainter &painter, LayerPart part, const QRegion &region) {
  _renderPart = part;
  painter.save();
  // The view's own hints, as its plain paint would set them.
  painter.setRenderHints(renderHints(), true);
  painter.setClipRegion(region);
  // A picture over which no opaque background is drawn starts transparent.
  if (part == LayerPart::above || (part == LayerPart::below && !backgroundBrush().isOpaque())) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(region.boundingRect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  // A few separate areas are drawn one by one; many, or the live item (drawn once),
  // as their bounding rectangle within the region.
  if (part != LayerPart::live && region.rectCount() <= 16) {
    for (const QRect &rect : region)
      render(&painter, QRectF(rect), rect, Qt::IgnoreAspectRatio);
  } else {
    const QRect bounds = region.boundingRect();
    render(&painter, QRectF(bounds), bounds, Qt::IgnoreAspectRatio);
  }
  painter.restore();
  _renderPart = LayerPart::all;
}

void LabelCanvasView::drawForeground(QPainter *painter, const QRectF &rect) {
  QGraphicsView::drawForeground(painter, rect);
  if (_renderPart == LayerPart::all)
    paintOverlay(*painter, painter->worldTransform(),
                 QRegion(painter->worldTransform().mapRect(rect).toAlignedRect().adjusted(-2, -2, 2, 2)));
}

void LabelCanvasView::paintOverlay(QPainter &painter, const QTransform &toViewport, const QRegion &painted) {
  painter.save();
  painter.setTransform(toViewport);
  painter.setRenderHint(QPainter::Antialiasing, false);
  _guides->paint(&painter, nullptr, nullptr);
  // Snap marks: a red cross of 8 screen pixels at any zoom, stamped from one drawing
  // (stroking dozens of round-capped lines anew cost a quarter of a drag frame).
  painter.resetTransform();
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
  const QImage &stamp = snapMarkStamp(ratio);
  for (const std::vector<QPointF> &marks : std::as_const(_marks))
    for (QPointF mark : marks) {
      if (!painted.intersects(canvasMarkArea(toViewport, mark)))
        continue;
      // On a whole device pixel, so that every mark looks alike.
      const QPointF c = toViewport.map(mark);
      const QPointF at(std::round(c.x() * ratio) / ratio, std::round(c.y() * ratio) / ratio);
      painter.drawImage(at - QPointF(kSnapMarkStampSide, kSnapMarkStampSide) / 2, stamp);
    }
  painter.restore();
}

const QImage &LabelCanvasView::snapMarkStamp(qreal ratio) {
  if (!_snapMarkStamp.isNull() && _snapMarkStamp.devicePixelRatio() == ratio)
    return _snapMarkStamp;
  const int pixels = int(std::ceil(kSnapMarkStampSide * ratio));
  _snapMarkStamp = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  _snapMarkStamp.setDevicePixelRatio(ratio);
  _snapMarkStamp.fill(Qt::transparent);
  QPainter painter(&_snapMarkStamp);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor::fromRgba(canvas_colors::snapRed), 1.5);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  const double middle = kSnapMarkStampSide / 2.0;
  const QRectF m(middle - 2.5, middle - 2.5, 5, 5);
  painter.drawLine(m.topLeft(), m.bottomRight());
  painter.drawLine(m.topRight(), m.bottomLeft());
  return _snapMarkStamp;
}

void LabelCanvasView::paintEvent(QPaintEvent *event) {
  // A paint asked for directly (a grab) still shows every highlighted element's handles.
  settleDueHandles();
  if (!_live) {
    // Nothing dragged: the view's own paint, the guides and marks on top (drawForeground).
    _liveArea = QRectF();
    QGraphicsView::paintEvent(event);
    return;
  }
  QWidget *port = viewport();
  const qreal ratio = port->devicePixelRatio();
  const QSize pixels = (QSizeF(port->size()) * ratio).toSize();
  const QTransform toViewport = viewportTransform();
  if (pixels.isEmpty())
    return;
  const auto picture = [ratio](QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
  };
  if (!_layersValid || _below.size() != pixels || _below.devicePixelRatio() != ratio ||
      toViewport != _layerTransform) {
    for (QImage *layer : {&_below, &_above, &_others})
      if (layer->size() != pixels || layer->devicePixelRatio() != ratio)
        *layer = picture(pixels);
    _layerDirty = QRegion(port->rect());
    _layerTransform = toViewport;
    _layersValid = true;
  }
  if (!_layerDirty.isEmpty()) {
    {
      QPainter below(&_below);
      renderPart(below, LayerPart::below, _layerDirty);
    }
    {
      QPainter above(&_above);
      renderPart(above, LayerPart::above, _layerDirty);
    }
    // Everything but the live item, for the area the live item does not cover.
    QPainter others(&_others);
    others.setClipRegion(_layerDirty);
    others.setCompositionMode(QPainter::CompositionMode_Source);
    others.drawImage(QPointF(0, 0), _below);
    others.setCompositionMode(QPainter::CompositionMode_SourceOver);
    others.drawImage(QPointF(0, 0), _above);
    _layerDirty = QRegion();
  }
  const QRegion exposed = event->region();
  QPainter out(port);
  out.setClipRegion(exposed);
  // Over a transparent background the widgets below show through the pictures.
  const bool opaque = backgroundBrush().isOpaque();
  out.setCompositionMode(opaque ? QPainter::CompositionMode_Source : QPainter::CompositionMode_SourceOver);
  // Over the live item's own area: the elements below, the live item, those above.
  const QRect area = viewportArea(canvasItemTreeArea(_live)).intersected(exposed.boundingRect());
  if (!opaque)
    out.setClipRegion(exposed.subtracted(QRegion(area)));
  out.drawImage(QPointF(0, 0), _others);
  if (!opaque)
    out.setClipRegion(exposed);
  {
    // It is drawn into a picture: a render onto the viewport itself would draw only the
    // view's last exposed area.
    if (!area.isEmpty()) {
      QImage composed = picture((QSizeF(area.size()) * ratio).toSize());
      {
        QPainter live(&composed);
        live.setCompositionMode(QPainter::CompositionMode_Source);
        live.drawImage(QPointF(0, 0), _below,
                       QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
        live.setCompositionMode(QPainter::CompositionMode_SourceOver);
        live.setRenderHints(renderHints(), true);
        _renderPart = LayerPart::live;
        render(&live, QRectF(QPointF(0, 0), QSizeF(area.size())), area, Qt::IgnoreAspectRatio);
        _renderPart = LayerPart::all;
        live.drawImage(QPointF(0, 0), _above,
                       QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
      }
      out.drawImage(QPointF(area.topLeft()), composed);
    }
  }
  out.setCompositionMode(QPainter::CompositionMode_SourceOver);
  paintOverlay(out, viewportTransform(), exposed);
  _liveArea = canvasItemTreeArea(_live);
}
