#include "mobile_pages/phone_account_page.h"

#include "cloud/app_user.h"
#include "cloud/auth_controller.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile/mobile_controller.h"
#include "mobile_pages/phone_shell.h"
#include "shell/account_window_hooks.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PhoneAccountPage::PhoneAccountPage(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("phoneAccountPage"));
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(
      QStringLiteral("#phoneAccountPage { background: #1E1E1E; }"
                     "QLabel { color: #E8E8E8; }"
                     "#accountTitle { font-size: 17px; font-weight: 600; }"
                     "#accountWho { color: #B0B0B0; font-size: 14px; }"
                     "#accountBack { background: transparent; border: none; color: #E8E8E8; font-size: 24px; "
                     "padding: 4px 12px; }"
                     "#accountAction { background: #3D7EFF; color: white; border: none; border-radius: 8px; "
                     "padding: 10px 28px; "
                     "font-size: 15px; }"));
  _auth = AuthController::registered();

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto *bar = new QHBoxLayout;
  bar->setContentsMargins(4, 6, 4, 6);
  _back = new QPushButton(QStringLiteral("‹"), this);
  _back->setObjectName(QStringLiteral("accountBack"));
  _back->setAccessibleName(i18n::tr(QStringLiteral("returnBack")));
  _back->setCursor(Qt::PointingHandCursor);
  _back->setFixedWidth(48);
  _title = new QLabel(i18n::tr(QStringLiteral("account")), this);
  _title->setObjectName(QStringLiteral("accountTitle"));
  _title->setAlignment(Qt::AlignCenter);
  bar->addWidget(_back);
  bar->addWidget(_title, 1);
  bar->addSpacing(48);
  column->addLayout(bar);
  column->addStretch(1);
  _who = new QLabel(this);
  _who->setObjectName(QStringLiteral("accountWho"));
  _who->setAlignment(Qt::AlignCenter);
  _who->setTextFormat(Qt::PlainText);  // the account's name comes from the cloud
  _who->setWordWrap(true);
  column->addWidget(_who);
  column->addSpacing(16);
  _action = new QPushButton(this);
  _action->setObjectName(QStringLiteral("accountAction"));
  _action->setCursor(Qt::PointingHandCursor);
  column->addWidget(_action, 0, Qt::AlignHCenter);
  column->addStretch(2);

  connect(_back, &QPushButton::clicked, this, &PhoneAccountPage::leave);
  connect(_action, &QPushButton::clicked, this, &PhoneAccountPage::act);
  if (_auth) {
    connect(_auth, &AuthController::loginStatusChanged, this, &PhoneAccountPage::refresh);
    connect(_auth, &AuthController::currentUserChanged, this, &PhoneAccountPage::refresh);
  }
  refresh();
}

void PhoneAccountPage::refresh() {
  const bool signedIn = _auth && _auth->isLoggedIn();
  QString who;
  if (signedIn && _auth->currentUser()) {
    const AppUser &user = *_auth->currentUser();
    who = user.name.isEmpty() ? user.email
                              : (user.email.isEmpty() ? user.name : user.name + u'\n' + user.email);
  }
  _who->setText(who);
  _who->setVisible(!who.isEmpty());
  _action->setText(i18n::tr(signedIn ? QStringLiteral("accountInfo") : QStringLiteral("login")));
}

void PhoneAccountPage::act() {
  if (_auth && _auth->isLoggedIn()) {
    if (!account_windows::showInfo()) {
      sdk_func::info(QStringLiteral("[PhoneAccountPage] the account window is not part of this build"));
    }
    return;
  }
  QPointer<PhoneAccountPage> self(this);
  const bool opened = account_windows::showLogin([self] {
    if (self && self->_auth) {
      self->_auth->checkLoginStatus();
      self->refresh();
    }
  });
  if (!opened) {
    sdk_func::info(QStringLiteral("[PhoneAccountPage] the account login window is not part of this build"));
  }
}

void PhoneAccountPage::leave() {
  if (PhoneShell::popPage(this)) {
    return;
  }
  backToHome();
}

void PhoneAccountPage::backToHome() {
  if (auto *controller = core::ServiceLocator::instance().tryFind<MobileController>()) {
    controller->setCurrentTab(MobileTab::dashboard);
  }
}

// As the tab it has no page below it: the back keys return to the home tab.
void PhoneAccountPage::keyPressEvent(QKeyEvent *event) {
  if (phone_back_keys::isBack(*event)) {
    event->accept();
    leave();
    return;
  }
  QWidget::keyPressEvent(event);
}
