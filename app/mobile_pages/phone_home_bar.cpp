/*
 * Lays out five captioned buttons in a row and turns each tap into a call on the app's page
 * controllers. The constructor looks up the notification centre and the account controller once,
 * and change signals from them or from the localization lead to refresh(), which rewrites the
 * captions and the unread count. Plain pages open by route through MobileController, which is
 * looked up at each tap, so a tap without one does nothing. The assistant is the exception: its
 * route opens only after the entry gate has agreed.
 */
#include "mobile_pages/phone_home_bar.h"

#include "assistant/connectivity_controller.h"
#include "assistant/omi_entry_gate.h"
#include "cloud/auth_controller.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile/mobile_controller.h"
#include "shell/notification_controller.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace {

void openRoute(const QString &route) {
  if (auto *controller = core::ServiceLocator::instance().tryFind<MobileController>()) {
    controller->openRoute(route);
  }
}

const QColor kCaption(0xE8, 0xE8, 0xE8);
const QColor kPressed(0x3D, 0x7E, 0xFF);
const QColor kMark(0xF0, 0x44, 0x38);

}  // namespace

PhoneHomeBarButton::PhoneHomeBarButton(const QString &text, QWidget *parent) : QAbstractButton(parent) {
  setText(text);
  setAccessibleName(text);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// refresh() passes the count on at each signal, changed or not, so an equal number returns early
// and costs no repaint.
void PhoneHomeBarButton::setCount(int count) {
  if (count == _count) {
    return;
  }
  _count = count;
  update();
}

// The vertical policy is Fixed, so 52 is the height the row gets; the width is only a preference,
// as the buttons expand to share the row.
QSize PhoneHomeBarButton::sizeHint() const {
  return {64, 52};
}

void PhoneHomeBarButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect textRect = rect().adjusted(2, 4, -2, -4);
  // The largest size from 12 px down at which no word of the caption is cut.
  QFont caption = font();
  caption.setWeight(QFont::DemiBold);
  // Drawing wraps between words, so only the widest single word has to fit, not the whole caption.
  // In a button 64 px wide the text rectangle leaves it 60 px.
  const QStringList words = text().split(u' ', Qt::SkipEmptyParts);
  // When even 9 px is too wide, the loop runs out with 9 px still set, and the caption is drawn at
  // that size.
  for (int px = 12; px >= 9; --px) {
    caption.setPixelSize(px);
    const QFontMetrics metrics(caption);
    const bool fits = std::all_of(words.begin(), words.end(), [&](const QString &word) {
      return metrics.horizontalAdvance(word) <= textRect.width();
    });
    if (fits) {
      break;
    }
  }
  p.setFont(caption);
  p.setPen(isDown() || hasFocus() ? kPressed : kCaption);
  p.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text());
  if (_count <= 0) {
    return;
  }
  QFont small = font();
  small.setPixelSize(10);
  small.setBold(true);
  // 99 is still written out; 100 and above become "99+", which keeps the mark narrow.
  const QString number = _count > 99 ? QStringLiteral("99+") : QString::number(_count);
  const int h = 16;
  // Never narrower than it is high, so a short number sits in a circle: 6 px of text gives 14,
  // raised to 16, while 20 px gives a pill of 28.
  const int w = std::max(h, QFontMetrics(small).horizontalAdvance(number) + 8);
  // Anchored 2 px from the right edge, so a longer number grows to the left.
  const QRect mark(width() - w - 2, 2, w, h);
  p.setPen(Qt::NoPen);
  p.setBrush(kMark);
  p.drawRoundedRect(mark, h / 2.0, h / 2.0);
  p.setPen(Qt::white);
  p.setFont(small);
  p.drawText(mark, Qt::AlignCenter, number);
}

PhoneHomeBar::PhoneHomeBar(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("phoneHomeBar"));
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("#phoneHomeBar { background: #262626; border-top: 1px solid #333; }"));
  auto &locator = core::ServiceLocator::instance();
  // Both lookups may give null, and the QPointers become null if a controller is destroyed later,
  // so each use checks first.
  _notices = locator.tryFind<NotificationController>();
  _auth = AuthController::registered();

  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(2);
  auto add = [this, row](const char *name, const QString &text) {
    auto *button = new PhoneHomeBarButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    row->addWidget(button);
    return button;
  };
  _labels = add("homeLabels", QString());
  _notifications = add("homeNotifications", QString());
  _assistant = add("homeAssistant", QString());
  _system = add("homeSystem", QString());
  _account = add("homeAccount", QString());

  connect(_labels, &QAbstractButton::clicked, this, [] { openRoute(QStringLiteral("/label_editor")); });
  connect(_notifications, &QAbstractButton::clicked, this,
          [] { openRoute(QStringLiteral("/notification")); });
  connect(_assistant, &QAbstractButton::clicked, this, &PhoneHomeBar::openAssistant);
  connect(_system, &QAbstractButton::clicked, this, [] { openRoute(QStringLiteral("/system")); });
  connect(_account, &QAbstractButton::clicked, this, [] {
    if (auto *controller = core::ServiceLocator::instance().tryFind<MobileController>()) {
      controller->showAccountTab();
    }
  });
  if (_notices) {
    connect(_notices, &NotificationController::updated, this, &PhoneHomeBar::refresh);
  }
  if (_auth) {
    connect(_auth, &AuthController::loginStatusChanged, this, &PhoneHomeBar::refresh);
  }
  // A language picked on the system page shows here too when the user comes back.
  if (auto *localization = i18n::registeredLocalization()) {
    connect(localization, &i18n::AppLocalization::changed, this, &PhoneHomeBar::refresh);
  }
  // The buttons were made with empty captions; this first call fills them and has to come after
  // all five exist, as it uses each one.
  refresh();
}

void PhoneHomeBar::refresh() {
  _labels->setText(i18n::tr(QStringLiteral("mobileLabelEditorMyLabels")));
  _notifications->setText(i18n::tr(QStringLiteral("notifications")));
  _assistant->setText(i18n::tr(QStringLiteral("personalAssistant")));
  _system->setText(i18n::tr(QStringLiteral("system")));
  _notifications->setCount(_notices ? _notices->unreadCount() : 0);
  // Without an account controller the user counts as signed out, and the button offers the login.
  const bool signedIn = _auth && _auth->isLoggedIn();
  const QString account = i18n::tr(signedIn ? QStringLiteral("account") : QStringLiteral("login"));
  _account->setText(account);
  _account->setAccessibleName(account);
}

// The assistant opens only when the user is signed in or connected and the internet
// is reachable; otherwise the gate says why (and leads to the account tab).
void PhoneHomeBar::openAssistant() {
  auto *connectivity = core::ServiceLocator::instance().tryFind<ConnectivityController>();
  // A missing connectivity controller counts as no internet, and a missing account controller as
  // signed out.
  const OmiEntryVerdict verdict = omiEntryVerdict(_auth && _auth->isLoggedIn(), globals::isConnected,
                                                  connectivity && connectivity->hasInternet);
  // The home is the first page: there is nothing to go back to.
  if (!OmiEntryGate::reactOnMobile(verdict, [] {})) {
    return;
  }
  openRoute(QStringLiteral("/omi"));
}
