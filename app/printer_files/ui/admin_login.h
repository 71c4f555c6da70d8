#pragma once

#include "printer_files/ui/login_dialog_frame.h"

#include <qcoro/qcorotask.h>

namespace ui_widgets {
class WidgetButtonClose;
}

namespace printer_files_ui {

// The administrator password dialog. Gate mode: what a protected operation shows
// before it runs; only a login or "Cancel" leaves it. Account-switch mode: a passed
// login also turns the printer's accounts on or off; a close button and a click
// beside the card leave it as well.
class AdminLogin : public LoginDialogFrame {
  Q_OBJECT

 public:
  AdminLogin(shell::OverlayControllers &controllers, bool isSwitchAccount, QWidget *parent = nullptr);

  bool isSwitchAccount() const { return _isSwitchAccount; }
  ui_widgets::WidgetButtonClose *closeButton() const { return _close; }

  // "Cancel": the login no longer holds; the dialog fades out and removes itself.
  void signOut();

 protected:
  QCoro::Task<> login() override;
  void secondPressed() override { signOut(); }
  void backdropPressed() override;
  void paintBody(QPainter &painter, const QRectF &card) override;
  void layoutCard(const QRectF &card) override;

 private:
  // Removes the dialog after the fade, keeping the login state as it is.
  void closeLater();

  bool _isSwitchAccount;
  ui_widgets::WidgetButtonClose *_close = nullptr;
};

}  // namespace printer_files_ui
