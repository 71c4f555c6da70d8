#include "cloud_pages/account_confirm.h"

#include "cloud_pages/account_parts.h"
#include "i18n/app_localization.h"
#include "shell/printer_overlay_frame.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace cloud_pages {

AccountConfirm::AccountConfirm(shell::OverlayControllers &controllers, const QString &title,
                               const QString &text, Answer answer)
    : AccountWindow(controllers, Slot::First, QSize(kWidth, 200), title, Logo::None),
      _answer(std::move(answer)) {
  auto *message = new QLabel(text, this);
  message->setWordWrap(true);
  message->setFixedWidth(318);
  message->setFont(ui_widgets::uiFont(13));
  message->setStyleSheet(QStringLiteral("color: white;"));
  body()->addWidget(message, 0, Qt::AlignHCenter);
  body()->addSpacing(24);
  auto *buttons = new QHBoxLayout();
  buttons->setSpacing(16);
  buttons->addStretch();
  _cancel = new AccountActionButton(
      i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")), [this] { answerWith(false); }, QSize(120, 28), this);
  _cancel->button()->setParams([p = _cancel->button()->params()]() mutable {
    p.color = QColor::fromRgba(ui_widgets::colors::disabledFill);
    return p;
  }());
  _confirm = new AccountActionButton(
      i18n::tr(QStringLiteral("confirm")), [this] { answerWith(true); }, QSize(120, 28), this);
  _confirm->button()->setParams([p = _confirm->button()->params()]() mutable {
    p.color = QColor::fromRgba(ui_widgets::colors::closeRed);
    return p;
  }());
  buttons->addWidget(_cancel);
  buttons->addWidget(_confirm);
  buttons->addStretch();
  body()->addLayout(buttons);
  buildIn();
}

AccountConfirm::~AccountConfirm() {
  answerWith(std::nullopt);
}

AccountConfirm *AccountConfirm::ask(const QString &title, const QString &text, Answer answer) {
  AccountConfirm *shown = nullptr;
  shell::showInOwnSlot([&](shell::OverlayControllers &controllers) {
    auto dialog = std::make_unique<AccountConfirm>(controllers, title, text, std::move(answer));
    shown = dialog.get();
    return dialog;
  });
  return shown;
}

void AccountConfirm::answerWith(std::optional<bool> value) {
  if (!_answer) {
    return;
  }
  Answer answer = std::move(_answer);
  _answer = nullptr;
  if (value) {
    hideSlot();
  }
  answer(value);
}

}  // namespace cloud_pages
