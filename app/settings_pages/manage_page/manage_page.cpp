/*
 * Builds the Manage page from two cards: the preference switches and times, and the list of label
 * formats. Preference reads the settings controller and sends each change straight back to it.
 * LabelFormat draws one row for each entry of the label-format controller and passes the buttons'
 * work to that controller, whose changed signal rebuilds the card. Saving and renaming first open
 * a name window in the card's own overlay, while applying, deleting and refreshing start at once.
 */
#include "settings_pages/manage_page/manage_page.h"

#include "settings_pages/card_parts.h"
#include "settings_pages/half_switch.h"
#include "settings_pages/manage_page/name_input_page.h"
#include "settings_pages/section_separator.h"

#include "link/globals.h"
#include "settings/label_format_controller.h"
#include "settings/settings_ui_hooks.h"
#include "settings/utility_function_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/ui_style.h"
#include "shell/widgets/widget_list.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace settings_pages {

namespace manage_page {

using Ufc = settings::UtilityFunctionController;

constexpr CardRow kPreferenceCard{29, "DEF_LANG_PREFERENCE",
                                  "assets/pages/utility/icon_func_menu/icon_menu_presets.svg",
                                  &Ufc::changed_Preference};
// The last field is null because this card has no changed flag; its buttons act directly.
constexpr CardRow kLabelFormatCard{30, "DEF_LANG_LABEL_FORMATS",
                                   "assets/pages/utility/icon_func_menu/label_formats.svg", nullptr};
constexpr int kLabelFormatCardWidth = 560;
constexpr int kNameWidth = 250;
constexpr int kTimeListWidth = 200;
// The preference card's text column: a heading or switch label longer than this (the
// Spanish and Czech ones) wraps onto more lines instead of being cut by the card.
constexpr int kHeadingWidth = 300;
constexpr int kSwitchLabelWidth = 220;

// A flat button of an icon and a text; drawn dim and inert while disabled.
class IconTextButton : public QWidget {
 public:
  // Whether the button can be used is fixed here. When the connection changes, the card must be
  // rebuilt to get a button in the new state.
  IconTextButton(QString icon, QString text, bool enabled, std::function<void()> onPressed)
      : _icon(std::move(icon)), _text(std::move(text)), _enabled(enabled), _onPressed(std::move(onPressed)) {
    // The text is measured in the font that paintEvent() uses, so the two must change together.
    // Icon, gap and end margin add 28 pixels, which makes a text of 50 pixels a button of 78. The
    // text starts at 24, the icon's 18 plus the gap of 6.
    const int textWidth = QFontMetrics(ui_widgets::uiFont(13)).horizontalAdvance(_text);
    setFixedSize(18 + 6 + textWidth + 4, 26);
    setCursor(_enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
  }
  bool isUsable() const { return _enabled; }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour =
        QColor::fromRgba(_enabled ? ui_widgets::colors::headerGrey : ui_widgets::colors::iconDisabled);
    ui_widgets::paintIcon(p, _icon, QRectF(0, 4, 18, 18), colour);
    p.setFont(ui_widgets::uiFont(13));
    p.setPen(colour);
    p.drawText(QRectF(24, 0, width() - 24, height()), Qt::AlignVCenter | Qt::AlignLeft, _text);
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    // A press that is dragged off the button and released outside does nothing.
    if (_enabled && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        _onPressed) {
      _onPressed();
    }
  }

 private:
  QString _icon;
  QString _text;
  bool _enabled;
  std::function<void()> _onPressed;
};

// The file icon of a label-format row.
class FileIcon : public QWidget {
 public:
  FileIcon() { setFixedSize(20, 20); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(p, QStringLiteral("assets/pages/qv_script/fileIcon.svg"), QRectF(rect()),
                          QColor::fromRgba(ui_widgets::colors::iconGrey));
  }
};

// A card's content column, indented as the card titles' labels are.
QWidget *indentedColumn(int spacing) {
  QWidget *column = card_parts::emptyColumn(spacing);
  // The layout is used without a test, so emptyColumn() has to return a widget that already has
  // one.
  column->layout()->setContentsMargins(int(ui_widgets::WidgetText::Indent), 0, 0, 0);
  return column;
}

QWidget *line(int width) {
  auto *rule = new QFrame;
  rule->setFixedSize(width, 1);
  rule->setStyleSheet(QStringLiteral("background: rgba(128,128,128,90);"));
  return rule;
}

ui_widgets::WidgetText *heading(const QString &text, bool active) {
  return new ui_widgets::WidgetText(
      {.text = text, .active = active, .fontWeight = 600, .width = qreal(kHeadingWidth)});
}

}  // namespace manage_page

