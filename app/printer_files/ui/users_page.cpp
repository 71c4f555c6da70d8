/*
 * Builds the page where the printer's accounts and their permissions are managed, with its parts
 * taking their state from one shared UsersController. UsersPages lays out the bar, the account
 * list and the permission column, then queues getDBData, which loads the option database first and
 * the account list second. Controller changes reach the bar and the permission column through the
 * changed signal, whose slots set the widgets anew. Presses go the other way: they start dialogs
 * or coroutines and leave the widgets alone until the controller reports a change.
 */
#include "printer_files/ui/users_page.h"

#include "printer_files/ui/fresh_overlay.h"
#include "printer_files/ui/permission_sections.h"
#include "printer_files/ui/user_account_dialogs.h"
#include "printer_files/ui/user_login_gate.h"
#include "printer_files/ui/user_selector.h"
#include "printer_files/ui/users_list_rows.h"
#include "printer_files/ui/users_page_widgets.h"
#include "printer_files/users_controller.h"
#include "printer_files/users_page_actions.h"

#include "command/cmd_users.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/utility_controller_interface.h"
#include "printers/printer_page_hooks.h"
#include "shell/dialog_loading.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/topbar_text.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace printer_files_ui {

AccountSwitch::AccountSwitch(std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent), _onPressed(std::move(onPressed)) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

// Repaints only on a real change, since UsersTopbar::refresh calls this on each controller change.
void AccountSwitch::setOn(bool on) {
  if (_on != on) {
    _on = on;
    update();
  }
}

QSize AccountSwitch::sizeHint() const {
  // 30.6 and 18.6 round to a widget of 31 x 19 pixels.
  return QSize(qRound(51 * 0.6), qRound(31 * 0.6));
}

void AccountSwitch::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(_on ? QColor::fromRgba(ui_widgets::colors::orange)
                 : QColor::fromRgba(ui_widgets::colors::disabledFill));
  p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
  // The half-pixel inset turns the 31 x 19 widget into a 30 x 18 track. The knob is then 15 wide
  // with a gap of 1.5, and its left edge sits at 2 when off and at 30.5 - 15 - 1.5 = 14 when on.
  const qreal knob = track.height() - 3;
  const qreal x = _on ? track.right() - knob - 1.5 : track.left() + 1.5;
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
}

// Acts on release, and only while the pointer is still inside, so dragging off the switch cancels
// the press. _on stays as it was; a new state arrives through setOn.
void AccountSwitch::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onPressed) {
    _onPressed();
  }
}

// The constructor and refresh both walk this table, and the Button value is the index into
// _buttons. The switch cases in refresh and press are separate: a row without them gives a button
// that is always active and does nothing.
const std::array<UsersTopbar::ButtonRow, UsersTopbar::ButtonCount> &UsersTopbar::buttonTable() {
  static const std::array<ButtonRow, ButtonCount> table{{
      {ChangeAdminPassword, "changeAdminPassword", "assets/pages/users/changeUserPassword.svg", false},
      {DeleteUser, "deleteUser", "assets/pages/users/deleteUser.svg", true},
      {ChangePassword, "changePassword", "assets/pages/users/changeUserPassword.svg", false},
      {ResetPassword, "resetPassword", "assets/pages/users/changeUserPassword.svg", false},
      {ChangePermissions, "changePermissions", "assets/pages/users/batchSend.svg", false},
  }};
  return table;
}

