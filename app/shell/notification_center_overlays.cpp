/*
 * Draws the notification centre as an overlay: a dimmed backdrop, a panel sliding in from the
 * right and a scrolling list of cards grouped by day. Three animated values drive the geometry and
 * the painting, and mouse presses are matched against the same rectangles that painting uses. The
 * controller owns the records; its updated signal makes the list be built anew, while closing,
 * clearing and ignoring are passed back to it. Delayed steps are coroutines that hold weak
 * pointers, since the overlay or a card can be deleted while they wait.
 */
#include "shell/notification_center_overlays.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "shell/notification_localization.h"
#include "shell/popup_notification_card.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr QRgb PanelBack = 0xFF262626;
constexpr QRgb CardBack = 0xFF2F2E2D;
constexpr qreal CardWidth = 360;
constexpr qreal CardHeight = 124.5;
constexpr qreal BumpHeight = 49.8;

// A day's heading: its title ("today" for the current day) and a close button.
class DayHeader : public QWidget {
 public:
  DayHeader(NotificationCenterOverlays &centre, QString dayKey, QWidget *parent)
      : QWidget(parent), _centre(&centre), _dayKey(std::move(dayKey)) {
    setFixedSize(int(CardWidth), 40);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Compared as text, so dayKey has to be in yyyy-MM-dd form. The date is read at each paint,
    // and a heading left open past midnight changes at its next repaint.
    const QString today = core::clock().now().toString(QStringLiteral("yyyy-MM-dd"));
    painter.setFont(ui_widgets::uiFont(14, 600));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(4, 0, width() - 40, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     _dayKey == today ? i18n::tr(QStringLiteral("today")) : _dayKey);
    ui_widgets::paintIcon(painter, QStringLiteral("assets/notification_center/close.svg"),
                          QRectF(width() - 26, 11, 18, 18), QColor());
  }
  void mousePressEvent(QMouseEvent *event) override {
    // The sensitive strip is wider than the icon and spans the full height: in a 360 px heading it
    // begins beyond x = 326, the icon at 334.
    if (event->position().x() > width() - 34 && _centre)
      _centre->onDatePressed(_dayKey);
  }

 private:
  QPointer<NotificationCenterOverlays> _centre;
  QString _dayKey;
};

}  // namespace

NotificationCenterOverlays::NotificationCenterOverlays(NotificationController &controller, qreal,
                                                       QWidget *parent)
    : QWidget(parent), _controller(&controller) {
  // The widget paints a translucent backdrop, so Qt must not fill it with a background first.
  setAttribute(Qt::WA_NoSystemBackground);
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  _scroll->setWidgetResizable(true);
  // The scroll area is a real child widget, so a repaint alone would not move it with the panel;
  // each step lays it out again too.
  for (auto *value : {&_slide, &_backdrop, &_menu}) {
    connect(value, &ui_widgets::ClockAnimation::valueChanged, this, [this] {
      layoutPanel();
      update();
    });
  }
  connect(&controller, &NotificationController::updated, this, &NotificationCenterOverlays::rebuildList);

  // The cascade: per group (n records) a fade of n x 100 ms; the next group starts three
  // quarters of the way through; the group's cards start 50 ms apart after its heading.
  _openedAtMs = core::clock().nowMs();
  // With groups of 4 and 2 records, the first fades for 400 ms from 0 and its cards are timed at
  // 100, 150, 200 and 250. The second starts at 400 - 100 = 300, fades for 200 ms and has its
  // cards at 400 and 450.
  qint64 start = 0;
  for (const NotificationDay &day : controller.groups()) {
    const qint64 duration = qint64(day.records.size()) * 100;
    _timings.push_back({duration, start});
    std::vector<qint64> entries;
    for (size_t i = 0; i < day.records.size(); ++i)
      entries.push_back(start + 50 * qint64(i + 2));
    _entryStarts.push_back(entries);
    start += duration - duration / 4;
  }
  // Must follow the timings: rebuildList() starts the groups that have one at opacity 0, and the
  // loop below needs the fades it creates.
  rebuildList();
  _shown = true;
  _backdrop.setValue(1);
  _slide.animateTo(0, 300, QEasingCurve::Linear);
  for (size_t g = 0; g < _timings.size() && g < _groupFades.size(); ++g) {
    // The delayed callback keeps a bare pointer. It stays valid while the overlay lives because
    // rebuildList() only appends to _groupFades, and growing a vector of unique_ptr does not move
    // the animations themselves.
    ui_widgets::ClockAnimation *fade = _groupFades[g].get();
    const qint64 duration = _timings[g].durationMs;
    core::clock().callAfter(_timings[g].startMs, this,
                            [fade, duration] { fade->animateTo(1, duration, QEasingCurve::InCubic); });
  }
  controller.setCentreOpenQuietly(true);
}

