/*
 * Turns the controller's current selection into frame nodes and wires their handles back to the
 * controller's operations. One build call chooses the frames, and each frame's callbacks carry a
 * small actions object that finds its shape again before every write. A gesture runs as start,
 * then any number of changes, then end: start makes the shape the selection and pushes the undo
 * state, and the resize and transform steps rely on that selection. Gesture states outlive a
 * single build in a shared table keyed by owner, and a build ends by keeping only the owners it
 * still frames.
 */
#include "mobile_label_editor_pages/rendering/mobile_canvas_selection_overlay.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/rendering/mobile_line_resizable_widget.h"
#include "mobile_label_editor_pages/rendering/mobile_resizable_widget.h"
#include "mobile_pages/mobile_toast.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

using Controller = MobileLabelContentEditorController;

namespace {
// Compared with the change of the frame's left and top edges in millimetres, so rounding noise
// from a handle does not count as a move.
constexpr double kOverlayMoveThresholdMm = 0.01;

// Zero, negative and NaN all fail the comparison and give the fallback, so a frame gets a positive
// extent from a shape without a size.
double positiveOr(double v, double fallback) {
  return v > 0 ? v : fallback;
}

// These kinds are framed with a fixed aspect ratio and no side handles; the linear barcode is left
// out on purpose, as its width and height change separately.
bool isMatrixCode(MobileShapeType type) {
  return type == MobileShapeType::qrCode || type == MobileShapeType::dataMatrix ||
         type == MobileShapeType::pdf417 || type == MobileShapeType::hanxinCode;
}

// An image element without a picture is a placeholder: it shows no frame.
bool isEmptyImage(const MobileShape &shape) {
  // Null and empty count the same, and either a path or bytes is enough to make the image a real
  // one.
  return shape.type == MobileShapeType::image && (!shape.imagePath || shape.imagePath->isEmpty()) &&
         (!shape.imageBytes || shape.imageBytes->isEmpty());
}

// The controller and the shape a frame acts on, both held weakly; the shape is found
// again by identity before anything is written, and a gone one does nothing.
struct OverlayShapeActions {
  QPointer<Controller> controller;
  std::weak_ptr<MobileShape> shape;
  double scale = 1;

  // Every callback of a shape frame goes through here. The index given to fn is looked up at call
  // time, so it stays right when shapes were added, removed or reordered after the frame was
  // built.
  template <class Fn>
  void run(const char *what, Fn fn) const {
    // The lambda holds this and fn by reference, so it may only run during this call and must not
    // be stored.
    panel_callback_guard::run(what, [this, &fn] {
      // The locked pointer also keeps the shape alive while fn runs, even if the operation takes
      // it out of the document.
      const auto found = shape.lock();
      if (!controller || controller->isDisposed() || !found) {
        return;
      }
      const auto &shapes = controller->document().shapes();
      const auto it = std::find(shapes.begin(), shapes.end(), found);
      if (it != shapes.end()) {
        fn(*controller, int(it - shapes.begin()), *found);
      }
    });
  }

