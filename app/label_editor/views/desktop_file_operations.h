#pragma once

#include "label_editor/editor/files_controller.h"

#include <QString>

#include <memory>

namespace shell {
class LowerDialogTips;
}

namespace label_editor {

// The desktop dialogs of the editor's file operations: the shell's open and save
// dialogs with the type group "Label" (znte) and the application-wide confirmation.
class DesktopFileOperationDialogs final : public FileOperationDialogs {
 public:
  QCoro::Task<QStringList> openLabelFiles() override;
  QCoro::Task<std::optional<QString>> saveLabelLocation(QString suggestedName) override;
  // A dialog replaced before it was answered counts as cancelled.
  QCoro::Task<bool> confirm(QString message) override;
};

// The bottom progress panel of a file command.
class LowerDialogFileTips final : public FileOperationTips {
 public:
  explicit LowerDialogFileTips(std::shared_ptr<shell::LowerDialogTips> panel) : _panel(std::move(panel)) {}

  void showLoading() override;
  void operationDone(bool success) override;
  shell::LowerDialogTips &panel() const { return *_panel; }

 private:
  std::shared_ptr<shell::LowerDialogTips> _panel;
};

// The panel a file command hands to its operation: the text of the key ("retrievingFile",
// "saveFile") 35 px above the bottom.
std::shared_ptr<LowerDialogFileTips> fileCommandTips(const QString &textKey);

}  // namespace label_editor
