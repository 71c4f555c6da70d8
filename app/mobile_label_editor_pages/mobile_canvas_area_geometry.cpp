/*
 * Computes the canvas area's layout for one build from the screen width, the available height and
 * the controller's document and view state. compute() works in a fixed order because later values
 * build on earlier ones: reserves, height and base scale, card sizes, bands, origin, viewports.
 * Placement follows the base scale, so zooming changes the card sizes but not the origin.
 * selectionBoundsMm() reads the same controller and supplies the ruler highlights in label
 * millimetres.
 */
#include "mobile_label_editor_pages/mobile_canvas_area_geometry.h"

#include "mobile_label_editor/canvas/mobile_canvas_layout_sizing.h"
#include "mobile_label_editor/canvas/mobile_canvas_view_policy.h"
#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "shell/widgets/design_units.h"

#include <algorithm>
#include <cmath>

using Sizing = MobileCanvasLayoutSizing;

std::optional<QRectF> MobileCanvasAreaGeometry::selectionBoundsMm(
    const MobileLabelContentEditorController &c) {
  QRectF box;
  const int index = c.editing().selectedShapeIndex();
  // Index -2 stands for the text layer, which is stored by its top-left corner; shapes are stored
  // by their centre.
  if (index == -2) {
    box = QRectF(c.document().textXMm(), c.document().textYMm(), c.document().textWidthMm(),
                 c.document().textHeightMm());
  } else if (index >= 0 && index < int(c.document().shapes().size()) &&
             c.document().shapes()[std::size_t(index)]) {
    const MobileShape &shape = *c.document().shapes()[std::size_t(index)];
    if (shape.type == MobileShapeType::line) {
      // The box spanned by the two end points.
      const double theta = shape.rotation * M_PI / 180.0;
      // A line's width is its length along the rotation. Width 10 at 90 degrees around (20, 20)
      // gives half of about (0, 5), so the box runs from y 15 to 25 with almost no width.
      const QPointF half(std::cos(theta) * shape.width / 2, std::sin(theta) * shape.width / 2);
      const QPointF center(shape.x, shape.y);
      // Past 90 degrees half.x() turns negative and the corners swap sides; normalized() puts them
      // back in order.
      box = QRectF(center - half, center + half).normalized();
    } else if (shape.width > 0 && shape.height > 0) {
      box = std::fabs(shape.rotation) < 0.001
                ? QRectF(shape.x - shape.width / 2, shape.y - shape.height / 2, shape.width, shape.height)
                : MobileSmallLabelLayoutPolicy::rotatedBounds(shape.x, shape.y, shape.height, shape.rotation,
                                                              shape.width);
    } else {
      return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  const double width = c.document().labelWidth();
  const double height = c.document().labelHeight();
  // A non-finite coordinate becomes 0. The inner max keeps the upper bound from falling below the
  // lower one, which std::clamp does not allow.
  const auto clampX = [&](double v) {
    return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, std::max(0.0, width));
  };
  const auto clampY = [&](double v) {
    return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, std::max(0.0, height));
  };
  // Each corner is clamped by itself, so a box over the edge is cut, not shifted: 40 to 60 on a 50
  // mm label becomes 40 to 50.
  return QRectF(QPointF(clampX(box.left()), clampY(box.top())),
                QPointF(clampX(box.right()), clampY(box.bottom())));
}

MobileCanvasAreaGeometry MobileCanvasAreaGeometry::compute(const ui_widgets::DesignUnits &u,
                                                           double screenWidth, double availableHeight,
                                                           const MobileLabelContentEditorController &c) {
  MobileCanvasAreaGeometry g;
  // 1. Widths and reserves.
  g.screenWidth = screenWidth;
  g.fitWidth = std::max(120.0, screenWidth - u.w(20) - u.w(60));
  g.margin = std::max(40.0, u.w(40));
  g.toolbarReserve = std::max(28.0, u.w(28));
  g.topRulerHeight = u.h(30);
  g.leftRulerWidth = u.w(30);
  // 2. Height and base scale.
  g.quarterTurns = MobileCanvasViewPolicy::normalizedQuarterTurns(c.editing().canvasViewQuarterTurns());
  // An odd number of quarter turns shows the label on its side, so its width and height trade
  // places in the base scale call.
  const bool odd = g.quarterTurns % 2 == 1;
  const double labelWidth = c.document().labelWidth();
  const double labelHeight = c.document().labelHeight();
  g.areaHeight = Sizing::boundedCanvasHeight(availableHeight, u.h(73), u.h(430), u.h(260), u.h(220));
  g.baseScale = Sizing::nonKeyboardBaseScale(g.fitWidth, g.margin, odd ? labelWidth : labelHeight,
                                             odd ? labelHeight : labelWidth, g.areaHeight, u.h(40),
                                             g.toolbarReserve, u.h(40), u.h(30));
  // 3. Card sizes.
  g.scale = c.editing().canvasViewScale() * g.baseScale;
  g.cardSize = QSizeF(labelWidth * g.scale, labelHeight * g.scale);
  g.orientedCardSize = MobileCanvasViewPolicy::orientedSize(g.cardSize, g.quarterTurns);
  // Uses the base scale without the view scale, so the band and origin sums below stay put while
  // the user zooms.
  g.baseSize = MobileCanvasViewPolicy::orientedSize(
      QSizeF(labelWidth * g.baseScale, labelHeight * g.baseScale), g.quarterTurns);
  // 4. Ruler highlights.
  g.selectionMm = selectionBoundsMm(c);
  // 5.-7. Bands.
  g.bandTop = u.h(30) + 15;
  // The height is revised only after the base scale was derived from the first one. With a base
  // height of 200, a margin of 40, a reserve of 28 and design units at 1:1, the needed height is
  // max(45 + 200 + 40, 40 + 200 + 40 + 28) + 15 = 323.
  g.areaHeight = Sizing::expandedEditingViewportHeight(
      g.areaHeight, std::max(g.bandTop + g.baseSize.height() + g.margin,
                             u.h(40) + g.baseSize.height() + u.h(40) + g.toolbarReserve) +
                        15);
  g.toolbarTop = std::max(g.bandTop, g.areaHeight - 15 - g.toolbarReserve);
  // Half of the space left between the band top and the toolbar; at a height of 323 that is (280 -
  // 16 - 45 - 200) / 2 = 9.5. A label too tall for the band gets 0 and starts at the band top.
  g.centring = std::max(0.0, (g.toolbarTop - u.h(16) - g.bandTop - g.baseSize.height()) / 2);
  // 8. Origin.
  g.labelOrigin =
      QPointF(Sizing::centeredLabelOriginX(g.baseSize.width(), u.w(30), screenWidth), g.bandTop + g.centring);
  g.viewOffset = QPointF(c.editing().canvasViewOffsetX(), c.editing().canvasViewOffsetY());
  // 9. Viewports.
  g.viewport = Sizing::editingViewportRect(u.h(30), u.w(30), g.areaHeight, screenWidth);
  g.safeRect = Sizing::selectionSafeViewportRect(g.viewport, g.toolbarTop - u.h(8), u.w(8), u.h(8));
  return g;
}