UsersTopbar::UsersTopbar(UsersController &users, QWidget *parent) : QWidget(parent), _users(&users) {
  setFixedHeight(qCeil(Height));
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 10, 0);
  row->setSpacing(10);
  _caption = new ui_widgets::TopbarText(
      {.title = i18n::tr(QStringLiteral("USERS_PERMISSIONS")),
       .subtitle = i18n::tr(QStringLiteral("UserLoginMsg")) + printer_accounts::kAdminUser},
      this);
  row->addWidget(_caption);
  // onChange ignores the value it gets, and the switch does not flip here. It follows
  // isEnableAccount in refresh, so a cancelled login leaves it showing the old setting.
  _switch = new AccountSwitch([this] { onChange(!_switch->isOn()); }, this);
  row->addWidget(_switch);
  _buttonsArea = usersDragScrollArea(this);
  _buttonsArea->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  _buttonsArea->setFixedHeight(qCeil(Height));
  auto *strip = new QWidget;
  auto *buttons = new QHBoxLayout(strip);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(int(ui_widgets::FunctionButtonBase::Gap));
  for (const ButtonRow &entry : buttonTable()) {
    const Button which = entry.button;
    ui_widgets::FunctionButtonBase::Params base{
        .label = i18n::tr(QLatin1String(entry.textKey)),
        .iconAsset = QString::fromLatin1(entry.icon),
        .onPressed = [this, which]() -> QCoro::Task<void> { return press(which); },
        .active = true,
        .activeColor = entry.red ? std::optional<QColor>(QColor::fromRgba(ui_widgets::colors::deleteRed))
                                 : std::nullopt};
    _buttons[which] = new ui_widgets::ExtendedFunctionBtn({.base = base}, strip);
    buttons->addWidget(_buttons[which]);
  }
  usersSetScrollContent(_buttonsArea, strip);
  row->addWidget(_buttonsArea, 1);
  connect(&users, &UsersController::changed, this, &UsersTopbar::refresh);
  // The signal reports later changes only, so the starting state is drawn by hand.
  refresh();
}

void UsersTopbar::refresh() {
  if (!_users) {
    return;
  }
  const UsersController &users = *_users;
  _switch->setOn(users.isEnableAccount);
  for (const ButtonRow &entry : buttonTable()) {
    // Buttons the switch does not name stay active, as ChangeAdminPassword does: it works on the
    // fixed administrator name and needs no selected account.
    bool active = true;
    switch (entry.button) {
      case DeleteUser:
      case ChangePassword:
      case ResetPassword:
        active = users.isUserSelected;
        break;
      case ChangePermissions:
        active = users_actions::canSendPermissions(users);
        break;
      default:
        break;
    }
    ui_widgets::FunctionButtonBase::Params base{
        .label = i18n::tr(QLatin1String(entry.textKey)),
        .iconAsset = QString::fromLatin1(entry.icon),
        .onPressed = [this, which = entry.button]() -> QCoro::Task<void> { return press(which); },
        .active = active,
        .activeColor = entry.red ? std::optional<QColor>(QColor::fromRgba(ui_widgets::colors::deleteRed))
                                 : std::nullopt};
    _buttons[entry.button]->setParams({.base = base});
  }
  // "Reset password" is not there at all while no account is selected.
  _buttons[ResetPassword]->setVisible(users.isUserSelected);
  // The area does not resize its content, so the strip has to fit itself when the reset button
  // hides or shows; otherwise it would keep its old width.
  if (QWidget *strip = _buttonsArea->widget()) {
    strip->adjustSize();
  }
}

// Runs the operation behind one button. Nothing after the awaits reads a member of the bar; keep
// it so, because the bar can go away during a deletion or a send.
QCoro::Task<> UsersTopbar::press(Button which) {
  QPointer<UsersController> users = _users;
  if (!users) {
    co_return;
  }
  switch (which) {
    case ChangeAdminPassword:
      changeUserPwd(printer_accounts::kAdminUser);
      break;
    case ChangePassword:
      changeUserPwd(users->selectedUser);
      break;
    case ResetPassword:
      resetUserPwd(users->selectedUser);
      break;
    case DeleteUser: {
      auto deleting = deleteUser();
      co_await std::move(deleting);
      break;
    }
    case ChangePermissions: {
      auto sending = permissionConfig();
      co_await std::move(sending);
      break;
    }
    default:
      break;
  }
}

void UsersTopbar::onChange(bool) {
  printer_hooks::runDetached(showAdminLoginDialog(true), QStringLiteral("users page switch"));
}

void UsersTopbar::changeUserPwd(const QString &name) {
  printer_hooks::runDetached(showInFreshOverlay<ChangeUserPWD>(name), QStringLiteral("ChangeUserPWD"));
}

void UsersTopbar::resetUserPwd(const QString &name) {
  printer_hooks::runDetached(showInFreshOverlay<ResetUserPWD>(name), QStringLiteral("ResetUserPWD"));
}

// Each run puts a new panel in _panel in place of the last one. The action shares ownership of it,
// so panel() returns the same object that was handed to the deletion.
QCoro::Task<> UsersTopbar::deleteUser() {
  if (!_users) {
    co_return;
  }
  _panel = std::make_shared<LowerActionPanel>(QStringLiteral("deleteUser"));
  auto deleting = users_actions::deleteUser(*_users, _panel);
  co_await std::move(deleting);
}

