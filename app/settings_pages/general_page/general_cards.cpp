/*
 * Builds the contents of the General page cards that set how the printer prints, from print mode
 * to calibration. Each buildContent reads the present values from the settings controller c and
 * creates widgets whose callbacks capture the card, so the card has to outlive them. A choice runs
 * through the card's handler, which drops values that are no real choice where such can occur,
 * into an update setter of c; the cards here keep no copy of a setting. Each shownState packs
 * controller values that buildContent draws from, so the two have to be changed together. The
 * changed flags only feed the active mark and are not among those bytes.
 */
#include "settings_pages/general_page/general_cards.h"

#include "settings_pages/card_parts.h"
#include "settings_pages/coalesced_rebuild.h"

#include "link/globals.h"
#include "settings/utility_function_controller.h"
#include "shell/widgets/function_card.h"
#include "shell/widgets/widget_list.h"
#include "shell/widgets/widget_slider.h"

namespace settings_pages {

namespace {

using card_parts::Option;

// Looks up each key in turn and keeps the order, so a position in a list built from the result is
// also the position of its key. The keys have to be plain Latin-1, and the temporary byte array
// lives until the lookup call has returned.
QStringList translated(const QStringList &keys) {
  QStringList texts;
  for (const QString &key : keys) {
    texts << card_parts::text(key.toLatin1().constData());
  }
  return texts;
}

// The width the content of a card has (the card keeps room on its right for its star).
constexpr qreal kCardContentWidth = kCardWidth - ui_widgets::FunctionCard::RightRoom;
// Used both to lay out the media sensor rows and to work out the width left for their lists; the
// two uses have to agree or a row no longer fits the card.
constexpr int kRowSpacing = 10;

// The label width of the media sensor card.
qreal sensorLabelWidth() {
  return globals::isNonChineseLanguage ? 110 : 90;
}

// The list's opening value is a marker and not an entry, so the handlers test for it before they
// pass a position on.
bool isOpening(const QString &text) {
  return text == QLatin1String(ui_widgets::WidgetList::OpeningValue);
}

}  // namespace

// --- Print mode ---

void PrintMode::onPressed(int index) {
  // An index of -1 names no option and stops here; the other cards' option handlers keep the same
  // rule.
  if (index != -1) {
    c.update_btns_PrintMode(index);
  }
}

QByteArray PrintMode::shownState() const {
  return stateBytes(c.btns_PrintMode);
}

QWidget *PrintMode::buildContent() {
  const bool active = c.changed_PrintMode;
  auto press = [this](int i) { onPressed(i); };
  // Two rows show one group: both read btns_PrintMode and share one handler, so the ids run on
  // from 0 and 1 in the first row to 2 in the second and must not repeat.
  return card_parts::column(
      {card_parts::options(c.btns_PrintMode,
                           {{card_parts::text("DEF_LANG_DIRECT_THERMAL"), 0},
                            {card_parts::text("DEF_LANG_THERMAL_TRANSFER"), 1}},
                           active, press),
       card_parts::options(c.btns_PrintMode, {{card_parts::text("DEF_LANG_VALUE_BY_PRINT_COMMAND"), 2}},
                           active, press)});
}

// --- Media sensor ---

QStringList MediaSensor::sensorKeys(bool lacksUpperSensor) {
  QStringList keys;
  // Leaving out the first entry moves the others up. With the upper sensor, the lower reflective
  // one is at position 1 and the transmissive one at 2; without it they are at 0 and 1.
  if (!lacksUpperSensor) {
    keys << QStringLiteral("DEF_LANG_UPPER_REFLECTIVE");
  }
  keys << QStringLiteral("DEF_LANG_LOWER_REFLECTIVE") << QStringLiteral("DEF_LANG_TRANSMISSIVE");
  return keys;
}

void MediaSensor::onChange(int position, const QString &text) {
  if (!isOpening(text)) {
    c.update_mediaTypeItem(position);
  }
}

void MediaSensor::onChangeSensor(int position, const QString &text) {
  // The position counts within the entries shown, so the same number can mean another sensor on a
  // printer that lacks the upper one. It is passed on as it is, without a shift.
  if (!isOpening(text)) {
    c.update_sensorTypeItem(position);
  }
}

void MediaSensor::onPressed(int index) {
  if (index != -1) {
    // The card has a single option, so the setter takes no index.
    c.update_btns_MediaSensor();
  }
}

QByteArray MediaSensor::shownState() const {
  // Besides the settings, the bytes hold the two inputs that alter the layout: the printer check
  // decides which sensor entries exist, and the language flag sets the label width.
  return stateBytes(c.mediaTypeItem, c.sensorTypeItem, c.ignoring_MediaSensor, c.btns_MediaSensor,
                    c.checkPrinter_MediaSensor(), globals::isNonChineseLanguage);
}

QWidget *MediaSensor::buildContent() {
  // The labels and lists are marked active only for a pending change with the print command option
  // off. With a change pending and that option on, the lists lose the mark and the option row
  // keeps it.
  const bool valueActive = c.changed_MediaSensor && !c.btns_MediaSensor[0];
  auto *mediaLabel = card_parts::label(card_parts::labelText("mediaType"), valueActive, sensorLabelWidth());
  // Both labels ask for the same width, which is why the list width below is measured from the
  // media label alone and used for both rows.
  auto *sensorLabel =
      card_parts::label(card_parts::labelText("DEF_LANG_SENSOR_TYPE"), valueActive, sensorLabelWidth());
  // The lists take what the labels leave of the card's width, so their arrows show.
  const qreal listWidth = kCardContentWidth - mediaLabel->sizeHint().width() - kRowSpacing;
  auto *mediaList = new ui_widgets::WidgetList(
      {.items = translated({QStringLiteral("noncontinuousPaper"), QStringLiteral("continuousPaper")}),
       .onChanged = [this](int i, const QString &t, const std::optional<QString> &) { onChange(i, t); },
       .active = valueActive,
       .selectedIndex = c.mediaTypeItem,
       .width = listWidth,
       .disabled = c.ignoring_MediaSensor});
  mediaList->setObjectName(QStringLiteral("mediaTypeList"));
  auto *sensorList = new ui_widgets::WidgetList(
      {.items = translated(sensorKeys(c.checkPrinter_MediaSensor())),
       .onChanged = [this](int i, const QString &t, const std::optional<QString> &) { onChangeSensor(i, t); },
       .active = valueActive,
       .selectedIndex = c.sensorTypeItem,
       .width = listWidth,
       .disabled = c.ignoring_MediaSensor});
  sensorList->setObjectName(QStringLiteral("sensorTypeList"));
  return card_parts::column(
      {card_parts::row({mediaLabel, mediaList}, kRowSpacing),
       card_parts::row({sensorLabel, sensorList}, kRowSpacing),
       card_parts::options(c.btns_MediaSensor, {{card_parts::text("DEF_LANG_VALUE_BY_PRINT_COMMAND"), 0}},
                           c.changed_MediaSensor, [this](int i) { onPressed(i); })});
}

// --- Print darkness ---

void PrintDarkness::onSliderChange(double value) {
  c.updateDarknessValue(value);
}

void PrintDarkness::onPressed(int index) {
  if (index != -1) {
    c.update_btns_PrintDarkness();
  }
}

QByteArray PrintDarkness::shownState() const {
  // The darkness value itself is not among the bytes; the slider works on it through the
  // controller object it is given. The maximum and the step are here because they are fixed into
  // the slider when it is built.
  return stateBytes(c.ignoring_PrintDarkness, c.btns_PrintDarkness, c.maxDarkness, c.darkness_stepSize);
}

QWidget *PrintDarkness::buildContent() {
  // The slider receives the address of an object that c owns or refers to, so that object has to
  // stay alive while the slider uses it.
  auto *slider = new ui_widgets::WidgetSlider({.controller = &c.darkness_controller(),
                                               .onChanged = [this](double v) { onSliderChange(v); },
                                               .active = c.changed_PrintDarkness && !c.ignoring_PrintDarkness,
                                               .max = c.maxDarkness,
                                               .min = 0,
                                               .step = c.darkness_stepSize,
                                               .disabled = c.ignoring_PrintDarkness});
  markFocusField(slider, QStringLiteral("darkness"));
  return card_parts::column(
      {slider,
       card_parts::options(c.btns_PrintDarkness, {{card_parts::text("DEF_LANG_VALUE_BY_PRINT_COMMAND"), 0}},
                           c.changed_PrintDarkness, [this](int i) { onPressed(i); })});
}

// --- Print direction ---

QStringList PrintDirection::directionTexts() {
  // The order matters: buildContent takes the position as the option's id, so position times 90
  // gives the angle, for example 2 for 180°.
  return {QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"), QStringLiteral("270°")};
}

void PrintDirection::onPressed(int index) {
  if (index != -1) {
    c.update_btns_PrintDirection(index);
  }
}

QByteArray PrintDirection::shownState() const {
  return stateBytes(c.btns_PrintDirection);
}

QWidget *PrintDirection::buildContent() {
  const bool active = c.changed_PrintDirection;
  QList<Option> directions;
  const QStringList texts = directionTexts();
  for (int i = 0; i < texts.size(); ++i) {
    directions.append({texts[i], i});
  }
  auto press = [this](int i) { onPressed(i); };
  // The directions take ids 0 to 3 and the print command option takes 4, all read from
  // btns_PrintDirection. A further direction would collide with that 4.
  return card_parts::column(
      {card_parts::options(c.btns_PrintDirection, directions, active, press),
       card_parts::options(c.btns_PrintDirection, {{card_parts::text("DEF_LANG_VALUE_BY_PRINT_COMMAND"), 4}},
                           active, press)});
}

// --- Print speed ---

void PrintSpeed::onSliderChange(double value) {
  c.update_PrintSpeedValue(value);
}

void PrintSpeed::onPressed(int index) {
  if (index != -1) {
    c.update_btns_PrintSpeed(index);
  }
}

QByteArray PrintSpeed::shownState() const {
  // Both ends of the range are included since the slider takes them only at construction, while
  // the speed value stays out, as with darkness.
  return stateBytes(c.ignoring_PrintSpeed, c.btns_PrintSpeed, c.minSpeed, c.maxSpeed);
}

QWidget *PrintSpeed::buildContent() {
  // While the speed is ignored the slider is disabled and also loses its active mark, even with a
  // change pending; the options below then still show the change.
  auto *slider = new ui_widgets::WidgetSlider({.controller = &c.printSpeed_controller(),
                                               .onChanged = [this](double v) { onSliderChange(v); },
                                               .active = c.changed_PrintSpeed && !c.ignoring_PrintSpeed,
                                               .max = c.maxSpeed,
                                               .min = c.minSpeed,
                                               .step = 1,
                                               .disabled = c.ignoring_PrintSpeed});
  markFocusField(slider, QStringLiteral("printSpeed"));
  return card_parts::column(
      {slider, card_parts::options(
                   c.btns_PrintSpeed,
                   {{card_parts::text("DEF_LANG_MESSAGE_AUTOMATIC_PRINT_SPEED_ADJUSTMENTS"), 0},
                    {card_parts::text("DEF_LANG_VALUE_BY_PRINT_COMMAND"), 1}},
                   c.changed_PrintSpeed, [this](int i) { onPressed(i); }, true)});
}

// --- Back-feed speed ---

void BackSpeed::onSliderChange(double value) {
  c.update_BackFeedSpeedValue(value);
}

QByteArray BackSpeed::shownState() const {
  return stateBytes(c.minBackFeedSpeed, c.maxBackFeedSpeed);
}

QWidget *BackSpeed::buildContent() {
  // This card has no print command option and so no ignoring flag: the slider is not disabled
  // here, and the pending change alone marks it.
  auto *slider = new ui_widgets::WidgetSlider({.controller = &c.backFeedSpeed_controller(),
                                               .onChanged = [this](double v) { onSliderChange(v); },
                                               .active = c.changed_BackFeedSpeed,
                                               .max = c.maxBackFeedSpeed,
                                               .min = c.minBackFeedSpeed,
                                               .step = 1});
  markFocusField(slider, QStringLiteral("backFeedSpeed"));
  return card_parts::column(
      {card_parts::label(card_parts::labelText("BackFeedSpeedSetting"), c.changed_BackFeedSpeed), slider});
}

// --- Calibration ---

void CalibrationNPosition::onPressed(int index) {
  if (index != -1) {
    c.update_btns_Calibration(index);
  }
}

void CalibrationNPosition::onPressed2(int index) {
  if (index != -1) {
    c.update_btns_LabelLenUsed(index);
  }
}

void CalibrationNPosition::onPressed3(int index) {
  if (index != -1) {
    c.update_btns_CNPrint(index);
  }
}

QByteArray CalibrationNPosition::shownState() const {
  // Both alternative groups are packed, although only one of them is shown at a time; the version
  // flag is needed because it picks the group.
  return stateBytes(c.btns_Calibration, c.btns_LabelLenUsed, c.btns_CNPrint, c.showOldVersion_Calibration);
}

QWidget *CalibrationNPosition::buildContent() {
  // One flag covers the whole card, so a pending change in any of its groups marks the labels and
  // options of all those shown.
  const bool active = c.changed_Calibration;
  QWidget *content =
      card_parts::column({card_parts::label(card_parts::text("DEF_LANG_AFTER_POWER_UP"), active),
                          card_parts::options(
                              c.btns_Calibration,
                              {{card_parts::text("DEF_LANG_NO_ACTION"), 0},
                               {card_parts::text("DEF_LANG_CALIBRATE_MEDIA_SENSOR"), 1},
                               {card_parts::text("DEF_LANG_FEED_TO_NEXT_LABEL"), 2}},
                              active, [this](int i) { onPressed(i); }, true)});
  // The power-up options are always present; the flag adds exactly one further group, label length
  // when it is false and unmatched labels when it is true.
  if (!c.showOldVersion_Calibration) {
    card_parts::addTo(content,
                      card_parts::label(card_parts::labelText("DEF_LANG_LABEL_LENGTH_USED"), active));
    card_parts::addTo(content, card_parts::options(
                                   c.btns_LabelLenUsed,
                                   {{card_parts::text("DEF_LANG_CALIBRATED_VIA_MEDIA_SENSOR"), 0},
                                    {card_parts::text("DEF_LANG_VALUE_SET_IN_PRINT_JOB"), 1},
                                    {card_parts::text("DEF_LANG_AUTO_CALCULATE_PRINT_CONTENT"), 2}},
                                   active, [this](int i) { onPressed2(i); }, true));
  } else {
    card_parts::addTo(content,
                      card_parts::label(card_parts::labelText("DEF_LANG_UN_MATCHING_LABEL_PRINT"), active));
    // The ids run against the display order here: printing directly stands first but has id 1, and
    // printing after calibration has id 0. Reordering the entries must leave the ids with their
    // texts.
    card_parts::addTo(content, card_parts::options(
                                   c.btns_CNPrint,
                                   {{card_parts::text("DEF_LANG_PRINT_DIRECTLY"), 1},
                                    {card_parts::text("DEF_LANG_PRINT_AFTER_CALIBRATION"), 0}},
                                   active, [this](int i) { onPressed3(i); }, true));
  }
  return content;
}

}  // namespace settings_pages
