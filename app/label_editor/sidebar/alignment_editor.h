#pragma once

class LabelEditorController;

// Aligns and spaces the editor's selected elements: with two or more in the
// multi-selection, against each other; with one, the current element against the
// label. Each operation that moves something is one undo step (a multiUpdate entry for
// a multi-selection). Locked elements stay where they are.
class AlignmentEditor {
 public:
  explicit AlignmentEditor(LabelEditorController &editor) : _editor(editor) {}

  void widgetAlignmentLeft();
  void widgetAlignmentRight();
  void widgetAlignmentTop();
  void widgetAlignmentBottom();
  void widgetAlignmentHorizontalCenter();
  void widgetAlignmentVerticalCenter();
  // Three or more selected: evenly between the outermost ones; fewer, nothing.
  void widgetAlignmentHorizontalSpaced();
  void widgetAlignmentVerticalSpaced();

 private:
  enum class Edge { left, right, top, bottom, horizontalCenter, verticalCenter };
  void alignTo(Edge edge);
  void spread(bool horizontal);

  LabelEditorController &_editor;
};
