// Where an element sits: display values in millimetres, bounds, moves, resizes and
// rotation about the centre.
#include "label_editor/elements/widget_specific_controller.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/models/rotation_pivot.h"

#include <algorithm>
#include <cmath>

// Reads and changes an element's geometry, which is held as an anchor point, a signed width and
// height, and an angle. Readers turn those canvas units into unsigned sizes and label-relative
// millimetres. Moves and resizes go through one bounds test first, and a refused change leaves
// position and size untouched. An accepted one takes any undo snapshot before the fields are
// written, and views are told last, except where a snapping pass or a selection move defers that.
// Rotation instead recomputes the anchor so that the centre stays put.
double WidgetSpecificController::displayWidth() const {
  return std::abs(_width);
}
double WidgetSpecificController::displayHeight() const {
  return std::abs(_height);
}
double WidgetSpecificController::displayWidthMM() const {
  return displayWidth() / canvas_units::perMm;
}
double WidgetSpecificController::displayHeightMM() const {
  return displayHeight() / canvas_units::perMm;
}

// A stored copy of the origin takes precedence over the editor's live label position; with
// neither, positions are measured from (0, 0).
QPointF WidgetSpecificController::labelOrigin() const {
  if (_copyLabelOrigin)
    return *_copyLabelOrigin;
  return _editor ? _editor->settingsManager()->getLabelPosition() : QPointF();
}

// A negative width means the box extends left of its anchor, so the width is added to reach the
// left edge. With _xPos 300, label x 100 and _width -50, the edge is 150 canvas units from the
// label, which is then divided into millimetres.
double WidgetSpecificController::displayXPos() const {
  const double labelX = labelOrigin().x();
  return (_width < 0 ? _xPos - labelX + _width : _xPos - labelX) / canvas_units::perMm;
}

double WidgetSpecificController::displayYPos() const {
  const double labelY = labelOrigin().y();
  return (_height < 0 ? _yPos - labelY + _height : _yPos - labelY) / canvas_units::perMm;
}

namespace {
// The laid-out design area while the canvas shows it, else the label in canvas units.
QSizeF geometryDesignArea(const LabelEditorController *editor) {
  // A default QSizeF is -1 by -1, not zero. Since outOfBounds demands a size of at least 2.5 and a
  // non-negative x, every move or resize is refused without an editor.
  if (!editor)
    return {};
  const LabelSettingsManager *settings = editor->settingsManager();
  if (settings->laidOutDesignAreaSize)
    return *settings->laidOutDesignAreaSize;
  return {settings->labelWidth * canvas_units::perMm, settings->labelHeight * canvas_units::perMm};
}
}  // namespace

double WidgetSpecificController::getDesignAreaWidth() const {
  return geometryDesignArea(_editor).width();
}
double WidgetSpecificController::getDesignAreaHeight() const {
  return geometryDesignArea(_editor).height();
}

// Returns the anchor that would centre the element, not the centre point itself: an area 400 wide
// and an element 100 wide give x = 150.
QPointF WidgetSpecificController::getCurrentCenter() const {
  return {(getDesignAreaWidth() - _width) / 2, (getDesignAreaHeight() - _height) / 2};
}

bool WidgetSpecificController::outOfDesignArea(double x, double y, double w, double h) {
  // A non-finite operand would be written as null and lose the position on reload.
  const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h);
  // Touching the right or bottom edge exactly is allowed. The test uses the box as passed in and
  // takes no account of rotation.
  if (!finite || x < 0 || y < 45 || x + w > getDesignAreaWidth() || y + h > getDesignAreaHeight()) {
    updateTextControllers();
    return true;
  }
  return false;
}

bool WidgetSpecificController::outOfBounds(double x, double y, double w, double h) {
  // The sizes are signed here, so a negative one fails too. NaN compares false and slips past this
  // line, to be caught by the finite check in outOfDesignArea.
  if (w < 2.5 || h < 2.5) {
    updateTextControllers();
    return true;
  }
  return outOfDesignArea(x, y, w, h);
}

// Turns the four corners about the anchor and compares their extremes with the label. For an
// anchor at (200, 50), size 100 by 40, cosine 0 and sine 1, the corners span x 160 to 200 and y 50
// to 150.
bool WidgetSpecificController::isOutOfLabelBounds() const {
  const double w = displayWidth();
  const double h = displayHeight();
  // The signs put the corners on the side of the anchor towards which a negative size extends.
  const double sx = _width < 0 ? -1.0 : 1.0;
  const double sy = _height < 0 ? -1.0 : 1.0;
  const double c = rotation_pivot::_cosDeg(_rotation);
  const double s = rotation_pivot::_sinDeg(_rotation);
  const std::array<QPointF, 4> offsets{QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)};
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const QPointF &offset : offsets) {
    const double ox = offset.x() * sx;
    const double oy = offset.y() * sy;
    const double x = _xPos + ox * c - oy * s;
    const double y = _yPos + ox * s + oy * c;
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  const LabelSettingsManager *settings = _editor ? _editor->settingsManager() : nullptr;
  const double labelW = settings ? settings->labelWidth * canvas_units::perMm : 0;
  const double labelH = settings ? settings->labelHeight * canvas_units::perMm : 0;
  // The 0.01 slack keeps rounding in the rotated corners from flagging an element that sits flush
  // with an edge.
  return minX < -0.01 || minY < -0.01 || maxX > labelW + 0.01 || maxY > labelH + 0.01;
}

