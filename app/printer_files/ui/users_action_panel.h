#pragma once

#include "printer_files/users_page_actions.h"

#include "shell/lower_dialog_tips.h"

#include <memory>

namespace printer_files_ui {

// Ends a bottom panel with its success or failure mark; the panel stays alive until
// it has gone away by itself.
void finishLowerDialogTips(std::shared_ptr<shell::LowerDialogTips> panel, bool success);

// The bottom panel of a users-page action on screen: a fresh LowerDialogTips with the
// action's text; it stays alive until it has gone away by itself.
class LowerActionPanel final : public users_actions::ActionPanel {
 public:
  explicit LowerActionPanel(const QString &textKey);

  void showLoading() override;
  void finish(bool success) override;

  const std::shared_ptr<shell::LowerDialogTips> &tips() const { return _tips; }

 private:
  std::shared_ptr<shell::LowerDialogTips> _tips;
};

}  // namespace printer_files_ui