NotificationCenterOverlays::~NotificationCenterOverlays() {
  // Takes back what the constructor set on the controller, if that still exists.
  if (_controller)
    _controller->setCentreOpenQuietly(false);
}

qreal NotificationCenterOverlays::panelWidth() const {
  return std::min<qreal>(390, width());
}

QRectF NotificationCenterOverlays::panelRect() const {
  const qreal w = panelWidth();
  // _slide is the share of the panel pushed out to the right. In a 1000 px wide overlay the 390 px
  // panel starts at x = 610 for 0, at 805 for 0.5 and at 1000, out of view, for 1.
  return QRectF(width() - w + _slide.value() * w, 0, w, height());
}

QRectF NotificationCenterOverlays::settingsButtonRect() const {
  const QRectF p = panelRect();
  return QRectF(p.right() - 40, 28, 25, 25);
}

QRectF NotificationCenterOverlays::menuRect() const {
  // Tied to the overlay's right edge, not to the sliding panel. The height grows with _menu, from
  // 0 to 110 px.
  return QRectF(width() - 5 - 300, 53, 300, 110 * _menu.value());
}

void NotificationCenterOverlays::layoutPanel() {
  const QRectF p = panelRect();
  // The top 86 px are left to the title and the settings button; an overlay lower than that gets a
  // list of height 0, not a negative one.
  _scroll->setGeometry(QRect(int(p.left()) + 15, 86, int(p.width()) - 15, std::max(0, height() - 86)));
}

void NotificationCenterOverlays::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutPanel();
}