QCoro::Task<> UsersTopbar::permissionConfig() {
  if (!_users) {
    co_return;
  }
  _panel = std::make_shared<LowerActionPanel>(QStringLiteral("UpdatingConfiguration"));
  auto sending = users_actions::permissionConfig(*_users, _panel);
  co_await std::move(sending);
}

UserControlPage::UserControlPage(UsersController &users, QWidget *parent) : QWidget(parent), _users(&users) {
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  _scroll = usersDragScrollArea(this);
  outer->addWidget(_scroll);
  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 16, 20, 16);
  column->setSpacing(14);
  for (const PermissionSectionRow &row : permissionSectionTable()) {
    auto *section = new UserPermissionSection(users, row.group, content);
    // Stored by group and not by table position, since refresh and section() look sections up by
    // group.
    _sections[row.group] = section;
    column->addWidget(section);
    // As wide as the sections, which follow the page's width.
    QWidget *divider = usersPageLine(Qt::Horizontal, 0, content);
    divider->setMaximumWidth(UserPermissionSection::LeftSpace + UserPermissionSection::Width);
    column->addWidget(divider);
    if (row.group == UsersController::RFID) {
      // Kept so that refresh can hide the line together with its section. refresh uses both
      // pointers unchecked, so the table has to hold a row for RFID.
      _rfidDivider = divider;
    }
  }
  column->addStretch();
  usersSetScrollContent(_scroll, content);
  // The sections take the page's width (up to their own), not the other way round.
  _scroll->setWidgetResizable(true);
  connect(&users, &UsersController::changed, this, &UserControlPage::refresh);
  refresh();
}

// A missing, null or zero rfidModuleType means no module: 0 and 0.0 hide the section, 2 shows it.
// A value of another type, such as a string, also shows it.
bool UserControlPage::showsRfid() const {
  const auto it = globals::printerSeries.find("rfidModuleType");
  return it != globals::printerSeries.end() && !it->is_null() && !(it->is_number() && it->get<double>() == 0);
}

void UserControlPage::refresh() {
  const bool rfid = showsRfid();
  _sections[UsersController::RFID]->setVisible(rfid);
  _rfidDivider->setVisible(rfid);
  if (QWidget *content = _scroll->widget()) {
    content->adjustSize();
  }
}

UsersPages::UsersPages(QWidget *parent) : QWidget(parent) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  UsersController *users = registeredUsers();
  if (!users) {
    sdk_func::warning(QStringLiteral("[users] the users page opened without a users controller"));
    // Without a controller the page stays empty: topbar(), selector() and controlPage() return
    // null and no load is queued, so loaded() stays false.
    return;
  }
  // Sets languageKey before the sections exist, so that labels read through optionLabel come in
  // the current language.
  users->languageType();
  _topbar = new UsersTopbar(*users, this);
  column->addWidget(_topbar);
  column->addWidget(usersPageLine(Qt::Horizontal, 0, this));
  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  _selector = new UserSelector(*users, this);
  row->addWidget(_selector);
  row->addWidget(usersPageLine(Qt::Vertical, 0, this));
  _control = new UserControlPage(*users, this);
  row->addWidget(_control, 1);
  column->addLayout(row, 1);
  // The option database and the list load once the page has been shown.
  QPointer<UsersPages> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self) {
          printer_hooks::runDetached(self->getDBData(), QStringLiteral("users page"));
        }
      },
      Qt::QueuedConnection);
}

void UsersPages::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x1E, 0x1E, 0x1E));
}

QCoro::Task<> UsersPages::getDBData() {
  QPointer<UsersPages> self(this);
  const std::function<void()> hideCover = usersLoadingCover(true);
  auto fetching = printer_hooks::getSigDBData();
  co_await std::move(fetching);
  hideCover();
  // Runs even when the page was closed during the fetch, since the controller is shared; only the
  // write to _loaded needs the page. The options must be in before this call, which reads flags
  // for the options known at that moment.
  if (auto *users = registeredUsers()) {
    users->updateUsersData();
  }
  if (self) {
    _loaded = true;
  }
}

}  // namespace printer_files_ui
