#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class EditableArea;
class EditorTabBar;
class LabelEditorLeftBar;
class WelcomeScreen;
namespace label_editor {
class Topbar;
}
class EditorScope;
class LabelCanvasView;
class LabelEditorController;
class QStackedWidget;
class WidgetDetailTree;

// The label editor's page: the top bar, a 1 px line and the working area, which shows
// the welcome screen while the tab manager's welcome flag is set and the editing row
// otherwise:
// the left bar (175), a 1 px line, the canvas, a 1 px line and the property panel
// (277). The page provides its EditorScope to everything below it.
class LabelEditor : public QWidget {
  Q_OBJECT

 public:
  static constexpr int topBarHeight = 49;
  static constexpr int leftBarWidth = 175;
  static constexpr int detailTreeWidth = 277;
  static constexpr int separator = 1;

  explicit LabelEditor(LabelEditorController *editor, QWidget *parent = nullptr);
  ~LabelEditor() override;

  // The page's width in a window: less the navigation sidebar, 240 wide in windows
  // wider than 1200 and 53 otherwise.
  static int pageWidthFor(int windowWidth);
  static int navigationWidthFor(int windowWidth) { return windowWidth > 1200 ? 240 : 53; }

  EditorScope *scope() const { return _scope; }
  QWidget *topBarSlot() const { return _topBarSlot; }
  QWidget *leftBarSlot() const { return _leftBarSlot; }
  QWidget *welcomeSlot() const { return _welcomeSlot; }
  QWidget *editingRow() const { return _editingRow; }
  LabelCanvasView *canvas() const { return _canvas; }
  EditableArea *designArea() const { return _designArea; }
  WidgetDetailTree *detailTree() const { return _detailTree; }
  label_editor::Topbar *topBar() const { return _topBar; }
  EditorTabBar *tabBar() const;
  LabelEditorLeftBar *leftBar() const { return _leftBar; }
  WelcomeScreen *welcomeScreen() const { return _welcome; }
  bool showsWelcome() const;

  // Runs once after the page's first frame while it is still on screen (the intro
  // video's turn); nothing until one is installed.
  static void setAfterFirstFrameHook(std::function<void(LabelEditor &)> hook);
  static std::function<void(LabelEditor &)> afterFirstFrameHook();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void followTabManager();

  QPointer<LabelEditorController> _editor;
  EditorScope *_scope = nullptr;
  QWidget *_topBarSlot = nullptr;
  QStackedWidget *_workingArea = nullptr;
  QWidget *_welcomeSlot = nullptr;
  QWidget *_editingRow = nullptr;
  QWidget *_leftBarSlot = nullptr;
  EditableArea *_designArea = nullptr;
  LabelCanvasView *_canvas = nullptr;
  WidgetDetailTree *_detailTree = nullptr;
  label_editor::Topbar *_topBar = nullptr;
  LabelEditorLeftBar *_leftBar = nullptr;
  WelcomeScreen *_welcome = nullptr;
  bool _firstFrameSeen = false;
};
