#include "label_editor/views/printing/desktop_command_file_ui.h"

#include "i18n/app_localization.h"
#include "shell/lower_dialog_tips.h"
#include "shell/widgets/desktop_file_dialog.h"

namespace label_editor {

void DesktopCommandFileUi::showExporting() {
  _notice = std::make_shared<shell::LowerDialogTips>(i18n::tr(QStringLiteral("exportCommand")));
  _notice->showLoading();
}

QCoro::Task<std::optional<QString>> DesktopCommandFileUi::saveCommandLocation() {
  auto asking = ui_widgets::DesktopFileDialog::getSaveLocation(
      QStringLiteral("command"),
      {ui_widgets::FileTypeGroup{QStringLiteral("command"), {QStringLiteral("txt")}}});
  co_return co_await std::move(asking);
}

void DesktopCommandFileUi::exportDone(bool success) {
  // The notice shows the result and goes by itself; the task keeps it alive until then.
  std::shared_ptr<shell::LowerDialogTips> notice = std::move(_notice);
  if (!notice)
    return;
  [](std::shared_ptr<shell::LowerDialogTips> held, bool ok) -> QCoro::Task<> {
    auto done = held->operationDone(ok);
    co_await std::move(done);
  }(std::move(notice), success);
}

}  // namespace label_editor
