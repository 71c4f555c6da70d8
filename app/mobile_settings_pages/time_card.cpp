/*
 * Shows one day of notifications on the phone as a date heading over swipeable rows, and carries
 * out what a tap or a swipe on a row asks for. A row only emits signals; buildItem_Map ties them
 * to the card, which deletes entries, runs an entry's own action or asks before ignoring a printer
 * or a kind. The card works on a copy of its day, replaced by setGroup and refreshed by
 * deleteItem, and finds rows again by entry id. Actions and questions are coroutines: the row or
 * the card may be gone when they resume, so they hold guarded pointers and copies.
 */
#include "mobile_settings_pages/time_card.h"

#include "mobile_settings_pages/date_title.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/uncaught_errors.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "shell/notification_localization.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/two_line_text.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

const QString kInfoIcon = QStringLiteral("assets/notificationInfo.svg");
// The action button's text: as wide as the design gives it, and at most.
constexpr qreal kActionUnits = 70;
constexpr qreal kActionMaxUnits = 100;

// An asset named as the notices name it ("assets/..."), drawn in colour.
QPixmap tintedIcon(const QString &asset, QSize size, const QColor &colour) {
  // An invalid colour leaves the picture in its own colours; a null pixmap is returned as it is,
  // since a painter cannot start on one.
  QPixmap pix = QIcon(QStringLiteral(":/") + asset).pixmap(size);
  if (!colour.isValid() || pix.isNull())
    return pix;
  QPainter p(&pix);
  // SourceIn takes the fill's colour but the alpha already in the pixmap, so the shape is tinted
  // and the transparent parts stay transparent.
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(pix.rect(), colour);
  return pix;
}

QPushButton *paneButton(const QString &text, const QString &colour, const QString &asset, QWidget *parent) {
  auto *button = new QPushButton(text, parent);
  button->setIcon(QIcon(tintedIcon(asset, QSize(20, 20), Qt::white)));
  button->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: white; border: none; font-size: 11px; }")
          .arg(colour));
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return button;
}

QString jsonField(const nlohmann::ordered_json &map, const char *key) {
  // The check for the key has to come before the lookup: operator[] on a const object is undefined
  // for a missing key. Missing and null both give an empty string, a number its JSON text (12
  // gives "12").
  if (!map.is_object() || !map.contains(key) || map[key].is_null())
    return {};
  return map[key].is_string() ? QString::fromStdString(map[key].get<std::string>())
                              : QString::fromStdString(map[key].dump());
}

// One hook shared by all cards, made on first use. While it is empty the questions go through
// askThroughInfoDialog, so setting an empty function brings that dialog back.
TimeCard::Confirm &confirmHook() {
  static TimeCard::Confirm confirm;
  return confirm;
}

// The strings are taken by value because the coroutine outlives the call that starts it. Any
// result other than confirm counts as a no.
QCoro::Task<bool> askThroughInfoDialog(QString message, QString confirmLabel, QWidget *context) {
  // A named task: GCC 12 may destroy a temporary argument of an awaited call twice.
  auto asking =
      ShowMobileDialogTips::showInfoDialog(confirmLabel, message, context, ShowMobileDialogTips::Action());
  const MobileDialogResult result = co_await std::move(asking);
  co_return result == MobileDialogResult::confirm;
}

}  // namespace

