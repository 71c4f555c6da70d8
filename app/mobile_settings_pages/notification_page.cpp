#include "mobile_settings_pages/notification_page.h"

#include "mobile_settings_pages/time_card.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_pages/phone_shell.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A day card inside its group element: a new group (flag true) stands at once at
// 0.99, one on its way out at half opacity.
QWidget *groupElement(int index, const NotificationDay &group, bool shown) {
  auto *controller = core::ServiceLocator::instance().tryFind<NotificationController>();
  if (!controller)
    return nullptr;
  // Sized from the page it will leave from, when one shows the groups.
  auto *card = new TimeCard(group, index, *controller, dynamic_cast<QWidget *>(controller->listKey()));
  auto *effect = new QGraphicsOpacityEffect(card);
  effect->setOpacity(shown && group.flag ? 0.99 : 0.5);
  card->setGraphicsEffect(effect);
  return card;
}

}  // namespace

void NotificationPage::install() {
  NotificationController::groupItemBuilder() = &groupElement;
  phone_shell_parts::setRoute(QStringLiteral("/notification"), [] { return new NotificationPage; });
}

NotificationPage::NotificationPage(QWidget *parent) : QWidget(parent), _controller(controller()) {
  setObjectName(QStringLiteral("notificationPage"));
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("#notificationPage { background: #F5F6F8; }"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The bar: the way back, and the title centred over the page.
  auto *bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("notificationPageBar"));
  bar->setAttribute(Qt::WA_StyledBackground, true);
  bar->setStyleSheet(QStringLiteral(
      "#notificationPageBar { background: white; }"
      "#notificationPageBack { background: transparent; border: none; color: #111827; font-size: 24px; "
      "padding: 4px 12px; }"));
  auto *barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(4, 0, 4, 0);
  auto *back = new QPushButton(QStringLiteral("‹"), bar);
  back->setObjectName(QStringLiteral("notificationPageBack"));
  back->setAccessibleName(i18n::tr(QStringLiteral("returnBack")));
  back->setCursor(Qt::PointingHandCursor);
  back->setFixedWidth(48);
  connect(back, &QPushButton::clicked, this, [this] { PhoneShell::popPage(this); });
  auto *title = new QLabel(i18n::tr(QStringLiteral("notifications")), bar);
  title->setAlignment(Qt::AlignCenter);
  title->setObjectName(QStringLiteral("notificationPageTitle"));
  title->setStyleSheet(
      QStringLiteral("#notificationPageTitle { color: #111827; font-size: 17px; font-weight: 600; "
                     "padding: 14px 0; }"));
  barRow->addWidget(back);
  barRow->addWidget(title, 1);
  barRow->addSpacing(48);  // keeps the title in the middle of the page
  column->addWidget(bar);
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *body = new QWidget(_scroll);
  body->setObjectName(QStringLiteral("notificationBody"));
  body->setStyleSheet(QStringLiteral("#notificationBody { background: #F5F6F8; }"));
  _cards = new QVBoxLayout(body);
  _cards->setContentsMargins(0, 0, 0, 0);
  _cards->setSpacing(8);
  _cards->addStretch();
  _scroll->setWidget(body);
  column->addWidget(_scroll, 1);
  _empty = new QLabel(i18n::tr(QStringLiteral("notificationClearTip")), this);
  _empty->setAlignment(Qt::AlignCenter);
  _empty->setStyleSheet(QStringLiteral("color: #9CA3AF; font-size: 14px;"));
  column->addWidget(_empty, 1);

  // An open row closes again when the list scrolls.
  connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    for (TimeCard *card : cards())
      for (NotificationRow *row : card->rows())
        row->closePane();
  });
  if (_controller) {
    connect(_controller, &NotificationController::updated, this, &NotificationPage::rebuild);
    _controller->setListKey(this);
  }
  rebuild();
}

NotificationPage::~NotificationPage() {
  if (_controller && _controller->listKey() == this)
    _controller->setListKey(nullptr);
}

NotificationController *NotificationPage::controller() const {
  return core::ServiceLocator::instance().tryFind<NotificationController>();
}

void NotificationPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (_controller && ui_widgets::DesignUnits::of(this).root() != _builtFor) {
    // The rows keep the sizes they were made with: made again in this window.
    for (TimeCard *card : cards()) {
      _cards->removeWidget(card);
      delete card;
    }
    rebuild();
  }
  if (_controller) {
    _controller->setListKey(this);
    _controller->markAllRead();
  }
}

void NotificationPage::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (_controller && _controller->listKey() == this)
    _controller->setListKey(nullptr);
}

QList<TimeCard *> NotificationPage::cards() const {
  QList<TimeCard *> list;
  for (int i = 0; i < _cards->count(); ++i)
    if (auto *card = qobject_cast<TimeCard *>(_cards->itemAt(i)->widget());
        card && !card->property("leaving").toBool())
      list << card;
  return list;
}

void NotificationPage::rebuild() {
  if (!_controller)
    return;
  _builtFor = ui_widgets::DesignUnits::of(this).root();
  const auto &groups = _controller->groups();
  QHash<QString, TimeCard *> existing;
  for (TimeCard *card : cards())
    existing.insert(card->dayKey(), card);
  int at = 0;
  for (size_t i = 0; i < groups.size(); ++i) {
    TimeCard *card = existing.take(groups[i].dayKey);
    if (card) {
      _cards->removeWidget(card);
      card->setGroup(groups[i], int(i));
    } else {
      card = new TimeCard(groups[i], int(i), *_controller, _scroll->widget());
    }
    _cards->insertWidget(at++, card);
  }
  // A day gone without the animated removal (it was not on screen) leaves at once.
  for (TimeCard *gone : std::as_const(existing))
    delete gone;
  const bool empty = groups.empty() && _cards->count() <= 1;
  _empty->setVisible(empty);
  _scroll->setVisible(!empty);
}

void NotificationPage::removeGroupItem(int index, QWidget *removed, qint64 ms) {
  if (!removed)
    return;
  // The removed day shrinks over the whole time and fades during its second half.
  removed->setProperty("leaving", true);
  removed->setParent(_scroll->widget());
  _cards->insertWidget(qBound(0, index, _cards->count() - 1), removed);
  removed->show();
  auto *effect = qobject_cast<QGraphicsOpacityEffect *>(removed->graphicsEffect());
  const qreal startOpacity = effect ? effect->opacity() : 1.0;
  const qreal from = removed->sizeHint().height();
  auto *shrink = new ui_widgets::ClockAnimation(from, removed);
  QPointer<QWidget> guarded(removed);
  connect(shrink, &ui_widgets::ClockAnimation::valueChanged, removed,
          [guarded, effect, from, startOpacity](qreal v) {
            if (!guarded)
              return;
            guarded->setFixedHeight(int(v));
            const qreal progress = from > 0 ? 1.0 - v / from : 1.0;
            if (effect)
              effect->setOpacity(startOpacity * qBound(0.0, 2.0 * (1.0 - progress), 1.0));
          });
  connect(shrink, &ui_widgets::ClockAnimation::finished, removed, [this, guarded] {
    if (!guarded)
      return;
    guarded->deleteLater();
    const bool empty = _controller && _controller->groups().empty();
    _empty->setVisible(empty);
    _scroll->setVisible(!empty);
  });
  _empty->setVisible(false);
  _scroll->setVisible(true);
  shrink->animateTo(0, ms);
}