namespace mp = manage_page;

// --- Preference ---

const CardRow &Preference::cardRow() {
  return mp::kPreferenceCard;
}

// The position in this list is the value kept in autoLockScreenTime: 0 is 10 seconds, 2 is 30
// seconds, 5 is 60 seconds and 6 is never. Adding or moving an entry changes the meaning of stored
// values.
QStringList Preference::lockChoiceTexts() {
  QStringList texts;
  const QString seconds = card_parts::text("seconds");
  for (int s = 10; s <= 60; s += 10) {
    texts << QString::number(s) + QLatin1Char(' ') + seconds;
  }
  texts << card_parts::text("Never");
  return texts;
}

// Here too the position is the stored value, but in steps of one minute: 0 is 1 minute, 9 is 10
// minutes and 10 is never.
QStringList Preference::screenOffChoiceTexts() {
  QStringList texts;
  const QString minutes = card_parts::text("minutes");
  for (int m = 1; m <= 10; ++m) {
    texts << QString::number(m) + QLatin1Char(' ') + minutes;
  }
  texts << card_parts::text("Never");
  return texts;
}

QByteArray Preference::shownState() const {
  // The series flag is included because it decides whether the two time lists are built at all.
  return stateBytes(c.promptSwitch, c.reprintSwitch, c.autoLockScreenTime, c.autoScreenOffTime,
                    c.isSeries8Or9);
}

QWidget *Preference::buildContent() {
  const bool active = c.changed_Preference;
  QWidget *column = mp::indentedColumn(12);
  // Both helpers for the controls copy the active flag, and the change callback is moved into the
  // switch, which keeps it after this function has returned.
  auto switchRow = [active](const char *textKey, const char *name, bool on,
                            std::function<void(bool)> change) {
    auto *toggle = new HalfSwitch({.on = on, .onChanged = std::move(change)});
    toggle->setObjectName(QString::fromLatin1(name));
    return card_parts::row(
        {card_parts::label(card_parts::text(textKey), active, mp::kSwitchLabelWidth), toggle});
  };
  card_parts::addTo(column, mp::heading(card_parts::text("DEF_LANG_PROMPT_MESSAGE"), active));
  card_parts::addTo(column, switchRow("DEF_LANG_MESSAGE_AUTOMATIC_PRINT_SPEED_ADJUSTMENTS", "promptSwitch",
                                      c.promptSwitch, [this](bool on) { c.update_promptSwitch(on); }));
  card_parts::addTo(column, mp::heading(card_parts::text("DEF_LANG_REPRINT"), active));
  card_parts::addTo(column, switchRow("DEF_LANG_REPRINT_INFO", "reprintSwitch", c.reprintSwitch,
                                      [this](bool on) { c.update_reprintSwitch(on); }));
  // A series 8 or 9 printer gets the two switches and no time lists.
  if (c.isSeries8Or9) {
    return column;
  }
  // The time lists take the report of their opening as a choice too: the current
  // choice again, which changes nothing.
  auto timeList = [active](const char *name, const QStringList &items, int selected,
                           std::function<void(int)> pick) {
    // The list's callback owns pick, because the parameter is gone by the time the user makes a
    // choice.
    auto *list = new ui_widgets::WidgetList(
        {.items = items,
         .onChanged = [pick = std::move(pick)](int index, const QString &,
                                               const std::optional<QString> &) { pick(index); },
         .active = active,
         .selectedIndex = selected,
         .width = qreal(mp::kTimeListWidth)});
    list->setObjectName(QString::fromLatin1(name));
    return list;
  };
  auto timeHeading = [active](const char *key, const char *timeKey) {
    return mp::heading(
        card_parts::text(key) + QStringLiteral(" (") + card_parts::text(timeKey) + QLatin1Char(')'), active);
  };
  card_parts::addTo(column, timeHeading("autoLockScreen", "autoLockScreenTime"));
  card_parts::addTo(column, timeList("lockTimeList", lockChoiceTexts(), c.autoLockScreenTime,
                                     [this](int index) { c.update_autoLockScreenTime(index); }));
  card_parts::addTo(column, timeHeading("autoScreenOff", "autoScreenOffTime"));
  card_parts::addTo(column, timeList("screenOffTimeList", screenOffChoiceTexts(), c.autoScreenOffTime,
                                     [this](int index) { c.update_autoScreenOffTime(index); }));
  return column;
}

