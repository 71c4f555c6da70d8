#pragma once

#include "mobile_label_editor_pages/rendering/canvas_node.h"

#include <QPointer>
#include <QRectF>
#include <QString>

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class MobileLabelContentEditorController;
class MobileShape;
class QWidget;

// The label's content on the phone canvas, in label pixels (totalScale pixels per mm,
// the label's top-left at 0, 0, unturned): every visible shape in layer order in its
// frame, the legacy text layer at its layer index, and a red outline on what reaches
// off the label, all clipped to the label. The frames carry the body gestures (tap,
// move), which go to the controller's operations.
//
// Each shape's view is kept with a text fingerprint of everything it is drawn from and
// rebuilt only when that changes; an unchanged shape hands back the very same node. The
// cache is keyed by the shape's identity and also holds the shape weakly, so a new shape
// allocated where a deleted one lived is a miss, never the old one's view. Rectangles
// are drawn turned by their rotation, like the selection overlay, the off-label marks
// and the printed label.
class MobileCanvasContent {
 public:
  // scopeContext: where the frames read the canvas scope (view turns, whether they draw
  // their selection decorations).
  MobileCanvasContent(MobileLabelContentEditorController &controller, const QWidget *scopeContext = nullptr);
  ~MobileCanvasContent();

  // The read-only drawing of one page of the print preview: nothing selected, the data
  // of that page, text boxes grown to their printed size, filled rectangles without an
  // outline and each picture as that page shows it. Hooks left empty keep the
  // canvas's own rule.
  struct Preview {
    int page = 1;
    std::function<QString(const MobileShape &)> dataFor;
    struct TextBox {
      double centerXMm = 0;
      double widthMm = 0;
      double heightMm = 0;
    };
    std::function<std::optional<TextBox>(const MobileShape &, const QString &shown)> textBoxFor;
    std::function<std::optional<QByteArray>(const MobileShape &)> imageBytesFor;
    // The printer's dot in mm: 2D codes are drawn as the print fits them into their box
    // (0: filling it).
    double printDotMm = 0;
  };
  void setPreview(std::optional<Preview> preview);
  bool isPreview() const { return _preview.has_value(); }

  // The layer at this scale; unchanged shapes keep their nodes.
  std::shared_ptr<CanvasNode> build(double totalScale);

  // The text every view is rebuilt on.
  QString fingerprint(const MobileShape &shape, int index, bool isSelected, double totalScale) const;

  // How many shape views were built so far (not taken from the cache).
  int shapeBuildCount() const { return _shapeBuilds; }
  int cacheSize() const { return int(_cache.size()); }
  const CanvasGestureStateTable &gestureStates() const { return _states; }

 private:
  struct ShapeWidgetCache {
    std::weak_ptr<const MobileShape> shape;
    QString fingerprint;
    std::shared_ptr<CanvasNode> view;
  };

  std::shared_ptr<CanvasNode> buildShape(const std::shared_ptr<const MobileShape> &shape, int index,
                                         bool isSelected, double totalScale);
  std::shared_ptr<CanvasNode> buildOutOfBoundsOverlay(QRectF rectMm, const QString &key,
                                                      double totalScale) const;
  std::shared_ptr<CanvasNode> buildLegacyTextLayer(double totalScale);

  // The data a shape shows: the preview page's, else the editor's record.
  QString dataFor(const MobileShape &shape) const;

  QPointer<MobileLabelContentEditorController> _controller;
  const QWidget *_scopeContext;
  std::optional<Preview> _preview;
  std::unordered_map<const MobileShape *, ShapeWidgetCache> _cache;
  CanvasGestureStateTable _states;
  // The legacy text layer's gesture state is kept under this owner.
  std::shared_ptr<int> _legacyTextOwner = std::make_shared<int>(0);
  int _shapeBuilds = 0;
};
