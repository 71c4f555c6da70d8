#pragma once

#include "settings_pages/settings_card.h"

#include <array>

namespace settings {
class ApplicatorController;
}

namespace settings_pages {

// One row of a mode's panel: its label and the setting it edits.
struct ApplicatorPanelRow {
  int mode;
  const char *labelKey;
  const char *setting;
};
// The rows of the six panels (modes 1 to 6), panel by panel in row order.
const std::array<ApplicatorPanelRow, 42> &applicatorPanelRows();

// The applicator card of the Advanced page: the mode drop-down with its warning, the
// current mode's settings and its input-pin table. It shows the applicator model and
// hands every edit to it; it rebuilds when the model or the settings controller
// notifies.
class ApplicatorLogicControl : public SettingsCard {
  Q_OBJECT

 public:
  explicit ApplicatorLogicControl(const CardRow &row = cardRow(), QWidget *parent = nullptr);

  static const CardRow &cardRow();
  settings::ApplicatorController &model() const { return _model; }

  // The width of the label column: narrower for Chinese.
  static int labelWidth();
  static constexpr int ControlWidth = 250;
  static constexpr int LeadingGap = 26;
  static constexpr int TableGap = 80;
  // The pin table goes under the settings when the two side by side are wider than room.
  void fitInto(int room) override;
  bool stacked() const { return _stacked; }

 protected:
  QWidget *buildContent() override;
  QByteArray shownState() const override;
  bool highlighted() const override;

 private:
  QWidget *modeRow(bool active);
  QWidget *panel(int mode, bool active);
  QWidget *control(const char *setting, bool active);
  QWidget *pinBlock(int mode, bool active);
  void watchFocusLoss(QWidget *field, const char *setting);
  static int sideBySideWidth();
  static int stackedWidth();

  settings::ApplicatorController &_model;
  bool _stacked = false;
};

}  // namespace settings_pages
