/*
 * Lines up the selected elements by an edge or centre, with each other or with the label, and
 * spreads three or more at equal gaps. The public commands name an operation and go through
 * align() or space(), which store an undo snapshot before anything moves. Work among several
 * elements is done in millimetres from the label's corner, on boxes that allow for quarter turns;
 * work against the label is done in canvas units. Either way the result is a new anchor, not a box
 * edge, and it reaches updatePosition() in canvas units.
 */
#include "label_editor/utils/alignment_editor.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

using Operation = AlignmentEditor::Operation;

// 0, 1, 2 or 3 quarter turns; none for any other rotation.
std::optional<int> alignmentQuarterTurns(double degrees) {
  // The comparison is exact, so 180 gives 2, while 45, 360 and -90 give none. Callers choose what
  // none means: some skip the element, others fall back to 0 turns.
  for (int q = 0; q < 4; ++q)
    if (degrees == 90.0 * q)
      return q;
  return std::nullopt;
}

// An element's box in millimetres from the label's corner, as it lies turned about its
// anchor. Any other rotation counts as unturned.
struct AlignmentBox {
  double left;
  double right;
  double top;
  double bottom;
  // The size as it lies on the label: for one or three quarter turns the element's height counts
  // horizontally and its width vertically.
  double horizontalExtent;
  double verticalExtent;
};

// The anchor is the corner the element turns about, so each turn puts the body on another side of
// it. With the anchor at (30, 10), width 20 and height 5, one quarter turn gives left 25, right
// 30, top 10 and bottom 30. The anchor formulas further down undo this mapping and must change
// together with it.
AlignmentBox alignmentBoxOf(const WidgetSpecificController &element) {
  const double x = element.displayXPos();
  const double y = element.displayYPos();
  const double w = element.displayWidthMM();
  const double h = element.displayHeightMM();
  switch (alignmentQuarterTurns(element.rotation()).value_or(0)) {
    case 1:
      return {x - h, x, y, y + w, h, w};
    case 2:
      return {x - w, x, y - h, y, w, h};
    case 3:
      return {x, x + h, y - w, y, h, w};
    default:
      return {x, x + w, y, y + h, w, h};
  }
}

// Ids that no longer lead to an element are dropped, so the result can be shorter than the
// selection. The order of the selection is kept, and the pointers are only borrowed from the
// widget manager.
std::vector<WidgetSpecificController *> alignmentSelection(LabelEditorController &editor) {
  std::vector<WidgetSpecificController *> elements;
  for (const QString &id : editor.widgetManager()->collidingWidgets)
    if (WidgetSpecificController *element = editor.widgetManager()->element(id))
      elements.push_back(element);
  return elements;
}

// The other operations change y, so callers pass the old x through unchanged for them.
bool alignmentMovesX(Operation operation) {
  return operation == Operation::left || operation == Operation::right ||
         operation == Operation::horizontalCenter;
}

// The new anchor (mm) of one of several elements for the target T (or centre c).
std::optional<double> alignmentAnchorAmongOthers(Operation operation, const WidgetSpecificController &element,
                                                 double t) {
  // Without a quarter turn there is no anchor formula, so the element stays put, though its
  // unturned box has already counted towards the target.
  const std::optional<int> turns = alignmentQuarterTurns(element.rotation());
  if (!turns)
    return std::nullopt;
  const double W = element.displayWidthMM();
  const double H = element.displayHeightMM();
  // The raw width and height serve only for their sign here; the distances come from the
  // millimetre sizes, because t is in millimetres.
  const double w = element.width();
  const double h = element.height();
  const int q = *turns;
  switch (operation) {
    case Operation::left:
      if (w < 0)
        return t + W;
      // Reverses the box: for t = 25, a height of 5 and one quarter turn the anchor becomes 30,
      // which puts the left edge back at 25.
      return q == 1 ? t + H : q == 2 ? t + W : t;
    case Operation::right:
      if (w < 0)
        return t;
      return q == 0 ? t - W : q == 3 ? t - H : t;
    case Operation::top:
      if (h < 0)
        return t + H;
      return q == 2 ? t + H : q == 3 ? t + W : t;
    case Operation::bottom:
      if (h < 0)
        return t;
      return q == 0 ? t - H : q == 1 ? t - W : t;
    case Operation::horizontalCenter:
      if (w <= 0)
        return t + W / 2;
      // The anchor lies half an extent from the middle, on the side the turn decides. For t = 50,
      // W = 20 and H = 6 the four turns give 40, 53, 60 and 47.
      return q == 0 ? t - W / 2 : q == 1 ? t + H / 2 : q == 2 ? t + W / 2 : t - H / 2;
    case Operation::verticalCenter:
      if (h <= 0)
        return t + H / 2;
      return q == 0 ? t - H / 2 : q == 1 ? t - W / 2 : q == 2 ? t + H / 2 : t + W / 2;
  }
  return std::nullopt;
}

