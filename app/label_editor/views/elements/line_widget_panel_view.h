#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

class CheckboxRow;
class CoalescedRefresh;
class LabelEditorController;
class LabelEditorDropDown;
class LineWidgetController;
class QLabel;
class SideBarAlignButtons;
class UIEditBox;
class WidgetSpecificController;

namespace line_widget {

// The line's own position panel: the two end points, the length, the lock and the
// align and spread buttons. Its edits record no undo entries; a field is editable only
// while the line is unlocked, and a refused edit shows the line's values again.
class SideBarPositionWidget : public QWidget {
  Q_OBJECT

 public:
  SideBarPositionWidget(LineWidgetController *line, LabelEditorController *editor, QWidget *parent = nullptr);
  ~SideBarPositionWidget() override;

  static constexpr int Width = 250;

  enum Box { x1Box, y1Box, x2Box, y2Box, lengthBox };

  UIEditBox *box(Box which) const { return _boxes[which]; }
  CheckboxRow *lockRow() const { return _lock; }
  SideBarAlignButtons *alignButtons() const { return _align; }

  // What a field does with a committed number of millimetres, and with its label
  // dragged by d canvas units.
  void commitBox(Box which, const QString &text);
  void panBox(Box which, qreal delta);

  void refresh();

 private:
  QPointer<LineWidgetController> _line;
  LabelEditorController *_editor;
  bool _editable = false;
  QLabel *_title = nullptr;
  QLabel *_alignTitle = nullptr;
  std::array<UIEditBox *, 5> _boxes{};
  CheckboxRow *_lock = nullptr;
  SideBarAlignButtons *_align = nullptr;
  CoalescedRefresh *_refresh = nullptr;
};

}  // namespace line_widget

// The line's own settings under its section title: the rotation (a list of quarter
// turns or a typed angle) and the thickness (a list of whole millimetres or a typed
// value). Both work on a locked line too.
class LineWidgetPanel : public QWidget {
  Q_OBJECT

 public:
  explicit LineWidgetPanel(LineWidgetController *line, QWidget *parent = nullptr);
  ~LineWidgetPanel() override;

  LabelEditorDropDown *rotationList() const { return _rotation; }
  LabelEditorDropDown *thicknessList() const { return _thickness; }

  // The rotation list's item for a line angle: the quarter turn it stands on, -1 for
  // any other angle.
  static int rotationIndexFor(double angle);
  // The typed angle: any number turns the line (one undo entry); other text nothing.
  void submitRotation(const QString &typed);

  void refresh();

  // The line's whole panel: header, its own position panel, these settings and the
  // label settings.
  static QWidget *buildPanel(WidgetSpecificController &element, QWidget *parent);

 private:
  void buildLists();
  QString listsKey() const;

  QPointer<LineWidgetController> _line;
  QWidget *_rotationHolder = nullptr;
  QWidget *_thicknessHolder = nullptr;
  LabelEditorDropDown *_rotation = nullptr;
  LabelEditorDropDown *_thickness = nullptr;
  QString _shownKey;
  CoalescedRefresh *_refresh = nullptr;
};
