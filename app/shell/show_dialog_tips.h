#pragma once

#include "shell/overlay_controllers.h"
#include "shell/tips.h"

#include <QString>

#include <functional>

namespace shell {

// The launcher of the tip dialog (type "tips") and of the confirmation dialog (any
// other type). All of them share one slot, so a new tip replaces the one on screen.
class ShowDialogTips {
 public:
  ShowDialogTips(TipRecord map, QString type, std::function<void()> confirmCallback = {},
                 std::function<void()> cancelCallback = {});

  // Shows the dialog without waiting for it. Throws std::invalid_argument when the
  // record lacks a text "showMessage" or "code" or a bool "iconType" (nothing shown).
  void show();
  // As show(), and gives the dialog shown (for a third button, tests).
  QWidget *showDialog();

  // The slot every tip dialog shares, made on first use.
  static OverlayControllers &overlayControllers();

 private:
  TipRecord _map;
  QString _type;
  std::function<void()> _confirmCallback;
  std::function<void()> _cancelCallback;
};

}  // namespace shell