// Builds the whole list again instead of patching it, so pointers to cards or headings do not
// outlive an update. Only the fades are kept, which lets a running one carry on with the new
// widgets.
void NotificationCenterOverlays::rebuildList() {
  if (!_controller)
    return;
  auto *list = new QWidget;
  auto *column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto *line = new QWidget(list);
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: #464442;"));
  column->addWidget(line);
  const auto &groups = _controller->groups();
  if (groups.empty()) {
    auto *picture = new QLabel(list);
    picture->setFixedSize(int(CardWidth), 240);
    picture->setAlignment(Qt::AlignCenter);
    QPixmap empty(200, 200);
    empty.fill(Qt::transparent);
    {
      // The inner scope ends this painter before the pixmap is handed to the label.
      QPainter p(&empty);
      ui_widgets::paintIcon(p, QStringLiteral("assets/notification_center/icon_notificationClear.svg"),
                            QRectF(0, 0, 200, 200), QColor());
    }
    picture->setPixmap(empty);
    column->addWidget(picture);
    auto *tip = new QLabel(i18n::tr(QStringLiteral("notificationClearTip")), list);
    tip->setAlignment(Qt::AlignHCenter);
    tip->setFont(ui_widgets::uiFont(14));
    tip->setStyleSheet(QStringLiteral("color: #9B9B9A;"));
    column->addWidget(tip);
  }
  // A fade belongs to a position in the list, not to a day. Positions timed at opening start at 0
  // and wait for their turn; later ones start at 1 and show at once.
  while (_groupFades.size() < groups.size()) {
    _groupFades.push_back(
        std::make_unique<ui_widgets::ClockAnimation>(_timings.size() > _groupFades.size() ? 0 : 1));
  }
  for (size_t g = 0; g < groups.size(); ++g) {
    const NotificationDay &day = groups[g];
    auto *block = new QWidget(list);
    auto *blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(0, 0, 0, 0);
    blockColumn->setSpacing(0);
    // The flag decides on the heading alone; the cards of the day are added either way.
    if (day.flag)
      blockColumn->addWidget(new DayHeader(*this, day.dayKey, block));
    auto *sep = new QWidget(block);
    sep->setFixedHeight(1);
    sep->setStyleSheet(QStringLiteral("background: #464442;"));
    blockColumn->addWidget(sep);
    for (const NotificationRecord &record : day.records) {
      blockColumn->addSpacing(8);
      blockColumn->addWidget(new SingleNotification(*_controller, record, block));
    }
    // Integer arithmetic: 49.8 is cut to 49, and 49 / 3 gives 16 px.
    blockColumn->addSpacing(int(BumpHeight) / 3);
    ui_widgets::ClockAnimation *fade = _groupFades[g].get();
    // A fade that has not started yet counts as well, since its value is below 1. The effect and
    // the block are the receivers of the connections, so these end when a rebuild deletes the
    // block.
    if (fade->value() < 1 || fade->isRunning()) {
      // the fade's effect goes once the group is fully shown (its cached picture would
      // not follow the panel's slide)
      auto *effect = new QGraphicsOpacityEffect(block);
      effect->setOpacity(fade->value());
      connect(fade, &ui_widgets::ClockAnimation::valueChanged, effect, &QGraphicsOpacityEffect::setOpacity);
      connect(fade, &ui_widgets::ClockAnimation::finished, block,
              [block] { block->setGraphicsEffect(nullptr); });
      block->setGraphicsEffect(effect);
    }
    column->addWidget(block);
  }
  column->addStretch(1);
  _scroll->setWidget(list);  // deletes the previous list
  _list = list;
  layoutPanel();
}

void NotificationCenterOverlays::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Fully shown, the backdrop has an alpha of int(255 * 0.35) = 89.
  painter.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.35 * _backdrop.value())));
  const QRectF panel = panelRect();
  painter.fillRect(panel, QColor::fromRgba(PanelBack));
  painter.setFont(ui_widgets::uiFont(18, 600));
  painter.setPen(Qt::white);
  painter.drawText(QRectF(panel.left() + 20, 20, panel.width() - 80, 40), Qt::AlignLeft | Qt::AlignVCenter,
                   i18n::tr(QStringLiteral("notificationCenter")));
  ui_widgets::paintIcon(painter, QStringLiteral("assets/notification_center/icon_Setting.svg"),
                        settingsButtonRect(),
                        _menuOpen ? QColor::fromRgba(ui_widgets::colors::orange) : QColor());
}

void NotificationCenterOverlays::mousePressEvent(QMouseEvent *event) {
  const QPointF p = event->position();
  event->accept();
  // While the menu has any height it takes the press alone, and neither the settings button nor
  // the area beside the panel reacts.
  if (_menuOpen || _menu.value() > 0) {
    const QRectF menu = menuRect();
    if (menu.contains(p)) {
      // 55 is half of the full 110 px, one half for each of the two entries.
      pressMenuItem(p.y() - menu.top() < 55 ? 0 : 1);
    } else {
      showOverlayMenu();  // a tap outside closes the menu
    }
    return;
  }
  if (settingsButtonRect().contains(p)) {
    showOverlayMenu();
  } else if (!panelRect().contains(p)) {
    // A press beside the panel closes the centre.
    builtOutDelay();
  }
}

