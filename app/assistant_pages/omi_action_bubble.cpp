/*
 * Shows a hint with a row of action buttons for a reply that failed on the network or for want of
 * an account. A factory picks the text and the actions for the kind of failure, and the
 * constructor gives each action its own button. A click passes the action's id and coroutine to
 * MobileEntryGuard, which refuses a second run under the same id while the first is going. The
 * actions then work through the registered chat controller or the account screens, and end in a
 * toast or a log line when those can't be reached.
 */
#include "assistant_pages/omi_action_bubble.h"

#include "assistant/omi_chat_controller.h"
#include "assistant_pages/omi_fonts.h"
#include "cloud/auth_controller.h"
#include "core/app_layout.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile/mobile_controller.h"
#include "mobile_pages/mobile_entry_guard.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/toast_manager.h"
#include "shell/account_window_hooks.h"
#include "shell/widgets/design_units.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr QRgb kPrimaryFill = 0xFF4A7BF7;
constexpr QRgb kSecondaryLine = 0xFF8CA1BF;
}  // namespace

QCoro::Task<> retryLastUserMessage() {
  if (auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>()) {
    if (chat->showLoading) {
      ToastManager::instance().showInfo(i18n::tr(QStringLiteral("omiReplyInProgress")));
      co_return;
    }
    const auto last = chat->lastUserMessage();
    // A message of nothing but spaces counts as none: it is logged, then ends in the same error
    // toast as a missing controller.
    if (last && !last->trimmed().isEmpty()) {
      chat->retryLastUserMessage();
      co_return;
    }
    sdk_func::warning(QStringLiteral("[OmiActionBubble] 没有可重试的用户消息"));
  }
  ToastManager::instance().showError(i18n::tr(QStringLiteral("mobileEntryActionFailed")));
}

QCoro::Task<> openAccountPage(QPointer<QWidget> from) {
  // Someone signed in sees the account (its tokens); anyone else signs in first. The
  // account windows are the desktop's: the phone shows its account page above the chat,
  // so back returns to the chat.
  if (core::isPhoneLayout()) {
    // The pointer is null once the widget is destroyed; then, or when the shell refuses the route,
    // the account tab is tried instead.
    if (PhoneShell *shell = from ? PhoneShell::of(from) : nullptr;
        shell && shell->pushNamed(QStringLiteral("/omi/account"))) {
      co_return;
    }
    if (auto *mobile = core::ServiceLocator::instance().tryFind<MobileController>()) {
      mobile->showAccountTab();
      co_return;
    }
  }
  const AuthController *auth = AuthController::registered();
  const bool signedIn = auth && auth->currentUser().has_value();
  // On a phone layout the first operand is already false, so no desktop window is opened and only
  // the log line follows.
  const bool opened =
      !core::isPhoneLayout() && (signedIn ? account_windows::showInfo() : account_windows::showLogin());
  if (!opened)
    sdk_func::info(QStringLiteral("[OmiActionBubble] 账号页面尚不可用"));
  co_return;
}

OmiActionBubble::OmiActionBubble(QString message, std::vector<OmiBubbleAction> actions, QWidget *parent)
    : QWidget(parent), _message(std::move(message)), _actions(std::move(actions)) {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parent);
  setFixedWidth(omiFitWidth(parent, 380));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(u.h(10)));
  auto *hint = new QLabel(_message, this);
  // Without this QLabel guesses the format, and a message that looks like markup would be rendered
  // as rich text.
  hint->setTextFormat(Qt::PlainText);
  hint->setWordWrap(true);
  hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
  hint->setFont(omiAssistantFont(omiSp(parent, 15)));
  hint->setStyleSheet(QStringLiteral("color: #F2F2F2; background: transparent;"));
  column->addWidget(hint);
  auto *row = new QHBoxLayout;
  row->setSpacing(int(u.w(10)));
  for (const OmiBubbleAction &action : _actions) {
    row->addWidget(new _OmiActionButton(action, this));
  }
  // The stretch takes the spare width, so the buttons stay together at the left.
  row->addStretch(1);
  column->addLayout(row);
}

OmiActionBubble *OmiActionBubble::forKind(OmiActionBubbleKind kind, QWidget *parent) {
  OmiBubbleAction retry{i18n::tr(QStringLiteral("retry")), QStringLiteral("omi.bubble.retry"),
                        [] { return retryLastUserMessage(); }, true};
  if (kind == OmiActionBubbleKind::networkError) {
    return new OmiActionBubble(i18n::tr(QStringLiteral("omiNetworkErrorRetryHint")), {retry}, parent);
  }
  // Beside the account button the retry is the outlined one. This must come before the list below,
  // which copies the action.
  retry.isPrimary = false;
  OmiBubbleAction account{i18n::tr(QStringLiteral("omiGoToAccount")), QStringLiteral("omi.bubble.account"),
                          [from = QPointer<QWidget>(parent)] { return openAccountPage(from); }, true};
  return new OmiActionBubble(i18n::tr(QStringLiteral("omiNoTokenHint")), {retry, account}, parent);
}

QList<QAbstractButton *> OmiActionBubble::buttons() const {
  return findChildren<QAbstractButton *>();
}

void OmiActionBubble::mousePressEvent(QMouseEvent *event) {
  if (auto *chat = core::ServiceLocator::instance().tryFind<OmiChatController>()) {
    // A QCoro task starts at the call and runs on after its Task object is gone, so the press
    // isn't held up.
    auto hiding = chat->setShowKeyboard(false);
  }
  QWidget::mousePressEvent(event);
}

_OmiActionButton::_OmiActionButton(OmiBubbleAction action, QWidget *parent)
    : QAbstractButton(parent), _action(std::move(action)) {
  setText(_action.label);
  setAccessibleName(_action.label);
  setCursor(Qt::PointingHandCursor);
  setFont(omiAssistantFont(omiSp(parent, 15), 500));
  connect(this, &QAbstractButton::clicked, this,
          [this] { auto running = MobileEntryGuard::run(_action.id, _action.onPressed); });
}

QSize _OmiActionButton::sizeHint() const {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parentWidget());
  // With w(14) at 14, a 60 wide label gives 60 + 28 = 88, while a 10 wide one gives 38 and is
  // raised to the minimum of 44.
  const int width = fontMetrics().horizontalAdvance(text()) + int(2 * u.w(14));
  return QSize(std::max(44, width), std::max(44, fontMetrics().height() + 16));
}

void _OmiActionButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double radius = ui_widgets::DesignUnits::of(parentWidget()).w(8);
  // Half a pixel inwards, a one pixel outline lies wholly inside the widget instead of being cut
  // at its edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (_action.isPrimary) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kPrimaryFill));
    p.drawRoundedRect(box, radius, radius);
    // The label is drawn with the pen left here, so each branch sets it after its box.
    p.setPen(Qt::white);
  } else {
    p.setPen(QPen(QColor::fromRgba(kSecondaryLine), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, radius, radius);
    p.setPen(QColor::fromRgba(kSecondaryLine));
  }
  p.setFont(font());
  p.drawText(rect(), Qt::AlignCenter, text());
}