// --- Label formats ---

const CardRow &LabelFormat::cardRow() {
  return mp::kLabelFormatCard;
}

LabelFormat::LabelFormat(const CardRow &row, QWidget *parent)
    : SettingsCard(row, parent),
      _formats(settings::labelFormatController()),
      _overlay(std::make_unique<shell::OverlayControllers>()) {
  setFixedWidth(mp::kLabelFormatCardWidth);
  // Giving this card as the context object makes Qt drop the connection when the card is
  // destroyed, so the controller's signal cannot reach a deleted card.
  connect(&_formats, &settings::LabelFormatController::changed, this, [this] { rebuildNow(); });
}

// Defined here, where the overlay type is complete, because unique_ptr needs the full type to
// delete it.
LabelFormat::~LabelFormat() = default;

QByteArray LabelFormat::shownState() const {
  QStringList names;
  for (int i = 0; i < _formats.labelFormats.size(); ++i) {
    names << _formats.fileNameAt(i);
  }
  // The connection is part of the state because it enables or disables the refresh and save
  // buttons below the list.
  return stateBytes(names, globals::isConnected);
}

QWidget *LabelFormat::buildContent() {
  QWidget *column = mp::indentedColumn(8);
  for (int position = 0; position < _formats.labelFormats.size(); ++position) {
    const QString shown = settings::LabelFormatController::shownName(_formats.fileNameAt(position));
    auto *icon = new mp::FileIcon;
    // A long name is cut to 250 pixels with an ellipsis, and the tool tip below gives it in full.
    auto *name = new ui_widgets::WidgetText(
        {.text = QFontMetrics(ui_widgets::uiFont(13)).elidedText(shown, Qt::ElideRight, mp::kNameWidth),
         .active = true,
         .width = qreal(mp::kNameWidth)});
    name->setObjectName(QStringLiteral("labelFormatName"));
    name->setToolTip(shown);
    auto button = [](const QString &label, const char *objectName, std::optional<QColor> colour,
                     std::function<void()> press) {
      // As wide as its label needs (the Spanish "Cambiar nombre" is longer than 76 px).
      auto *b = new ui_widgets::Button({.onPressed = std::move(press),
                                        .width = ui_widgets::Button::widthFor(label, 76),
                                        .height = 26,
                                        .label = label,
                                        .color = colour,
                                        .enabled = true});
      b->setObjectName(QString::fromLatin1(objectName));
      return b;
    };
    // Each button captures the position of its row by value. That number is only good for the list
    // as it was when the row was built, which is why a change in the controller rebuilds all rows.
    // These buttons stay enabled without a printer; their handlers test the connection when
    // pressed.
    QWidget *entry = card_parts::row(
        {icon, name,
         button(card_parts::text("rename"), "renameButton",
                QColor::fromRgba(ui_widgets::colors::functionBlue), [this, position] { rename(position); }),
         button(card_parts::text("DEF_LANG_APPLY"), "applyButton", std::nullopt,
                [this, position] { apply(position); }),
         button(card_parts::text("delete"), "deleteButton", QColor::fromRgba(ui_widgets::colors::deleteRed),
                [this, position] { remove(position); })},
        8);
    entry->setObjectName(QStringLiteral("labelFormatRow"));
    card_parts::addTo(column, entry);
    card_parts::addTo(column, mp::line(mp::kLabelFormatCardWidth - 40));
  }
  // One reading of the flag serves both buttons, so they agree with each other until the next
  // rebuild.
  const bool connected = globals::isConnected;
  auto *refreshButton = new mp::IconTextButton(QStringLiteral("assets/sidebar/refresh.svg"),
                                               card_parts::text("refresh"), connected, [this] { refresh(); });
  refreshButton->setObjectName(QStringLiteral("refreshButton"));
  auto *saveButton =
      new mp::IconTextButton(QStringLiteral("assets/pages/topbar/add.svg"),
                             card_parts::text("saveLabelFormat"), connected, [this] { saveFormat(); });
  saveButton->setObjectName(QStringLiteral("saveLabelFormatButton"));
  card_parts::addTo(column, card_parts::row({refreshButton, saveButton}, 24));
  return column;
}