  // No index is passed on: the size goes to whatever is selected, which is this shape because
  // boxStart selected it.
  void resize(double w, double h) const {
    // The controller's size operation applies each kind's own rules (a linear
    // barcode's whole modules and least height, a circle's equal sides, a picture's
    // proportions), as the canvas content's frames do.
    run("[MobileCanvasSelectionOverlay] resize",
        [w, h](Controller &c, int, MobileShape &) { c.editing().updateSelectedShapeSize(w, h); });
  }
  // A barcode's handles snap each requested width to whole modules first.
  double snapBarcodeWidth(double requested) const {
    // Starts as the requested width, so that width comes back unchanged when the controller or the
    // shape is gone.
    double shown = requested;
    run("[MobileCanvasSelectionOverlay] barcode snap",
        [requested, &shown](Controller &c, int, MobileShape &s) {
          shown = c.codes().snapBarcodeWidthForResize(s, requested);
        });
    return shown;
  }
  void resizeBarcode(double w, double h) const {
    run("[MobileCanvasSelectionOverlay] barcode resize",
        [w, h](Controller &c, int, MobileShape &) { c.codes().updateSelectedBarcodeSizeFromDrag(w, h); });
  }
  // Takes the frame's top-left corner, while a shape stores its centre, so half the size is added
  // back. With x 20 and width 10 the old left is 15: a left of 15.005 with an unmoved top is
  // dropped, a left of 16 writes x 21.
  void move(double left, double top) const {
    run("[MobileCanvasSelectionOverlay] move", [left, top](Controller &c, int, MobileShape &s) {
      // Both axes must be under the threshold to skip; a real change on one axis writes both.
      if (std::abs(left - (s.x - s.width / 2)) < kOverlayMoveThresholdMm &&
          std::abs(top - (s.y - s.height / 2)) < kOverlayMoveThresholdMm) {
        return;
      }
      c.editing().updateSelectedShapePosition(left + s.width / 2, top + s.height / 2);
    });
  }
  // Selection comes first because the later resize calls act on the selected shape. The undo state
  // is pushed before any of them, so it holds the size from before the drag.
  void boxStart() const {
    run("[MobileCanvasSelectionOverlay] interaction start", [](Controller &c, int index, MobileShape &s) {
      // The handle's shape becomes the selection, also out of a multi-selection.
      c.editing().selectShapeAndNavigate(index);
      if (s.type == MobileShapeType::text) {
        c.editing().beginTextShapeResize(index);
      } else if (s.type == MobileShapeType::barcode) {
        // A reason left from an earlier drag would otherwise be reported at the end of this one.
        c.codes().clearBarcodeResizeBlockedReason();
      }
      c.document().pushUndoState();
    });
  }
  // Closes what boxStart opened, by the same shape types; a text resize begun there must be ended
  // here.
  void boxEnd() const {
    run("[MobileCanvasSelectionOverlay] interaction end", [](Controller &c, int, MobileShape &s) {
      c.editing().clearSnappingLines();
      if (s.type == MobileShapeType::text) {
        c.editing().endTextShapeResize();
      } else if (s.type == MobileShapeType::barcode) {
        // Reported once at the end of the drag rather than on each resize step; the reason is a
        // translation key, not finished text.
        if (const auto reason = c.codes().consumeBarcodeResizeBlockedReason(); reason && !reason->isEmpty()) {
          OmiNotify::info(QString(), i18n::tr(*reason));
        }
      }
    });
  }
  // Like resize, this writes to the selected line, so lineStart has to come before it.
  void lineTransform(double x, double y, double length, double rotation) const {
    run("[MobileCanvasSelectionOverlay] line transform", [=](Controller &c, int, MobileShape &) {
      c.editing().updateSelectedLineTransform(x, y, length, rotation);
    });
  }
  // Unlike lineTransform, a drag names its shape by the fresh index, and hands over the scale this
  // frame was built at along with the deltas.
  void lineDrag(double dx, double dy) const {
    const double s = scale;
    run("[MobileCanvasSelectionOverlay] line drag", [dx, dy, s](Controller &c, int index, MobileShape &) {
      c.editing().applyDragWithSnapping(index, dx, dy, s);
    });
  }
  // The panel is synchronised after the selection so that it shows this line's position, and the
  // undo state is taken before the first drag or transform.
  void lineStart() const {
    run("[MobileCanvasSelectionOverlay] line start", [](Controller &c, int index, MobileShape &) {
      c.editing().selectShapeAndNavigate(index);
      c.editing().syncPositionToPanel();
      c.document().pushUndoState();
    });
  }
  void lineEnd() const {
    run("[MobileCanvasSelectionOverlay] line end",
        [](Controller &c, int, MobileShape &) { c.editing().clearSnappingLines(); });
  }
};

std::shared_ptr<CanvasNode> emptyChild() {
  auto child = std::make_shared<CanvasNode>();
  child->key = QStringLiteral("mobile_selection_body");
  // Touches on the body belong to the content beneath.
  child->ignoresPointer = true;
  return child;
}
}  // namespace