NotificationRow::NotificationRow(NotificationRecord entry, QWidget *parent)
    : QWidget(parent), _entry(std::move(entry)) {
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parent);
  setObjectName(slidableKey());
  setAttribute(Qt::WA_StyledBackground, false);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  // The panes are made before the content, and later siblings are stacked above earlier ones, so
  // the content covers them until it is moved aside. None of the three is in a layout;
  // placeContent sets their geometry.
  _startPane = new QWidget(this);
  auto *start = new QHBoxLayout(_startPane);
  start->setContentsMargins(0, 0, 0, 0);
  start->setSpacing(0);
  // These two labels stand untranslated.
  _printerIgnored = paneButton(QStringLiteral("printer Ignored"), QStringLiteral("#34A853"),
                               QStringLiteral("assets/notification_center/ignore_single.svg"), _startPane);
  _msgIgnored = paneButton(QStringLiteral("msg Ignored"), QStringLiteral("#21B7CA"),
                           QStringLiteral("assets/notification_center/ignore_type.svg"), _startPane);
  start->addWidget(_printerIgnored);
  start->addWidget(_msgIgnored);
  _endPane = new QWidget(this);
  auto *end = new QHBoxLayout(_endPane);
  end->setContentsMargins(0, 0, 0, 0);
  _delete = paneButton(i18n::tr(QStringLiteral("delete")), QStringLiteral("#FE4A49"),
                       QStringLiteral("assets/notification_center/icon_notificationClear.svg"), _endPane);
  end->addWidget(_delete);

  _content = new QWidget(this);
  _content->setObjectName(QStringLiteral("notificationRowContent"));
  _content->setAttribute(Qt::WA_StyledBackground, true);
  // Selecting by object name keeps the white background on this widget; a bare rule would pass
  // down to the labels and the button in it.
  _content->setStyleSheet(QStringLiteral("#notificationRowContent { background: white; }"));
  auto *row = new QHBoxLayout(_content);
  row->setContentsMargins(int(u.w(16)), 0, int(u.w(12)), 0);
  row->setSpacing(int(u.w(10)));
  auto *icon = new QLabel(_content);
  const QString svg = _entry.text("svgPath");
  // The info icon is drawn a little taller and a little lower than the warnings.
  const bool info = svg == kInfoIcon;
  const int side = int(u.w(info ? 26 : 24));
  // The empty colour is an invalid QColor, so tintedIcon leaves the icon's own colours.
  icon->setPixmap(tintedIcon(svg, QSize(side, side), {}));
  icon->setFixedSize(side, side + (info ? int(u.h(4)) : 0));
  icon->setAlignment(info ? Qt::AlignHCenter | Qt::AlignBottom : Qt::AlignCenter);
  row->addWidget(icon, 0, Qt::AlignVCenter);

  auto *texts = new QVBoxLayout;
  texts->setSpacing(int(u.h(2)));
  _title = new QLabel(_content);
  QFont titleFont = _title->font();
  // A very small scale could round the size down to 0, which QFont refuses, hence the lower bound
  // of 1.
  titleFont.setPixelSize(qMax(1, int(u.sp(14))));
  titleFont.setWeight(QFont::DemiBold);
  _title->setFont(titleFont);
  _title->setStyleSheet(QStringLiteral("color: #111827;"));
  _description = new QLabel(_content);
  QFont bodyFont = _description->font();
  bodyFont.setPixelSize(qMax(1, int(u.sp(12))));
  _description->setFont(bodyFont);
  _description->setWordWrap(true);
  _description->setStyleSheet(QStringLiteral("color: #6B7280;"));
  _description->setMaximumHeight(QFontMetrics(bodyFont).lineSpacing() * 2);  // two lines at most
  _description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  texts->addStretch();
  texts->addWidget(_title);
  texts->addWidget(_description);
  texts->addStretch();
  row->addLayout(texts, 1);

  _action = new QPushButton(_content);
  _action->setObjectName(QStringLiteral("notificationAction"));
  _action->setFlat(true);
  _action->setLayoutDirection(Qt::RightToLeft);  // the arrow after the text
  _action->setIcon(
      QIcon(tintedIcon(QStringLiteral("assets/dropDownArrowRight.svg"), QSize(14, 14), QColor("#2563EB"))));
  _action->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #2563EB; font-size: %1px; }")
                             .arg(qMax(1, int(u.sp(12)))));
  QFont actionFont = _action->font();
  actionFont.setPixelSize(qMax(1, int(u.sp(12))));  // as the style sheet draws it
  _action->setFont(actionFont);
  row->addWidget(_action, 0, Qt::AlignVCenter);

  // The texts follow the current language when the notice carries translation keys.
  // The button names its action whole up to 100 units ("Firmware Update" did not fit the
  // 70 it had); what it takes beyond 70 the title and the text give up.
  const QString button = TimeCard::_localizedText(_entry, QStringLiteral("buttonTitle"));
  // The split and the width below are measured with the button's own font, so its pixel size has
  // to stay equal to the one in the style sheet.
  const QFontMetrics buttonMetrics(_action->font());
  const QString shownButton = ui_widgets::textOnTwoLines(button, buttonMetrics, int(u.w(kActionMaxUnits)));
  _action->setText(shownButton);
  // With one pixel per unit, a widest line of 90 gives 20 beyond: the title then gets 210 - 20 =
  // 190, and the description (200 - 20) * 2 = 360 less four average characters. A line of 70 or
  // less takes nothing from them.
  const int beyond = std::max(0, ui_widgets::widestLine(shownButton, buttonMetrics) - int(u.w(kActionUnits)));
  const QString title = TimeCard::_localizedText(_entry, QStringLiteral("title"));
  // A title that does not fit one line beside the button takes two, as the button does
  // ("Actualización de microprograma" is both); only one too long for two is cut.
  _title->setText(
      ui_widgets::textOnTwoLines(title.simplified(), QFontMetrics(titleFont), int(u.w(210)) - beyond));
  // The tooltip keeps the whole title, as the label may show it cut.
  _title->setToolTip(title);
  const QString description = TimeCard::_localizedText(_entry, QStringLiteral("description"));
  // Two lines: the text cut so that what is left fits in about two line widths.
  const QFontMetrics bodyMetrics(bodyFont);
  _description->setText(bodyMetrics.elidedText(
      QString(description).replace(QLatin1String("\r\n"), QLatin1String("\n")), Qt::ElideRight,
      (int(u.w(200)) - beyond) * 2 - bodyMetrics.averageCharWidth() * 4));

  // Both setDeleting and leave work through this one effect, the first by way of _fade, the second
  // from the height as it shrinks.
  _opacity = new QGraphicsOpacityEffect(this);
  _opacity->setOpacity(1.0);
  setGraphicsEffect(_opacity);
  _fade = new ui_widgets::ClockAnimation(1.0, this);
  connect(_fade, &ui_widgets::ClockAnimation::valueChanged, this,
          [this](qreal v) { _opacity->setOpacity(v); });
  _height = new ui_widgets::ClockAnimation(fullHeight(), this);
  connect(_height, &ui_widgets::ClockAnimation::valueChanged, this,
          [this](qreal v) { setFixedHeight(int(v)); });
  setFixedHeight(fullHeight());

  connect(_action, &QPushButton::clicked, this, &NotificationRow::actionPressed);
  // The pane closes before the signal goes out, so the lambda touches nothing of the row once its
  // listeners have run. The other two pane buttons keep the same order.
  connect(_printerIgnored, &QPushButton::clicked, this, [this] {
    closePane();
    emit printerIgnoredPressed();
  });
  connect(_msgIgnored, &QPushButton::clicked, this, [this] {
    closePane();
    emit msgIgnoredPressed();
  });
  connect(_delete, &QPushButton::clicked, this, [this] {
    closePane();
    emit deletePressed();
  });
}

