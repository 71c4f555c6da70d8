#pragma once

#include "label_editor/editor/label_editor_controller.h"

#include <QGraphicsObject>
#include <QGraphicsView>
#include <QHash>
#include <QPointer>

class ElementItem;
class WidgetSpecificController;

// Marks a canvas as a print-preview scene: its elements draw without handles, focus or
// capture keys.
struct PreviewScope {
  bool inPreview = false;
};

// All snap guides of the drag in progress, drawn as one item above the elements.
class SnapGuideOverlay : public QGraphicsObject {
  Q_OBJECT

 public:
  explicit SnapGuideOverlay(LabelEditorController *editor);

  void refresh();
  QRectF boundingRect() const override { return _bounds; }
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

 private:
  QPointer<LabelEditorController> _editor;
  QRectF _bounds;
  // The guides last drawn: only guides that came or went are repainted.
  std::vector<SnapGuide> _shown;
};

// The white label on the design area: drop shadow and the paper's corner radius.
class LabelSheetItem : public QGraphicsItem {
 public:
  explicit LabelSheetItem(LabelEditorController *editor) : _editor(editor) {}
  void refresh();
  QRectF boundingRect() const override;
  void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

 private:
  LabelEditorController *_editor;
  QRectF _rect;
};

// The editing canvas: a design area of 10000 x 10000 canvas units with the label
// centred on it and one item per element above it in layer order, shown at the
// editor's zoom and canvas rotation. A preview canvas (PreviewScope) draws the
// elements without handles, focus or capture keys.
class LabelCanvasView : public QGraphicsView {
  Q_OBJECT

 public:
  explicit LabelCanvasView(LabelEditorController *editor, QWidget *parent = nullptr);
  LabelCanvasView(LabelEditorController *editor, PreviewScope scope, QWidget *parent = nullptr);
  ~LabelCanvasView() override;

  LabelEditorController *editor() const { return _editor; }
  bool isInPreview() const { return _scope.inPreview; }
  ElementItem *itemFor(const WidgetSpecificController *element) const;
  SnapGuideOverlay *guideOverlay() const { return _guides; }
  LabelSheetItem *labelSheet() const { return _sheet; }
  // Centres the view on a canvas point.
  void centreOnCanvas(QPointF point) { centerOn(point); }
  // The viewport position of a canvas point.
  QPoint viewportPoint(QPointF canvasPoint) const { return mapFromScene(canvasPoint); }

  // Items anew for the document's elements: new ones made, gone ones dropped, layer
  // order as z.
  void syncElements();

 private:
  void applyTransform();
  void layoutLabel();

  QPointer<LabelEditorController> _editor;
  PreviewScope _scope;
  QGraphicsScene *_scene;
  LabelSheetItem *_sheet;
  SnapGuideOverlay *_guides;
  QHash<const WidgetSpecificController *, ElementItem *> _items;
};
