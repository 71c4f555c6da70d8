#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class LabelEditorController;

namespace shell {
class OverlayControllers;
}

namespace label_editor {

class FunctionIconsHelper;

// The top bar's icon row: help, which shows the user manual in an overlay slot of the
// row's own, and delete, usable while something is selected. The delete icon follows
// every notification of the editor and its registry.
class FunctionIcons : public QWidget {
  Q_OBJECT

 public:
  explicit FunctionIcons(LabelEditorController *editor, QWidget *parent = nullptr);
  ~FunctionIcons() override;

  // What the help icon opens, given the row's own overlay slots. Without one a press
  // is logged and nothing else happens.
  using HelpOpener = std::function<void(shell::OverlayControllers &ownSlots)>;
  static void setHelpOpener(HelpOpener opener);
  static HelpOpener helpOpener();

  shell::OverlayControllers &overlayControllers() { return *_overlayControllers; }
  FunctionIconsHelper *helpIcon() const { return _help; }
  FunctionIconsHelper *deleteIcon() const { return _delete; }
  // Whether the editor has a current element or a multi-selection.
  bool canDelete() const;

  static constexpr QRgb HelpColor = 0xFFD6D6D6;

 private:
  void refreshDelete();
  void openHelp();

  QPointer<LabelEditorController> _editor;
  std::unique_ptr<shell::OverlayControllers> _overlayControllers;
  FunctionIconsHelper *_help = nullptr;
  FunctionIconsHelper *_delete = nullptr;
};

}  // namespace label_editor
