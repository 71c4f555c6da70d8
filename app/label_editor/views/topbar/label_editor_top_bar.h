#pragma once

#include "shell/widgets/extended_function_button.h"

#include <QPointer>
#include <QWidget>

class EditorTabBar;
class LabelEditorController;
class PrintersController;
class QHBoxLayout;

namespace ui_widgets {
class TooltipCustom;
}  // namespace ui_widgets

namespace label_editor {

class FunctionIcons;
class FunctionIconsHelper;

// The editor's top bar: the document tabs, then the compatible-printer settings (only
// for an older printer or in compatibility mode), open and save, the help and delete
// icons and the Print & Preview button. It keeps no state: it follows every update of
// the desktop printer list ("pc"), the icon row follows the editor.
class Topbar : public QWidget {
  Q_OBJECT

 public:
  explicit Topbar(LabelEditorController *editor, QWidget *parent = nullptr);
  ~Topbar() override;

  // 48.44 in the design; the page gives it a whole 49 px.
  static constexpr qreal DesignHeight = 48.44;
  // The window's width less the navigation column: 240 above 1200 px, else 53.
  static int widthFor(int windowWidth);

  EditorTabBar *tabBar() const { return _tabBar; }
  // The compatible-printer icon, none while it is not shown.
  FunctionIconsHelper *compatIcon() const { return _compat; }
  FunctionIconsHelper *openIcon() const { return _open; }
  FunctionIconsHelper *saveIcon() const { return _save; }
  FunctionIcons *functionIcons() const { return _functionIcons; }
  ui_widgets::ExtendedFunctionBtn *printButton() const { return _print; }

  // Reads the printer state again (the printer list's update does it).
  void rebuild();
  // The Print & Preview button's press: the preview with a printer in the desktop list,
  // else the "no printer" tip.
  static void printAndPreview(LabelEditorController &editor);
  // Print & Preview can be pressed while a printer is linked or in compatibility mode.
  static bool printEnabled();
  static bool showsCompatIcon();

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void follow(PrintersController *printers);
  ui_widgets::ExtendedFunctionBtn::ExtendedParams printParams() const;

  QPointer<LabelEditorController> _editor;
  QPointer<PrintersController> _printers;
  QHBoxLayout *_row = nullptr;
  EditorTabBar *_tabBar = nullptr;
  FunctionIconsHelper *_compat = nullptr;
  ui_widgets::TooltipCustom *_compatTooltip = nullptr;
  FunctionIconsHelper *_open = nullptr;
  FunctionIconsHelper *_save = nullptr;
  FunctionIcons *_functionIcons = nullptr;
  ui_widgets::ExtendedFunctionBtn *_print = nullptr;
};

}  // namespace label_editor
