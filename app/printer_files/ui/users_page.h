#pragma once

#include "printer_files/ui/users_action_panel.h"

#include "shell/widgets/text_model.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLineEdit;
class QScrollArea;
class UsersController;

namespace ui_widgets {
class EditorTextNew;
class ExtendedFunctionBtn;
class TopbarText;
}  // namespace ui_widgets

namespace printer_files_ui {

class UserPermissionSection;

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

// A collapsible section of the user list: a header with an arrow (turned a quarter to
// the left while collapsed), the title cut to fit and, at its right end, the refresh
// icon; the child shows below while expanded.
class DropDownUsers : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    QString title;
    int index = 0;
    bool expanded = true;
    std::function<void()> onRefresh;
  };

  explicit DropDownUsers(Params params, QWidget *parent = nullptr);
  // Puts child below the header; the previous one goes once the current event is over.
  void setChild(QWidget *child);
  QWidget *child() const { return _child; }
  QWidget *header() const { return _header; }
  QWidget *refreshIcon() const { return _refresh; }
  bool isExpanded() const { return _expanded; }
  double indent() const { return _indent; }
  QString shownTitle() const;
  void toggle();

  static constexpr int HeaderHeight = 20;
  static constexpr int RefreshSize = 12;

 private:
  Params _params;
  bool _expanded;
  double _indent;
  QWidget *_header;
  QWidget *_refresh;
  QPointer<QWidget> _child;
};

// The user list column: search, "New Account", the account rows in their collapsible
// section and, while the search finds something, the card of results over the list.
class UserSelector : public QWidget {
  Q_OBJECT

 public:
  explicit UserSelector(UsersController &users, QWidget *parent = nullptr);

  QLineEdit *searchField() const;
  ui_widgets::ExtendedFunctionBtn *newUserButton() const { return _newUser; }
  DropDownUsers *section() const { return _section; }
  // The result card; null while the search finds nothing.
  QWidget *resultCard() const { return _card; }
  QList<QWidget *> resultRows() const;
  void chooseResult(const QString &name);
  QCoro::Task<> refreshUsers();

  static constexpr int Width = 176;
  static constexpr int SearchWidth = 160;
  static constexpr int CardWidth = 165;
  static constexpr int ResultRowHeight = 25;

 private:
  void scheduleRebuild();
  void rebuild();

  QPointer<UsersController> _users;
  ui_widgets::TextModel _searchText;
  ui_widgets::EditorTextNew *_search;
  ui_widgets::ExtendedFunctionBtn *_newUser;
  DropDownUsers *_section;
  QPointer<QWidget> _card;
  bool _rebuildQueued = false;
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
