#pragma once

#include "label_editor/canvas/handle_fade.h"
#include "label_editor/editor/label_editor_controller.h"

#include <QGraphicsObject>
#include <QGraphicsView>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRegion>

#include <functional>
#include <optional>
#include <vector>

class ElementItem;
class WidgetSpecificController;

// Marks a canvas as a print-preview scene: its elements draw without handles, focus or
// capture keys.
struct PreviewScope {
  bool inPreview = false;

  // The scene (or widget) property that marks a preview.
  static constexpr const char *kSceneProperty = "previewScope";
  // The preview an item's scene, or a widget or one of its parents, is marked with;
  // none outside the preview.
  static std::optional<PreviewScope> maybeOf(const QGraphicsItem *item);
  static std::optional<PreviewScope> maybeOf(const QWidget *widget);
};

// All snap guides of the drag in progress, drawn by the canvas above the elements. It
// is no scene item: a guide that comes or goes repaints only its own strip of the
// canvas, never the elements under it.
class SnapGuideOverlay : public QGraphicsObject {
  Q_OBJECT

 public:
  explicit SnapGuideOverlay(LabelEditorController *editor);

  void refresh();
  // Told, once a refresh, the canvas areas (canvas units) of the guides that came or went.
  std::function<void(const std::vector<QRectF> &)> onAreasChanged;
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
  // The paper's corner radius in canvas units by its shape: a rounded rectangle's own
  // radius, none for a rectangle, the shorter side for an ellipse.
  double cornerRadius() const;
  QRectF paperRect() const { return _rect; }

 private:
  LabelEditorController *_editor;
  QRectF _rect;
};

// The editing canvas: a design area of 10000 x 10000 canvas units with the label
// centred on it and one item per element above it in layer order, shown at the
// editor's zoom and canvas rotation. A preview canvas (PreviewScope) draws the
// elements without handles, focus or capture keys.
//
// Snap guides and snap marks are drawn over the elements by the view. While one element
// is dragged (the live element), the other elements are held in cached pictures (below
// it, above it, and both) that are redrawn only where another element changed: a move
// paints the live element alone, and guides and marks never make an element repaint.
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
  void centreOnCanvas(QPointF point) {
    if (!_driven)
      centerOn(point);
  }
  // The viewport position of a canvas point.
  QPoint viewportPoint(QPointF canvasPoint) const { return mapFromScene(canvasPoint); }

  // Items anew for the document's elements: new ones made, gone ones dropped, layer
  // order as z.
  void syncElements();

  // The canvas an item is shown on, if any.
  static LabelCanvasView *of(const QGraphicsItem *item);
  // The element being dragged (nullptr when the drag ends).
  void setLiveItem(ElementItem *item);
  ElementItem *liveItem() const;
  // An element item's drawn area (with its handles) changes or changed.
  void noteItemArea(ElementItem *item);
  // An element item's snap marks (canvas points) are now these; an item going away
  // passes none.
  void noteSnapMarks(const ElementItem *item, const std::vector<QPointF> &marks);
  // The snap marks shown, per item.
  std::vector<QPointF> snapMarksShown() const;
  // Drops the cached pictures: the next paint draws every element again.
  void invalidateCanvasLayers();
  // The one frame tick of the element items' handle fades.
  HandleFadeTick *handleFadeTick() { return &_fadeTick; }
  // While deferred (a band drag), a highlight that changes makes and lays out the
  // element's handles before the canvas next paints, not at once: one band update
  // taking in hundreds of elements does not build their handles one by one. Ending
  // the deferral settles what is due.
  void setDefersHandles(bool defer);
  bool defersHandles() const { return _defersHandles; }
  void noteHandlesDue(ElementItem *item);
  void settleDueHandles();

  // The view as the design area drives it: viewport point = view.map(canvas point turned
  // by the canvas rotation about the canvas centre), the matrix holding a uniform scale
  // and a translation. From the first call on, the view shows exactly that: no
  // scrollbars, no anchors, and a scene rectangle always wide enough that the view never
  // clamps the translation; the editor's zoom no longer scales the view by itself.
  void setDrivenTransform(const QTransform &view);
  bool isDriven() const { return _driven.has_value(); }
  // Lets the widgets under the canvas show through where there is neither paper nor
  // element.
  void setTransparentBackground();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void drawBackground(QPainter *painter, const QRectF &rect) override;
  void drawForeground(QPainter *painter, const QRectF &rect) override;
  void drawItems(QPainter *painter, int numItems, QGraphicsItem *items[],
                 const QStyleOptionGraphicsItem options[]) override;

 private:
  // Which items a render draws: all, those below the live item, the live item alone,
  // those above it.
  enum class LayerPart { all, below, live, above };
  void applyTransform();
  void layoutLabel();
  void onSceneChanged(const QList<QRectF> &rects);
  void followSelectionMove(const QList<WidgetSpecificController *> &moved, QPointF delta);
  QRect viewportArea(const QRectF &sceneRect) const;
  // Repaints the viewport under these scene rectangles, in one update.
  void updateViewportAreas(const std::vector<QRectF> &sceneRects);
  void renderPart(QPainter &painter, LayerPart part, const QRegion &region);
  // Guides and snap marks; toViewport maps canvas units to the painter's device. Marks
  // outside `painted` (device pixels) are left out: the clip would drop them anyway,
  // after the cost of stroking them.
  void paintOverlay(QPainter &painter, const QTransform &toViewport, const QRegion &painted);
  // One snap mark drawn at the device's pixel ratio, kept for the next frames.
  const QImage &snapMarkStamp(qreal ratio);
  // The stamp's side in screen pixels: the cross's 5, its caps and their edge.
  static constexpr int kSnapMarkStampSide = 8;

  QPointer<LabelEditorController> _editor;
  PreviewScope _scope;
  QGraphicsScene *_scene;
  LabelSheetItem *_sheet;
  SnapGuideOverlay *_guides;
  QHash<const WidgetSpecificController *, ElementItem *> _items;

  // The elements below the live item (all elements while none is live), those above
  // it, and both together.
  QImage _below;
  QImage _above;
  QImage _others;
  QTransform _layerTransform;
  QRegion _layerDirty;
  bool _layersValid = false;
  // The elements in the layer order the items were last laid out in.
  std::vector<const WidgetSpecificController *> _laidOut;
  QPointer<ElementItem> _live;
  // The watch on the scene's changes, held only while an element is live.
  QMetaObject::Connection _sceneChanges;
  // The area the live item covered since the last paint (canvas units).
  QRectF _liveArea;
  LayerPart _renderPart = LayerPart::all;
  QHash<const ElementItem *, std::vector<QPointF>> _marks;
  QImage _snapMarkStamp;
  std::optional<QTransform> _driven;
  HandleFadeTick _fadeTick;
  bool _defersHandles = false;
  bool _settlePosted = false;
  std::vector<QPointer<ElementItem>> _handlesDue;
};
