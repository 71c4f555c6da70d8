#pragma once

#include <QSizeF>

class LabelEditorController;
class WidgetSpecificController;

// Lines the editor's elements up and spreads them: one element (the current one,
// with at most one selected) against the label, two or more selected against each
// other. Each operation takes one undo snapshot before anything moves (a multiUpdate
// entry for two or more selected) and moves elements only through updatePosition, so
// a locked element stays where it is while its box still counts.
class AlignmentEditor {
 public:
  explicit AlignmentEditor(LabelEditorController &editor) : _editor(editor) {}

  void widgetAlignmentLeft();
  void widgetAlignmentRight();
  void widgetAlignmentTop();
  void widgetAlignmentBottom();
  void widgetAlignmentHorizontalCenter();
  void widgetAlignmentVerticalCenter();
  // Three or more selected: equal gaps between the outermost ones, which stay; fewer
  // do nothing and record nothing.
  void widgetAlignmentHorizontalSpaced();
  void widgetAlignmentVerticalSpaced();

  // The label's box on the canvas, canvas units.
  QSizeF getLabelSize() const;
  void _storeUndoSnapshot();

  enum class Operation { left, right, top, bottom, horizontalCenter, verticalCenter };

 private:
  void align(Operation operation);
  void alignToLabel(Operation operation, WidgetSpecificController &element);
  void alignToEachOther(Operation operation);
  void space(bool horizontal);

  LabelEditorController &_editor;
};
