#pragma once

#include "printer_files/ui/login_dialog_frame.h"

#include <qcoro/qcorotask.h>
#include <QStringList>

namespace ui_widgets {
class WidgetList;
}

namespace printer_files_ui {

// The dialog in which any account of the printer, or "admin", logs in with its own
// password; the name comes from the printer's account list. Only a passed login or
// "Sign Out" leaves it.
class UsersLogin : public LoginDialogFrame {
  Q_OBJECT

 public:
  explicit UsersLogin(shell::OverlayControllers &controllers, QWidget *parent = nullptr);

  const QStringList &userList() const { return _userList; }
  int selectedIndex() const { return _selectedIndex; }
  ui_widgets::WidgetList *nameList() const { return _names; }

  // The drop-down's report: its opening ("modified") is ignored; a pick of an
  // account first checks that the account may switch users.
  QCoro::Task<> onChange(int index, QString text);
  void signOut();

 protected:
  QCoro::Task<> login() override;
  void secondPressed() override { signOut(); }
  void paintBody(QPainter &painter, const QRectF &card) override;
  void layoutCard(const QRectF &card) override;

 private:
  void initUserList();
  void rebuild();
  qreal labelWidth() const;

  QStringList _userList;
  int _selectedIndex = 0;
  ui_widgets::WidgetList *_names = nullptr;
};

}  // namespace printer_files_ui
