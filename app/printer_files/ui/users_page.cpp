#include "printer_files/ui/users_page.h"

#include "printer_files/ui/fresh_overlay.h"
#include "printer_files/ui/permission_sections.h"
#include "printer_files/ui/user_account_dialogs.h"
#include "printer_files/ui/user_login_gate.h"
#include "printer_files/ui/users_list_rows.h"
#include "printer_files/users_controller.h"
#include "printer_files/users_page_actions.h"

#include "command/cmd_users.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/utility_function_controller.h"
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

namespace {

// A plain line of the page: 1 pixel, in the separators' grey.
QWidget *usersPageLine(Qt::Orientation orientation, int length, QWidget *parent) {
  auto *line = new QWidget(parent);
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, QColor::fromRgba(ui_widgets::colors::disabledFill));
  line->setPalette(palette);
  if (orientation == Qt::Horizontal) {
    line->setFixedHeight(1);
    if (length > 0) {
      line->setFixedWidth(length);
    }
  } else {
    line->setFixedWidth(1);
  }
  return line;
}

// A scroll area that moves by drag and shows no scroll bars.
QScrollArea *usersDragScrollArea(QWidget *parent) {
  auto *area = new QScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidgetResizable(false);
  area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  area->viewport()->setAutoFillBackground(false);
  QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
  return area;
}

// Puts content into a drag area; the content keeps the page's background.
void usersSetScrollContent(QScrollArea *area, QWidget *content) {
  area->setWidget(content);
  content->setAutoFillBackground(false);
}

UsersController *registeredUsers() {
  return core::ServiceLocator::instance().tryFind<UsersController>();
}

// Covers the window with the loading dialog until the returned function runs.
std::function<void()> usersLoadingCover(bool clickClose) {
  auto cover =
      std::make_shared<shell::ShowLoadingOverlay>(i18n::tr(QStringLiteral("LoadingRes")), clickClose);
  return [cover] { cover->hide(); };
}

// One row of the search results: the name, 25 high; a press chooses it.
class UsersResultRow : public QWidget {
 public:
  UsersResultRow(QString name, std::function<void(const QString &)> onChosen, QWidget *parent)
      : QWidget(parent), _name(std::move(name)), _onChosen(std::move(onChosen)) {
    setFixedSize(UserSelector::CardWidth, UserSelector::ResultRowHeight);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setObjectName(_name);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    if (underMouse()) {
      painter.fillRect(rect(), QColor::fromRgba(ui_widgets::colors::menuRowHighlight));
    }
    painter.setFont(ui_widgets::uiFont(12));
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(10, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(painter.font()).elidedText(_name, Qt::ElideRight, width() - 16));
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onChosen) {
      _onChosen(_name);
    }
  }

 private:
  QString _name;
  std::function<void(const QString &)> _onChosen;
};

class UsersDropDownHeader : public QWidget {
 public:
  explicit UsersDropDownHeader(DropDownUsers *owner) : QWidget(owner), _owner(owner) {
    setFixedHeight(DropDownUsers::HeaderHeight);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF arrow(5.4 + _owner->indent(), (height() - 12) / 2.0, 5.2, 12);
    p.save();
    p.translate(arrow.center());
    if (!_owner->isExpanded()) {
      p.rotate(-90);
    }
    ui_widgets::paintIcon(p, QStringLiteral("assets/sidebar/drop_down.svg"),
                          QRectF(-arrow.width() / 2, -arrow.height() / 2, arrow.width(), arrow.height()),
                          QColor());
    p.restore();
    p.setFont(ui_widgets::uiFont(12));
    p.setPen(QColor::fromRgba(ui_widgets::colors::headerGrey));
    p.drawText(QRectF(arrow.right() + 5.4, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
               _owner->shownTitle());
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton) {
      _owner->toggle();
    }
  }

 private:
  DropDownUsers *_owner;
};

class UsersRefreshIcon : public QWidget {
 public:
  UsersRefreshIcon(std::function<void()> onPressed, QWidget *parent)
      : QWidget(parent), _onPressed(std::move(onPressed)) {
    setFixedSize(DropDownUsers::RefreshSize, DropDownUsers::RefreshSize);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(p, QStringLiteral("assets/sidebar/refresh.svg"), QRectF(rect()),
                          QColor::fromRgba(ui_widgets::colors::iconGrey));
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && _onPressed) {
      _onPressed();
    }
  }

 private:
  std::function<void()> _onPressed;
};

}  // namespace

