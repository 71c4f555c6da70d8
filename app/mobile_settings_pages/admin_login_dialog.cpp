#include "mobile_settings_pages/admin_login_dialog.h"

#include "command/cmd_users.h"
#include "core/completion.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_pages/mobile_functional_dialog.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/toast_manager.h"
#include "mobile_settings/mobile_admin_gate.h"
#include "printer_files/users_controller.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// An eye, struck out while the password is hidden.
QIcon eyeIcon(bool struck) {
  QPixmap pixmap(48, 48);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0xB0, 0xB0, 0xB8), 3.5));
  QPainterPath outline;
  outline.moveTo(4, 24);
  outline.quadTo(24, 4, 44, 24);
  outline.quadTo(24, 44, 4, 24);
  painter.drawPath(outline);
  painter.setBrush(QColor(0xB0, 0xB0, 0xB8));
  painter.drawEllipse(QPointF(24, 24), 6, 6);
  if (struck) {
    painter.drawLine(QPointF(8, 40), QPointF(40, 8));
  }
  return QIcon(pixmap);
}

struct LoginOutcome {
  core::Completion done;
  std::optional<QString> password;
};

UsersController *usersState() {
  return core::ServiceLocator::instance().tryFind<UsersController>();
}

QCoro::Task<> tryLogin(QPointer<MobileFunctionalDialog> dialog, std::shared_ptr<LoginOutcome> outcome,
                       QString typed) {
  const auto reply =
      co_await sdk_func::UserLogin(printer_accounts::kAdminUser, typed, MobileAdminGate::kLoginLockWaitMs);
  // Closed meanwhile: the answer no longer has anyone to reach.
  if (!dialog || outcome->done.isDone()) {
    co_return;
  }
  if (reply.isFalse()) {
    ToastManager::instance().showError(i18n::tr(QStringLiteral("DEF_LANG_PASSWORD_WRONG")));
    co_return;
  }
  outcome->password = typed;
  outcome->done.complete();
  MobileFunctionalDialog::closeTopmost();
}

}  // namespace

QCoro::Task<std::optional<QString>> showMobileAdminLoginDialog(QWidget *context) {
  (void)context;  // the dialog covers the whole window the page is in
  if (auto *users = usersState()) {
    users->updatePW(QString());
  }
  auto outcome = std::make_shared<LoginOutcome>();
  auto typed = std::make_shared<QString>();

  auto *title = MobileFunctionalDialog::titleText(i18n::tr(QStringLiteral("adminLogin")));
  title->setAlignment(Qt::AlignCenter);
  title->setObjectName(QStringLiteral("adminLoginTitle"));

  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  // The two sentences are joined with a space ("printer. Please ..."), not a bare comma.
  auto *tips = new QLabel(QStringLiteral("        ") + i18n::tr(QStringLiteral("loginTips")) +
                          QLatin1Char(' ') + i18n::tr(QStringLiteral("forgetPwdTips")));
  tips->setObjectName(QStringLiteral("adminLoginTips"));
  tips->setWordWrap(true);
  tips->setStyleSheet(QStringLiteral("color: #C8C8D0;"));
  column->addWidget(tips);
  DialogTextField::Options options;
  options.hint = i18n::tr(QStringLiteral("enterPwd"));
  auto *field = MobileFunctionalDialog::textField(
      QString(),
      [typed](const QString &text) {
        *typed = text;
        if (auto *users = usersState()) {
          users->updatePW(text);
        }
      },
      {}, options);
  QLineEdit *editor = field->editor();
  editor->setObjectName(QStringLiteral("adminPasswordEditor"));
  editor->setEchoMode(QLineEdit::Password);
  editor->setStyleSheet(editor->styleSheet() +
                        QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
  QAction *eye = editor->addAction(eyeIcon(true), QLineEdit::TrailingPosition);
  eye->setObjectName(QStringLiteral("adminPasswordEye"));
  QObject::connect(eye, &QAction::triggered, editor, [editor, eye] {
    const bool hidden = editor->echoMode() == QLineEdit::Password;
    editor->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
    eye->setIcon(eyeIcon(!hidden));
  });
  column->addWidget(field);

  auto *cancel = MobileFunctionalDialog::cancelButton([outcome] {
    outcome->done.complete();
    MobileFunctionalDialog::closeTopmost();
  });
  cancel->setText(i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")));
  cancel->setObjectName(QStringLiteral("adminLoginCancel"));
  auto dialogHolder = std::make_shared<QPointer<MobileFunctionalDialog>>();
  auto *login = MobileFunctionalDialog::primaryButton(
      i18n::tr(QStringLiteral("login")), [outcome, typed, dialogHolder] {
        auto *users = usersState();
        const QString password = users ? users->pw : *typed;
        if (password.isEmpty()) {
          ToastManager::instance().showError(i18n::tr(QStringLiteral("DEF_LANG_PASSWORD_EMPTY")));
          return;
        }
        tryLogin(*dialogHolder, outcome, password);
      });
  login->setObjectName(QStringLiteral("adminLoginButton"));

  auto dialog = std::make_unique<MobileFunctionalDialog>(title, content, QList<QWidget *>{cancel, login});
  dialog->setObjectName(QStringLiteral("adminLoginDialog"));
  *dialogHolder = dialog.get();
  // Gone without an answer (replaced, the window closed): as cancelled.
  QObject::connect(dialog.get(), &QObject::destroyed, [outcome] { outcome->done.complete(); });
  MobileFunctionalDialog::show(std::move(dialog));
  co_await outcome->done;
  co_return outcome->password;
}

namespace admin_login_dialog {

namespace {
QObject *currentPhoneScreen() {
  for (QWidget *window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) {
      continue;
    }
    if (auto *shell = window->findChild<PhoneShell *>(); shell && shell->isVisible()) {
      QWidget *page = shell->currentPage();
      return page && page->isVisible() ? page : nullptr;
    }
  }
  return nullptr;
}
}  // namespace

void install() {
  MobileAdminGate::setDialogHooks(&currentPhoneScreen, [](QObject *screen) {
    return showMobileAdminLoginDialog(qobject_cast<QWidget *>(screen));
  });
}

}  // namespace admin_login_dialog
