/*
 * Changes rotation, fill, corners, stroke and line geometry of the selected shape, and the
 * rotation of the legacy text layer. SELECTED_SHAPE_OR_RETURN fetches the shape or leaves the
 * method, and a check of its kind follows where one is needed. Setters for one kind hand shared
 * work to the general rotation, size and thickness methods. Rotation, thickness and line transform
 * write their values, then call constrainShapeInPlace, then refresh. The fill and expandFromCenter
 * setters compare first, then push an undo state, write and mark the document unsaved.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <cmath>
#include <numbers>

using Controller = MobileLabelContentEditorController;

namespace {
constexpr double kMinimumStrokeMm = 0.1;
constexpr double kRotationPresets[] = {0, 90, 180, 270};

bool isUprightAngle(double degrees) {
  // Rounded first, so 179.6 counts as 180 and is upright, while 90 and 270 are not. An angle that
  // is not finite is never upright.
  return std::isfinite(degrees) && std::fmod(std::round(degrees), 180.0) == 0.0;
}

double positiveModulo360(double degrees) {
  // std::fmod keeps the sign of its input: -90 stays -90 and becomes 270 here, and 450 becomes 90.
  const double r = std::fmod(degrees, 360.0);
  return r < 0 ? r + 360.0 : r;
}
}  // namespace

// The selected shape of a kind, or none (any kind when no kind is given).
#define SELECTED_SHAPE_OR_RETURN(name, ...)                                              \
  if (_selectedShapeIndex < 0 || _selectedShapeIndex >= int(_writableShapes().size()) || \
      !_writableShapes()[std::size_t(_selectedShapeIndex)]) {                            \
    return __VA_ARGS__;                                                                  \
  }                                                                                      \
  MobileShape &name = *_writableShapes()[std::size_t(_selectedShapeIndex)];

// Pushes no undo state itself, so a caller that wants one has to push it first, as
// setSelectedRotationPresetIndex does.
void MobileLabelEditing::updateSelectedShapeRotation(double degrees) {
  SELECTED_SHAPE_OR_RETURN(shape)
  const std::vector<int> followers = shape.type == MobileShapeType::sheet
                                         ? _shapeIndexesInsideSheet(_selectedShapeIndex)
                                         : std::vector<int>{};
  // Centre and angle are taken before the shape is written and constrained; the followers' offsets
  // are measured from this old centre.
  const QPointF oldCenter(shape.x, shape.y);
  const double before = shape.rotation;
  shape.rotation = degrees;  // kept as given, not reduced
  constrainShapeInPlace(shape);
  _rotateSheetFollowers(shape, followers, oldCenter, degrees - before);
  _editor.document().refreshShapes();
}

void MobileLabelEditing::_rotateSheetFollowers(MobileShape &shape, const std::vector<int> &followers,
                                               QPointF oldCenter, double difference) {
  if (shape.type != MobileShapeType::sheet || !std::isfinite(difference)) {
    return;
  }
  // Only the turn itself counts: going from 350 to 10 gives -340, which becomes 20, and a full
  // turn becomes 0.
  const double delta = positiveModulo360(difference);
  if (delta != 0) {
    for (const MobileShapePtr &text : _boundCellTextsToWrite(shape)) {
      text->rotation = positiveModulo360(text->rotation + delta);
    }
  }
  // Runs for a zero turn too, ahead of the early return, since the sheet may have been constrained
  // to a new place.
  syncBoundCellTexts(shape);
  if (delta == 0) {
    return;
  }
  const double r = delta * std::numbers::pi / 180;
  const double c = std::cos(r);
  const double s = std::sin(r);
  for (int i : followers) {
    if (i < 0 || i >= int(_writableShapes().size()) || !_writableShapes()[std::size_t(i)]) {
      continue;
    }
    MobileShape &follower = *_writableShapes()[std::size_t(i)];
    const double dx = follower.x - oldCenter.x();
    const double dy = follower.y - oldCenter.y();
    // The offset from the old centre is turned and added to the present one. With the sheet
    // staying at (20, 20) and a turn of 90, a follower at (30, 20) has the offset (10, 0) and
    // lands at (20, 30).
    follower.x = shape.x + dx * c - dy * s;
    follower.y = shape.y + dx * s + dy * c;
    follower.rotation = positiveModulo360(follower.rotation + delta);
  }
}

void MobileLabelEditing::setSelectedRotationPresetIndex(int index) {
  if (index < 0 || index > 3) {
    return;
  }
  const double preset = kRotationPresets[index];
  // Handled before the macro, which would return for -2.
  if (_selectedShapeIndex == -2) {
    setTextLayerRotationDeg(preset);
    return;
  }
  SELECTED_SHAPE_OR_RETURN(shape)
  if (shape.locked) {
    return;
  }
  if (shape.type == MobileShapeType::line) {
    updateSelectedShapeRotation(preset);
    return;
  }
  _editor.document().pushUndoState();
  updateSelectedShapeRotation(preset);
  syncPositionToPanel();
}

void MobileLabelEditing::setTextLayerRotationDeg(double degrees) {
  _editor.document().pushUndoState();
  const double before = _editor.document().textLayer().textRotationDeg;
  _editor.document().setTextRotationDeg(degrees);
  emit _editor.updated(QStringLiteral("textRotation"));
  // A turn from 0 to 180 keeps the box as it is; one from 0 to 90 goes on to exchange its sides.
  if (isUprightAngle(before) == isUprightAngle(degrees)) {
    return;
  }
  // Between upright and sideways: the box's sides exchange.
  const double width = _editor.document().textLayer().textHeightMm;
  // Both sides are read before either is written; otherwise the second would read the value just
  // exchanged.
  const double height = _editor.document().textLayer().textWidthMm;
  _editor.document().setTextWidthMm(width);
  _editor.document().setTextHeightMm(height);
  if (_selectedShapeIndex != -2) {
    return;
  }
  setPositionPanelWidth(width);
  setPositionPanelHeight(height);
  // Held on the label; a box wider than the label overhangs evenly.
  const auto hold = [](double at, double extent, double label) {
    if (extent > label) {
      // A 60 mm box on a 50 mm label gets -5, which leaves 5 mm over on either side. It returns at
      // once because the limit of 0 at the end would undo the centring.
      return (label - extent) / 2;
    }
    if (at + extent / 2 > label) {
      at = label - extent;
    }
    return at < 0 ? 0.0 : at;
  };
  _editor.document().setTextXMm(
      hold(_editor.document().textLayer().textXMm, width, _editor.document().labelFormat().labelWidth));
  _editor.document().setTextYMm(
      hold(_editor.document().textLayer().textYMm, height, _editor.document().labelFormat().labelHeight));
}

bool MobileLabelEditing::selectedExpandFromCenter() const {
  if (_selectedShapeIndex < 0 || _selectedShapeIndex >= int(_writableShapes().size()) ||
      !_writableShapes()[std::size_t(_selectedShapeIndex)]) {
    return false;
  }
  const MobileShape &shape = *_writableShapes()[std::size_t(_selectedShapeIndex)];
  // For other kinds the answer is false, whatever the shape's own flag holds.
  return (shape.type == MobileShapeType::text || shape.type == MobileShapeType::barcode) &&
         shape.expandFromCenter;
}

void MobileLabelEditing::updateSelectedRectFill(bool filled) {
  SELECTED_SHAPE_OR_RETURN(shape)
  if (shape.type != MobileShapeType::rect || shape.isFilled() == filled) {
    return;
  }
  _editor.document().pushUndoState();
  shape.setIsFilled(filled);
  _editor.document().refreshShapes();
  if (!_editor.document().isApplyingState()) {
    _editor.document().setHasUnsavedChanges(true);
  }
}

void MobileLabelEditing::updateSelectedRectFillColor(quint32 argb) {
  SELECTED_SHAPE_OR_RETURN(shape)
  if (shape.type != MobileShapeType::rect || shape.fillColorValue == argb) {
    return;
  }
  _editor.document().pushUndoState();
  shape.fillColorValue = argb;
  _editor.document().refreshShapes();
  if (!_editor.document().isApplyingState()) {
    _editor.document().setHasUnsavedChanges(true);
  }
}

void MobileLabelEditing::updateSelectedRectCornerRadius(double mm) {
  SELECTED_SHAPE_OR_RETURN(shape)
  if (shape.type != MobileShapeType::rect) {
    return;
  }
  shape.cornerRadius = mm;
  _editor.document().refreshShapes();
}

void MobileLabelEditing::updateSelectedRectShapeType(int kind) {
  SELECTED_SHAPE_OR_RETURN(shape)
  if (shape.type != MobileShapeType::rect) {
    return;
  }
  shape.rectShapeType = kind;
  if (kind == 3) {
    // Kind 3 gets equal sides, taken from the shorter one: 30 x 20 becomes 20 x 20. The former
    // size is not kept, so choosing another kind later does not bring it back.
    shape.width = shape.height = std::min(shape.width, shape.height);
  }
  constrainShapeInPlace(shape);
  _editor.document().refreshShapes();
}

void MobileLabelEditing::updateSelectedRectSize(double width, double height) {
  SELECTED_SHAPE_OR_RETURN(shape)
  if (shape.type == MobileShapeType::rect) {
    updateSelectedShapeSize(width, height);
  }
}

void MobileLabelEditing::updateSelectedShapeThickness(double mm) {
  SELECTED_SHAPE_OR_RETURN(shape)
  const bool stroked = shape.type == MobileShapeType::line || shape.type == MobileShapeType::rect;
  // Written as a negated comparison so that NaN also ends at the minimum: 0.05 and NaN both become
  // 0.1 for a line or rectangle. Other kinds take the value as given.
  shape.thickness = stroked && !(mm >= kMinimumStrokeMm) ? kMinimumStrokeMm : mm;
  constrainShapeInPlace(shape);
  _editor.document().refreshShapes();
}

void MobileLabelEditing::updateSelectedLineThickness(double mm) {
  SELECTED_SHAPE_OR_RETURN(shape)
  if (shape.type == MobileShapeType::line) {
    updateSelectedShapeThickness(mm);
  }
}

void MobileLabelEditing::updateSelectedLineLength(double mm) {
  SELECTED_SHAPE_OR_RETURN(shape)
  if (shape.type == MobileShapeType::line) {
    // A line keeps its length in width, the same field updateSelectedLineTransform writes, so the
    // length goes in as the width with 0 for the height.
    updateSelectedShapeSize(mm, 0);
  }
}

void MobileLabelEditing::updateSelectedLineRotation(double degrees) {
  SELECTED_SHAPE_OR_RETURN(shape)
  if (shape.type == MobileShapeType::line) {
    updateSelectedShapeRotation(degrees);
  }
}

void MobileLabelEditing::updateSelectedLineTransform(double x, double y, double length, double rotation) {
  SELECTED_SHAPE_OR_RETURN(shape)
  if (shape.type != MobileShapeType::line) {
    return;
  }
  shape.x = x;
  shape.y = y;
  shape.width = length;
  shape.rotation = rotation;
  // Called once, after all four values are in place, so the new position is not constrained
  // against the old length or angle.
  constrainShapeInPlace(shape);
  _editor.document().refreshShapes();
  syncPositionToPanel();
}

void MobileLabelEditing::updateSelectedExpandFromCenter(bool value) {
  // For text and barcode only, the two kinds for which selectedExpandFromCenter reports the flag.
  // An unchanged value returns before an undo step is pushed.
  SELECTED_SHAPE_OR_RETURN(shape)
  if ((shape.type != MobileShapeType::text && shape.type != MobileShapeType::barcode) ||
      shape.expandFromCenter == value) {
    return;
  }
  _editor.document().pushUndoState();
  shape.expandFromCenter = value;
  if (!_editor.document().isApplyingState()) {
    _editor.document().setHasUnsavedChanges(true);
  }
  _editor.document().refreshShapes();
}

#undef SELECTED_SHAPE_OR_RETURN