// ---- AccountSwitch ----

AccountSwitch::AccountSwitch(std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent), _onPressed(std::move(onPressed)) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

void AccountSwitch::setOn(bool on) {
  if (_on != on) {
    _on = on;
    update();
  }
}

QSize AccountSwitch::sizeHint() const {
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
  const qreal knob = track.height() - 3;
  const qreal x = _on ? track.right() - knob - 1.5 : track.left() + 1.5;
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
}

void AccountSwitch::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onPressed) {
    _onPressed();
  }
}

// ---- UsersTopbar ----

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
  refresh();
}

void UsersTopbar::refresh() {
  if (!_users) {
    return;
  }
  const UsersController &users = *_users;
  _switch->setOn(users.isEnableAccount);
  for (const ButtonRow &entry : buttonTable()) {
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
  if (QWidget *strip = _buttonsArea->widget()) {
    strip->adjustSize();
  }
}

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

// ---- DropDownUsers ----

DropDownUsers::DropDownUsers(Params params, QWidget *parent)
    : QWidget(parent),
      _params(std::move(params)),
      _expanded(_params.expanded),
      _indent(_params.index * 12.0) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(5);
  _header = new UsersDropDownHeader(this);
  column->addWidget(_header);
  _refresh = new UsersRefreshIcon(_params.onRefresh, _header);
  column->addStretch();
}

void DropDownUsers::setChild(QWidget *child) {
  if (_child) {
    _child->hide();
    _child->deleteLater();
  }
  _child = child;
  if (child) {
    child->setParent(this);
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->insertWidget(1, child);
    child->setVisible(_expanded);
  }
}

QString DropDownUsers::shownTitle() const {
  const qreal width = 200 - _indent - 60.5;
  return QFontMetricsF(ui_widgets::uiFont(12)).elidedText(_params.title, Qt::ElideRight, width);
}

void DropDownUsers::toggle() {
  _expanded = !_expanded;
  if (_child) {
    _child->setVisible(_expanded);
  }
  _header->update();
}

// ---- UserSelector ----

UserSelector::UserSelector(UsersController &users, QWidget *parent) : QWidget(parent), _users(&users) {
  setFixedWidth(Width);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(8, 10, 8, 0);
  column->setSpacing(10);
  QPointer<UsersController> guarded(&users);
  _search = new ui_widgets::EditorTextNew({.controller = &_searchText,
                                           .onChanged =
                                               [guarded](const QString &text) {
                                                 if (guarded) {
                                                   guarded->searchUser(text);
                                                 }
                                               },
                                           .active = true,
                                           .width = SearchWidth,
                                           .placeholder = i18n::tr(QStringLiteral("SearchUsers"))},
                                          this);
  column->addWidget(_search);
  ui_widgets::FunctionButtonBase::Params newUser{
      .label = i18n::tr(QStringLiteral("newUser")),
      .iconAsset = QStringLiteral("assets/pages/users/addUser.svg"),
      .onPressed = []() -> QCoro::Task<void> {
        if (!globals::isConnected) {
          printer_hooks::showTip(QStringLiteral("0x001"), QStringLiteral("connectFail"));
        } else {
          printer_hooks::runDetached(showInFreshOverlay<AddNewUser>(), QStringLiteral("AddNewUser"));
        }
        co_return;
      },
      .active = true};
  _newUser = new ui_widgets::ExtendedFunctionBtn({.base = newUser}, this);
  column->addWidget(_newUser, 0, Qt::AlignLeft);
  column->addWidget(usersPageLine(Qt::Horizontal, Width, this));
  QPointer<UserSelector> self(this);
  _section = new DropDownUsers({.title = i18n::tr(QStringLiteral("currentUsers")),
                                .index = 0,
                                .expanded = true,
                                .onRefresh =
                                    [self] {
                                      if (self) {
                                        printer_hooks::runDetached(self->refreshUsers(),
                                                                   QStringLiteral("users refresh"));
                                      }
                                    }},
                               this);
  column->addWidget(_section, 1);
  connect(&users, &UsersController::changed, this, &UserSelector::scheduleRebuild);
  rebuild();
}

