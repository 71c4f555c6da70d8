#pragma once

#include "shell/widgets/clock_animation.h"

#include <QColor>
#include <QWidget>

// The phone editor's progress spinner (the print screen's is white and 40 px): an arc
// that turns once a second on the clock seam while it is shown, so a hidden spinner, or
// one hidden when its work is done, leaves no timer running.
class MobilePrintSpinner : public QWidget {
 public:
  static constexpr int kTurnMs = 1000;

  explicit MobilePrintSpinner(QWidget *parent = nullptr, QColor colour = Qt::white, int side = 40);
  bool turning() const { return _turn.isRunning(); }
  // Off: the spinner stays drawn but still (work that ended without a result); on: it
  // turns again while shown.
  void setTurning(bool turning);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  ui_widgets::ClockAnimation _turn;
  QColor _colour;
  bool _turnWhileShown = true;
};