// The new raw coordinate (canvas units) of the current element aligned with the label.
struct AlignmentLabelFrame {
  // lx and ly are the label's left and top, r and b its right and bottom, cx and cy its middle,
  // all in canvas units.
  double lx, ly, r, b, cx, cy;
};

std::optional<double> alignmentAnchorOnLabel(Operation operation, const WidgetSpecificController &element,
                                             const AlignmentLabelFrame &f) {
  const double w = element.width();
  const double h = element.height();
  const std::optional<int> turns = alignmentQuarterTurns(element.rotation());
  // Edges need a known turn. Centres go on with any rotation and treat an odd one as unturned.
  if (!turns && operation != Operation::horizontalCenter && operation != Operation::verticalCenter)
    return std::nullopt;
  const int q = turns.value_or(0);
  switch (operation) {
    case Operation::left:
      // A negative width reaches left from the anchor, so subtracting it moves the anchor right:
      // lx = 100 and w = -40 give 140, and the body spans 100 to 140.
      if (w <= 0)
        return f.lx - w;
      return q == 1 ? f.lx + h : q == 2 ? f.lx + w : f.lx;
    case Operation::right:
      if (q == 0)
        return w > 0 ? f.r - w : f.r;
      if (q == 3)
        return w > 0 ? f.r - h : f.r;
      // After one or two quarter turns the anchor is itself on the right edge of the box, so it
      // takes the label's edge without any offset.
      return f.r;
    case Operation::top:
      if (h <= 0)
        return f.ly - h;
      return q == 2 ? f.ly + h : q == 3 ? f.ly + w : f.ly;
    case Operation::bottom:
      if (q == 0)
        return h > 0 ? f.b - h : f.b;
      if (q == 1)
        return h > 0 ? f.b - w : f.b;
      return f.b;
    case Operation::horizontalCenter:
      // With cx = 300, w = 80 and h = 20 the four turns give 260, 310, 340 and 290.
      return q == 0 ? f.cx - w / 2 : q == 1 ? f.cx + h / 2 : q == 2 ? f.cx + w / 2 : f.cx - h / 2;
    case Operation::verticalCenter:
      return q == 0 ? f.cy - h / 2 : q == 1 ? f.cy - w / 2 : q == 2 ? f.cy + h / 2 : f.cy + w / 2;
  }
  return std::nullopt;
}

}  // namespace

void AlignmentEditor::widgetAlignmentLeft() {
  align(Operation::left);
}
void AlignmentEditor::widgetAlignmentRight() {
  align(Operation::right);
}
void AlignmentEditor::widgetAlignmentTop() {
  align(Operation::top);
}
void AlignmentEditor::widgetAlignmentBottom() {
  align(Operation::bottom);
}
void AlignmentEditor::widgetAlignmentHorizontalCenter() {
  align(Operation::horizontalCenter);
}
void AlignmentEditor::widgetAlignmentVerticalCenter() {
  align(Operation::verticalCenter);
}
void AlignmentEditor::widgetAlignmentHorizontalSpaced() {
  space(true);
}
void AlignmentEditor::widgetAlignmentVerticalSpaced() {
  space(false);
}

