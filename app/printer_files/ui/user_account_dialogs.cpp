#include "printer_files/ui/user_account_dialogs.h"

#include "printer_files/users_controller.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/ui_style.h"

#include <QLineEdit>
#include <QPainter>
#include <QPointer>

namespace printer_files_ui {

namespace {

constexpr int kAccountDialogLabelGap = 10;
constexpr int kAccountDialogSide = 20;

QString accountDialogTitle(const QString &userName, const QString &key) {
  return userName + QStringLiteral("--") + i18n::tr(key);
}

}  // namespace

AccountDialogFrame::AccountDialogFrame(shell::OverlayControllers &controllers, QString title, QWidget *parent)
    : shell::OverlayDialog(controllers, QSize(CardWidth, TitleHeight + 30), parent),
      _title(std::move(title)) {
  _close = new ui_widgets::WidgetButtonClose({.onPressed = [this] { closeByButton(); }}, this);
  _close->resize(30, 30);
  _closeTimer.setSingleShot(true);
  connect(&_closeTimer, &core::Timer::timeout, this, [this] { this->controllers().hideOverlay(); });
}

int AccountDialogFrame::labelWidth() {
  return globals::isNonChineseLanguage ? 80 : 40;
}

int AccountDialogFrame::inputWidth() {
  return globals::isNonChineseLanguage ? 420 : 450;
}

void AccountDialogFrame::addLine(const QString &labelKey, QWidget *input) {
  _lines << Line{labelKey, input};
  setCardSize(QSize(CardWidth, TitleHeight + int(_lines.size()) * LineHeight + ButtonHeight + 30));
}

void AccountDialogFrame::setActionButton(const QString &labelKey) {
  _action = new ui_widgets::Button({.onPressed = [this] { startAction(); },
                                    .width = ButtonWidth,
                                    .height = ButtonHeight,
                                    .label = i18n::tr(labelKey),
                                    .enabled = true},
                                   this);
}

void AccountDialogFrame::startAction() {
  // No busy guard: a second press sends the command again, in turn behind the first.
  runAction();
}

std::shared_ptr<LowerActionPanel> AccountDialogFrame::preparePanel(const QString &textKey) {
  _panel = std::make_shared<LowerActionPanel>(textKey);
  return _panel;
}

void AccountDialogFrame::closeAfterSuccess() {
  startClose();
  controllers().hideOverlay();
}

users_actions::CloseDialog AccountDialogFrame::closer() {
  QPointer<AccountDialogFrame> self(this);
  return [self] {
    if (self) {
      self->closeAfterSuccess();
    }
  };
}

void AccountDialogFrame::closeByButton() {
  if (!_closeTimer.isActive()) {
    _closeTimer.start(CloseDelayMs);
  }
}

void AccountDialogFrame::paintCard(QPainter &painter, const QRectF &card) {
  painter.setFont(ui_widgets::uiFont(16, 700));
  painter.setPen(Qt::white);
  painter.drawText(QRectF(card.left() + kAccountDialogSide, card.top(), card.width() - 80, TitleHeight),
                   Qt::AlignVCenter | Qt::AlignLeft, _title);
  painter.setFont(ui_widgets::uiFont(12));
  const int labelLeft =
      qRound(card.left() + (card.width() - labelWidth() - kAccountDialogLabelGap - inputWidth()) / 2);
  for (int i = 0; i < _lines.size(); ++i) {
    const qreal top = card.top() + TitleHeight + i * LineHeight;
    // A label longer than its column breaks into lines.
    painter.drawText(QRectF(labelLeft, top, labelWidth(), LineHeight),
                     Qt::AlignVCenter | Qt::AlignRight | Qt::TextWordWrap, i18n::tr(_lines[i].labelKey));
  }
}

void AccountDialogFrame::layoutCard(const QRectF &card) {
  _close->move(qRound(card.right() - 40), qRound(card.top() + (TitleHeight - 30) / 2.0));
  const int labelLeft =
      qRound(card.left() + (card.width() - labelWidth() - kAccountDialogLabelGap - inputWidth()) / 2);
  for (int i = 0; i < _lines.size(); ++i) {
    QWidget *input = _lines[i].input;
    const qreal top = card.top() + TitleHeight + i * LineHeight;
    input->resize(inputWidth(), input->sizeHint().height());
    input->move(labelLeft + labelWidth() + kAccountDialogLabelGap,
                qRound(top + (LineHeight - input->height()) / 2.0));
  }
  if (_action) {
    _action->move(qRound(card.center().x() - ButtonWidth / 2.0),
                  qRound(card.top() + TitleHeight + _lines.size() * LineHeight + 10));
  }
}

AddNewUser::AddNewUser(shell::OverlayControllers &controllers, QWidget *parent)
    : AccountDialogFrame(controllers, i18n::tr(QStringLiteral("newUser")), parent) {
  _nameInput = new ui_widgets::EditorTextNew(
      {.controller = &_name, .active = true, .width = qreal(inputWidth()), .requestFocus = true}, this);
  // Enter in the password does nothing: the account is added by the button only.
  _passwordInput = new ui_widgets::EditorTextPWD(
      {.controller = &_password, .active = true, .width = qreal(inputWidth()), .onSubmitted = {}}, this);
  addLine(QStringLiteral("userName"), _nameInput);
  addLine(QStringLiteral("DEF_LANG_PASSWORD"), _passwordInput);
  setActionButton(QStringLiteral("add"));
}

QLineEdit *AddNewUser::nameField() const {
  return _nameInput->field();
}

QLineEdit *AddNewUser::passwordField() const {
  return _passwordInput->field();
}

QCoro::Task<> AddNewUser::runAction() {
  auto *users = core::ServiceLocator::instance().tryFind<UsersController>();
  if (!users) {
    co_return;
  }
  auto adding = users_actions::addUser(*users, _name.text(), _password.text(),
                                       preparePanel(QStringLiteral("newUser")), closer());
  co_await std::move(adding);
}

ChangeUserPWD::ChangeUserPWD(shell::OverlayControllers &controllers, QString userName, QWidget *parent)
    : AccountDialogFrame(controllers, accountDialogTitle(userName, QStringLiteral("changePassword")), parent),
      _userName(std::move(userName)) {
  // Enter in the previous password does nothing; in the new one it changes it.
  _oldInput = new ui_widgets::EditorTextPWD({.controller = &_oldPassword,
                                             .active = true,
                                             .width = qreal(inputWidth()),
                                             .onSubmitted = {},
                                             .requestFocus = true},
                                            this);
  _newInput = new ui_widgets::EditorTextPWD({.controller = &_newPassword,
                                             .active = true,
                                             .width = qreal(inputWidth()),
                                             .onSubmitted = [this](const QString &) { startAction(); }},
                                            this);
  addLine(QStringLiteral("DEF_LANG_OLD_PASSWORD"), _oldInput);
  addLine(QStringLiteral("DEF_LANG_NEW_PASSWORD"), _newInput);
  setActionButton(QStringLiteral("changePassword"));
}

QLineEdit *ChangeUserPWD::oldPasswordField() const {
  return _oldInput->field();
}

QLineEdit *ChangeUserPWD::newPasswordField() const {
  return _newInput->field();
}

QCoro::Task<> ChangeUserPWD::runAction() {
  auto changing = users_actions::changePassword(_userName, _oldPassword.text(), _newPassword.text(),
                                                preparePanel(QStringLiteral("changePassword")), closer());
  co_await std::move(changing);
}

ResetUserPWD::ResetUserPWD(shell::OverlayControllers &controllers, QString userName, QWidget *parent)
    : AccountDialogFrame(controllers, accountDialogTitle(userName, QStringLiteral("resetPassword")), parent),
      _userName(std::move(userName)) {
  _input = new ui_widgets::EditorTextPWD({.controller = &_password,
                                          .active = true,
                                          .width = qreal(inputWidth()),
                                          .onSubmitted = [this](const QString &) { startAction(); },
                                          .requestFocus = true},
                                         this);
  addLine(QStringLiteral("DEF_LANG_NEW_PASSWORD"), _input);
  setActionButton(QStringLiteral("resetPassword"));
}

QLineEdit *ResetUserPWD::passwordField() const {
  return _input->field();
}

QCoro::Task<> ResetUserPWD::runAction() {
  auto resetting = users_actions::resetPassword(_userName, _password.text(),
                                                preparePanel(QStringLiteral("resetPassword")), closer());
  co_await std::move(resetting);
}

}  // namespace printer_files_ui