int NotificationRow::fullHeight() const {
  return qMax(1, int(ui_widgets::DesignUnits::of(parentWidget()).h(85)));
}

// The hint follows the current height, not the full one, so a layout gives up the space of a row
// as it shrinks.
QSize NotificationRow::sizeHint() const {
  return {int(ui_widgets::DesignUnits::of(parentWidget()).w(360)), height()};
}

// Called for each row on every rebuild, so an unchanged state must do nothing. A row already
// leaving keeps to its own animation. Setting the state back to false restores full height and
// opacity.
void NotificationRow::setDeleting(bool deleting) {
  if (deleting == _deleting || _leaving)
    return;
  _deleting = deleting;
  if (deleting) {
    // Collapsed at once (the content clipped), fading out meanwhile.
    setFixedHeight(0);
    _fade->animateTo(0.0, 300);
  } else {
    _fade->setValue(1.0);
    setFixedHeight(fullHeight());
  }
}

// Works once per row: a second call returns at once and its done is never run. The handlers are
// connected before the animation starts, so they see it from its first value.
void NotificationRow::leave(qint64 ms, bool fadeLate, std::function<void()> done) {
  if (_leaving)
    return;
  _leaving = true;
  const qreal from = height();
  connect(_height, &ui_widgets::ClockAnimation::valueChanged, this, [this, from, fadeLate](qreal v) {
    // Progress runs from 0 at the starting height to 1 at height 0. From 80, a height of 60 is
    // progress 0.25: opacity 0.75, or still 1 with fadeLate; a height of 20 gives 0.25, or 0.5
    // with fadeLate. A row that starts at height 0 counts as finished instead of dividing by zero.
    const qreal progress = from > 0 ? 1.0 - v / from : 1.0;
    _opacity->setOpacity(fadeLate ? qBound(0.0, 2.0 * (1.0 - progress), 1.0) : 1.0 - progress);
  });
  connect(_height, &ui_widgets::ClockAnimation::finished, this, [this, done = std::move(done)] {
    // Set before done runs, because done may lead to a rebuild, and rebuildRows asks hasLeft() to
    // tell a row that is already out of sight.
    _left = true;
    if (done)
      done();
  });
  _height->setValue(from);
  _height->animateTo(0.0, ms);
}