// Used by the operations that a user starts from a button, so that a press without a printer gets
// an answer on screen.
bool LabelFormat::checkConnected() const {
  if (globals::isConnected) {
    return true;
  }
  settingsUi().showTip(QStringLiteral("0x001"), false, card_parts::text("connectFail"));
  return false;
}

void LabelFormat::refresh() {
  // No tip is shown here, unlike in the other operations, because the page's constructor also
  // calls this when no printer may be connected.
  if (!globals::isConnected) {
    return;
  }
  // The result is not awaited. New rows appear when the controller emits its changed signal.
  auto refreshing = _formats.refreshUI();
  Q_UNUSED(refreshing);
}

void LabelFormat::saveFormat() {
  // The order matters: without a connection the user sees the connection tip and the password gate
  // is not reached.
  if (!checkConnected() || !c.passHotspotPasswordGate()) {
    return;
  }
  // Saving makes a new entry, so the position is a filler that the save callback ignores, and the
  // name field gets no initial text.
  openNameWindow(QStringLiteral("saveLabelFormat"), 0, std::nullopt, false);
}

void LabelFormat::rename(int position) {
  if (!checkConnected() || !c.passHotspotPasswordGate()) {
    return;
  }
  // The window starts with the name as the row shows it, not the raw file name. The position must
  // still be a valid index into the controller's list.
  openNameWindow(QStringLiteral("rename"), position,
                 settings::LabelFormatController::shownName(_formats.fileNameAt(position)), true);
}

void LabelFormat::apply(int position) {
  if (!checkConnected()) {
    return;
  }
  // The task is left to run by itself, and the position is read by the controller, not by this
  // card.
  auto applying = _formats.applyFormat(position);
  Q_UNUSED(applying);
}

void LabelFormat::remove(int position) {
  if (!checkConnected()) {
    return;
  }
  auto removing = _formats.removeFormat(position);
  Q_UNUSED(removing);
}

// One window serves both operations. The rename flag picks the callback, and buttonKey is a text
// key, not the finished label.
void LabelFormat::openNameWindow(const QString &buttonKey, int position, std::optional<QString> initialName,
                                 bool rename) {
  // The operations live in the long-lived controller, so a window whose card has
  // gone still runs to its end.
  NameInputPage::Callback callback;
  if (rename) {
    callback = [](int at, QString name) { return settings::labelFormatController().renameFormat(at, name); };
  } else {
    callback = [](int, QString name) { return settings::labelFormatController().saveFormat(name); };
  }
  // The window gets a plain pointer to the overlay slot that will own it, so it can reach its own
  // slot. Ownership passes to the overlay in the showOverlay() call below.
  auto window = std::make_unique<NameInputPage>(
      NameInputPage::Params{.slot = _overlay.get(),
                            .callback = std::move(callback),
                            .buttonText = card_parts::text(buttonKey.toLatin1().constData()),
                            .position = position,
                            .initialName = std::move(initialName)});
  shell::Completion shown = _overlay->showOverlay(std::move(window));
  Q_UNUSED(shown);
}

NameInputPage *LabelFormat::nameWindow() const {
  // The cast gives null when the overlay is empty or holds some other kind of window, so callers
  // must test the result.
  return qobject_cast<NameInputPage *>(_overlay->entry());
}

// --- The page ---

ManagePage::ManagePage(QWidget *parent) : CardPageFrame(parent) {
  auto *preference = makeCard<Preference>(Preference::cardRow(), nullptr);
  auto *formats = makeCard<LabelFormat>(LabelFormat::cardRow(), nullptr);
  // Each card has a row to itself.
  setRows({{preference}, {formats}}, kManageSeparatorWidth, 35);
  // This asks for the first listing once the card is in place. Without a connection it does
  // nothing, and the card keeps showing what the controller already holds.
  formats->refresh();
}

}  // namespace settings_pages
