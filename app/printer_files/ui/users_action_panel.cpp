#include "printer_files/ui/users_action_panel.h"

#include "i18n/app_localization.h"

namespace printer_files_ui {

void finishLowerDialogTips(std::shared_ptr<shell::LowerDialogTips> panel, bool success) {
  [](std::shared_ptr<shell::LowerDialogTips> held, bool ok) -> QCoro::Task<> {
    co_await held->operationDone(ok);
  }(std::move(panel), success);
}

LowerActionPanel::LowerActionPanel(const QString &textKey)
    : _tips(std::make_shared<shell::LowerDialogTips>(i18n::tr(textKey))) {}

void LowerActionPanel::showLoading() {
  _tips->showLoading();
}

void LowerActionPanel::finish(bool success) {
  finishLowerDialogTips(_tips, success);
}

}  // namespace printer_files_ui
