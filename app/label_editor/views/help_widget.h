#pragma once

#include "shell/dialog_tips.h"
#include "shell/overlay_controllers.h"
#include "shell/tips.h"

#include <QString>

#include <functional>

// The label editor's own message and confirmation dialogs: the shapes of the
// application's tip dialogs, shown in a slot of the editor's launcher alone, so one of
// these and one application-wide dialog can be on screen together.
namespace help_widget {

// The message dialog: the record's message with one confirming button; a click on the
// button or the backdrop closes it.
class DialogTips : public shell::DialogTips {
  Q_OBJECT

 public:
  using shell::DialogTips::DialogTips;
};

// The question: confirm (or "Reconnect" for code "3003"), an optional third button and
// a red cancel. The backdrop does nothing; once shown it takes the keyboard: Escape
// cancels, Enter and the keypad's Enter confirm. A callback runs at once, while the
// dialog fades out.
class DialogTipsWithCancel : public shell::DialogTipsWithCancel {
  Q_OBJECT

 public:
  DialogTipsWithCancel(shell::OverlayControllers &controllers, QString showMessage, bool iconType,
                       QString code, std::function<void()> onCancel, std::function<void()> onConfirm,
                       QWidget *parent = nullptr);

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void answer(const std::function<void()> &callback);

  std::function<void()> _onCancel;
  std::function<void()> _onConfirm;
};

// One dialog to show: type "tips" shows DialogTips, any other type
// DialogTipsWithCancel (with a third button when onExtra is given).
class ShowDialogTips {
 public:
  ShowDialogTips(shell::TipRecord tip, QString type, std::function<void()> onConfirm = {},
                 std::function<void()> onCancel = {}, std::function<void()> onExtra = {},
                 QString extraButtonText = {});

  // Puts the dialog into the launcher's slot, replacing the one shown, and gives it. A
  // record without a text "showMessage" and "code" and a bool "iconType" shows nothing
  // (logged) and gives none.
  QWidget *show();

  // The launcher's own slot, made on first use and kept for the run.
  static shell::OverlayControllers &overlayControllers();

 private:
  shell::TipRecord _tip;
  QString _type;
  std::function<void()> _onConfirm;
  std::function<void()> _onCancel;
  std::function<void()> _onExtra;
  QString _extraButtonText;
};

}  // namespace help_widget