// Moves the content by half the width, right for the start pane and left for the end pane: at 360
// wide, 180 or -180. The jump is immediate, without animation.
void NotificationRow::openPane(Pane pane) {
  _pane = pane;
  placeContent(pane == Pane::start ? width() / 2.0 : pane == Pane::end ? -width() / 2.0 : 0.0);
}

// At a width of 360 the limits are -270, -90 and 90: -280 dismisses, -100 opens the end pane, 100
// the start pane, and 50 closes. The -0.75 test must come first, as the -0.25 one would catch
// those drags too.
void NotificationRow::releaseAt(qreal x) {
  _dragFrom.reset();
  if (x < -0.75 * width()) {
    placeContent(-width());
    leave(300, false, [this] { emit dismissed(); });
  } else if (x < -0.25 * width()) {
    openPane(Pane::end);
  } else if (x > 0.25 * width()) {
    openPane(Pane::start);
  } else {
    openPane(Pane::none);
  }
}

// Uses the full height, not the current one, so a collapsing row clips its content instead of
// squeezing it.
void NotificationRow::placeContent(qreal offset) {
  _offset = offset;
  const int w = width();
  const int h = fullHeight();
  _content->setGeometry(int(offset), 0, w, h);
  _startPane->setGeometry(0, 0, w / 2, h);
  // Starting at w - w / 2 keeps the pane flush with the right edge for odd widths: at 361 it
  // begins at 181 and is 180 wide.
  _endPane->setGeometry(w - w / 2, 0, w / 2, h);
  _startPane->setVisible(offset > 0);
  _endPane->setVisible(offset < 0);
}

// An open pane is half the row, so its offset has to be worked out again for a new width. This
// also gives the children their first geometry, which the constructor leaves unset.
void NotificationRow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  openPane(_pane);
}

void NotificationRow::mousePressEvent(QMouseEvent *event) {
  _dragFrom = event->position();
  // Drags start from where the content already stands. With the end pane open at -180 on a 360
  // wide row, a drag of 100 to the right ends at -80, which releaseAt takes as closing.
  _dragStartOffset = _offset;
  QWidget::mousePressEvent(event);
}

void NotificationRow::mouseMoveEvent(QMouseEvent *event) {
  if (_dragFrom)
    placeContent(_dragStartOffset + event->position().x() - _dragFrom->x());
  QWidget::mouseMoveEvent(event);
}

void NotificationRow::mouseReleaseEvent(QMouseEvent *event) {
  if (_dragFrom)
    releaseAt(_dragStartOffset + event->position().x() - _dragFrom->x());
  QWidget::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------------------

void TimeCard::setConfirm(Confirm confirm) {
  confirmHook() = std::move(confirm);
}

QString TimeCard::_localizedText(const NotificationRecord &entry, const QString &field) {
  return NotificationLocalization::shownText(entry.data, field);
}

// An entry without the isMobile flag counts as shown on the phone. An empty list gives true.
bool TimeCard::checkMobileTypeEmpty(const std::vector<NotificationRecord> &records) {
  return std::none_of(records.begin(), records.end(),
                      [](const NotificationRecord &r) { return r.flag("isMobile", true); });
}

QString TimeCard::entryPrinterName(const NotificationRecord &entry) {
  // The printer the notice belongs to, by its uid or its address: the found printers,
  // then the phone's connected ones; else the address; else the current printer.
  const QString uid = entry.text("uid");
  const QString ip = entry.text("printerIP");
  // The notice's uid may hold a printer's uid or its address, so it is compared with both. Empty
  // values never match; otherwise a notice without a uid would fit any printer lacking one.
  auto matches = [&](const QString &otherUid, const QString &otherIp) {
    return (!uid.isEmpty() && (otherUid == uid || otherIp == uid)) || (!ip.isEmpty() && otherIp == ip);
  };
  for (const Printer &p : globals::printerList) {
    // A matching printer without a usable name is passed over and the search goes on.
    if (matches(p.uid, p.IP) && !p.name.isEmpty() && p.name != QLatin1String("nothing"))
      return p.name;
  }
  if (auto *dashboard = core::ServiceLocator::instance().tryFind<MobileDashboardController>()) {
    for (const auto &printer : dashboard->connectedList) {
      const QString name = jsonField(printer, "name");
      if (!name.isEmpty() && (matches(jsonField(printer, "uid"), jsonField(printer, "IP")) ||
                              (!uid.isEmpty() && jsonField(printer, "deviceSN") == uid)))
        return name;
    }
  }
  if (!ip.isEmpty())
    return ip;
  return jsonField(globals::currentMobilePrinter, "name");
}

TimeCard::TimeCard(const NotificationDay &group, int index, NotificationController &controller,
                   QWidget *parent)
    : QWidget(parent), _group(group), _index(index), _controller(&controller) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _title = new DateTitle(group.dayKey, controller, this);
  column->addWidget(_title);
  auto *rowsHolder = new QWidget(this);
  _rows = new QVBoxLayout(rowsHolder);
  _rows->setContentsMargins(0, 0, 0, 0);
  _rows->setSpacing(0);
  column->addWidget(rowsHolder);
  // Comes last because it fills _rows, which must exist by then. The heading got its day key above
  // and setGroup does not change it, so a card stays with one day.
  setGroup(group, index);
}

