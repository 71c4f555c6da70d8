#pragma once

#include "shell/widgets/clock_animation.h"

#include <QWidget>

// The print screen's progress spinner: a white arc that turns once a second on the
// clock seam while it is shown.
class MobilePrintSpinner : public QWidget {
 public:
  static constexpr int kTurnMs = 1000;

  explicit MobilePrintSpinner(QWidget *parent = nullptr);
  bool turning() const { return _turn.isRunning(); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  ui_widgets::ClockAnimation _turn;
};