MobileCanvasSelectionOverlay::MobileCanvasSelectionOverlay(Controller &controller,
                                                           const QWidget *scopeContext)
    : _controller(&controller), _scopeContext(scopeContext) {}

MobileCanvasSelectionOverlay::~MobileCanvasSelectionOverlay() = default;

// The early return for a missing controller or an unusable scale leaves the gesture states alone;
// every later return trims them first.
std::shared_ptr<CanvasNode> MobileCanvasSelectionOverlay::build(double scale) {
  auto root = std::make_shared<CanvasNode>();
  root->key = QStringLiteral("mobile_canvas_selection_overlay");
  root->childrenHitOutsideBox = true;
  if (!_controller || _controller->isDisposed() || !(std::isfinite(scale) && scale > 0)) {
    return root;
  }
  const Controller &c = *_controller;
  // A 50 x 30 mm label at 8 pixels per millimetre gives 480 x 320: 400 x 240 for the label and 40
  // on each side.
  root->size = QSizeF(c.document().labelWidth() * scale + 2 * kMarginPx,
                      c.document().labelHeight() * scale + 2 * kMarginPx);
  if (!root->hasUsableBox()) {
    root->size = QSizeF(0, 0);
  }
  // Collects the owners whose gesture state survives this build. The legacy text owner is entered
  // up front, so its state stays even while its frame is not shown.
  std::unordered_set<const void *> shown;
  shown.insert(_legacyTextOwner.get());
  const auto keepStates = [&] {
    _states.retain([&shown](const void *owner) { return shown.count(owner) > 0; });
  };
  // No shape has been entered yet, so a pinch drops the state of every shape frame and keeps only
  // the legacy text's.
  if (c.editing().isMultiTouchActive()) {
    keepStates();
    return root;
  }
  const auto &shapes = c.document().shapes();
  // Gives null for an index out of range, such as no selection, and for a hidden shape. Only a
  // shape that gets a frame is entered in shown.
  const auto frameOf = [&](int index, bool readOnly) -> std::shared_ptr<CanvasNode> {
    if (index < 0 || index >= int(shapes.size())) {
      return nullptr;
    }
    const auto &shape = shapes[std::size_t(index)];
    if (!shape || !shape->isVisible) {
      return nullptr;
    }
    shown.insert(shape.get());
    return shape->type == MobileShapeType::line ? buildLine(shape, readOnly, scale)
                                                : buildBox(shape, readOnly, scale);
  };
  if (c.editing().isMultiSelectMode()) {
    for (const int index : c.editing().multiSelectedIndices()) {
      if (auto frame = frameOf(index, true)) {
        root->children.push_back(frame);
      }
    }
  } else if (c.editing().selectedShapeIndex() == -2) {
    // The index -2 stands for the legacy text layer and is not a position in the shape list, so it
    // is handled before frameOf, which would reject it.
    root->children.push_back(buildLegacyText(scale));
  } else {
    const int index = c.editing().selectedShapeIndex();
    const bool placeholder = index >= 0 && index < int(shapes.size()) && shapes[std::size_t(index)] &&
                             isEmptyImage(*shapes[std::size_t(index)]);
    if (!placeholder) {
      if (auto frame = frameOf(index, false)) {
        root->children.push_back(frame);
      }
    }
  }
  // Has to follow the frame building: run earlier, it would drop the state of a shape that is
  // still framed and cut off its running gesture.
  keepStates();
  return root;
}

