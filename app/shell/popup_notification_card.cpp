/*
 * Paints a notification pop-up by hand inside a widget as large as its window and handles presses
 * on its close, menu and action areas. Painting and hit tests share the same rectangle methods,
 * which start from cardRect, or from the widget's size for the menu. One animated value drives
 * both the position and the opacity of the card: 0 is in place, 1 is a card's width to the right
 * and transparent. The widget's mask confines it to the card until the menu opens. Closing and
 * acting are coroutines that slide the card out and then call the controller's buildOutDelay.
 */
#include "shell/popup_notification_card.h"

#include "shell/popup_keep_clear.h"

#include "shell/notification_localization.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "shell/completion.h"
#include "shell/dialog_loading.h"
#include "shell/popup_hold.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr QRgb PopupCardBack = 0xFF2F2E2D;
constexpr QRgb Blue = 0xFF5B9BFF;
constexpr QRgb Amber = 0xFFFFB020;

// Turns the end of the running animation into a completion that can be awaited. An animation that
// is not running completes at once, since no finished signal may follow.
shell::Completion finishedOf(ui_widgets::ClockAnimation &value) {
  shell::Completion done;
  if (!value.isRunning()) {
    done.complete();
    return done;
  }
  // Shared because the slot needs its own connection, which exists only once connect has returned.
  // It disconnects at the first signal, so later runs of the same animation do not complete this
  // again.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(&value, &ui_widgets::ClockAnimation::finished, [done, connection]() mutable {
    QObject::disconnect(*connection);
    done.complete();
  });
  return done;
}

}  // namespace

// Wraps the text to the box width, on at most maxLines lines. With maxLines 3, two lines break as
// the layout decides and the third takes all the remaining text, elided. With 1, the whole text is
// elided on a single line.
void paintElidedText(QPainter &painter, const QString &text, const QRectF &box, int maxLines,
                     const QFont &font, const QColor &color) {
  // The pair goes first, so that a Windows line end becomes one space and leaves no stray carriage
  // return.
  QTextLayout layout(QString(text).replace("\r\n", " ").replace('\n', ' '), font);
  const QFontMetricsF metrics(font);
  layout.beginLayout();
  QStringList lines;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(box.width());
    if (lines.size() == maxLines - 1) {
      lines << metrics.elidedText(layout.text().mid(line.textStart()), Qt::ElideRight, box.width());
      break;
    }
    lines << layout.text().mid(line.textStart(), line.textLength());
  }
  layout.endLayout();
  painter.setFont(font);
  painter.setPen(color);
  qreal y = box.top();
  for (const QString &line : lines) {
    painter.drawText(QRectF(box.left(), y, box.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     line);
    y += metrics.height() + 2;
  }
}

void paintNotificationIcon(QPainter &painter, const NotificationRecord &record, const QRectF &box) {
  const QString svg = record.text("svgPath").isEmpty()
                          ? QStringLiteral("assets/notification_center/warning.svg")
                          : record.text("svgPath");
  // The tint goes by the exact path: the info icon is blue, and any other, the default warning
  // included, is amber.
  const QColor tint = QColor::fromRgba(svg == QLatin1String("assets/notificationInfo.svg") ? Blue : Amber);
  ui_widgets::paintIcon(painter, svg, box, tint);
}

