/*
 * Reads and changes the arc settings of the selected text shape. There is no separate on/off
 * field: whether the text is an arc follows from its radius, and 0 stands for straight text. The
 * setters bring their input into range where needed, return if the value is already stored, and
 * otherwise push an undo state, write, and fit the box again. Arc layout excludes multi-line and
 * sideways text, so turning an arc on clears both.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/text/mobile_arc_text_layout.h"

#include <cmath>
#include <numbers>

using Controller = MobileLabelContentEditorController;

namespace {
// Used when the straight width of the text comes out as 0 or not finite.
constexpr double kArcDefaultRadiusMm = 20;
constexpr double kArcDefaultSweepDeg = 90;

bool arcEnabled(double radius) {
  return MobileArcTextLayout::isEnabledRadius(radius);
}
}  // namespace

bool MobileLabelEditing::selectedTextArcEnabled() const {
  const MobileShape *t = selectedTextShape();
  return t && arcEnabled(t->textArcRadius);
}
double MobileLabelEditing::selectedTextArcRadius() const {
  const MobileShape *t = selectedTextShape();
  return t ? t->textArcRadius : 0;
}
double MobileLabelEditing::selectedTextArcAngle() const {
  const MobileShape *t = selectedTextShape();
  return t ? t->textArcAngle : 0;
}
double MobileLabelEditing::selectedTextArcSweep() const {
  const MobileShape *t = selectedTextShape();
  return t ? t->textArcSweep : 0;
}
bool MobileLabelEditing::selectedTextArcClockwise() const {
  const MobileShape *t = selectedTextShape();
  // The clockwise getter answers true without a text shape, whereas the other getters answer 0 or
  // false.
  return t ? t->textArcClockwise : true;
}
bool MobileLabelEditing::selectedTextArcFacingInward() const {
  const MobileShape *t = selectedTextShape();
  return t && t->textArcFacingInward;
}

void MobileLabelEditing::updateSelectedTextArcEnabled(bool value) {
  MobileShape *t = _selectedTextShapeToWrite();
  if (!t || arcEnabled(t->textArcRadius) == value) {
    return;
  }
  _editor.document().pushUndoState();
  if (value) {
    // With a 90-degree sweep the arc is as long as the straight text.
    const double straight = textStraightWidthMm(*t);
    // Arc length is radius times angle in radians, so the radius is length / (pi / 2): a text
    // about 31.4 mm long gets a radius of about 20 mm.
    t->textArcRadius =
        std::isfinite(straight) && straight > 0 ? straight / (std::numbers::pi / 2) : kArcDefaultRadiusMm;
    t->textArcSweep = kArcDefaultSweepDeg;
    t->isMultiLine = false;
    t->isTextSideways = false;
  } else {
    // Only the radius is cleared. Angle, direction and facing survive for the next time, but
    // turning the arc on again sets radius and sweep anew, and multi-line or sideways layout does
    // not come back.
    t->textArcRadius = 0;
  }
  // The text itself has not changed, so this takes the forced path of
  // updateSelectedTextShapeContent, which measures again and refreshes the shapes.
  autoResizeSelectedTextShape();
}

void MobileLabelEditing::updateSelectedTextArcRadius(double mm) {
  MobileShape *t = _selectedTextShapeToWrite();
  if (!t) {
    return;
  }
  // NaN, infinity and values not above 0 all become 0, which makes the text straight.
  const double radius = std::isfinite(mm) && mm > 0 ? mm : 0;
  if (radius == t->textArcRadius) {
    return;
  }
  _editor.document().pushUndoState();
  t->textArcRadius = radius;
  // Asks the same test that the getter uses, so the two flags are cleared exactly when the text
  // counts as an arc. Going back to 0 leaves them as they are.
  if (arcEnabled(radius)) {
    t->isMultiLine = false;
    t->isTextSideways = false;
  }
  autoResizeSelectedTextShape();
}

void MobileLabelEditing::updateSelectedTextArcAngle(double degrees) {
  MobileShape *t = _selectedTextShapeToWrite();
  if (!t) {
    return;
  }
  // Compared after normalizing, so an angle that normalizes to the stored one pushes no undo
  // state.
  const double angle = MobileArcTextLayout::normalizeAngleDeg(degrees);
  if (angle == t->textArcAngle) {
    return;
  }
  _editor.document().pushUndoState();
  t->textArcAngle = angle;
  autoResizeSelectedTextShape();
}

void MobileLabelEditing::updateSelectedTextArcSweep(double degrees) {
  MobileShape *t = _selectedTextShapeToWrite();
  if (!t) {
    return;
  }
  // 400 becomes 360, while NaN, infinity, 0 and negative values become 0.
  const double sweep = std::isfinite(degrees) && degrees > 0 ? std::min(degrees, 360.0) : 0;
  if (sweep == t->textArcSweep) {
    return;
  }
  _editor.document().pushUndoState();
  t->textArcSweep = sweep;
  autoResizeSelectedTextShape();
}

void MobileLabelEditing::updateSelectedTextArcClockwise(bool value) {
  MobileShape *t = _selectedTextShapeToWrite();
  if (!t || t->textArcClockwise == value) {
    return;
  }
  _editor.document().pushUndoState();
  t->textArcClockwise = value;
  autoResizeSelectedTextShape();
}

void MobileLabelEditing::updateSelectedTextArcFacingInward(bool value) {
  MobileShape *t = _selectedTextShapeToWrite();
  if (!t || t->textArcFacingInward == value) {
    return;
  }
  _editor.document().pushUndoState();
  t->textArcFacingInward = value;
  autoResizeSelectedTextShape();
}