QList<NotificationRow *> TimeCard::rows() const {
  QList<NotificationRow *> list;
  for (int i = 0; i < _rows->count(); ++i)
    if (auto *row = qobject_cast<NotificationRow *>(_rows->itemAt(i)->widget()))
      list << row;
  return list;
}

// Looks the day up by key each time, since the card holds only a copy. The pointer leads into the
// controller's own list and must not be kept across a change of that list; null means the
// controller or the day is gone.
NotificationDay *TimeCard::liveGroup() {
  if (!_controller)
    return nullptr;
  for (NotificationDay &day : _controller->notificationGroups())
    if (day.dayKey == _group.dayKey)
      return &day;
  return nullptr;
}

// Positions begin at 1, so the first record gives 1. An unknown id gives -1, which deleteItem
// refuses. The position comes from the card's copy but is applied to the live list, so the two
// must be in the same order.
int TimeCard::positionOf(const QString &id) const {
  for (size_t i = 0; i < _group.records.size(); ++i)
    if (_group.records[i].text("id") == id)
      return int(i) + 1;
  return -1;
}

// _group has to be replaced before the rebuild, which reads it. Three records give a row count of
// 4, whether or not all of them are shown on the phone.
void TimeCard::setGroup(const NotificationDay &group, int index) {
  _group = group;
  _index = index;
  rebuildRows();
  _rowCount = int(group.records.size()) + 1;
}

QWidget *TimeCard::buildItem(int position) {
  if (position <= 0 || position > int(_group.records.size()))
    return nullptr;  // the flag's place, or the list shrank under the card
  return buildItem_Map(position, _group.records[size_t(position) - 1]);
}

// Gives null for an entry not meant for the phone. The new row is a child of the card but not yet
// in the layout; rebuildRows inserts it.
NotificationRow *TimeCard::buildItem_Map(int, const NotificationRecord &entry) {
  if (!entry.flag("isMobile", true))
    return nullptr;
  auto *row = new NotificationRow(entry, this);
  const QString id = entry.text("id");
  QPointer<NotificationRow> guarded(row);
  // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
  // handle.
  connect(row, &NotificationRow::actionPressed, this, [this, guarded] { runAction(guarded); });
  // The id is captured, not the position, because positions shift when another entry is deleted.
  connect(row, &NotificationRow::deletePressed, this, [this, id] { deleteItem(positionOf(id)); });
  connect(row, &NotificationRow::dismissed, this, [this, guarded] {
    if (guarded && _controller)
      _controller->deleteNotification(guarded->entry().text("id"));
  });
  connect(row, &NotificationRow::msgIgnoredPressed, this, [this, entry] { askIgnoreKind(entry); });
  connect(row, &NotificationRow::printerIgnoredPressed, this, [this, entry] { askIgnorePrinter(entry); });
  return row;
}

// Matches rows to entries by id, so rows that stay are moved and not made anew. If a, b, c becomes
// d, a, c, then d is built, a and c are reused, and b is left over in the map and leaves.
void TimeCard::rebuildRows() {
  QHash<QString, NotificationRow *> existing;
  for (NotificationRow *row : rows())
    existing.insert(row->entry().text("id"), row);
  // Counts the rows placed, while i counts records; they part when an entry is not shown on the
  // phone. Rows that are leaving end up below the placed ones.
  int at = 0;
  for (size_t i = 0; i < _group.records.size(); ++i) {
    const NotificationRecord &entry = _group.records[i];
    const QString id = entry.text("id");
    NotificationRow *row = existing.take(id);
    if (!row) {
      row = buildItem_Map(int(i) + 1, entry);
      if (!row)
        continue;
      _rows->insertWidget(at, row);
    } else {
      // keeps its place among the rows that are still there
      _rows->removeWidget(row);
      _rows->insertWidget(at, row);
    }
    row->setDeleting(_controller && _controller->isDeleting(id));
    ++at;
  }
  // Rows of entries no longer in the day shrink and fade over 300 ms.
  for (NotificationRow *gone : std::as_const(existing)) {
    if (gone->hasLeft()) {
      gone->deleteLater();  // dismissed by a swipe: already out of sight
      continue;
    }
    QPointer<NotificationRow> guarded(gone);
    gone->leave(300, false, [guarded] {
      if (guarded)
        guarded->deleteLater();
    });
  }
}