void WidgetSpecificController::moveInBounds(double x, double y, bool storeUndo) {
  if (outOfBounds(x, y, _width, _height))
    return;
  // Runs after the bounds test, so a refused move records nothing, and before the writes, so the
  // old position is still there to store.
  if (storeUndo)
    storeCurrentValues();
  if (_editor && _editor->isInSnappingPass()) {
    // A snapping pass may move the dragged element once for each neighbour it aligns
    // with; its fields and views follow once, when the pass ends.
    _editor->noteMovedInSnappingPass(this);
    _xPos = x;
    _yPos = y;
    return;
  }
  _xPos = x;
  _yPos = y;
  updateTextControllers();
  notifyListeners();
}

void WidgetSpecificController::updatePosition(double x, double y, bool storeUndo, bool moveSelection) {
  if (_isLocked)
    return;
  const QStringList selection = _editor ? _editor->widgetManager()->collidingWidgets : QStringList();
  if (selection.isEmpty()) {
    moveInBounds(x, y, storeUndo);
    return;
  }
  // The offset has to be taken before moveInBounds overwrites _xPos and _yPos; afterwards it would
  // be zero for an accepted move.
  const double dx = x - _xPos;
  const double dy = y - _yPos;
  moveInBounds(x, y, storeUndo);
  if (!moveSelection)
    return;
  // A non-empty selection can only have come from an editor, so _editor needs no null check here.
  const WidgetSpecificController *current = _editor->currentWidgetController();
  for (const QString &id : selection) {
    WidgetSpecificController *other = _editor->widgetManager()->element(id);
    if (other && other != current)
      other->addToPosition(dx, dy, false);
  }
}

void WidgetSpecificController::addToPosition(double dx, double dy, bool dragGroup) {
  if (!_isLocked)
    moveWithinDesignArea(dx, dy, dragGroup);
}

// Returns whether the element moved. It notifies no one and only marks the text fields stale,
// leaving the refresh for later.
bool WidgetSpecificController::moveWithSelection(double dx, double dy) {
  if (_isLocked || outOfBounds(_xPos + dx, _yPos + dy, _width, _height))
    return false;
  _xPos += dx;
  _yPos += dy;
  _positionFieldsStale = true;
  return true;
}

void WidgetSpecificController::updatePositionFields() {
  _xTextController.setText(formatValue(displayXPos()));
  _yTextController.setText(formatValue(displayYPos()));
}

void WidgetSpecificController::moveWithinDesignArea(double dx, double dy, bool dragGroup) {
  if (outOfBounds(_xPos + dx, _yPos + dy, _width, _height))
    return;
  _xPos += dx;
  _yPos += dy;
  // A nudge from the keyboard records no step; the move is a change all the same.
  markDocumentEdited();
  // Passes on the offset, not the new position, together with this element's id. updatePosition
  // calls in with dragGroup false, so its followers do not set off another group drag.
  if (dragGroup && _editor)
    _editor->draggingMultipleWidgets(_uuid, dx, dy);
  updateTextControllers();
  notifyListeners();
}

void WidgetSpecificController::updateDimensions(double w, double h, bool storeUndo) {
  if (outOfBounds(_xPos, _yPos, w, h))
    return;
  if (storeUndo)
    storeCurrentValues();
  _width = w;
  _height = h;
  updateTextControllers();
  notifyListeners();
}

void WidgetSpecificController::addToDimensions(double dw, double dh, double) {
  // Both deltas stand or fall together: at height 10, a dh of -8 leaves 2, below the 2.5 minimum,
  // so the width change is dropped as well.
  if (outOfBounds(_xPos, _yPos, _width + dw, _height + dh))
    return;
  _width += dw;
  _height += dh;
  markDocumentEdited();
  updateTextControllers();
  notifyListeners();
}

namespace {
// The anchor that keeps an element's centre when it turns to the new angle.
QPointF geometryRotatedAnchor(const WidgetSpecificController &element, double degrees) {
  // Reads the element's present angle as the starting one, so callers must ask for the anchor
  // before assigning _rotation.
  const QPointF anchor(element.xPos(), element.yPos());
  if (element.isLocked())
    return anchor;
  return rotation_pivot::rotatedTopLeftKeepingCenter(anchor, element.rotation(), element.displayHeight(),
                                                     degrees, element.displayWidth());
}
}  // namespace

void WidgetSpecificController::updateRotation(double degrees) {
  // A non-finite angle would be stored as null.
  if (!std::isfinite(degrees))
    return;
  const QStringList selection = _editor ? _editor->widgetManager()->collidingWidgets : QStringList();
  if (!selection.isEmpty()) {
    for (const QString &id : selection) {
      WidgetSpecificController *element = _editor->widgetManager()->element(id);
      if (!element)
        continue;
      const QPointF anchor = geometryRotatedAnchor(*element, degrees);
      element->_rotation = degrees;
      // onPositionChange is called only if the anchor really shifted; a locked element keeps its
      // anchor and so skips it.
      if (anchor.x() != element->_xPos || anchor.y() != element->_yPos) {
        element->_xPos = anchor.x();
        element->_yPos = anchor.y();
        element->onPositionChange();
      }
      element->updateTextControllers();
      element->notifyListeners();
    }
    return;
  }
  // An angle such as 400 changes nothing and stores no undo step, but the text fields and
  // listeners below are still refreshed.
  if (degrees >= 0 && degrees <= 360) {
    storeCurrentValues();
    const QPointF anchor = geometryRotatedAnchor(*this, degrees);
    _rotation = degrees;
    if (anchor.x() != _xPos || anchor.y() != _yPos) {
      _xPos = anchor.x();
      _yPos = anchor.y();
      onPositionChange();
    }
  }
  updateTextControllers();
  notifyListeners();
}
