#pragma once

#include <QWidget>

#include <array>
#include <memory>

class AlignButton;
class LabelEditorController;

// The align and spread buttons of the position panels: left, centre and right in one
// row, top, centre and bottom in the next, the two spreading buttons in a column
// beside them. Each calls the alignment operation on the editor's selection; edges
// need a current element or a selection, centres a current element, spreading three
// or more selected elements.
class SideBarAlignButtons : public QWidget {
  Q_OBJECT

 public:
  explicit SideBarAlignButtons(LabelEditorController *editor, QWidget *parent = nullptr);
  ~SideBarAlignButtons() override;

  enum Align {
    alignLeft,
    alignHCenter,
    alignRight,
    alignTop,
    alignVCenter,
    alignBottom,
    spaceVertical,
    spaceHorizontal
  };

  AlignButton *button(Align which) const { return _buttons[which]; }

  // Enables the buttons by the editor's selection now.
  void refresh();

 private:
  LabelEditorController *_editor;
  std::array<AlignButton *, 8> _buttons{};
};
