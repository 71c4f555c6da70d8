#pragma once

#include "printer_files/ui/users_action_panel.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QScrollArea;
class UsersController;

namespace ui_widgets {
class ExtendedFunctionBtn;
class TopbarText;
}  // namespace ui_widgets

namespace printer_files_ui {

class UserPermissionSection;
class UserSelector;

// The accounts-enabled switch of the users page's top bar, drawn at 0.6 scale. It only
// shows the flag; a press asks for the administrator login that turns it over.
class AccountSwitch : public QWidget {
  Q_OBJECT

 public:
  explicit AccountSwitch(std::function<void()> onPressed, QWidget *parent = nullptr);
  void setOn(bool on);
  bool isOn() const { return _on; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  std::function<void()> _onPressed;
  bool _on = false;
};

// The users page's top bar: the caption, the accounts-enabled switch and the account
// buttons, right-aligned in a row that scrolls sideways by drag.
class UsersTopbar : public QWidget {
  Q_OBJECT

 public:
  enum Button {
    ChangeAdminPassword,
    DeleteUser,
    ChangePassword,
    ResetPassword,
    ChangePermissions,
    ButtonCount
  };

  // One account button: its text key, icon, when it can be pressed and whether it is
  // drawn red.
  struct ButtonRow {
    Button button;
    const char *textKey;
    const char *icon;
    bool red;
  };
  static const std::array<ButtonRow, ButtonCount> &buttonTable();

  explicit UsersTopbar(UsersController &users, QWidget *parent = nullptr);

  ui_widgets::ExtendedFunctionBtn *button(Button which) const { return _buttons[which]; }
  AccountSwitch *accountSwitch() const { return _switch; }
  ui_widgets::TopbarText *caption() const { return _caption; }
  // The bottom panel of the delete or permission send running or run last.
  const std::shared_ptr<LowerActionPanel> &panel() const { return _panel; }

  // The bar's own operations.
  void onChange(bool value);
  void changeUserPwd(const QString &name);
  void resetUserPwd(const QString &name);
  QCoro::Task<> deleteUser();
  QCoro::Task<> permissionConfig();

  static constexpr qreal Height = 48.5;
  static constexpr int ButtonsNarrowerBy = 401;

 private:
  void refresh();
  QCoro::Task<> press(Button which);

  QPointer<UsersController> _users;
  ui_widgets::TopbarText *_caption;
  AccountSwitch *_switch;
  QScrollArea *_buttonsArea;
  std::array<ui_widgets::ExtendedFunctionBtn *, ButtonCount> _buttons{};
  std::shared_ptr<LowerActionPanel> _panel;
};

// The permission area: the five sections (the RFID one only for a printer with an RFID
// module), each followed by a divider, in a column that scrolls by drag.
class UserControlPage : public QWidget {
  Q_OBJECT

 public:
  explicit UserControlPage(UsersController &users, QWidget *parent = nullptr);

  UserPermissionSection *section(int group) const { return _sections[group]; }
  bool showsRfid() const;
  QScrollArea *scrollArea() const { return _scroll; }

 private:
  void refresh();

  QPointer<UsersController> _users;
  QScrollArea *_scroll;
  std::array<UserPermissionSection *, 5> _sections{};
  QWidget *_rfidDivider = nullptr;
};

// The users page: top bar, a line, then the user list, a line and the permissions. It
// reloads the option database and the list each time it is created.
class UsersPages : public QWidget {
  Q_OBJECT

 public:
  explicit UsersPages(QWidget *parent = nullptr);

  UsersTopbar *topbar() const { return _topbar; }
  UserSelector *selector() const { return _selector; }
  UserControlPage *controlPage() const { return _control; }
  // True once the load after the first frame has finished.
  bool loaded() const { return _loaded; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QCoro::Task<> getDBData();

  UsersTopbar *_topbar = nullptr;
  UserSelector *_selector = nullptr;
  UserControlPage *_control = nullptr;
  bool _loaded = false;
};

}  // namespace printer_files_ui