void NotificationCenterOverlays::showOverlayMenu() {
  _menuOpen = !_menuOpen;
  _menu.animateTo(_menuOpen ? 1 : 0, 300, QEasingCurve::InOutQuad);
  if (_menuOpen) {
    auto *menu = new QWidget(this);
    menu->setObjectName(QStringLiteral("notificationSettingsMenu"));
    // Presses pass through to the overlay, whose mousePressEvent() works out the entry from
    // menuRect().
    menu->setAttribute(Qt::WA_TransparentForMouseEvents);
    menu->setGeometry(menuRect().toAlignedRect());
    connect(&_menu, &ui_widgets::ClockAnimation::valueChanged, menu, [this, menu] {
      menu->setGeometry(QRect(width() - 305, 53, 300, int(110 * _menu.value())));
      menu->update();
      // The value can also be 0 as the menu begins to open, so _menuOpen is tested too; the widget
      // goes only after folding shut.
      if (_menu.value() <= 0 && !_menuOpen)
        menu->deleteLater();
    });
    menu->installEventFilter(this);
    menu->setStyleSheet(QStringLiteral("background: #2F2E2D; border-radius: 8px;"));
    auto *column = new QVBoxLayout(menu);
    column->setContentsMargins(14, 6, 14, 6);
    // The order must match pressMenuItem(): index 0 clears all notifications, index 1 resets the
    // ignore settings.
    for (const char *key : {"deleteAllInfo", "resetIgnoreSettings"}) {
      auto *item = new QLabel(i18n::tr(QString::fromLatin1(key)), menu);
      item->setFont(ui_widgets::uiFont(13));
      item->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
      column->addWidget(item);
    }
    menu->show();
  }
}

void NotificationCenterOverlays::pressMenuItem(int index) {
  if (!_controller)
    return;
  if (index == 0) {
    _controller->clearAllNotification();
  } else {
    _controller->resetIgnoreSetting();
  }
  showOverlayMenu();
}

// The key is a copy, because the heading that passed it can be deleted by a rebuild during the
// wait.
QCoro::Task<> NotificationCenterOverlays::onDatePressed(QString dayKey) {
  QPointer<NotificationCenterOverlays> self(this);
  co_await core::clock().delay(70);
  // self comes first: _controller is a member and may be read only while the overlay exists.
  if (!self || !_controller)
    co_return;
  _controller->clearAllNotificationFromDate(dayKey);
}

QCoro::Task<> NotificationCenterOverlays::builtOutDelay() {
  QPointer<NotificationCenterOverlays> self(this);
  // Copied to a local so that the last step can still reach the controller if the overlay has been
  // deleted meanwhile.
  QPointer<NotificationController> controller = _controller;
  if (controller) {
    controller->isNotificationCenterShow(false);
    controller->clearQueue();
  }
  _slide.animateTo(1, 300, QEasingCurve::Linear);
  _backdrop.animateTo(0, 450, ui_widgets::easeOutCubic());
  co_await core::clock().delay(70);
  if (self)
    _shown = false;
  // Together the waits last 70 + 450 = 520 ms, longer than the 300 ms slide and the 450 ms
  // backdrop fade, so both have time to finish before the overlay is hidden.
  co_await core::clock().delay(450);
  if (controller)
    controller->overlayControllers().hideOverlay();
}

// _id is read from the _record member after the argument was moved into it. Members are
// initialised in declaration order, so _record has to stay declared before _id.
SingleNotification::SingleNotification(NotificationController &controller, NotificationRecord record,
                                       QWidget *parent)
    : QWidget(parent), _controller(&controller), _record(std::move(record)), _id(_record.text("id")) {
  setFixedSize(int(CardWidth), int(CardHeight));
}

QString SingleNotification::shownText(const QString &field) const {
  return NotificationLocalization::shownText(_record.data, field);
}

