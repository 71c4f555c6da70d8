#include "printer_files/ui/admin_login.h"

#include "printer_files/user_login_controller.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "settings/utility_function_controller.h"
#include "shell/lower_dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/ui_style.h"

#include <QPainter>
#include <QPointer>

namespace printer_files_ui {

namespace {

UserLoginController *adminLoginController() {
  return core::ServiceLocator::instance().tryFind<UserLoginController>();
}

}  // namespace

AdminLogin::AdminLogin(shell::OverlayControllers &controllers, bool isSwitchAccount, QWidget *parent)
    : LoginDialogFrame(controllers, QStringLiteral("adminLogin"), parent), _isSwitchAccount(isSwitchAccount) {
  if (_isSwitchAccount) {
    _close = new ui_widgets::WidgetButtonClose({.onPressed = [this] { closeLater(); }}, this);
    _close->resize(30, 30);
  }
  buildControls(247, Qt::AlignCenter, QStringLiteral("DEF_LANG_CANCEL_2"));
}

void AdminLogin::signOut() {
  if (auto *controller = adminLoginController()) {
    controller->setLoginStatus(false);
  }
  startClose();
}

void AdminLogin::closeLater() {
  // The fade of startClose, then the removal: the login state stays as it is.
  startClose();
}

void AdminLogin::backdropPressed() {
  if (_isSwitchAccount) {
    closeLater();
  }
}

QCoro::Task<> AdminLogin::login() {
  QPointer<AdminLogin> self(this);
  const std::shared_ptr<shell::LowerDialogTips> panel = preparePanel();
  if (refuseEmptyPassword()) {
    co_return;
  }
  const QString password = typedPassword();
  if (_isSwitchAccount) {
    if (!UserLoginController::accountSwitchSupported()) {
      // Inverting a setting the printer never reported could switch accounts on.
      shell::ShowDialogTips(shell::Tips().notSupportOption(), QStringLiteral("tips")).show();
      co_return;
    }
    auto *utility = settings::controller();
    if (utility && !utility->passHotspotPasswordGate()) {
      co_return;
    }
    panel->message = i18n::tr(QStringLiteral("UpdatingConfiguration"));
  }
  auto *controller = adminLoginController();
  if (!controller) {
    co_return;
  }
  panel->showLoading();
  const UserLoginController::AdminLoginOutcome outcome =
      co_await controller->adminDialogLogin(password, _isSwitchAccount);
  const bool passed = outcome == UserLoginController::AdminLoginOutcome::LoggedIn ||
                      outcome == UserLoginController::AdminLoginOutcome::Switched;
  finishPanel(panel, passed);
  if (self && outcome == UserLoginController::AdminLoginOutcome::Refused) {
    showPasswordRefused();
  }
  if (self && passed) {
    startClose();
  }
}

void AdminLogin::paintBody(QPainter &painter, const QRectF &card) {
  painter.setFont(ui_widgets::uiFont(13));
  painter.setPen(QColor::fromRgba(ui_widgets::colors::hintGrey));
  const QRectF hint(card.center().x() - 140, card.top() + 180, 280, 40);
  painter.drawText(hint, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   i18n::tr(QStringLiteral("loginTips")));
}

void AdminLogin::layoutCard(const QRectF &card) {
  if (_close) {
    _close->move(qRound(card.right() - 38), qRound(card.top() + 8));
  }
  const int left = qRound(card.center().x() - ButtonWidth / 2.0);
  if (passwordInput()) {
    passwordInput()->setGeometry(left, qRound(card.top() + 262), 247,
                                 ui_widgets::EditorTextPWD::BorderedHeight);
  }
  if (loginButton()) {
    loginButton()->move(left, qRound(card.top() + 345));
    secondButton()->move(left, qRound(card.top() + 395));
  }
}

}  // namespace printer_files_ui
