/*
 * Moves the selected elements by the difference between their bounding boxes and a reference. The
 * public methods only choose an edge or an axis; alignTo and spread do the work in the same order:
 * collect the targets, measure, take the undo snapshot, then move. Boxes come from getEndPoints as
 * left, top, right, bottom, and the index arithmetic in both methods relies on that order.
 */
#include "label_editor/sidebar/alignment_editor.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

// Ids that no longer resolve to an element are skipped, so the result can be shorter than the
// selection. With fewer than two ids selected the current element is used, and without one the
// list is empty.
std::vector<WidgetSpecificController *> alignmentTargets(LabelEditorController &editor) {
  std::vector<WidgetSpecificController *> targets;
  const QStringList &selection = editor.widgetManager()->collidingWidgets;
  if (selection.size() >= 2) {
    for (const QString &id : selection)
      if (WidgetSpecificController *element = editor.widgetManager()->element(id))
        targets.push_back(element);
  } else if (WidgetSpecificController *current = editor.currentWidgetController()) {
    targets.push_back(current);
  }
  return targets;
}

// Needs at least one target, since front() is read. It has to run before the first move, so that
// the undo entry holds the old positions.
void alignmentSnapshot(LabelEditorController &editor,
                       const std::vector<WidgetSpecificController *> &targets) {
  if (targets.size() >= 2)
    editor.undoRedoController()->addMultiUpdateSnapshot(editor.widgetManager()->collidingWidgets);
  else
    targets.front()->storeCurrentValues();
}

}  // namespace

void AlignmentEditor::widgetAlignmentLeft() {
  alignTo(Edge::left);
}
void AlignmentEditor::widgetAlignmentRight() {
  alignTo(Edge::right);
}
void AlignmentEditor::widgetAlignmentTop() {
  alignTo(Edge::top);
}
void AlignmentEditor::widgetAlignmentBottom() {
  alignTo(Edge::bottom);
}
void AlignmentEditor::widgetAlignmentHorizontalCenter() {
  alignTo(Edge::horizontalCenter);
}
void AlignmentEditor::widgetAlignmentVerticalCenter() {
  alignTo(Edge::verticalCenter);
}
void AlignmentEditor::widgetAlignmentHorizontalSpaced() {
  spread(true);
}
void AlignmentEditor::widgetAlignmentVerticalSpaced() {
  spread(false);
}

void AlignmentEditor::alignTo(Edge edge) {
  const std::vector<WidgetSpecificController *> targets = alignmentTargets(_editor);
  if (targets.empty())
    return;
  // The reference box: the label for one element, the elements' common box else.
  std::array<double, 4> box{};
  if (targets.size() == 1) {
    // The label's size is in millimetres and its position in canvas units, hence the factor on the
    // size alone.
    const LabelSettingsManager &settings = *_editor.settingsManager();
    const QPointF origin = settings.getLabelPosition();
    box = {origin.x(), origin.y(), origin.x() + settings.labelWidth * canvas_units::perMm,
           origin.y() + settings.labelHeight * canvas_units::perMm};
  } else {
    // Starts inside out, so the first element's bounds replace all four values.
    box = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
           -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const WidgetSpecificController *element : targets) {
      const auto bounds = element->getEndPoints();
      box = {std::min(box[0], bounds[0]), std::min(box[1], bounds[1]), std::max(box[2], bounds[2]),
             std::max(box[3], bounds[3])};
    }
  }
  // The reference box is complete by now and stays fixed during the moves; an element moved early
  // cannot shift the goal for a later one.
  alignmentSnapshot(_editor, targets);
  for (WidgetSpecificController *element : targets) {
    const auto b = element->getEndPoints();
    double dx = 0;
    double dy = 0;
    switch (edge) {
      case Edge::left:
        dx = box[0] - b[0];
        break;
      case Edge::right:
        dx = box[2] - b[2];
        break;
      case Edge::top:
        dy = box[1] - b[1];
        break;
      case Edge::bottom:
        dy = box[3] - b[3];
        break;
      case Edge::horizontalCenter:
        // Compares midpoints, so elements of different widths share a centre line: a box 0..100
        // and an element 10..30 give dx = 50 - 20 = 30.
        dx = (box[0] + box[2]) / 2 - (b[0] + b[2]) / 2;
        break;
      case Edge::verticalCenter:
        dy = (box[1] + box[3]) / 2 - (b[1] + b[3]) / 2;
        break;
    }
    if (dx != 0 || dy != 0)
      element->addToPosition(dx, dy, false);
  }
}

void AlignmentEditor::spread(bool horizontal) {
  if (_editor.widgetManager()->collidingWidgets.size() < 3)
    return;
  std::vector<WidgetSpecificController *> targets = alignmentTargets(_editor);
  // Checked again because unresolved ids may have dropped out; from here on the divisor of the gap
  // is at least 2.
  if (targets.size() < 3)
    return;
  const int low = horizontal ? 0 : 1;
  const int high = horizontal ? 2 : 3;
  // Places are handed out from the low edge upwards, whatever the order of selection.
  std::sort(targets.begin(), targets.end(),
            [low](const WidgetSpecificController *a, const WidgetSpecificController *b) {
              return a->getEndPoints()[low] < b->getEndPoints()[low];
            });
  double extent = 0;
  for (const WidgetSpecificController *element : targets) {
    const auto b = element->getEndPoints();
    extent += b[high] - b[low];
  }
  const double start = targets.front()->getEndPoints()[low];
  double end = start;
  // The element that starts last need not reach farthest, so the end is the maximum over all of
  // them.
  for (const WidgetSpecificController *element : targets)
    end = std::max(end, element->getEndPoints()[high]);
  // Three elements of sizes 10, 20 and 10 between 0 and 100 leave (100 - 40) / 2 = 30, which puts
  // them at 0, 40 and 90. The gap turns negative when the sizes add up to more than the span, and
  // the elements then overlap evenly.
  const double gap = (end - start - extent) / double(targets.size() - 1);
  alignmentSnapshot(_editor, targets);
  double next = start;
  for (WidgetSpecificController *element : targets) {
    const auto b = element->getEndPoints();
    const double delta = next - b[low];
    if (delta != 0)
      element->addToPosition(horizontal ? delta : 0, horizontal ? 0 : delta, false);
    // Uses the bounds read before the move; only their difference, the size, matters here.
    next += (b[high] - b[low]) + gap;
  }
}
