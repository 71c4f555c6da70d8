#include "settings_pages/advanced_page/advanced_cards.h"

#include "settings_pages/card_parts.h"
#include "settings_pages/coalesced_rebuild.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "settings/settings_ui_hooks.h"
#include "settings/unit_conversions.h"
#include "settings/utility_function_controller.h"
#include "shell/lower_dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/widget_list.h"
#include "shell/widgets/widget_slider.h"

#include <QLabel>
#include <QPointer>

#include <memory>

namespace settings_pages {

namespace advanced_cards {

using Ufc = settings::UtilityFunctionController;

constexpr std::array<CardRow, 13> kAdvancedCards{{
    {15, "DEF_LANG_REGISTRATION_ACCURACY_TITLE",
     "assets/pages/utility/icon_func_menu/icon_ADV_backoffset.svg", &Ufc::changed_RegistrationAccuracy},
    {16, "PrintOffset", "assets/pages/utility/icon_func_menu/icon_ADV_horizontal_shift.svg",
     &Ufc::changed_PrintOffset},
    {17, "DEF_LANG_FEED_OFFSET_TITLE", "assets/pages/utility/icon_func_menu/icon_ADV_position_offset.svg",
     &Ufc::changed_LabelPositionOffset},
    {18, "DEF_LANG_SENSOR_SIGNAL_STRENGTH_TITLE", "assets/pages/utility/icon_func_menu/icon_ADV_signal.svg",
     &Ufc::changed_SensorSignalStrength},
    {19, "DEF_LANG_PRINT_HEAD_PRESSURE_2", "assets/pages/utility/icon_func_menu/icon_ADV_pressure.svg",
     &Ufc::changed_PrintheadPressure},
    {20, "DEF_LANG_RESET", "assets/pages/utility/icon_func_menu/icon_ADV_Reset.svg", nullptr},
    {21, "DEF_LANG_UNIT_SETTINGS", "assets/pages/utility/icon_func_menu/icon_ADV_unit_setup.svg",
     &Ufc::changed_Units},
    {22, "DEF_LANG_LANGUAGES", "assets/pages/utility/icon_func_menu/icon_ADV_language.svg",
     &Ufc::changed_Language},
    {23, "DEF_LANG_PROGRAMMING_LANGUAGE_TITLE", "assets/pages/utility/icon_func_menu/ICON__.svg",
     &Ufc::changed_ProgrammingLanguage},
    {24, "DEF_LANG_MEDIA_ROLL_DIAMETER_TITLE",
     "assets/pages/utility/icon_func_menu/DEF_ICONFONT_PAPER_CALIBRATION.svg",
     &Ufc::changed_MediaRollDiameter},
    {25, "DEF_LANG_OUTSIDE_OF_RIBBON_ROLL_TITLE",
     "assets/pages/utility/icon_func_menu/icon_RIBBON_CALIBRATION2.svg", &Ufc::changed_OuterRibbonDiameter},
    {26, "DEF_LANG_DEPTH_CALIBRATION_TITLE", "assets/pages/utility/icon_func_menu/icon_ADV_deepth_cali.svg",
     &Ufc::changed_MediaFeedCalibration},
    {27, "DEF_LANG_FEED_MAX_LENGTH_TITLE", "assets/pages/utility/icon_func_menu/icon_ADV_paper_max.svg",
     &Ufc::changed_MaximumFeedLength},
}};

// The destructive actions ask first: the factory defaults and the settings reset with
// their own questions, the network reset with the entry's text.
constexpr std::array<ResetAction, 7> kResetActions{{
    {"DEF_LANG_RESET_SETTINGS", "resetSettings", "DEF_LANG_RESET_SETTINGS_INFO"},
    {"DEF_LANG_RESET_NETWORK_SETTINGS", "resetNetworkSettings", ""},
    {"DEF_LANG_RESTORE_FACTORY_DEFAULTS", "restoreFactoryDefaults", "DEF_LANG_FACTORY_RESET_TEXT"},
    {"DEF_LANG_SAVE_SETTINGS", "saveSettings", nullptr},
    {"DEF_LANG_LOAD_SAVED_SETTINGS", "loadSavedSettings", nullptr},
    {"DEF_LANG_BACK_UP_USER_DATA", "backUpUserData", nullptr},
    {"DEF_LANG_RESTORE_USER_DATA", "restoreUserData", nullptr},
}};

constexpr qreal kAdvancedLabelWidth = 175;
constexpr qreal kAdvancedFieldWidth = 120;
constexpr qreal kRegistrationListWidth = 2 * kAdvancedFieldWidth;

QString advancedText(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// A label and its control on one line.
QWidget *advancedLabelled(const QString &text, bool active, QWidget *control) {
  return card_parts::row({card_parts::label(text, active, kAdvancedLabelWidth), control});
}

// A number field of the page: the page passes its text to apply at every change.
QWidget *advancedField(ui_widgets::TextModel &model, const QString &name, bool active, const QString &unit,
                       std::function<void(const QString &)> apply, int maxLength = 5,
                       bool unsignedDecimal = false, bool readonly = false) {
  return card_parts::numberField({.model = &model,
                                  .onChanged = std::move(apply),
                                  .active = active,
                                  .width = kAdvancedFieldWidth,
                                  .maxLength = maxLength,
                                  .unit = unit,
                                  .name = name,
                                  .unsignedDecimal = unsignedDecimal,
                                  .readonly = readonly});
}

// A control under its label, indented as the labels are.
QWidget *advancedIndented(QWidget *control) {
  auto *gap = new QWidget;
  gap->setFixedWidth(ui_widgets::WidgetText::Indent);
  return card_parts::row({gap, control}, 0);
}

// A number field on a line of its own.
template <class... Args>
QWidget *advancedStandaloneField(Args &&...args) {
  return advancedIndented(advancedField(std::forward<Args>(args)...));
}

ui_widgets::WidgetList *advancedList(const QStringList &items, int selected, bool active, const QString &name,
                                     std::function<void(int)> choose,
                                     qreal width = kAdvancedFieldWidth + 20) {
  auto *widget = new ui_widgets::WidgetList(
      {.items = items,
       .onChanged =
           [choose = std::move(choose)](int i, const QString &text, const std::optional<QString> &) {
             if (!card_parts::isOpening(text)) {
               choose(i);
             }
           },
       .active = active,
       .selectedIndex = selected,
       .width = width});
  widget->setObjectName(name);
  return widget;
}

QWidget *advancedSlider(ui_widgets::TextModel &model, const QString &name, bool active, bool locked,
                        std::function<void(double)> onChanged) {
  auto *widget = new ui_widgets::WidgetSlider({.controller = &model,
                                               .onChanged = std::move(onChanged),
                                               .active = active,
                                               .max = 10,
                                               .min = 1,
                                               .step = 1,
                                               .disabled = locked});
  markFocusField(widget, name);
  widget->setObjectName(name);
  return widget;
}

// A small grey note aligned to the card's right edge.
QWidget *advancedNote(const QString &text) {
  auto *label = new QLabel(text);
  label->setObjectName(QStringLiteral("note"));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setStyleSheet(QStringLiteral("color: #8A8A8A; font-size: 11px;"));
  label->setFixedWidth(kCardWidth - 40);
  return label;
}

QString advancedRangeText(double lowMm, double highMm) {
  return settings::decimalText(unitConversions::showValueInch(lowMm)) + QLatin1Char('~') +
         settings::decimalText(unitConversions::showValueInch(highMm));
}

QCoro::Task<> finishAdvancedNotice(std::shared_ptr<shell::LowerDialogTips> notice, bool success) {
  co_await notice->operationDone(success);
}

// Sends the control action under the bottom notice, then reads the settings back so
// that the pages show what the printer now holds.
QCoro::Task<> runAdvancedResetAction(QPointer<settings::UtilityFunctionController> controller,
                                     QString control) {
  auto notice = std::make_shared<shell::LowerDialogTips>(advancedText("UpdatingConfiguration"));
  notice->showLoading();
  auto sending = controller->sendControlAction(control);
  const bool sent = co_await std::move(sending);
  QCoro::Task<> finishing = finishAdvancedNotice(notice, sent);
  Q_UNUSED(finishing);
  if (sent && controller) {
    auto reading = controller->readBackAfterControlAction(control);
    co_await std::move(reading);
  }
}

}  // namespace advanced_cards

const std::array<CardRow, 13> &advancedCardTable() {
  return advanced_cards::kAdvancedCards;
}

const std::array<ResetAction, 7> &resetActions() {
  return advanced_cards::kResetActions;
}

// --- Registration accuracy ---

QByteArray RegistrationAccuracy::shownState() const {
  return stateBytes(c.mediaRegistrationBase, unitConversions::unit());
}

QWidget *RegistrationAccuracy::buildContent() {
  using namespace advanced_cards;
  const bool active = c.changed_RegistrationAccuracy;
  return card_parts::column(
      {advancedLabelled(
           card_parts::labelText("DEF_LANG_TRANSMISSION_BACKLASH_OFFSET"), active,
           advancedField(
               c.backOffset_Controller(), QStringLiteral("backlashOffset"), active, unitConversions::unit(),
               [this](const QString &t) { c.update_backlashOffset(card_parts::numberOr(t, 0)); }, 5, true)),
       // The choices are long in every language: the list goes under its label, wide
       // enough for them.
       card_parts::label(card_parts::labelText("DEF_LANG_MEDIA_REGISTRATION_BASE_ON"), active),
       advancedIndented(advancedList(
           {advancedText("DEF_LANG_LABEL_OWN_RECORDED"), advancedText("DEF_LANG_CURRENT_DETECTION_DATA")},
           c.mediaRegistrationBase, active, QStringLiteral("mediaRegistrationBaseList"),
           [this](int i) { c.update_mediaRegistrationBase(i); }, kRegistrationListWidth))});
}

// --- Print offset ---

QByteArray PrintOffset::shownState() const {
  return stateBytes(c.btns_PrintOffset, unitConversions::unit());
}

QWidget *PrintOffset::buildContent() {
  using namespace advanced_cards;
  const bool active = c.changed_PrintOffset;
  // An emptied field sends nothing; any other text that is not a number sends 0.
  auto offsetField = [this, active](ui_widgets::TextModel &model, const char *name, bool locked,
                                    void (settings::UtilityFunctionController::*setter)(double)) {
    return advancedField(
        model, QString::fromLatin1(name), active, unitConversions::unit(),
        [set = setterCall(setter)](const QString &t) {
          if (!t.isEmpty()) {
            set(card_parts::numberOr(t, 0));
          }
        },
        5, false, locked);
  };
  auto toggle = [this, active](int index) {
    return card_parts::options(c.btns_PrintOffset, {{advancedText("DEF_LANG_VALUE_BY_PRINT_COMMAND"), index}},
                               active, [this](int i) { c.update_btns_PrintOffset(i); });
  };
  return card_parts::column(
      {advancedLabelled(card_parts::labelText("DEF_LANG_HORIZONTAL_OFFSET_TITLE"), active,
                        offsetField(c.horizontalOffsetController(), "horizontalOffset", c.btns_PrintOffset[0],
                                    &settings::UtilityFunctionController::update_horizontalOffset)),
       toggle(0),
       advancedLabelled(card_parts::labelText("DEF_LANG_VERTICAL_OFFSET_TITLE"), active,
                        offsetField(c.verticalOffsetController(), "verticalOffset", c.btns_PrintOffset[1],
                                    &settings::UtilityFunctionController::update_verticalOffset)),
       toggle(1)});
}

// --- Label position offset ---

QByteArray LabelPositionOffset::shownState() const {
  return stateBytes(unitConversions::unit());
}

QWidget *LabelPositionOffset::buildContent() {
  using namespace advanced_cards;
  const bool active = c.changed_LabelPositionOffset;
  return advancedLabelled(
      advancedText("offset"), active,
      advancedField(c.labelPositionOffsetController(), QStringLiteral("labelPositionOffset"), active,
                    unitConversions::unit(),
                    [this](const QString &t) { c.update_offset_LabelPositionOffset(t); }));
}

// --- Sensor signal strength ---

QByteArray SensorSignalStrength::shownState() const {
  return stateBytes(c.btns_SensorSignalStrength, c.ignoring_SensorSignalStrength);
}

QWidget *SensorSignalStrength::buildContent() {
  using namespace advanced_cards;
  const bool active = c.changed_SensorSignalStrength;
  const bool locked = c.ignoring_SensorSignalStrength;
  return card_parts::column(
      {card_parts::label(card_parts::labelText("mediaSensorStrength"), active && !locked),
       advancedSlider(c.signalStrengthController(), QStringLiteral("signalStrength"), active && !locked,
                      locked, [this](double v) { c.update_signalStrength(v); }),
       card_parts::options(c.btns_SensorSignalStrength, {{advancedText("autoAdjust"), 0}}, active,
                           [this](int) { c.update_btns_SensorSignalStrength(); })});
}

// --- Print-head pressure ---

QByteArray PrintHeadPressure::shownState() const {
  return {};
}

QWidget *PrintHeadPressure::buildContent() {
  using namespace advanced_cards;
  const bool active = c.changed_PrintheadPressure;
  return card_parts::column({card_parts::label(card_parts::labelText("PrintheadPressureSetting"), active),
                             advancedSlider(c.tphPressureController(), QStringLiteral("tphPressure"), active,
                                            false, [this](double v) { c.update_tphPressure(v); }),
                             advancedNote(advancedText("onlySupportQV"))});
}

// --- Reset ---

void Reset::onChanged(int index, const QString &text) {
  if (card_parts::isOpening(text)) {
    // The list being opened must stay: its label and it are lit where they stand,
    // and the frame is drawn anew around them.
    if (!_highlight) {
      _highlight = true;
      if (_lightList) {
        _lightList();
      }
      refreshFrame();
    }
    return;
  }
  if (index >= 0 && index < int(resetActions().size())) {
    _selected = index;
  }
}

QCoro::Task<> Reset::onReset() {
  using namespace advanced_cards;
  const ResetAction &action = resetActions()[size_t(_selected)];
  const QString control = QString::fromLatin1(action.control);
  if (!globals::isConnected) {
    settingsUi().showTip(QStringLiteral("0x001"), false, advancedText("connectFail"));
    co_return;
  }
  if (!c.passHotspotPasswordGate()) {
    co_return;
  }
  QPointer<settings::UtilityFunctionController> controller(&c);
  if (!action.confirmKey) {
    auto running = runAdvancedResetAction(controller, control);
    co_await std::move(running);
    co_return;
  }
  const QString question = advancedText(*action.confirmKey ? action.confirmKey : action.textKey);
  shell::ShowDialogTips(
      shell::Tips::customTips(QStringLiteral("0x001"), false, question), QStringLiteral("staticIP"),
      [controller, control] {
        if (controller) {
          QCoro::Task<> running = runAdvancedResetAction(controller, control);
          Q_UNUSED(running);
        }
      },
      [control] { sdk_func::info(QStringLiteral("[reset] ") + control + QStringLiteral(" cancelled")); })
      .show();
}

QByteArray Reset::shownState() const {
  return stateBytes(_selected);
}

QWidget *Reset::buildContent() {
  using namespace advanced_cards;
  QStringList entries;
  for (const ResetAction &action : resetActions()) {
    entries << advancedText(action.textKey);
  }
  ui_widgets::WidgetList::Params params{
      .items = entries,
      .onChanged = [this](int i, const QString &t, const std::optional<QString> &) { onChanged(i, t); },
      .active = _highlight,
      .selectedIndex = _selected,
      .width = kAdvancedFieldWidth + 60};
  auto *actions = new ui_widgets::WidgetList(params);
  actions->setObjectName(QStringLiteral("resetActionList"));
  ui_widgets::WidgetText *label =
      card_parts::label(card_parts::labelText("ResetItems"), _highlight, kAdvancedLabelWidth);
  _lightList = [list = QPointer<ui_widgets::WidgetList>(actions), params,
                label = QPointer<ui_widgets::WidgetText>(label)]() mutable {
    if (list) {
      params.active = true;
      list->setParams(params);
    }
    if (label) {
      ui_widgets::WidgetText::Params lit = label->params();
      lit.active = true;
      label->setParams(lit);
    }
  };
  auto *button = new ui_widgets::Button({.onPressed =
                                             [self = QPointer<Reset>(this)] {
                                               if (self) {
                                                 QCoro::Task<> pressing = self->onReset();
                                                 Q_UNUSED(pressing);
                                               }
                                             },
                                         .width = 120,
                                         .height = 32,
                                         .label = advancedText("DEF_LANG_RESET"),
                                         .enabled = true});
  button->setObjectName(QStringLiteral("resetButton"));
  return card_parts::column({card_parts::row({label, actions}), advancedIndented(button)});
}

// --- Units ---

QByteArray Units::shownState() const {
  return stateBytes(c.btns_Units);
}

QWidget *Units::buildContent() {
  using namespace advanced_cards;
  const bool active = c.changed_Units;
  auto press = [this](int code) { c.update_Units(code); };
  return card_parts::column(
      {card_parts::options(
           c.btns_Units, {{advancedText("DEF_LANG_ALL_IN_MM"), 0}, {advancedText("DEF_LANG_DOT_AND_MM"), 2}},
           active, press),
       card_parts::options(
           c.btns_Units,
           {{advancedText("DEF_LANG_ALL_IN_INCH"), 1}, {advancedText("DEF_LANG_DOT_AND_INCH"), 3}}, active,
           press)});
}

// --- Display language ---

QByteArray Language::shownState() const {
  return stateBytes(c.languageTypeItem);
}

QWidget *Language::buildContent() {
  using namespace advanced_cards;
  const bool active = c.changed_Language;
  return advancedLabelled(
      card_parts::labelText("language"), active,
      advancedList(settings::UtilityFunctionController::languageNames(), c.languageTypeItem, active,
                   QStringLiteral("languageList"), [this](int i) { c.update_Language(i); }));
}

// --- Programming language ---

QByteArray ProgrammingLanguage::shownState() const {
  return stateBytes(c.btns_ProgrammingLanguage);
}

QWidget *ProgrammingLanguage::buildContent() {
  using namespace advanced_cards;
  return card_parts::options(c.btns_ProgrammingLanguage,
                             {{advancedText("DEF_LANG_AUTO"), 0},
                              {advancedText("languageVMLE"), 1},
                              {advancedText("languageVMLZ"), 2}},
                             c.changed_ProgrammingLanguage,
                             [this](int i) { c.update_ProgrammingLanguage(i); });
}

// --- Media roll diameter ---

QByteArray MediaRollDiameter::shownState() const {
  return stateBytes(c.insideOfPaperRoll, c.getThreshold(), unitConversions::unit1());
}

QWidget *MediaRollDiameter::buildContent() {
  using namespace advanced_cards;
  const bool active = c.changed_MediaRollDiameter;
  const QString unit = unitConversions::unit1();
  return card_parts::column(
      {advancedLabelled(card_parts::labelText("DEF_LANG_INSIDE_OF_PAPER_ROLL"), active,
                        advancedList({QStringLiteral("1.5”(38.1mm)"), QStringLiteral("3”(76.2mm)")},
                                     c.insideOfPaperRoll, active, QStringLiteral("insideOfPaperRollList"),
                                     [this](int i) { c.update_insideOfPaperRoll(i); })),
       advancedLabelled(
           card_parts::labelText("DEF_LANG_OUTSIDE_OF_PAPER_ROLL"), active,
           advancedField(
               c.outerMediaDiameterController(), QStringLiteral("outerMediaDiameter"), active, unit,
               [this](const QString &t) { c.update_outerMediaDiameter(card_parts::numberOr(t, 200)); })),
       card_parts::label(
           advancedText("mediaLowThreshold") + QStringLiteral(": (") + c.getThreshold() + QLatin1Char(')'),
           active),
       advancedStandaloneField(
           c.mediaLowThresholdController(), QStringLiteral("mediaLowThreshold"), active, unit,
           [this](const QString &t) { c.update_mediaLowThreshold(card_parts::numberOr(t, 200)); })});
}

// --- Outer ribbon diameter ---

QByteArray OuterRibbonDiameter::shownState() const {
  return stateBytes(unitConversions::unit1(), advanced_cards::advancedRangeText(26.4, 40.4));
}

QWidget *OuterRibbonDiameter::buildContent() {
  using namespace advanced_cards;
  const bool active = c.changed_OuterRibbonDiameter;
  const QString unit = unitConversions::unit1();
  return card_parts::column(
      {advancedLabelled(
           card_parts::labelText("DEF_LANG_OUTSIDE_OF_RIBBON_ROLL"), active,
           advancedField(
               c.outerRibbonDiameterController(), QStringLiteral("outerRibbonDiameter"), active, unit,
               [this](const QString &t) { c.update_outerRibbonDiameter(card_parts::numberOr(t, 60)); })),
       card_parts::label(advancedText("ribbonLowThreshold") + QStringLiteral(": (") +
                             advancedRangeText(26.4, 40.4) + QLatin1Char(')'),
                         active),
       advancedStandaloneField(
           c.ribbonLowThresholdController(), QStringLiteral("ribbonLowThreshold"), active, unit,
           [this](const QString &t) { c.update_ribbonLowThreshold(card_parts::numberOr(t, 60)); })});
}

// --- Media feed calibration ---

QByteArray MediaFeedCalibration::shownState() const {
  return {};
}

QWidget *MediaFeedCalibration::buildContent() {
  using namespace advanced_cards;
  const bool active = c.changed_MediaFeedCalibration;
  QWidget *content = card_parts::emptyColumn(8);
  card_parts::addTo(content,
                    card_parts::label(card_parts::labelText("DEF_LANG_FEED_CALIBRATION_STEPS"), active));
  const char *steps[] = {"DEF_LANG_PRINT_SELF_TEST_PAGES", "DEF_LANG_MEASURE_THE_EXACT_LENGTH_MM",
                         "DEF_LANG_INPUT_MEASURED_LENGTH", "DEF_LANG_DEPTH_CALIBRATION_FINISH"};
  for (int i = 0; i < 4; ++i) {
    // A step text may hold line breaks: one line of the card each.
    const QStringList lines = advancedText(steps[i]).split(QLatin1Char('\n'));
    for (qsizetype l = 0; l < lines.size(); ++l) {
      const QString prefix = l == 0 ? QString::number(i + 1) + QStringLiteral(". ") : QString();
      card_parts::addTo(content, card_parts::label(prefix + lines[l], active));
    }
  }
  card_parts::addTo(
      content, advancedStandaloneField(c.MediaFeedCalibrationController(), QStringLiteral("measuredLength"),
                                       active, QStringLiteral("mm"), [this](const QString &t) {
                                         c.update_measuredLength(card_parts::numberOr(t, 200));
                                       }));
  return content;
}

// --- Maximum feed length ---

QByteArray MaximumFeedLength::shownState() const {
  return {};
}

QWidget *MaximumFeedLength::buildContent() {
  using namespace advanced_cards;
  const bool active = c.changed_MaximumFeedLength;
  return card_parts::column(
      {card_parts::label(advancedText("DEF_LANG_FEED_MAX_LENGTH") + QStringLiteral(":(100.0~15000.0)"),
                         active),
       advancedStandaloneField(
           c.maximumFeedLengthController(), QStringLiteral("maximumFeedLength"), active, QStringLiteral("mm"),
           [this](const QString &t) { c.update_maximumFeedLength(card_parts::numberOr(t, 1000)); }, 7)});
}

}  // namespace settings_pages
