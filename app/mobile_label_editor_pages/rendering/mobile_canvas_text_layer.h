#pragma once

// The document's legacy text layer on the phone canvas: one text kept in
// the controller's own fields, measured, grown to fit, turned in whole degrees inside
// its box, in the box frame bound to the controller's legacy text operations.

#include "mobile_label_editor/mobile_label_field_families.h"
#include "mobile_label_editor/mobile_shape_type.h"
#include "mobile_label_editor/text/mobile_text_layout_policy.h"
#include "mobile_label_editor_pages/rendering/canvas_node.h"

#include <QColor>
#include <QSizeF>
#include <QString>

#include <memory>

class MobileLabelContentEditorController;
class QWidget;

// What the layer reads from the controller, in one value: the legacy text layer and
// whether it is selected.
struct MobileCanvasTextLayerInputs : MobileLegacyTextLayer {
  bool isSelected = false;

  static MobileCanvasTextLayerInputs of(const MobileLabelContentEditorController &controller);
};

namespace mobile_canvas_text_layer {
inline constexpr double kMinSideMm = 13.0 / 37.0;
inline constexpr double kMaxSideMm = 10000;

// Step 1: shown at all.
bool isShown(const MobileCanvasTextLayerInputs &in);
// Step 2: "Text" for an empty text.
QString shownText(const MobileCanvasTextLayerInputs &in);
// Left, right and justify as they are; anything else centred.
MobileTextAlign paintedAlign(MobileTextAlign align);
// Step 3 at a scale (px per mm).
MobileTextStyle styleOf(const MobileCanvasTextLayerInputs &in, double scale);

// Step 4: the measure shared by every layer, refreshed when its key changes.
struct Measure {
  double widthPx = 0;
  double heightPx = 0;
  int lineCount = 1;
  bool multiLine = false;
};
Measure measure(const MobileCanvasTextLayerInputs &in, double scale);
// How many times the shared measure was taken (tests: once per key).
int measureCount();

// Step 5: the text's needed size and the box (never smaller than the stored size).
QSizeF neededSizeMm(const Measure &m, double scale);
QSizeF boxMm(const MobileCanvasTextLayerInputs &in, double scale);

// Step 6: the whole degree in 0..359, the inner box and its placement in W x H.
int wholeDegree(double rotationDeg);
QSizeF innerBoxPx(QSizeF boxPx, int degree);
// Paints the content (the black box when reversed, the turned text) at the origin.
void paintContent(QPainter &painter, QSizeF boxPx, const MobileCanvasTextLayerInputs &in, double scale);
}  // namespace mobile_canvas_text_layer

// The view: no state; `build` reads the controller, asks for a larger box when the text
// needs one (after the current frame), and binds the frame's gestures to the legacy
// text operations (no undo state).
class MobileCanvasTextLayer {
 public:
  MobileCanvasTextLayer(MobileLabelContentEditorController &controller, double scale,
                        const QWidget *scopeContext = nullptr);
  std::shared_ptr<CanvasNode> build(CanvasGestureStateTable &table,
                                    const std::weak_ptr<const void> &owner) const;

 private:
  MobileLabelContentEditorController &_controller;
  double _scale;
  const QWidget *_scopeContext;
};