QSizeF AlignmentEditor::getLabelSize() const {
  // The canvas lays the label out at its size in canvas units, whatever the zoom.
  const LabelSettingsManager &settings = *_editor.settingsManager();
  return {settings.labelWidth * canvas_units::perMm, settings.labelHeight * canvas_units::perMm};
}

// Has to run before the first updatePosition(), as it records the values that undo returns to. Two
// or more selected ids go into one shared snapshot; otherwise only the current element is stored,
// and with neither nothing is.
void AlignmentEditor::_storeUndoSnapshot() {
  const QStringList &selection = _editor.widgetManager()->collidingWidgets;
  if (selection.size() >= 2)
    _editor.undoRedoController()->addMultiUpdateSnapshot(selection);
  else if (WidgetSpecificController *current = _editor.currentWidgetController())
    current->storeCurrentValues();
}

void AlignmentEditor::align(Operation operation) {
  _storeUndoSnapshot();
  const qsizetype selected = _editor.widgetManager()->collidingWidgets.size();
  WidgetSpecificController *current = _editor.currentWidgetController();
  const bool centre = operation == Operation::horizontalCenter || operation == Operation::verticalCenter;
  // Edges prefer the label for a lone current element, centres the other elements.
  if (centre ? selected >= 2 : (selected > 1 || !current)) {
    if (selected >= 2)
      alignToEachOther(operation);
  } else if (current) {
    alignToLabel(operation, *current);
  }
}

void AlignmentEditor::alignToLabel(Operation operation, WidgetSpecificController &element) {
  const LabelSettingsManager &settings = *_editor.settingsManager();
  const QPointF origin = settings.getLabelPosition();
  const QSizeF laidOut = getLabelSize();
  const AlignmentLabelFrame frame{origin.x(),
                                  origin.y(),
                                  origin.x() + laidOut.width(),
                                  origin.y() + laidOut.height(),
                                  origin.x() + settings.labelWidth * canvas_units::perMm / 2,
                                  origin.y() + settings.labelHeight * canvas_units::perMm / 2};
  const std::optional<double> to = alignmentAnchorOnLabel(operation, element, frame);
  if (!to)
    return;
  // An edge move carries a selected element other than the current one along.
  const bool edge = operation != Operation::horizontalCenter && operation != Operation::verticalCenter;
  // One coordinate is replaced and the other is handed back as it was, so an alignment never
  // shifts the element along the other axis.
  if (alignmentMovesX(operation))
    element.updatePosition(*to, element.yPos(), false, edge);
  else
    element.updatePosition(element.xPos(), *to, false, edge);
}

void AlignmentEditor::alignToEachOther(Operation operation) {
  const std::vector<WidgetSpecificController *> elements = alignmentSelection(_editor);
  // With no element the limits below would stay infinite and give no usable target.
  if (elements.empty())
    return;
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Starting from the opposite infinities lets the first box set all four limits. They are
  // complete before any element moves, so the target does not depend on the order of the moves.
  double minLeft = inf, maxRight = -inf, minTop = inf, maxBottom = -inf;
  for (const WidgetSpecificController *element : elements) {
    const AlignmentBox box = alignmentBoxOf(*element);
    minLeft = std::min(minLeft, box.left);
    maxRight = std::max(maxRight, box.right);
    minTop = std::min(minTop, box.top);
    maxBottom = std::max(maxBottom, box.bottom);
  }
  double target = 0;
  switch (operation) {
    case Operation::left:
      target = minLeft;
      break;
    case Operation::right:
      target = maxRight;
      break;
    case Operation::top:
      target = minTop;
      break;
    case Operation::bottom:
      target = maxBottom;
      break;
    case Operation::horizontalCenter:
      // The middle of the common span, not the average of the centres: boxes from 5 to 15 and from
      // 20 to 50 give 27.5, where the average would be 22.5.
      target = (minLeft + maxRight) / 2;
      break;
    case Operation::verticalCenter:
      target = (minTop + maxBottom) / 2;
      break;
  }
  const QPointF origin = _editor.settingsManager()->getLabelPosition();
  for (WidgetSpecificController *element : elements) {
    const std::optional<double> anchor = alignmentAnchorAmongOthers(operation, *element, target);
    if (!anchor)
      continue;
    // The anchor is in millimetres from the label's corner, so it is scaled to canvas units and
    // the label's origin added.
    if (alignmentMovesX(operation))
      element->updatePosition(origin.x() + *anchor * canvas_units::perMm, element->yPos(), false, false);
    else
      element->updatePosition(element->xPos(), origin.y() + *anchor * canvas_units::perMm, false, false);
  }
}

