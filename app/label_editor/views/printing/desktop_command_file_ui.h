#pragma once

#include "label_editor/editor/command_file_ui.h"

#include <memory>

namespace shell {
class LowerDialogTips;
}

namespace label_editor {

// The desktop form of the command export's screens: the bottom notice "exportCommand"
// and the save dialog suggesting "command" of the type "command" (txt).
class DesktopCommandFileUi final : public CommandFileUi {
 public:
  void showExporting() override;
  QCoro::Task<std::optional<QString>> saveCommandLocation() override;
  void exportDone(bool success) override;

 private:
  std::shared_ptr<shell::LowerDialogTips> _notice;
};

}  // namespace label_editor
