// The bottom panel for the controller's region operations: busy with its text, then
// the outcome's text; the panel goes away by itself.
#include "visual_check_pages/region_notices.h"

#include "i18n/app_localization.h"
#include "shell/lower_dialog_tips.h"
#include "visual_check/visual_check_controller.h"

#include <memory>

namespace region_notices {

namespace {

// The panel lives until its outcome has been shown and it closed.
QCoro::Task<> finishRegionPanel(std::shared_ptr<shell::LowerDialogTips> panel, bool success) {
  co_await panel->operationDone(success);
}

class LowerPanelNotice final : public VisualCheckController::OperationNotice {
 public:
  explicit LowerPanelNotice(const QString &textKey)
      : _panel(std::make_shared<shell::LowerDialogTips>(i18n::tr(textKey))) {
    _panel->showLoading();
  }
  ~LowerPanelNotice() override {
    if (!_finished)
      _panel->dismiss();
  }
  void finish(const QString &textKey, bool success) override {
    _finished = true;
    _panel->message = i18n::tr(textKey);
    finishRegionPanel(_panel, success);
  }

 private:
  std::shared_ptr<shell::LowerDialogTips> _panel;
  bool _finished = false;
};

}  // namespace

void install(VisualCheckController &controller) {
  controller.operationNoticeFactory = [](const QString &textKey) {
    return std::make_unique<LowerPanelNotice>(textKey);
  };
  // A switch the line asked for: shown busy with its text, then finished with its outcome.
  controller.productSwitchNotice = [](const QString &text, bool success) {
    auto panel = std::make_shared<shell::LowerDialogTips>(text);
    panel->showLoading();
    finishRegionPanel(std::move(panel), success);
  };
}

}  // namespace region_notices