void paintActionButton(QPainter &painter, const QRectF &button, const QString &title) {
  QPainterPath pill;
  pill.addRoundedRect(button, 6, 6);
  painter.fillPath(pill, QColor::fromRgba(ui_widgets::colors::functionBlue));
  painter.setFont(ui_widgets::uiFont(12));
  painter.setPen(Qt::white);
  painter.drawText(button.adjusted(10, 0, -24, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
  ui_widgets::paintIcon(painter, QStringLiteral("assets/dropDownArrowRight.svg"),
                        QRectF(button.right() - 20, button.center().y() - 6, 12, 12), QColor());
}

QEasingCurve PopupNotificationCard::curve() {
  QEasingCurve c(QEasingCurve::BezierSpline);
  c.addCubicBezierSegment(QPointF(0.31, 0.01), QPointF(0.22, 1.0), QPointF(1, 1));
  return c;
}

PopupNotificationCard::PopupNotificationCard(NotificationController &controller, NotificationRecord record,
                                             qreal, QWidget *parent)
    : QWidget(parent), _controller(&controller), _record(std::move(record)) {
  setAttribute(Qt::WA_NoSystemBackground);
  // Marks the view as a pop-up for the overlay slots; without it the card would be registered as a
  // dialog and hold back the pop-ups itself.
  setProperty(shell::PopupHold::PopupProperty, true);
  // A card alone in the queue comes in slowly, otherwise faster; runBack uses the same duration
  // for the way out.
  _appearMs = controller.queue().size() == 1 ? 450 : 200;
  connect(&_slide, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  connect(&controller, &NotificationController::updated, this, qOverload<>(&QWidget::update));
  _slide.animateTo(0, _appearMs, curve());
  // The place depends on the views to keep clear, so mask and picture are both renewed when that
  // list changes.
  connect(&PopupKeepClear::instance(), &PopupKeepClear::changed, this, [this] {
    updateMask();
    update();
  });
}

QRectF PopupNotificationCard::cardRect() const {
  // The card is 370 wide, less in a narrow window: a width of 300 gives 280, and one below 20
  // gives 0 instead of a negative width.
  const qreal w = qBound<qreal>(0, std::min<qreal>(width() - 20, 370), 370);
  // Clear of the page's controls that must stay reachable, when the two would meet;
  // the card slides in from the right of that place.
  const QRectF inPlace(width() - 10 - w, height() - 37 - 130, w, 130);
  QRectF card = PopupKeepClear::placeClear(inPlace, PopupKeepClear::instance().rectsIn(this), rect());
  // Shifted after the clear place is found, so the place does not jump during the slide. At 0.5 a
  // card 370 wide stands 185 to the right of it.
  card.translate(_slide.value() * w, 0);
  return card;
}

QRectF PopupNotificationCard::closeButtonRect() const {
  const QRectF c = cardRect();
  return QRectF(c.right() - 32, c.top() + 2, 25, 25);
}
QRectF PopupNotificationCard::menuButtonRect() const {
  const QRectF c = cardRect();
  return QRectF(c.right() - 60, c.top() + 2, 25, 25);
}
QRectF PopupNotificationCard::actionButtonRect() const {
  const QRectF c = cardRect();
  // The title is measured in the current language. Of the extra 40, paintActionButton uses 10 on
  // the left and 24 on the right for the arrow, so 6 are to spare.
  const qreal w =
      QFontMetricsF(ui_widgets::uiFont(12)).horizontalAdvance(shownText(QStringLiteral("buttonTitle"))) + 40;
  return QRectF(c.right() - 12 - w, c.bottom() - 8 - 28, w, 28);
}

QString PopupNotificationCard::shownText(const QString &field) const {
  return NotificationLocalization::shownText(_record.data, field);
}

QStringList PopupNotificationCard::menuItems() const {
  QStringList items;
  if (_fromPrinter)
    items << QStringLiteral("ignoreSingle");
  // A notice from the printer gets two rows, any other a single one. Painting and pressMenuItem
  // both index this list, so its order is also the order on screen.
  items << (_fromPrinter ? QStringLiteral("ignoreKind") : QStringLiteral("ignoreAll"));
  return items;
}

QRectF PopupNotificationCard::menuRect() const {
  const qreal h = menuItems().size() * 40.0;
  // The top is the same for both menus: two rows give 30 + 80 and one row 70 + 40, that is 110
  // above the bottom edge.
  return QRectF(width() - 45 - 300, height() - (_fromPrinter ? 30 : 70) - h, 300, h);
}

void PopupNotificationCard::updateMask() {
  if (_menuOpen) {
    clearMask();  // the full-window tap area closes the menu
  } else {
    // Presses outside the mask reach the page below. The extra pixel on the right and at the
    // bottom leaves room for the outline.
    setMask(cardRect().toAlignedRect().adjusted(0, 0, 1, 1));
  }
}

void PopupNotificationCard::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The menu is placed from the window's size, so it is closed rather than moved.
  if (_menuOpen)
    dismissMenu();  // the window's size changed while the menu was open
  updateMask();
}

void PopupNotificationCard::paintEvent(QPaintEvent *) {
  // Renewed with every paint, because the card's rectangle moves while it slides.
  updateMask();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(1 - _slide.value());
  const QRectF card = cardRect();
  QPainterPath path;
  path.addRoundedRect(card, 10, 10);
  painter.fillPath(path, QColor::fromRgba(PopupCardBack));
  painter.setPen(QColor(0x46, 0x44, 0x42));
  painter.drawPath(path);
  paintElidedText(painter, shownText(QStringLiteral("title")),
                  QRectF(card.left() + 14, card.top() + 6, card.width() - 90, 20), 1,
                  ui_widgets::uiFont(13, 600), Qt::white);
  ui_widgets::paintIcon(painter, QStringLiteral("assets/mobile/Settings.svg"),
                        menuButtonRect().adjusted(2, 2, -2, -2),
                        _menuOpen ? QColor::fromRgba(ui_widgets::colors::orange) : QColor());
  ui_widgets::paintIcon(painter, QStringLiteral("assets/notification_center/icon_close.svg"),
                        closeButtonRect().adjusted(-2, -2, 2, 2), QColor());
  paintNotificationIcon(painter, _record, QRectF(card.left() + 14, card.top() + 36, 35, 35));
  paintElidedText(painter, shownText(QStringLiteral("description")),
                  QRectF(card.left() + 60, card.top() + 36, card.width() - 74, 54), 3, ui_widgets::uiFont(12),
                  QColor(0xD0, 0xD0, 0xD0));
  paintActionButton(painter, actionButtonRect(), shownText(QStringLiteral("buttonTitle")));
  if (_menuOpen) {
    // The menu is drawn at full opacity, whatever the card's slide has set.
    painter.setOpacity(1);
    const QRectF menu = menuRect();
    QPainterPath box;
    box.addRoundedRect(menu, 8, 8);
    painter.fillPath(box, QColor::fromRgba(ui_widgets::colors::menuBack));
    const QStringList items = menuItems();
    for (int i = 0; i < items.size(); ++i) {
      const QRectF row(menu.left(), menu.top() + i * 40, menu.width(), 40);
      ui_widgets::paintIcon(painter,
                            items[i] == QLatin1String("ignoreSingle")
                                ? QStringLiteral("assets/notification_center/ignore_single.svg")
                                : QStringLiteral("assets/notification_center/ignore_type.svg"),
                            QRectF(row.left() + 14, row.center().y() - 9, 18, 18), QColor());
      painter.setFont(ui_widgets::uiFont(13));
      painter.setPen(Qt::white);
      painter.drawText(row.adjusted(44, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, i18n::tr(items[i]));
      if (i + 1 < items.size())
        painter.fillRect(QRectF(row.left() + 10, row.bottom(), row.width() - 20, 1),
                         QColor(0x46, 0x44, 0x42));
    }
  }
}

void PopupNotificationCard::mousePressEvent(QMouseEvent *event) {
  const QPointF p = event->position();
  event->accept();
  // The open menu takes the press before the card's buttons do: a press beside it closes the menu
  // and does nothing else, even on the close button.
  if (_menuOpen) {
    const QRectF menu = menuRect();
    if (menu.contains(p)) {
      // Rows are 40 high, so a press 45 below the top gives row 1. On the very bottom edge of two
      // rows 80 / 40 gives 2, which pressMenuItem rejects.
      pressMenuItem(int((p.y() - menu.top()) / 40));
    } else {
      dismissMenu();
      _menuOpen = false;
      update();
    }
    return;
  }
  if (closeButtonRect().contains(p)) {
    pressClose();
  } else if (menuButtonRect().contains(p)) {
    pressMenu();
  } else if (actionButtonRect().contains(p)) {
    pressAction();
  }
}

QCoro::Task<> PopupNotificationCard::runBack() {
  // Started before finishedOf looks at it; otherwise that would find nothing running and complete
  // at once.
  _slide.animateTo(1, _appearMs, curve());
  shell::Completion done = finishedOf(_slide);
  co_await done;
}

QCoro::Task<> PopupNotificationCard::pressClose() {
  QPointer<PopupNotificationCard> self(this);
  // Kept in a guarded local, because the card and the controller may both be gone when the slide
  // ends.
  QPointer<NotificationController> controller = _controller;
  QCoro::Task<> back = runBack();
  co_await std::move(back);
  if (controller)
    controller->buildOutDelay();
}

QCoro::Task<> PopupNotificationCard::runAction() {
  if (_record.onpressed) {
    QCoro::Task<> action = _record.onpressed();
    co_await std::move(action);
  }
}

QCoro::Task<> PopupNotificationCard::pressAction() {
  QPointer<PopupNotificationCard> self(this);
  QPointer<NotificationController> controller = _controller;
  // Flags and record are copied before the first wait, so the branch below can still run the
  // action after the card has been taken down.
  const bool needLoading = _record.flag("needLoading", true);
  const bool closeBefore = _record.flag("closeBeforeAction", false);
  const NotificationRecord record = _record;
  // Here the card leaves first, and the action follows after a further delay of 600 on the clock,
  // without a loading overlay.
  if (closeBefore) {
    QCoro::Task<> back = runBack();
    co_await std::move(back);
    if (controller)
      controller->buildOutDelay();
    co_await core::clock().delay(600);
    if (record.onpressed) {
      QCoro::Task<> action = record.onpressed();
      co_await std::move(action);
    }
    co_return;
  }
  std::unique_ptr<shell::ShowLoadingOverlay> loading;
  if (needLoading)
    loading = std::make_unique<shell::ShowLoadingOverlay>(i18n::tr(QStringLiteral("loadTips")), true);
  try {
    QCoro::Task<> action = runAction();
    co_await std::move(action);
  } catch (...) {
    // A failed action must not leave the loading overlay standing. The exception goes on to the
    // caller and the card stays.
    if (loading)
      loading->hide();
    throw;
  }
  if (loading)
    loading->hide();
  // The action may have led to the card's destruction; then there is nothing left to slide out.
  if (!self)
    co_return;
  QCoro::Task<> back = runBack();
  co_await std::move(back);
  if (controller)
    controller->buildOutDelay();
}

void PopupNotificationCard::pressMenu() {
  if (_menuOpen) {
    dismissMenu();
  } else {
    // Read when the menu opens, before menuItems and menuRect are used, since both the rows and
    // the place depend on it.
    _fromPrinter = _record.flag("isFromPrinter", false);
  }
  _menuOpen = !_menuOpen;
  updateMask();
  update();
}

void PopupNotificationCard::dismissMenu() {
  _menuOpen = false;
  updateMask();
}

void PopupNotificationCard::pressMenuItem(int index) {
  const QStringList items = menuItems();
  // Covers a press on the menu's bottom edge and a controller that no longer exists.
  if (index < 0 || index >= items.size() || !_controller)
    return;
  if (items[index] == QLatin1String("ignoreSingle")) {
    if (!_record.data.contains("uid") || !_record.data.contains("errorCode"))
      return;  // the menu stays open
    _controller->ignorePrinterMsg(_record.text("uid"));
  } else {
    // Serves both ignoreKind and ignoreAll: either one ignores by the record's error code.
    _controller->ignoreKindMsg(_record.text("errorCode"));
  }
  // After a choice the card is handed over directly, without the slide that pressClose runs first.
  _controller->buildOutDelay();
  dismissMenu();
  update();
}
