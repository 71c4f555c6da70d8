#pragma once

#include "label_editor/editor/files_controller.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace shell {
class LowerDialogTips;
}

namespace label_editor {

// The desktop dialogs of the editor's file operations: the shell's open and save
// dialogs with the type group "Label" (znte) and the application-wide confirmation.
// Both file dialogs start in the folder of the label document used last (the first of
// the recent files whose folder is still there), else in the user's documents folder.
class DesktopFileOperationDialogs final : public FileOperationDialogs {
 public:
  using RecentFiles = std::function<QStringList()>;
  explicit DesktopFileOperationDialogs(RecentFiles recentFiles = {}) : _recentFiles(std::move(recentFiles)) {}

  // The folder the file dialogs start in.
  static QString startFolder(const QStringList &recentFiles);

  QCoro::Task<QStringList> openLabelFiles() override;
  QCoro::Task<std::optional<QString>> saveLabelLocation(QString suggestedName) override;
  // A dialog replaced before it was answered counts as cancelled.
  QCoro::Task<bool> confirm(QString message) override;

 private:
  QString startFolder() const;

  RecentFiles _recentFiles;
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
