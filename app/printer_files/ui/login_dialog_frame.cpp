/*
 * Runs the part of a login that both dialogs share: input, the one-at-a-time guard, the refusal
 * line and focus keeping. Once a derived dialog has called buildControls, Enter or the login
 * button goes through startLogin and runLogin into its own login(). That task may outlast the
 * dialog, so code after an await has to check that the dialog still exists. Each edit goes to the
 * users controller, if there is one, and takes away an old refusal.
 */
#include "printer_files/ui/login_dialog_frame.h"

#include "printer_files/ui/users_action_panel.h"

#include "printer_files/users_controller.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/update_connect_info.h"
#include "shell/lower_dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

namespace printer_files_ui {

LoginDialogFrame::LoginDialogFrame(shell::OverlayControllers &controllers, QString titleKey, QWidget *parent)
    : OverlayDialog(controllers, CardSize, parent), _titleKey(std::move(titleKey)) {
  // The connection object is optional here; without it the dialog is still built but does not
  // repaint on connection changes.
  if (auto *connection = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>()) {
    connect(connection, &UpdateConnectInfo::changed, this, [this] { update(); });
  }
  startFadeIn();
}

void LoginDialogFrame::buildControls(qreal fieldWidth, Qt::Alignment fieldAlign, const QString &secondKey) {
  _password = new ui_widgets::EditorTextPWD(
      {.controller = &_passwordText,
       .onChanged =
           [this](const QString &text) {
             if (!_refusal.isEmpty()) {
               _refusal.clear();
               update();
             }
             if (auto *users = core::ServiceLocator::instance().tryFind<UsersController>()) {
               users->updatePW(text);
             }
           },
       .active = true,
       .width = fieldWidth,
       .onSubmitted = [this](const QString &) { startLogin(); },
       .placeholder = i18n::tr(QStringLiteral("enterPwd")),
       .requestFocus = true,
       .showBorder = true,
       .textAlign = fieldAlign},
      this);
  _password->field()->installEventFilter(this);
  _login = new ui_widgets::Button({.onPressed = [this] { startLogin(); },
                                   .width = ButtonWidth,
                                   .height = ButtonHeight,
                                   .label = i18n::tr(QStringLiteral("login")),
                                   .enabled = true},
                                  this);
  _second = new ui_widgets::Button({.onPressed = [this] { secondPressed(); },
                                    .width = ButtonWidth,
                                    .height = ButtonHeight,
                                    .label = i18n::tr(secondKey),
                                    .color = QColor::fromRgba(ui_widgets::colors::disabledFill),
                                    .enabled = true},
                                   this);
}

void LoginDialogFrame::startLogin() {
  // Enter and the button both land here, so a second press while a login is awaited is dropped.
  if (_loggingIn || !isShownFlag()) {
    return;
  }
  runLogin();
}

QCoro::Task<> LoginDialogFrame::runLogin() {
  // This pointer lives in the coroutine and turns null if the dialog is deleted during login();
  // members may be touched after the await only while it is set.
  QPointer<LoginDialogFrame> self(this);
  // Set before the await: the coroutine runs at once up to its first suspension, so the flag is up
  // before startLogin returns.
  _loggingIn = true;
  _refusal.clear();
  update();
  co_await login();
  if (self) {
    _loggingIn = false;
  }
}

bool LoginDialogFrame::refuseEmptyPassword() const {
  if (!typedPassword().isEmpty()) {
    return false;
  }
  shell::ShowDialogTips(shell::Tips().passwordEmpty(), QStringLiteral("tips")).show();
  return true;
}

QLineEdit *LoginDialogFrame::passwordField() const {
  return _password ? _password->field() : nullptr;
}

// The caller gets its own share, so it can still end this panel through the static finishPanel
// when the dialog is gone or a newer login has replaced _panel.
std::shared_ptr<shell::LowerDialogTips> LoginDialogFrame::preparePanel() {
  _panel = std::make_shared<shell::LowerDialogTips>(i18n::tr(QStringLiteral("login")));
  return _panel;
}

void LoginDialogFrame::finishPanel(std::shared_ptr<shell::LowerDialogTips> panel, bool success) {
  finishLowerDialogTips(std::move(panel), success);
}

void LoginDialogFrame::showPasswordRefused() {
  _refusal = i18n::tr(QStringLiteral("loginPasswordRefused"));
  update();
}

void LoginDialogFrame::paintCard(QPainter &painter, const QRectF &card) {
  const qreal logoLeft = card.center().x() - LogoSize / 2.0;
  ui_widgets::paintIcon(painter, QStringLiteral("assets/sidebar/ZANTOR.svg"),
                        QRectF(logoLeft, card.top() + 45, LogoSize, LogoSize), QColor());
  painter.setFont(ui_widgets::uiFont(20, 600));
  painter.setPen(Qt::white);
  painter.drawText(QRectF(card.left(), card.top() + TitleTop, card.width(), 30), Qt::AlignCenter,
                   i18n::tr(_titleKey));
  paintBody(painter, card);
  // Drawn after paintBody, so it lies on top of what the derived dialog paints. On the 366 wide
  // card the text gets 366 - 48 = 318 pixels before it wraps.
  if (!_refusal.isEmpty()) {
    // Between the password field and the login button of both dialogs.
    painter.setFont(ui_widgets::uiFont(12));
    painter.setPen(QColor::fromRgba(ui_widgets::colors::closeRed));
    painter.drawText(QRectF(card.left() + 24, card.top() + RefusalTop, card.width() - 48, 32),
                     Qt::AlignCenter | Qt::TextWordWrap, _refusal);
  }
}

bool LoginDialogFrame::eventFilter(QObject *watched, QEvent *event) {
  // Once the dialog no longer counts as shown, the focus is let go. The event goes on to the base
  // filter either way.
  if (watched == passwordField() && event->type() == QEvent::FocusOut && isShownFlag()) {
    keepFocus();
  }
  return OverlayDialog::eventFilter(watched, event);
}

void LoginDialogFrame::showEvent(QShowEvent *event) {
  OverlayDialog::showEvent(event);
  keepFocus();
}

void LoginDialogFrame::keepFocus() {
  // Taken back once the event that moved it away is over.
  QPointer<QLineEdit> field(passwordField());
  // The field may be destroyed before the queued call runs, hence the QPointer; the focus test
  // skips a field that already has the focus again. With no field built yet the call does nothing.
  QMetaObject::invokeMethod(
      this,
      [field] {
        if (field && !field->hasFocus()) {
          field->setFocus(Qt::OtherFocusReason);
        }
      },
      Qt::QueuedConnection);
}

}  // namespace printer_files_ui