std::shared_ptr<CanvasNode> MobileCanvasSelectionOverlay::buildBox(const std::shared_ptr<MobileShape> &shared,
                                                                   bool readOnlySelection, double scale) {
  const MobileShape &shape = *shared;
  const OverlayShapeActions actions{_controller, shared, scale};
  MobileResizableWidget frame;
  frame.child = emptyChild();
  frame.widthMm = positiveOr(shape.width, 1);
  frame.heightMm = positiveOr(shape.height, 1);
  // Uses the frame's width, not the shape's, so the centre holds when the fallback applies: x 20
  // with width 0 gives a 1 mm frame from 19.5 to 20.5.
  frame.leftMm = shape.x - frame.widthMm / 2;
  frame.topMm = shape.y - frame.heightMm / 2;
  frame.isSelected = true;
  frame.scale = scale;
  frame.rotation = shape.rotation;
  frame.origin = QPointF(kMarginPx, kMarginPx);
  frame.isLocked = readOnlySelection || shape.locked;
  switch (shape.type) {
    case MobileShapeType::text:
      // Single-line text scales as a whole from its corners; multi-line text can be widened on its
      // own to wrap differently.
      frame.keepAspectRatio = !shape.isMultiLine;
      frame.showSideHandles = shape.isMultiLine;
      break;
    case MobileShapeType::image:
      // A picture keeps its proportions only when its ratio is known; otherwise it resizes freely
      // and gets side handles.
      frame.keepAspectRatio = shape.keepImageAspectRatio && shape.imageAspectRatio > 0;
      frame.showSideHandles = !frame.keepAspectRatio;
      break;
    case MobileShapeType::rect:
      frame.keepAspectRatio = shape.rectShapeType == 3;
      frame.showSideHandles = true;
      break;
    default:
      // Covers the linear barcode too, which comes out with a free ratio and side handles.
      frame.keepAspectRatio = isMatrixCode(shape.type);
      frame.showSideHandles = !isMatrixCode(shape.type);
      break;
  }
  frame.minSizeMm = MobileResizableWidget::kDefaultMinSizeMm;
  if (shape.type == MobileShapeType::barcode && _controller) {
    frame.minHeightMm = _controller->codes().minimumBarcodeHeightMm(shape);
  }
  frame.bodyHitTestBehavior = CanvasNode::HitBehavior::translucent;
  frame.enableBodyDrag = false;
  // Barcodes use their own operations, and the width is snapped through the same controller that
  // applies the size.
  if (shape.type == MobileShapeType::barcode) {
    frame.snapWidthMm = [actions](double w) { return actions.snapBarcodeWidth(w); };
    frame.onResize = [actions](double w, double h) { actions.resizeBarcode(w, h); };
  } else {
    frame.onResize = [actions](double w, double h) { actions.resize(w, h); };
  }
  frame.onMove = [actions](double left, double top) { actions.move(left, top); };
  frame.onInteractionStart = [actions] { actions.boxStart(); };
  frame.onInteractionEnd = [actions] { actions.boxEnd(); };
  frame.scopeContext = _scopeContext;
  if (_controller) {
    frame.frames = _controller->frameScheduler();
  }
  // The state is owned by the shape itself, the same address frameOf put into shown, so a drag
  // carries on across rebuilds.
  return frame.build(_states, std::weak_ptr<const void>(shared), QStringLiteral("overlay_frame"));
}

