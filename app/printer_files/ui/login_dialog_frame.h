#pragma once

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "shell/widgets/clock_animation.h"

#include "shell/lower_dialog_tips.h"
#include "shell/overlay_dialog.h"
#include "shell/widgets/text_model.h"

#include <qcoro/qcorotask.h>
#include <QPointer>

#include <memory>

namespace ui_widgets {
class Button;
class EditorTextPWD;
}  // namespace ui_widgets

namespace shell {
class LowerDialogTips;
}

class QLineEdit;

namespace printer_files_ui {

// The frame both login dialogs share: a 366 by 500 card over the dimmed window that
// fades in over 450 ms, the maker's logo and a title, the password field that keeps
// the keyboard focus, and the two full-width buttons at the bottom. The dialog
// rebuilds whenever the shown printer connection changes.
class LoginDialogFrame : public shell::OverlayDialog {
  Q_OBJECT

 public:
  static constexpr QSize CardSize{366, 500};
  static constexpr int LogoSize = 75;
  static constexpr int ButtonWidth = 247;
  static constexpr int ButtonHeight = 34;

  LoginDialogFrame(shell::OverlayControllers &controllers, QString titleKey, QWidget *parent = nullptr);

  QLineEdit *passwordField() const;
  ui_widgets::EditorTextPWD *passwordInput() const { return _password; }
  ui_widgets::Button *loginButton() const { return _login; }
  ui_widgets::Button *secondButton() const { return _second; }
  QString typedPassword() const { return _passwordText.text(); }
  // The bottom panel of the login running or shown last.
  shell::LowerDialogTips *panel() const { return _panel.get(); }
  // The refusal line under the password field; empty while none is shown.
  QString refusalText() const { return _refusal; }

 protected:
  // Builds the password field (width, text alignment) and the two buttons; the
  // password field reports every change to the users controller.
  void buildControls(qreal fieldWidth, Qt::Alignment fieldAlign, const QString &secondKey);
  // The login button or Enter: one login at a time, only while the dialog is shown.
  void startLogin();
  virtual QCoro::Task<> login() = 0;
  virtual void secondPressed() = 0;
  // Shows the tip "DEF_LANG_PASSWORD_EMPTY" and gives true when nothing was typed.
  bool refuseEmptyPassword() const;
  // A fresh bottom panel with the translated "login".
  std::shared_ptr<shell::LowerDialogTips> preparePanel();
  // Ends the panel with its success or failure mark; the panel outlives the dialog
  // until it has gone away by itself.
  static void finishPanel(std::shared_ptr<shell::LowerDialogTips> panel, bool success);
  // The line under the password field saying the printer refused the password; it
  // goes when the password is edited or the next login starts.
  void showPasswordRefused();

  void paintCard(QPainter &painter, const QRectF &card) override;
  // The part of the card between the title and the buttons.
  virtual void paintBody(QPainter &painter, const QRectF &card) {}
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

  static constexpr int TitleTop = 135;
  static constexpr int RefusalTop = 310;

 private:
  void keepFocus();
  QCoro::Task<> runLogin();

  QString _titleKey;
  ui_widgets::TextModel _passwordText;
  ui_widgets::EditorTextPWD *_password = nullptr;
  ui_widgets::Button *_login = nullptr;
  ui_widgets::Button *_second = nullptr;
  std::shared_ptr<shell::LowerDialogTips> _panel;
  bool _loggingIn = false;
  QString _refusal;
};

}  // namespace printer_files_ui
