#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class CoalescedRefresh;
class DataLinker;
class LabelEditorController;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class SharedVariableLinkInformation;
class SharedVariableList;
class SharedVariableMenu;

namespace ui_widgets {
class WindowOverlaySlot;
}

// One variable of the list, 28 high: a 15 indent, the share icon, the name (or the
// rename field while it is renamed) and the inner link's type in brackets at 70 %.
// Highlighted: a lighter background, icon and name in white.
class SharedVariableRow : public QWidget {
  Q_OBJECT

 public:
  SharedVariableRow(SharedVariableList &list, std::shared_ptr<SharedVariableLinkInformation> variable,
                    QWidget *parent = nullptr);

  static constexpr int Height = 28;
  static constexpr int Indent = 15;
  static constexpr int IconSize = 14;

  const std::shared_ptr<SharedVariableLinkInformation> &variable() const { return _variable; }
  bool highlighted() const { return _highlighted; }
  void setHighlighted(bool on);
  // The text in brackets, without them.
  QString typeText() const;
  // Where the name (or the rename field) stands.
  QRect nameRect() const;
  QRect typeRect() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  SharedVariableList &_list;
  std::shared_ptr<SharedVariableLinkInformation> _variable;
  bool _highlighted = false;
};

// The left bar's list of the document's shared variables: one row per variable in the
// data linker's order (or a grey "No shared variables"), and below it the button that
// creates one with a free name and opens its settings. A click opens a variable's
// settings dialog, highlighted until it closes; a right click offers Rename, Setting
// and Delete. A rename changes the variable and every element link bound to it; a
// delete unlinks it from every element first.
class SharedVariableList : public QWidget {
  Q_OBJECT

 public:
  explicit SharedVariableList(LabelEditorController &editor, QWidget *parent = nullptr);
  ~SharedVariableList() override;

  static constexpr qint64 RenameAfterMs = 100;

  // The type text of a variable's inner link (localised; "Not Set" for another kind).
  static QString typeText(const SharedVariableLinkInformation &variable);

  std::optional<int> selectedIndex() const { return _selectedIndex; }
  std::optional<int> renamingIndex() const;
  bool settingFromMenu() const { return _settingFromMenu; }
  QLineEdit *renameField() const;
  SharedVariableMenu *menu() const;
  int rowCount() const { return int(_rows.size()); }
  SharedVariableRow *row(int index) const;
  QLabel *emptyText() const { return _empty; }
  QWidget *newButton() const { return _newButton; }

  void startCreating();
  // Ignored while a row is renamed. Highlights the row and opens the variable's
  // settings; the highlight goes when the dialog closes.
  void onClick(std::shared_ptr<SharedVariableLinkInformation> variable, int index);
  // Ignored while a row is renamed. The menu at the pointer (global coordinates).
  void onRightClick(std::shared_ptr<SharedVariableLinkInformation> variable, int index, QPoint globalPos);
  void startRename(std::shared_ptr<SharedVariableLinkInformation> variable, int index);
  // Takes the field's text for the variable being renamed (a blank name or one another
  // variable has is refused) and leaves the rename.
  void finishRename();
  void cancelRename();
  void onDelete(std::shared_ptr<SharedVariableLinkInformation> variable);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  friend class SharedVariableRow;

  void syncRows();
  void refreshRows();
  void leaveRename();
  void openSettings(std::shared_ptr<SharedVariableLinkInformation> variable, int index);
  int indexOf(const SharedVariableLinkInformation *variable) const;

  QPointer<LabelEditorController> _editor;
  QPointer<DataLinker> _dataLinker;
  std::optional<int> _selectedIndex;
  bool _settingFromMenu = false;
  // Counts the settings dialogs opened; only the last one's close clears the highlight.
  int _settingsOpened = 0;
  std::weak_ptr<SharedVariableLinkInformation> _renaming;
  QPointer<QLineEdit> _renameField;

  QVBoxLayout *_rowsColumn = nullptr;
  std::vector<SharedVariableRow *> _rows;
  QLabel *_empty = nullptr;
  QWidget *_newButton = nullptr;
  CoalescedRefresh *_refresh = nullptr;
  std::unique_ptr<ui_widgets::WindowOverlaySlot> _menuSlot;
};