// Edits the controller's list in place, then copies it back, so the card and the list agree
// without a rebuild. The id is read before the erase, since the row is looked up by it afterwards.
void TimeCard::deleteItem(int position) {
  NotificationDay *live = liveGroup();
  if (!live || position < 1 || position > int(live->records.size()))
    return;
  const QString id = live->records[size_t(position) - 1].text("id");
  live->records.erase(live->records.begin() + (position - 1));
  _group = *live;
  _rowCount = int(_group.records.size()) + 1;
  if (checkMobileTypeEmpty(live->records)) {
    const auto &groups = _controller->groups();
    const auto it = std::find_if(groups.begin(), groups.end(),
                                 [&](const NotificationDay &d) { return d.dayKey == _group.dayKey; });
    // The controller takes the day's index in its list, found here by key. The method returns
    // right after, touching neither the card nor the live pointer again.
    _controller->deleteItem(int(it - groups.begin()));
    return;
  }
  for (NotificationRow *row : rows()) {
    if (row->entry().text("id") == id) {
      QPointer<NotificationRow> guarded(row);
      row->leave(350, true, [guarded] {
        if (guarded)
          guarded->deleteLater();
      });
    }
  }
}

QCoro::Task<> TimeCard::runAction(QPointer<NotificationRow> row) {
  if (!row)
    co_return;
  // The copy keeps the callback and whatever it captured alive while its task is awaited, even if
  // the row is deleted meanwhile.
  const NotificationRecord entry = row->entry();
  QPointer<TimeCard> self(this);
  try {
    // onpressedResult goes first when both are set, and its true answer removes the entry. With
    // onpressed the entry stays.
    if (entry.onpressedResult) {
      auto acting = entry.onpressedResult();
      const bool remove = co_await std::move(acting);
      if (remove && self)
        deleteItem(positionOf(entry.text("id")));
    } else if (entry.onpressed) {
      auto acting = entry.onpressed();
      co_await std::move(acting);
    }
  } catch (...) {
    // Nobody awaits this task, so an exception that got past here would reach no caller; it is
    // reported instead.
    global_error_logging::reportUncaughtError(std::current_exception(),
                                              QStringLiteral("[TimeCard.buildItem_Map] onpressed"));
  }
}

QCoro::Task<> TimeCard::askIgnoreKind(NotificationRecord entry) {
  QPointer<TimeCard> self(this);
  // A copy of the hook is kept for the whole question, so a setConfirm in the meantime cannot
  // destroy the function whose coroutine is still suspended.
  const Confirm ask = confirmHook() ? confirmHook() : Confirm(&askThroughInfoDialog);
  auto asking = ask(i18n::tr(QStringLiteral("ignoreKindTips")), i18n::tr(QStringLiteral("confirm")), this);
  const bool confirmed = co_await std::move(asking);
  const QString kind = entry.text("errorCode");
  // Checked after the wait, because the card or the controller may have gone while the question
  // stood open. An entry without an error code has no kind to ignore.
  if (confirmed && self && _controller && !kind.isEmpty())
    _controller->ignoreKindMsg(kind);
}

QCoro::Task<> TimeCard::askIgnorePrinter(NotificationRecord entry) {
  QPointer<TimeCard> self(this);
  const Confirm ask = confirmHook() ? confirmHook() : Confirm(&askThroughInfoDialog);
  const QString message = i18n::tr(QStringLiteral("ignoreAllMessagesFrom"),
                                   {{QStringLiteral("printerName"), entryPrinterName(entry)}});
  auto asking = ask(message, i18n::tr(QStringLiteral("confirm")), this);
  const bool confirmed = co_await std::move(asking);
  // The name serves only the question; the ignoring itself goes by uid, and an empty uid changes
  // nothing.
  const QString uid = entry.text("uid");
  if (confirmed && self && _controller && !uid.isEmpty())
    _controller->ignorePrinterMsg(uid);
}
