#pragma once

#include <QPointF>

class MobileLabelContentEditorController;
class MobileShape;

// What a finger on the label card meets, in label millimetres at a scale in pixels
// per millimetre: shapes, the legacy text layer, the selected shape's touch zone; and
// what a tap there selects.
namespace mobile_canvas_hits {

// The selected shape keeps a zone of about 40 px on screen: 2 to 20 mm.
double selectedZoneMm(double scale);
// An unselected table (tolerance 0) is hit only on its grid lines.
bool pointHitsShape(const MobileShape &shape, QPointF pointMm, double scale, double toleranceMm = 0);
bool pointHitsLegacyText(const MobileLabelContentEditorController &controller, QPointF pointMm,
                         double toleranceMm = 0);
bool hasLegacyTextLayer(const MobileLabelContentEditorController &controller);
// The topmost shape under the point, -1 for none.
int topmostShapeAt(const MobileLabelContentEditorController &controller, QPointF pointMm, double scale);
// The shape a drag starting here moves: the selected one within its zone, else the
// topmost under the point; -1 for none.
int dragTargetAt(const MobileLabelContentEditorController &controller, QPointF pointMm, double scale);
// A one-finger drag starting here pans the view: off the label, or on nothing.
bool shouldStartCanvasPan(const MobileLabelContentEditorController &controller, QPointF pointMm,
                          double scale);
// One tap: selects the topmost shape (toggles it in multi-select mode), or clears the
// selection on empty label area outside the selected shape's zone.
void tapSelect(MobileLabelContentEditorController &controller, QPointF pointMm, double scale);

}  // namespace mobile_canvas_hits
