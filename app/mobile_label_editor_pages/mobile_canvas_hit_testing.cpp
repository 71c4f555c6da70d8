/*
 * Decides what a point on the label meets and applies a tap's selection through the controller.
 * Points arrive in label millimetres, and the scale turns them into pixels where a screen-sized
 * measure is needed. Drag, pan and tap share the same shape test and the same zone around the
 * selected shape, so a press that drags the selection does not also pan the view. Only tapSelect()
 * changes state.
 */
#include "mobile_label_editor_pages/mobile_canvas_hit_testing.h"

#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/gestures/mobile_canvas_gesture_policy.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/rendering/mobile_sheet_widget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using Controller = MobileLabelContentEditorController;
using Gesture = MobileCanvasGesturePolicy;

namespace mobile_canvas_hits {

namespace {
constexpr double kLegacyTextZoneMm = 3.0;

bool insideLabel(const Controller &c, QPointF p) {
  return p.x() >= 0 && p.y() >= 0 && p.x() <= c.document().labelWidth() &&
         p.y() <= c.document().labelHeight();
}

// Null for negative indexes, the text layer's included, for an index past the end and for an empty
// slot.
const MobileShape *selectedShape(const Controller &c) {
  const int index = c.editing().selectedShapeIndex();
  return index >= 0 && index < int(c.document().shapes().size())
             ? c.document().shapes()[std::size_t(index)].get()
             : nullptr;
}
}  // namespace

double selectedZoneMm(double scale) {
  // At 10 px per mm the zone is 4 mm; at 1 px per mm 40 is cut to 20, and at 40 px per mm 1 is
  // raised to 2. An unusable scale gets the widest zone.
  const double zone = std::isfinite(scale) && scale > 0 ? 40.0 / scale : 20.0;
  return std::clamp(zone, 2.0, 20.0);
}

bool pointHitsShape(const MobileShape &shape, QPointF p, double scale, double t) {
  const QPointF center(shape.x, shape.y);
  if (shape.type == MobileShapeType::line) {
    const double half = shape.width / 2;
    const double r = shape.rotation * std::numbers::pi / 180;
    const QPointF along(std::cos(r) * half, std::sin(r) * half);
    // Even a hairline can be hit within 2 mm; a thickness of 6 widens that to 3.
    return Gesture::isPointNearLineSegment(p, center - along, center + along,
                                           std::max(t, std::max(shape.thickness / 2, 2.0)));
  }
  // A missing width or height counts as 1 mm, so the shape can still be hit.
  const QSizeF size(shape.width > 0 ? shape.width : 1.0, shape.height > 0 ? shape.height : 1.0);
  // With a tolerance, as for the selected shape, a table skips this branch and is hit anywhere in
  // its box, so it can be dragged by a cell's inside.
  if (shape.type == MobileShapeType::sheet && !(t > 0)) {
    // Undoes the rotation around the centre, then moves the origin to the table's top-left corner.
    // The grid test works in pixels, hence the scaling below.
    const QPointF local = Gesture::contentDeltaToComponentLocal(p - center, shape.rotation) +
                          QPointF(size.width() / 2, size.height() / 2);
    return mobile_sheet_widget::sheetGridLineHitTest(
        shape.tableCols, shape.tableColumnFractions, shape.tableMerges, local * scale,
        shape.tableRowFractions, shape.tableRows, std::max(shape.thickness * scale, 1.0), size * scale);
  }
  if (shape.type == MobileShapeType::rect && (shape.rectShapeType == 2 || shape.rectShapeType == 3)) {
    return Gesture::isPointInsideRotatedEllipse(center, p, size, shape.rotation, t);
  }
  return Gesture::isPointInsideRotatedRect(center, p, size, shape.rotation, t);
}

bool hasLegacyTextLayer(const Controller &c) {
  return c.document().hasTextWidget() || !c.document().textContent().isEmpty();
}

bool pointHitsLegacyText(const Controller &c, QPointF p, double t) {
  return Gesture::isPointInsideRotatedRect(QPointF(c.document().textXMm() + c.document().textWidthMm() / 2,
                                                   c.document().textYMm() + c.document().textHeightMm() / 2),
                                           p, QSizeF(c.document().textWidthMm(), c.document().textHeightMm()),
                                           c.document().textRotationDeg(), t);
}

int topmostShapeAt(const Controller &c, QPointF p, double scale) {
  const auto &shapes = c.document().shapes();
  // Hidden and locked shapes are tried like any other.
  for (int i = int(shapes.size()) - 1; i >= 0; --i) {
    if (shapes[std::size_t(i)] && pointHitsShape(*shapes[std::size_t(i)], p, scale)) {
      return i;
    }
  }
  return -1;
}

int dragTargetAt(const Controller &c, QPointF p, double scale) {
  // The selected shape is tried first, so it can be dragged even where another shape covers it.
  if (const MobileShape *selected = selectedShape(c);
      selected && pointHitsShape(*selected, p, scale, selectedZoneMm(scale))) {
    return c.editing().selectedShapeIndex();
  }
  return topmostShapeAt(c, p, scale);
}

bool shouldStartCanvasPan(const Controller &c, QPointF p, double scale) {
  if (!insideLabel(c, p)) {
    return true;
  }
  if (const MobileShape *selected = selectedShape(c);
      selected && pointHitsShape(*selected, p, scale, selectedZoneMm(scale))) {
    return false;
  }
  // A press up to 3 mm around the text layer does not pan, though the text is no drag target here.
  if (hasLegacyTextLayer(c) && pointHitsLegacyText(c, p, kLegacyTextZoneMm)) {
    return false;
  }
  return topmostShapeAt(c, p, scale) < 0;
}

void tapSelect(Controller &c, QPointF p, double scale) {
  if (c.editing().isMultiTouchActive() || !insideLabel(c, p)) {
    return;
  }
  // Records a touch near the current selection or the text; it only keeps the selection from being
  // cleared at the end.
  bool hit = false;
  if (const MobileShape *selected = selectedShape(c)) {
    hit = pointHitsShape(*selected, p, scale, selectedZoneMm(scale));
  }
  if (hasLegacyTextLayer(c) && pointHitsLegacyText(c, p, kLegacyTextZoneMm)) {
    hit = true;
  }
  // Tested without the selected shape's zone, so a tap on a neighbour inside that zone still
  // selects the neighbour.
  const int tapped = topmostShapeAt(c, p, scale);
  if (tapped >= 0) {
    const MobileShape &shape = *c.document().shapes()[std::size_t(tapped)];
    if (shape.type == MobileShapeType::image && (!shape.imagePath || shape.imagePath->isEmpty())) {
      return;  // the image's own view answers this tap
    }
    if (c.editing().isMultiSelectMode()) {
      c.editing().toggleShapeInMultiSelect(tapped);
    } else {
      c.editing().selectShapeAndNavigate(tapped);
    }
    return;
  }
  // Reached only when no shape was hit, so shapes win over the text. Here the text needs an exact
  // hit: a tap 2 mm beside it selects nothing but leaves the selection alone.
  if (hasLegacyTextLayer(c) && pointHitsLegacyText(c, p)) {
    // On the legacy text layer itself: its own view selects it.
    c.editing().selectTextWidget();
    return;
  }
  if (!hit) {
    if (c.editing().isMultiSelectMode()) {
      c.editing().clearMultiSelection();
    } else {
      c.editing().clearSelection();
    }
  }
}

}  // namespace mobile_canvas_hits
