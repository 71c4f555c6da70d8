#pragma once

#include "printer_files/users_controller.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

namespace ui_widgets {
class WidgetTitle;
}

namespace printer_files_ui {

// One permission option: a check box and its label in a rounded row, at full
// strength while its group holds an edit and dimmed otherwise. A press anywhere on
// the row inverts the flag in the controller's own list, then reports the new value.
class SingleSelector : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    bool isHighlight = false;
    QString label;
    std::function<void(bool)> onChanged;
    QList<bool> *values = nullptr;  // the group's flags as the controller holds them
    int index = 0;
  };

  explicit SingleSelector(Params params, QWidget *parent = nullptr);
  void setParams(Params params);

  bool value() const;
  bool isHighlight() const { return _params.isHighlight; }
  // The label as shown: line feeds removed.
  QString shownLabel() const;
  QRect checkBoxRect() const;

  QSize sizeHint() const override;

  static constexpr int Height = 28;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Params _params;
};

// The group's "Select All" row; a press inverts its own value, then reports it.
class SelectAll : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    bool value = false;
    bool isHighlight = false;
    std::function<void(bool)> onChanged;
  };

  explicit SelectAll(Params params, QWidget *parent = nullptr);
  void setParams(Params params);

  bool value() const { return _params.value; }
  bool isHighlight() const { return _params.isHighlight; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  Params _params;
};

// What tells the five sections apart.
struct PermissionSectionRow {
  UsersController::Group group;
  const char *titleKey;
  const char *icon;
  int height;  // the advanced section's is the one for a non-Chinese interface
};
const std::array<PermissionSectionRow, UsersController::GroupCount> &permissionSectionTable();
// The section's height; the advanced one is 200 while the interface is Chinese.
int permissionSectionHeight(UsersController::Group group);

// One permission group of the registered users controller: the title chip, a rounded
// box with one selector per option (flowing and wrapping) and "Select All" in its
// bottom right corner. It keeps nothing: every refresh of the controller redraws it.
class UserPermissionSection : public QWidget {
  Q_OBJECT

 public:
  UserPermissionSection(UsersController &users, UsersController::Group group, QWidget *parent = nullptr);

  UsersController::Group group() const { return _group; }
  const QList<SingleSelector *> &selectors() const { return _selectors; }
  SelectAll *selectAll() const { return _selectAll; }
  ui_widgets::WidgetTitle *title() const { return _title; }
  bool isHighlighted() const;
  QRectF boxRect() const;

  QSize sizeHint() const override;

  // The box's width when there is room; in a narrower page it takes what there is,
  // down to MinWidth, and its options wrap into more rows (the section grows).
  static constexpr int Width = 1037;
  static constexpr int MinWidth = 560;
  static constexpr int LeftSpace = 50;
  static constexpr int BoxTop = 14;
  static constexpr int Spacing = 15;
  static constexpr int RunSpacing = 6;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void rebuild();
  void layoutControls();
  // How many options get a control: the RFID group only those with a flag.
  int controlCount() const;

  QPointer<UsersController> _users;
  UsersController::Group _group;
  ui_widgets::WidgetTitle *_title;
  QList<SingleSelector *> _selectors;
  SelectAll *_selectAll;
};

// The five sections under their own names.
class UserGeneralSettingPage : public UserPermissionSection {
 public:
  explicit UserGeneralSettingPage(UsersController &users, QWidget *parent = nullptr)
      : UserPermissionSection(users, UsersController::General, parent) {}
};
class UserCommunicationSettingPage : public UserPermissionSection {
 public:
  explicit UserCommunicationSettingPage(UsersController &users, QWidget *parent = nullptr)
      : UserPermissionSection(users, UsersController::Communication, parent) {}
};
class UserRFIDSettingPage : public UserPermissionSection {
 public:
  explicit UserRFIDSettingPage(UsersController &users, QWidget *parent = nullptr)
      : UserPermissionSection(users, UsersController::RFID, parent) {}
};
class UserManagementSettingPage : public UserPermissionSection {
 public:
  explicit UserManagementSettingPage(UsersController &users, QWidget *parent = nullptr)
      : UserPermissionSection(users, UsersController::Management, parent) {}
};
class UserAdvancedSettingPage : public UserPermissionSection {
 public:
  explicit UserAdvancedSettingPage(UsersController &users, QWidget *parent = nullptr)
      : UserPermissionSection(users, UsersController::Advanced, parent) {}
};

}  // namespace printer_files_ui