QLineEdit *UserSelector::searchField() const {
  return _search->field();
}

QList<QWidget *> UserSelector::resultRows() const {
  QList<QWidget *> rows;
  if (_card) {
    for (QWidget *row : _card->findChildren<QWidget *>()) {
      if (dynamic_cast<UsersResultRow *>(row)) {
        rows << row;
      }
    }
  }
  return rows;
}

void UserSelector::chooseResult(const QString &name) {
  if (!_users) {
    return;
  }
  _searchText.setText(QString());
  const int index = int(_users->usersData.indexOf(name));
  if (index >= 0) {
    _users->getUsersPermission(index, name);
  }
  _users->searchUser(QString());
}

QCoro::Task<> UserSelector::refreshUsers() {
  QPointer<UsersController> users = _users;
  const std::function<void()> hideCover = usersLoadingCover(false);
  if (auto *utility = core::ServiceLocator::instance().tryFind<::UtilityFunctionController>()) {
    auto reading = utility->retrieveFromPrinter();
    co_await std::move(reading);
  }
  auto fetching = printer_hooks::getSigDBData();
  co_await std::move(fetching);
  if (users) {
    users->updateUsersData();
  }
  hideCover();
}

void UserSelector::scheduleRebuild() {
  // Rows are replaced after the event that changed the list: a pressed row must not be
  // deleted while it is still handling the press.
  if (_rebuildQueued) {
    return;
  }
  _rebuildQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        _rebuildQueued = false;
        rebuild();
      },
      Qt::QueuedConnection);
}

void UserSelector::rebuild() {
  if (!_users) {
    return;
  }
  std::unique_ptr<QWidget> rows = generateWidgetsFromUsersData(*_users);
  _section->setChild(rows.release());
  if (_card) {
    _card->hide();
    _card->deleteLater();
    _card = nullptr;
  }
  if (_users->searchResults.isEmpty()) {
    return;
  }
  auto *card = new QFrame(this);
  card->setObjectName(QStringLiteral("usersSearchCard"));
  card->setStyleSheet(
      QStringLiteral("#usersSearchCard { background: #2F2E2D; border: 1px solid #5C5B5A; "
                     "border-radius: 6px; }"));
  const int height = std::clamp(int(_users->searchResults.size()) * ResultRowHeight, 60, 200);
  card->setFixedSize(CardWidth, height);
  auto *area = usersDragScrollArea(card);
  area->setGeometry(0, 0, CardWidth, height);
  auto *list = new QWidget;
  auto *listLayout = new QVBoxLayout(list);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(0);
  QPointer<UserSelector> self(this);
  for (const QString &name : _users->searchResults) {
    listLayout->addWidget(new UsersResultRow(
        name,
        [self](const QString &chosen) {
          if (self) {
            self->chooseResult(chosen);
          }
        },
        list));
  }
  list->adjustSize();
  usersSetScrollContent(area, list);
  const QRect field = _search->geometry();
  card->move(field.left(), field.bottom() + 3);
  card->show();
  card->raise();
  _card = card;
}

// ---- UserControlPage ----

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
    _sections[row.group] = section;
    column->addWidget(section);
    QWidget *divider = usersPageLine(
        Qt::Horizontal, UserPermissionSection::LeftSpace + UserPermissionSection::Width, content);
    column->addWidget(divider);
    if (row.group == UsersController::RFID) {
      _rfidDivider = divider;
    }
  }
  column->addStretch();
  usersSetScrollContent(_scroll, content);
  connect(&users, &UsersController::changed, this, &UserControlPage::refresh);
  refresh();
}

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

// ---- UsersPages ----

UsersPages::UsersPages(QWidget *parent) : QWidget(parent) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  UsersController *users = registeredUsers();
  if (!users) {
    sdk_func::warning(QStringLiteral("[users] the users page opened without a users controller"));
    return;
  }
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
  if (auto *users = registeredUsers()) {
    users->updateUsersData();
  }
  if (self) {
    _loaded = true;
  }
}

}  // namespace printer_files_ui