// Keeps the first and last elements in anchor order where they are and places those between them
// one after another, each a fixed gap behind the box before it.
void AlignmentEditor::space(bool horizontal) {
  const qsizetype n = _editor.widgetManager()->collidingWidgets.size();
  if (n < 3)
    return;
  _storeUndoSnapshot();
  std::vector<WidgetSpecificController *> elements = alignmentSelection(_editor);
  // Ids without an element were dropped, so the count is checked again; from here on there is at
  // least one element between the outer two.
  if (elements.size() < 3)
    return;
  constexpr double inf = std::numeric_limits<double>::infinity();
  double low = inf, high = -inf, sum = 0;
  for (const WidgetSpecificController *element : elements) {
    const AlignmentBox box = alignmentBoxOf(*element);
    low = std::min(low, horizontal ? box.left : box.top);
    high = std::max(high, horizontal ? box.right : box.bottom);
    sum += horizontal ? box.horizontalExtent : box.verticalExtent;
  }
  // Boxes of 10, 20 and 10 mm in a span from 0 to 100 leave 60 mm for two gaps, so 30 each: the
  // middle one starts at 40 and ends at 60. The gap is negative when the extents add up to more
  // than the span, and the elements then overlap evenly.
  const double gap = (high - low - sum) / double(elements.size() - 1);
  // By the anchor's own display value, which for some turns is the box's far edge.
  std::stable_sort(elements.begin(), elements.end(),
                   [horizontal](const WidgetSpecificController *a, const WidgetSpecificController *b) {
                     return horizontal ? a->displayXPos() < b->displayXPos()
                                       : a->displayYPos() < b->displayYPos();
                   });
  const QPointF origin = _editor.settingsManager()->getLabelPosition();
  for (size_t k = 1; k + 1 < elements.size(); ++k) {
    // Where the previous one ended up, moved or not.
    const AlignmentBox previous = alignmentBoxOf(*elements[k - 1]);
    const double start = (horizontal ? previous.right : previous.bottom) + gap;
    WidgetSpecificController &element = *elements[k];
    const std::optional<int> turns = alignmentQuarterTurns(element.rotation());
    // An element at an odd rotation keeps its place, yet the next one is still measured from its
    // unturned box.
    if (!turns)
      continue;
    const double W = element.displayWidthMM();
    const double H = element.displayHeightMM();
    if (horizontal) {
      // Turns the wanted near edge into an anchor: start = 40 with H = 5 and one quarter turn
      // gives x = 45, so the box runs from 40 to 45.
      const double x = *turns == 1 ? start + H : *turns == 2 ? start + W : start;
      element.updatePosition(origin.x() + x * canvas_units::perMm, element.yPos(), false, false);
    } else {
      // Vertically it is two and three turns that put the anchor on the bottom edge, at a distance
      // of H and W.
      const double y = *turns == 2 ? start + H : *turns == 3 ? start + W : start;
      element.updatePosition(element.xPos(), origin.y() + y * canvas_units::perMm, false, false);
    }
  }
}
