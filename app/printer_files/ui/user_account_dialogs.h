#pragma once

// The clock seam's headers come first: after completion.h moc cannot read them.
#include "shell/widgets/clock_animation.h"

#include "core/timer.h"

#include "printer_files/ui/users_action_panel.h"

#include "shell/overlay_dialog.h"
#include "shell/widgets/text_model.h"

#include <qcoro/qcorotask.h>

#include <memory>

class QLineEdit;

namespace ui_widgets {
class Button;
class EditorTextNew;
class EditorTextPWD;
class WidgetButtonClose;
}  // namespace ui_widgets

class UsersController;

namespace printer_files_ui {

// The frame the three account dialogs share: a 550-wide card over the dimmed window
// with a bold title and a close button, one labelled input per line and the action
// button. A click beside the card fades the dialog out; the close button removes it
// 450 ms after the press without a fade; a successful command removes it at once.
class AccountDialogFrame : public shell::OverlayDialog {
  Q_OBJECT

 public:
  static constexpr int CardWidth = 550;
  static constexpr int TitleHeight = 50;
  static constexpr int LineHeight = 40;
  static constexpr int ButtonWidth = 180;
  static constexpr int ButtonHeight = 26;
  static constexpr qint64 CloseDelayMs = 450;

  AccountDialogFrame(shell::OverlayControllers &controllers, QString title, QWidget *parent = nullptr);

  QString title() const { return _title; }
  ui_widgets::Button *actionButton() const { return _action; }
  ui_widgets::WidgetButtonClose *closeButton() const { return _close; }
  // The bottom panel of the command running or sent last.
  const std::shared_ptr<LowerActionPanel> &panel() const { return _panel; }
  // The widths of the label column and of the inputs for the interface language.
  static int labelWidth();
  static int inputWidth();

 protected:
  void addLine(const QString &labelKey, QWidget *input);
  void setActionButton(const QString &labelKey);
  // The dialog's command; the frame runs it on the button (and where Enter is wired).
  virtual QCoro::Task<> runAction() = 0;
  void startAction();
  std::shared_ptr<LowerActionPanel> preparePanel(const QString &textKey);
  // Fades out and removes the dialog at once, as after a successful command.
  void closeAfterSuccess();
  users_actions::CloseDialog closer();

  void backdropPressed() override { startClose(); }
  void paintCard(QPainter &painter, const QRectF &card) override;
  void layoutCard(const QRectF &card) override;

 private:
  void closeByButton();

  QString _title;
  struct Line {
    QString labelKey;
    QWidget *input;
  };
  QList<Line> _lines;
  ui_widgets::Button *_action = nullptr;
  ui_widgets::WidgetButtonClose *_close = nullptr;
  std::shared_ptr<LowerActionPanel> _panel;
  core::Timer _closeTimer;
};

// "New Account": name and password, sent with the basic operator group's permissions.
class AddNewUser : public AccountDialogFrame {
  Q_OBJECT

 public:
  explicit AddNewUser(shell::OverlayControllers &controllers, QWidget *parent = nullptr);
  QLineEdit *nameField() const;
  QLineEdit *passwordField() const;

 protected:
  QCoro::Task<> runAction() override;

 private:
  ui_widgets::TextModel _name;
  ui_widgets::TextModel _password;
  ui_widgets::EditorTextNew *_nameInput;
  ui_widgets::EditorTextPWD *_passwordInput;
};

// "<name>--Change password": the previous and the new password of one account.
class ChangeUserPWD : public AccountDialogFrame {
  Q_OBJECT

 public:
  ChangeUserPWD(shell::OverlayControllers &controllers, QString userName, QWidget *parent = nullptr);
  QString userName() const { return _userName; }
  QLineEdit *oldPasswordField() const;
  QLineEdit *newPasswordField() const;

 protected:
  QCoro::Task<> runAction() override;

 private:
  QString _userName;
  ui_widgets::TextModel _oldPassword;
  ui_widgets::TextModel _newPassword;
  ui_widgets::EditorTextPWD *_oldInput;
  ui_widgets::EditorTextPWD *_newInput;
};

// "<name>--Reset password": a new password without the previous one.
class ResetUserPWD : public AccountDialogFrame {
  Q_OBJECT

 public:
  ResetUserPWD(shell::OverlayControllers &controllers, QString userName, QWidget *parent = nullptr);
  QString userName() const { return _userName; }
  QLineEdit *passwordField() const;

 protected:
  QCoro::Task<> runAction() override;

 private:
  QString _userName;
  ui_widgets::TextModel _password;
  ui_widgets::EditorTextPWD *_input;
};

}  // namespace printer_files_ui
