#include "label_editor/canvas/label_canvas_view.h"

#include "label_editor/canvas/element_item.h"
#include "label_editor/canvas/element_view_factory.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <limits>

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
  for (const SnapGuide &guide : _shown)
    if (scene() && std::find(guides.begin(), guides.end(), guide) == guides.end())
      scene()->update(area(guide));
  for (const SnapGuide &guide : guides)
    if (std::find(_shown.begin(), _shown.end(), guide) == _shown.end())
      update(area(guide));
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
}

QRectF LabelSheetItem::boundingRect() const {
  return _rect.adjusted(-12, -12, 12, 12);
}

void LabelSheetItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
  const LabelSettingsManager *settings = _editor->settingsManager();
  // Paper shape 0 is a rectangle with rounded corners, others are round-ended.
  const double radius = settings->paperShape == 0 ? settings->paperCornerRadius * canvas_units::perMm
                                                  : std::min(_rect.width(), _rect.height()) / 2;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  for (int i = 3; i >= 1; --i) {
    painter->setBrush(QColor(0, 0, 0, 14 * (4 - i)));
    painter->drawRoundedRect(_rect.translated(0, 2).adjusted(-i, -i, i, i), radius + i, radius + i);
  }
  painter->setBrush(Qt::white);
  painter->drawRoundedRect(_rect, radius, radius);
  painter->restore();
}

LabelCanvasView::LabelCanvasView(LabelEditorController *editor, QWidget *parent)
    : LabelCanvasView(editor, PreviewScope{}, parent) {}

LabelCanvasView::LabelCanvasView(LabelEditorController *editor, PreviewScope scope, QWidget *parent)
    : QGraphicsView(parent), _editor(editor), _scope(scope) {
  _scene = new QGraphicsScene(0, 0, canvas_units::designAreaSize, canvas_units::designAreaSize, this);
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
  _scene->addItem(_sheet);
  _guides = new SnapGuideOverlay(editor);
  _scene->addItem(_guides);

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
  connect(editor->settingsManager(), &LabelSettingsManager::changed, this, &LabelCanvasView::layoutLabel);
}

LabelCanvasView::~LabelCanvasView() {
  // Items unbind themselves from their elements as they go.
  for (ElementItem *item : std::as_const(_items))
    delete item;
  _items.clear();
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
  QTransform t;
  t.rotate(_editor->canvasRotation());
  t.scale(_editor->zoom(), _editor->zoom());
  setTransform(t);
}

void LabelCanvasView::syncElements() {
  if (!_editor)
    return;
  const auto &display = _editor->widgetManager()->labelItemsDisplay;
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
}