std::shared_ptr<CanvasNode> MobileCanvasSelectionOverlay::buildLine(
    const std::shared_ptr<MobileShape> &shared, bool readOnlySelection, double scale) {
  const MobileShape &shape = *shared;
  const OverlayShapeActions actions{_controller, shared, scale};
  MobileLineResizableWidget frame;
  // A line's frame takes the centre and the length as they are, with no top-left conversion; the
  // length is kept in the shape's width.
  frame.xMm = shape.x;
  frame.yMm = shape.y;
  frame.lengthMm = positiveOr(shape.width, 1);
  frame.rotation = shape.rotation;
  frame.thicknessMm = positiveOr(shape.thickness, 0.5);
  frame.isSelected = true;
  frame.isLocked = readOnlySelection || shape.locked;
  frame.scale = scale;
  frame.paintLine = false;  // the content draws the line
  frame.origin = QPointF(kMarginPx, kMarginPx);
  frame.onTransform = [actions](double x, double y, double l, double r) {
    actions.lineTransform(x, y, l, r);
  };
  frame.onDragDelta = [actions](double dx, double dy) { actions.lineDrag(dx, dy); };
  frame.onInteractionStart = [actions] { actions.lineStart(); };
  frame.onInteractionEnd = [actions] { actions.lineEnd(); };
  frame.scopeContext = _scopeContext;
  if (_controller) {
    frame.frames = _controller->frameScheduler();
  }
  return frame.build(_states, std::weak_ptr<const void>(shared), QStringLiteral("overlay_line_frame"));
}

// Uses the controller without a check; build has already made sure that it exists and is not
// disposed.
std::shared_ptr<CanvasNode> MobileCanvasSelectionOverlay::buildLegacyText(double scale) {
  const Controller &c = *_controller;
  // The callbacks hold this guarded copy, which turns null when the controller is destroyed;
  // isDisposed covers one that is shut down but still exists.
  QPointer<Controller> controller = _controller;
  MobileResizableWidget frame;
  frame.child = emptyChild();
  frame.widthMm = c.document().textWidthMm();
  frame.heightMm = c.document().textHeightMm();
  // The document stores this layer by its top-left corner, so unlike a shape's centre it needs no
  // half-size shift.
  frame.leftMm = c.document().textXMm();
  frame.topMm = c.document().textYMm();
  frame.isSelected = true;
  frame.scale = scale;
  frame.rotation = c.document().textRotationDeg();
  frame.showSideHandles = false;
  frame.isLocked = false;
  frame.keepAspectRatio = false;
  frame.minSizeMm = MobileResizableWidget::kDefaultMinSizeMm;
  frame.bodyHitTestBehavior = CanvasNode::HitBehavior::translucent;
  frame.enableBodyDrag = false;
  frame.origin = QPointF(kMarginPx, kMarginPx);
  // The font scales from the box as this frame was built.
  const double boxW = c.document().textWidthMm(), boxH = c.document().textHeightMm();
  frame.onResize = [controller, boxW, boxH](double w, double h) {
    panel_callback_guard::run("[MobileCanvasSelectionOverlay] legacy resize", [&] {
      if (controller && !controller->isDisposed()) {
        // The new size goes in width first, the reference box height first: dragging a 20 x 8 box
        // to 30 x 10 passes 30, 10, 8, 20.
        controller->editing().updateTextSizeWithFontScale(w, h, boxH, boxW);
      }
    });
  };
  frame.onMove = [controller](double left, double top) {
    panel_callback_guard::run("[MobileCanvasSelectionOverlay] legacy move", [&] {
      if (controller && !controller->isDisposed()) {
        controller->editing().updateTextPosition(left, top);
      }
    });
  };
  frame.onInteractionStart = [controller] {
    panel_callback_guard::run("[MobileCanvasSelectionOverlay] legacy start", [&] {
      if (controller && !controller->isDisposed()) {
        controller->editing().beginLegacyTextResize();
      }
    });
  };
  frame.onInteractionEnd = [controller] {
    panel_callback_guard::run("[MobileCanvasSelectionOverlay] legacy end", [&] {
      if (controller && !controller->isDisposed()) {
        controller->editing().endLegacyTextResize();
      }
    });
  };
  frame.scopeContext = _scopeContext;
  frame.frames = c.frameScheduler();
  return frame.build(_states, std::weak_ptr<const void>(_legacyTextOwner),
                     QStringLiteral("overlay_legacy_text_frame"));
}
