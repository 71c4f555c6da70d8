#include "printer_files/ui/users_login.h"

#include "printer_files/user_login_controller.h"
#include "printer_files/users_controller.h"
#include "printer_files/users_login_rules.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/ui_style.h"
#include "shell/widgets/widget_list.h"

#include <QPainter>
#include <QPointer>

namespace printer_files_ui {

namespace {

constexpr int kUsersLoginNameRowTop = 235;
constexpr int kUsersLoginPasswordRowTop = 280;
constexpr int kUsersLoginFieldWidth = 206;

}  // namespace

UsersLogin::UsersLogin(shell::OverlayControllers &controllers, QWidget *parent)
    : LoginDialogFrame(controllers, QStringLiteral("accountLogin"), parent) {
  initUserList();
  _names = new ui_widgets::WidgetList(
      {.items = _userList,
       .onChanged = [this](int index, const QString &text,
                           const std::optional<QString> &) { onChange(index, text); },
       .active = true,
       .selectedIndex = _selectedIndex,
       .width = kUsersLoginFieldWidth},
      this);
  buildControls(kUsersLoginFieldWidth, Qt::AlignLeft, QStringLiteral("signOut"));
}

void UsersLogin::initUserList() {
  if (auto *users = core::ServiceLocator::instance().tryFind<UsersController>()) {
    users->updateUsersData();
  }
  _userList = users_login::initUserList();
}

QCoro::Task<> UsersLogin::onChange(int index, QString text) {
  if (text == QLatin1String(ui_widgets::WidgetList::OpeningValue)) {
    co_return;
  }
  QPointer<UsersLogin> self(this);
  if (index == 0) {
    _selectedIndex = 0;
  } else if (auto *users = core::ServiceLocator::instance().tryFind<UsersController>()) {
    co_await users->getUsersPermission(index, text);
    if (!self) {
      co_return;
    }
    const bool allowed = users_login::canSelectUser(*users);
    sdk_func::printConsole(QStringLiteral("UsersLogin.onChange: ") + _userList.join(QStringLiteral(", ")) +
                           QStringLiteral(" -> ") +
                           (allowed ? QStringLiteral("true") : QStringLiteral("false")));
    if (allowed) {
      _selectedIndex = index;
    } else {
      shell::ShowDialogTips(shell::Tips().noPermission(), QStringLiteral("tips")).show();
    }
  }
  rebuild();
}

void UsersLogin::rebuild() {
  _names->setParams({.items = _userList,
                     .onChanged = [this](int index, const QString &text,
                                         const std::optional<QString> &) { onChange(index, text); },
                     .active = true,
                     .selectedIndex = _selectedIndex,
                     .width = kUsersLoginFieldWidth});
  update();
}

void UsersLogin::signOut() {
  startClose();
  if (auto *controller = core::ServiceLocator::instance().tryFind<UserLoginController>()) {
    controller->setPassStatus(false);
  }
}

QCoro::Task<> UsersLogin::login() {
  QPointer<UsersLogin> self(this);
  auto *controller = core::ServiceLocator::instance().tryFind<UserLoginController>();
  if (!controller) {
    co_return;
  }
  controller->setPassStatus(false);
  const std::shared_ptr<shell::LowerDialogTips> panel = preparePanel();
  if (refuseEmptyPassword()) {
    co_return;
  }
  const QString password = typedPassword();
  const QString name = _userList.value(_selectedIndex);
  panel->showLoading();
  const bool passed = co_await controller->userDialogLogin(name, password);
  finishPanel(panel, passed);
  if (self && !passed) {
    showPasswordRefused();
  }
  if (self && passed) {
    startClose();
  }
}

qreal UsersLogin::labelWidth() const {
  return globals::isNonChineseLanguage ? 110 : 90;
}

void UsersLogin::paintBody(QPainter &painter, const QRectF &card) {
  painter.setFont(ui_widgets::uiFont(14));
  painter.setPen(Qt::white);
  const qreal rowWidth = labelWidth() + kUsersLoginFieldWidth;
  const qreal left = card.center().x() - rowWidth / 2;
  const auto label = [&](int top, const QString &key) {
    painter.drawText(QRectF(left, card.top() + top, labelWidth() - 8, 28), Qt::AlignLeft | Qt::AlignVCenter,
                     i18n::tr(key) + QStringLiteral(":"));
  };
  label(kUsersLoginNameRowTop, QStringLiteral("userName"));
  label(kUsersLoginPasswordRowTop, QStringLiteral("DEF_LANG_PASSWORD"));
}

void UsersLogin::layoutCard(const QRectF &card) {
  const qreal rowWidth = labelWidth() + kUsersLoginFieldWidth;
  const int fieldLeft = qRound(card.center().x() - rowWidth / 2 + labelWidth());
  if (_names) {
    _names->move(fieldLeft, qRound(card.top() + kUsersLoginNameRowTop + 2));
  }
  if (passwordInput()) {
    passwordInput()->setGeometry(fieldLeft, qRound(card.top() + kUsersLoginPasswordRowTop),
                                 kUsersLoginFieldWidth, ui_widgets::EditorTextPWD::BorderedHeight);
  }
  const int buttonLeft = qRound(card.center().x() - ButtonWidth / 2.0);
  if (loginButton()) {
    loginButton()->move(buttonLeft, qRound(card.top() + 345));
    secondButton()->move(buttonLeft, qRound(card.top() + 395));
  }
}

}  // namespace printer_files_ui
