#pragma once

#include "label_editor/views/hover_tap_widget.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class LabelEditorController;
class LabelItemObjectList;
class SharedVariableList;

namespace ui_widgets {
class DropDown;
class TooltipHover;
}  // namespace ui_widgets

namespace left_bar {

// The file button, 42 high: the document's name over its save state in smaller grey
// type, a drop-down arrow at the right; the path as a tooltip after 600 ms.
class FileMenuButton : public HoverTapWidget {
  Q_OBJECT

 public:
  explicit FileMenuButton(std::function<void()> onTap, QWidget *parent = nullptr);

  static constexpr int Height = 42;
  static constexpr qint64 TooltipWaitMs = 600;

  void setTexts(const QString &fileName, const QString &saveState, const QString &filePath);
  const QString &fileName() const { return _fileName; }
  const QString &saveState() const { return _saveState; }
  const QString &filePath() const { return _filePath; }
  ui_widgets::TooltipHover &tooltip() const { return *_tooltip; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString _fileName;
  QString _saveState;
  QString _filePath;
  ui_widgets::TooltipHover *_tooltip;
};

// What the button shows. The name: the file's last component, "untitledDocument" for
// none. The state, in this order: untitled with elements "changeUnsaved*", untitled
// "unsaved*", no state text "unsaved*", otherwise the state text.
QString fileNameFor(const QString &path);
QString saveStateFor(const QString &path, int elementCount, const QString &saveStateText);

}  // namespace left_bar

// The left bar: the file button (it opens the file menu 4 px below it), a separator
// and, in a scrolling column, the element list and the shared variables, each in a
// collapsible section, open at start. The button follows the save state's
// notifications; the lists follow their own.
class LabelEditorLeftBar : public QWidget {
  Q_OBJECT

 public:
  explicit LabelEditorLeftBar(LabelEditorController *editor, QWidget *parent = nullptr);
  ~LabelEditorLeftBar() override;

  static constexpr int SeparatorWidth = 155;
  static constexpr int BottomSpace = 100;

  left_bar::FileMenuButton *fileMenuButton() const { return _fileButton; }
  const QString &saveStateText() const { return _saveStateText; }
  ui_widgets::DropDown *widgetListSection() const { return _widgetSection; }
  ui_widgets::DropDown *sharedVariableSection() const { return _sharedSection; }
  LabelItemObjectList *elementList() const { return _elementList; }
  SharedVariableList *sharedVariableList() const { return _sharedList; }

  // Opens the file menu in the editor's overlay slot under the file button.
  void _showFileMenu();
  // Takes the save-state text and shows the file button anew.
  void _onFileSaveState();

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void refreshFileButton();

  QPointer<LabelEditorController> _editor;
  QString _saveStateText;
  left_bar::FileMenuButton *_fileButton = nullptr;
  ui_widgets::DropDown *_widgetSection = nullptr;
  ui_widgets::DropDown *_sharedSection = nullptr;
  LabelItemObjectList *_elementList = nullptr;
  SharedVariableList *_sharedList = nullptr;
};