// pressMenuItem() takes an index into this list, so the order here is also the meaning of the
// index.
QStringList SingleNotification::menuItems() const {
  if (_record.flag("isFromPrinter", false))
    return {QStringLiteral("ignoreSingle"), QStringLiteral("ignoreKind")};
  return {QStringLiteral("ignoreAll")};
}

void SingleNotification::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(card, 10, 10);
  painter.fillPath(path, QColor::fromRgba(CardBack));
  paintElidedText(painter, shownText(QStringLiteral("title")), QRectF(14, 8, width() - 90, 20), 1,
                  ui_widgets::uiFont(13, 600), Qt::white);
  ui_widgets::paintIcon(painter, QStringLiteral("assets/mobile/Settings.svg"),
                        QRectF(width() - 60, 6, 21, 21),
                        _menuOpen ? QColor::fromRgba(ui_widgets::colors::orange) : QColor());
  ui_widgets::paintIcon(painter, QStringLiteral("assets/notification_center/icon_close.svg"),
                        QRectF(width() - 32, 4, 25, 25), QColor());
  paintNotificationIcon(painter, _record, QRectF(14, 38, 32, 32));
  paintElidedText(painter, shownText(QStringLiteral("description")), QRectF(58, 38, width() - 72, 40), 2,
                  ui_widgets::uiFont(12), QColor(0xD0, 0xD0, 0xD0));
  const QString button = shownText(QStringLiteral("buttonTitle"));
  // The button is as wide as its text plus 40 px and ends 12 px from the right edge: a 60 px text
  // gives a 100 px button from x = 248 on a 360 px card.
  const qreal w = QFontMetricsF(ui_widgets::uiFont(12)).horizontalAdvance(button) + 40;
  paintActionButton(painter, QRectF(width() - 12 - w, height() - 36, w, 26), button);
}

void SingleNotification::mousePressEvent(QMouseEvent *event) {
  const QPointF p = event->position();
  if (QRectF(width() - 32, 4, 25, 25).contains(p)) {
    buildOut();
  } else if (p.y() > height() - 40 && p.x() > width() / 2) {
    pressAction();
  } else if (QRectF(width() - 60, 6, 21, 21).contains(p)) {
    _menuOpen = !_menuOpen;
    update();
  }
}

QCoro::Task<> SingleNotification::buildOut() {
  // Everything needed after the wait is copied first, as the card may be deleted by then and its
  // members must not be read.
  QPointer<NotificationController> controller = _controller;
  const QString id = _id;
  co_await core::clock().delay(300);  // the card shrinks away first
  if (controller) {
    QCoro::Task<> deleting = controller->deleteNotification(id);
    co_await std::move(deleting);
  }
}

QCoro::Task<> SingleNotification::pressAction() {
  QPointer<SingleNotification> self(this);
  // A record without a callback is simply removed. A callback that throws is logged, and the card
  // is removed all the same.
  if (_record.onpressed) {
    try {
      QCoro::Task<> action = _record.onpressed();
      co_await std::move(action);
    } catch (const std::exception &e) {
      sdk_func::error(QStringLiteral("[NotificationCenter] 消息按钮回调执行失败"),
                      QString::fromUtf8(e.what()), QString());
    }
  }
  // The callback may have led to a rebuild that deleted this card; buildOut() reads members, so it
  // must not be called then.
  if (!self)
    co_return;
  QCoro::Task<> out = buildOut();
  co_await std::move(out);
}

void SingleNotification::pressMenuItem(int index) {
  const QStringList items = menuItems();
  // A record that is not from a printer has one entry, so index 1 ends here and leaves the menu
  // open.
  if (!_controller || index < 0 || index >= items.size())
    return;
  if (items[index] == QLatin1String("ignoreSingle")) {
    if (_record.data.contains("uid"))
      _controller->ignorePrinterMsg(_record.text("uid"));
  } else if (_record.data.contains("errorCode")) {
    _controller->ignoreKindMsg(_record.text("errorCode"));
  }
  _menuOpen = false;
  update();
}
