/*
 * Shows the printed-label options held by the settings controller and sends each edit back to it.
 * buildContent() reads the controller's flags to decide which groups to add, and the on...
 * handlers turn a list position or a typed text into an update call on the controller. A mode
 * choice takes a longer way: onChange() turns the position into a mode number, checkMode() may ask
 * the printer for its series data, and the outcome is then handed to the controller. That series
 * data is kept in globals::printerSeries, so later checks can do without the query.
 */
#include "settings_pages/general_page/printed_label_handling.h"

#include "settings_pages/card_parts.h"
#include "settings_pages/coalesced_rebuild.h"

#include "command/cmd_info.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/update_connect_info.h"
#include "settings/refill_values.h"
#include "settings/settings_ui_hooks.h"
#include "settings/unit_conversions.h"
#include "settings/utility_function_controller.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/widget_list.h"

#include <QPointer>

#include <nlohmann/json.hpp>

namespace settings_pages {

namespace {

using card_parts::Option;

// The tips of a refused mode: code and text key.
struct ModeTip {
  const char *code;
  const char *key;
};
// The first tip is for a reply that holds no JSON object at all, the second for an object that
// came back empty.
constexpr ModeTip kNoSeriesAnswer{"0x001", "connectFail"};
constexpr ModeTip kNoSeries{"0x002", "getFail"};
constexpr ModeTip kNoCutter{"0x006", "DEF_LANG_CUTTER_NOT_INSTALLED"};
constexpr ModeTip kNoPeeler{"0x007", "DEF_LANG_PEELER_NOT_INSTALLED"};

// The result is false in every case, so a caller can show the tip and give its answer in a single
// co_return.
bool refuse(const ModeTip &tip) {
  settingsUi().showTip(QString::fromLatin1(tip.code), false, card_parts::text(tip.key));
  return false;
}

// A text of the printer series, none when it is missing.
std::optional<QString> seriesText(const char *key) {
  return refill_values::textOf(globals::printerSeries, key);
}

// Without the connection service or a model text the result is empty. An empty model does not
// contain "QV", so rollback is then not offered.
QString connectedModel() {
  auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>();
  return info ? refill_values::textOf(info->currentPrinter(), "model").value_or(QString()) : QString();
}

using card_parts::numberOr;

// Text that is not a whole number, such as an empty field or "2.5", gives the fallback.
int integerOr(const QString &text, int fallback) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : fallback;
}

// A list reports its own opening through the same callback as a choice. The handlers use this test
// to keep an opening from being stored as a choice.
bool isOpeningCall(const QString &text) {
  return card_parts::isOpening(text);
}

// A number field of the card; typing reaches the section at every keystroke.
ui_widgets::EditorTextNew *numberField(ui_widgets::TextModel &model,
                                       std::function<void(const QString &)> onChanged, bool active,
                                       qreal width, int maxLength, const QString &unit,
                                       const QString &focusName,
                                       std::optional<qreal> unitLength = std::nullopt) {
  return card_parts::numberField({.model = &model,
                                  .onChanged = std::move(onChanged),
                                  .active = active,
                                  .width = width,
                                  .maxLength = maxLength,
                                  .unit = unit,
                                  .name = focusName,
                                  .unitLength = unitLength});
}

// Applies the check's outcome to the section, even when the card has been rebuilt.
QCoro::Task<> chooseMode(QPointer<settings::UtilityFunctionController> controller, int mode) {
  // The controller is held by a QPointer passed by value because the check can suspend for a
  // printer reply, and the controller may be gone when it resumes.
  const bool accepted = co_await PrintedLabelHandling::checkMode(mode);
  if (controller) {
    // A refused mode is reported too, with accepted false, so the controller hears of both
    // outcomes.
    controller->update_show_PrintedLabelHandling(mode, accepted);
  }
}

}  // namespace

// A position in this list is not the mode number. For a series 8 or 9 printer whose model contains
// "QV" the modes are 0, 1, 2 and 4, so position 3 means mode 4. Go through the mode field whenever
// a position has to be stored or compared.
QList<PrintedLabelHandling::ModeEntry> PrintedLabelHandling::modeEntries(bool series8Or9,
                                                                         const QString &model) {
  QList<ModeEntry> entries{
      {"DEF_LANG_STANDARD_MODE", 0}, {"DEF_LANG_TEAR_OFF_MODE", 1}, {"DEF_LANG_CUTTING_MODE", 2}};
  if (!series8Or9) {
    entries.append({"DEF_LANG_PEEL_OFF_MODE", 3});
  }
  if (model.contains(QLatin1String("QV"))) {
    entries.append({"DEF_LANG_ROLLBACK_MODE", 4});
  }
  return entries;
}

// Here the position itself is the stored value (reItem), so the optional entry comes last and
// leaves positions 0 and 1 with the same meaning for every cutter.
QStringList PrintedLabelHandling::cutResultKeys(const QString &cutterModel) {
  QStringList keys{QStringLiteral("DEF_LANG_RESULT_FIRST"), QStringLiteral("DEF_LANG_BALANCED")};
  if (cutterModel.contains(settings::UtilityFunctionController::defaultCutterModel())) {
    keys << QStringLiteral("DEF_LANG_EFFICIENCY_FIRST");
  }
  return keys;
}

// Modes 0, 1 and 4 need no extra module and are accepted without a look at the printer. For 2 and
// 3 the series data is needed first, and each way of not getting it ends in a tip and false.
QCoro::Task<bool> PrintedLabelHandling::checkMode(int mode) {
  if (mode != 2 && mode != 3) {
    co_return true;
  }
  // The printer is asked only while no series data is held. Once a non-empty object is stored,
  // this function goes straight to the module test.
  if (!globals::printerSeries.is_object() || globals::printerSeries.empty()) {
    const SdkReplyValue answer = co_await sdk_func::getPrinterSeries();
    const auto *map = answer.get<nlohmann::ordered_json>();
    if (!map || !map->is_object()) {
      co_return refuse(kNoSeriesAnswer);
    }
    // The map is copied into the global because the reply is a local of this coroutine and ends
    // with this block.
    globals::printerSeries = *map;
  }
  // An empty object passes the test on the reply and is stored, so it has to be caught here. As an
  // empty value also counts as not held, the next check asks the printer again.
  if (!globals::printerSeries.is_object() || globals::printerSeries.empty()) {
    co_return refuse(kNoSeries);
  }
  // A missing text counts the same as the printer's word for no module, which is "NONE" for the
  // cutter and "--" for the peeler. The conditional calls refuse() only on the failing side, so an
  // accepted mode shows no tip.
  if (mode == 2) {
    const auto cutter = seriesText("cutterModel");
    co_return !cutter || *cutter == QLatin1String("NONE") ? refuse(kNoCutter) : true;
  }
  const auto peeler = seriesText("peelerModel");
  co_return !peeler || *peeler == QLatin1String("--") ? refuse(kNoPeeler) : true;
}

// The list is worked out afresh on each call. buildContent() and onChange() both use it, so a
// position means the same mode in both as long as the series flag and the connected model stay the
// same.
QList<PrintedLabelHandling::ModeEntry> PrintedLabelHandling::currentModes() const {
  return modeEntries(c.isSeries8Or9, connectedModel());
}

void PrintedLabelHandling::onChange(int position, const QString &text) {
  const QList<ModeEntry> modes = currentModes();
  // The list on screen may be older than the one just computed. If rollback was offered at
  // position 4 and the model has since been lost, the new list has four entries and the choice is
  // dropped instead of reading past the end.
  if (isOpeningCall(text) || position < 0 || position >= modes.size()) {
    return;
  }
  // A QCoro task starts running when it is called, so the choice goes on without being awaited and
  // the event handler returns at once.
  QCoro::Task<> choosing =
      chooseMode(QPointer<settings::UtilityFunctionController>(&c), modes[position].mode);
  Q_UNUSED(choosing);
}

// The three offsets are passed on as decimal numbers, with 0 as the fallback for text that cannot
// be read.
void PrintedLabelHandling::onChangedTearOff(const QString &text) {
  c.update_tearoffOffset(numberOr(text, 0));
}
void PrintedLabelHandling::onChangedCuttingOffset(const QString &text) {
  c.update_cuttingOffset(numberOr(text, 0));
}
void PrintedLabelHandling::onChangedPeelOff(const QString &text) {
  c.update_peelOffOff(numberOr(text, 0));
}
// The fallback of 1 is the low end of the range shown beside the field, so clearing the field
// while typing reports 1.
void PrintedLabelHandling::onChangedPrintNum(const QString &text) {
  c.update_printNum(integerOr(text, 1));
}
// Both peel counts fall back to 3, which lies inside the range of 1 to 6 shown beside their
// fields.
void PrintedLabelHandling::onChangedMaxRepeelTimes(const QString &text) {
  c.update_maxRepeelTimes(integerOr(text, 3));
}
void PrintedLabelHandling::onChangedMaxPrepeelTimes(const QString &text) {
  c.update_maxPrepeelTimes(integerOr(text, 3));
}
// The position goes to the controller as it is, with no translation as in onChange(). It must
// therefore keep matching the order of cutResultKeys().
void PrintedLabelHandling::onChangeRe(int position, const QString &text) {
  if (!isOpeningCall(text)) {
    c.update_reItem(position);
  }
}
void PrintedLabelHandling::onChange_cutterAfter(int position, const QString &text) {
  if (!isOpeningCall(text)) {
    c.update_cutAfterItem(position);
  }
}
// The group has a single option, so there is no index worth passing on; -1 is ignored.
void PrintedLabelHandling::onPressed(int index) {
  if (index != -1) {
    c.update_btns_PrintedLabelHandling();
  }
}
void PrintedLabelHandling::autoRepeel(int index) {
  if (index != -1) {
    c.update_btns_autoRepeel(index);
  }
}
void PrintedLabelHandling::autoPrepeel(int index) {
  if (index != -1) {
    c.update_btns_autoPrepeel(index);
  }
}

QByteArray PrintedLabelHandling::shownState() const {
  // This call comes before the show flags are read, as it does in buildContent(), so that both
  // work from flags set by the same step.
  c.changeWidgetHeight_PrintedLabelHandling();
  // The connected model and the unit come from outside the controller's fields but change what is
  // drawn: the model decides on the rollback entry and the unit is printed beside the offsets. The
  // contents of the number fields are not part of the state.
  return stateBytes(c.modeItem_PrintedLabelHandling, c.showTearOff_PrintedLabelHandling,
                    c.showCutter_PrintedLabelHandling, c.showPeel_PrintedLabelHandling,
                    c.btns_PrintedLabelHandling, c.btns_autoRepeel, c.btns_autoPrepeel, c.reItem,
                    c.cutAfterItem, c.showCutAfterNo, c.cutNum, c.allCutNum, c.showPeelAllSetting,
                    c.cutterMode, c.isSeries8Or9, connectedModel(), unitConversions::unit());
}

QWidget *PrintedLabelHandling::buildContent() {
  c.changeWidgetHeight_PrintedLabelHandling();
  const bool active = c.changed_PrintedLabelHandling;
  const QList<ModeEntry> modes = currentModes();
  QStringList modeTexts;
  // A stored mode that the list does not offer, such as peel-off (3) on a series 8 printer, leaves
  // the first entry selected. Building the card does not change the stored mode.
  int selected = 0;
  for (int i = 0; i < modes.size(); ++i) {
    modeTexts << card_parts::text(modes[i].key);
    if (modes[i].mode == c.modeItem_PrintedLabelHandling) {
      selected = i;
    }
  }
  auto *modeList = new ui_widgets::WidgetList(
      {.items = modeTexts,
       .onChanged = [this](int i, const QString &t, const std::optional<QString> &) { onChange(i, t); },
       .active = active,
       .selectedIndex = selected});
  modeList->setObjectName(QStringLiteral("labelModeList"));
  QWidget *content = card_parts::column(
      {card_parts::row({card_parts::label(card_parts::labelText("DEF_LANG_MODE"), active), modeList})});
  // The groups follow the controller's three flags and not the mode number. The rule for which
  // options belong to a mode is therefore not repeated here.
  if (c.showTearOff_PrintedLabelHandling) {
    card_parts::addTo(content, tearOffGroup());
  }
  if (c.showCutter_PrintedLabelHandling) {
    card_parts::addTo(content, cutterGroup());
  }
  if (c.showPeel_PrintedLabelHandling) {
    card_parts::addTo(content, peelGroup());
  }
  return content;
}

QWidget *PrintedLabelHandling::tearOffGroup() {
  const bool active = c.changed_PrintedLabelHandling;
  // The text model comes from the controller and is not made here, so a rebuilt row is given the
  // same model again.
  return card_parts::row({card_parts::label(card_parts::labelText("DEF_LANG_TEAR_OFF_OFFSET"), active),
                          numberField(
                              c.tearOffOffsetC(), [this](const QString &t) { onChangedTearOff(t); }, active,
                              108, 5, unitConversions::unit(), QStringLiteral("tearOffOffset"))});
}

QWidget *PrintedLabelHandling::cutterGroup() {
  const bool active = c.changed_PrintedLabelHandling;
  // While this button is set, the rows that say after how many labels to cut are left out of the
  // group. The button array is part of shownState(), so a press changes the state bytes.
  const bool byPrintCommand = c.btns_PrintedLabelHandling[0];
  auto *resultList = new ui_widgets::WidgetList(
      {.items =
           [&] {
             QStringList texts;
             for (const QString &key : cutResultKeys(c.cutterMode)) {
               // The temporary byte array lives until the end of this statement, which is long
               // enough for text() to read the key from its pointer.
               texts << card_parts::text(key.toLatin1().constData());
             }
             return texts;
           }(),
       .onChanged = [this](int i, const QString &t, const std::optional<QString> &) { onChangeRe(i, t); },
       .active = active,
       .selectedIndex = c.reItem});
  resultList->setObjectName(QStringLiteral("cutResultList"));
  QWidget *group = card_parts::column(
      {card_parts::row({card_parts::label(card_parts::labelText("DEF_LANG_CUTTER_MODEL"), active),
                        card_parts::label(c.cutterMode, false)}),
       card_parts::row({card_parts::label(card_parts::labelText("DEF_LANG_CUTTING_OFFSET"), active),
                        numberField(
                            c.cuttingOffsetC(), [this](const QString &t) { onChangedCuttingOffset(t); },
                            active, 108, 5, unitConversions::unit(), QStringLiteral("cuttingOffset"))}),
       card_parts::row(
           {card_parts::label(card_parts::labelText("DEF_LANG_RESULT_AND_EFFICIENCY"), active), resultList}),
       card_parts::options(c.btns_PrintedLabelHandling,
                           {{card_parts::text("DEF_LANG_VALUE_BY_PRINT_COMMAND"), 0}}, active,
                           [this](int i) { onPressed(i); })});
  if (!byPrintCommand) {
    auto *afterList = new ui_widgets::WidgetList(
        {.items = {card_parts::text("DEF_LANG_SPECIFIED_NUMBER"), card_parts::text("DEF_LANG_BATCH_PRINT")},
         .onChanged = [this](int i, const QString &t,
                             const std::optional<QString> &) { onChange_cutterAfter(i, t); },
         .active = active,
         .selectedIndex = c.cutAfterItem});
    afterList->setObjectName(QStringLiteral("cutAfterList"));
    card_parts::addTo(
        group,
        card_parts::row({card_parts::label(card_parts::labelText("DEF_LANG_CUT_AFTER"), active), afterList}));
    // The number field needs two conditions: cutting is not left to the print command, and the
    // controller asks for the number. Three characters are enough for the largest value in the
    // hint, 255.
    if (c.showCutAfterNo) {
      card_parts::addTo(
          group,
          card_parts::row({card_parts::label(card_parts::labelText("DEF_LANG_SET_THE_NUMBER"), active),
                           numberField(
                               c.printNumC(), [this](const QString &t) { onChangedPrintNum(t); }, active, 128,
                               3, QStringLiteral("(1~255)"), QStringLiteral("printNum"), 45)}));
    }
  }
  // The two counters are read-only, so they are drawn as inactive labels even while the card is
  // active. They are part of shownState(), so a new count changes the state bytes.
  auto *cuts = card_parts::label(QString::number(c.cutNum), false);
  cuts->setObjectName(QStringLiteral("cutNum"));
  auto *allCuts = card_parts::label(QString::number(c.allCutNum), false);
  allCuts->setObjectName(QStringLiteral("allCutNum"));
  card_parts::addTo(
      group,
      card_parts::row({card_parts::label(card_parts::labelText("DEF_LANG_NUMBER_OF_CUTS"), active), cuts}));
  card_parts::addTo(
      group,
      card_parts::row(
          {card_parts::label(card_parts::labelText("DEF_LANG_TOTAL_NUMBER_OF_CUTS"), active), allCuts}));
  return group;
}

QWidget *PrintedLabelHandling::peelGroup() {
  const bool active = c.changed_PrintedLabelHandling;
  QWidget *group = card_parts::column(
      {card_parts::row({card_parts::label(card_parts::labelText("DEF_LANG_PEEL_OFF_OFFSET"), active),
                        numberField(
                            c.peelOffOffsetC(), [this](const QString &t) { onChangedPeelOff(t); }, active,
                            135, 5, unitConversions::unit(), QStringLiteral("peelOffOffset"))})});
  // Without this flag the group ends after the offset row, and the repeel and prepeel settings are
  // not built.
  if (!c.showPeelAllSetting) {
    return group;
  }
  // On stands first in the row but carries 1, and Off carries 0. The same pair serves both
  // switches below.
  const QList<Option> onOff{{card_parts::text("DEF_LANG_ON"), 1}, {card_parts::text("DEF_LANG_OFF"), 0}};
  card_parts::addTo(
      group, card_parts::row(
                 {card_parts::label(card_parts::labelText("DEF_LANG_AUTO_REPEEL"), active, 104),
                  card_parts::options(c.btns_autoRepeel, onOff, active, [this](int i) { autoRepeel(i); })}));
  card_parts::addTo(
      group,
      card_parts::row({card_parts::label(card_parts::labelText("DEF_LANG_MAX_REPEEL_TIMES"), active),
                       numberField(
                           c.maxRepeelTimesC(), [this](const QString &t) { onChangedMaxRepeelTimes(t); },
                           active, 135, 1, QStringLiteral("(1~6)"), QStringLiteral("maxRepeelTimes"))}));
  card_parts::addTo(
      group, card_parts::row({card_parts::label(card_parts::labelText("DEF_LANG_AUTO_PREPEEL"), active, 104),
                              card_parts::options(c.btns_autoPrepeel, onOff, active,
                                                  [this](int i) { autoPrepeel(i); })}));
  card_parts::addTo(
      group,
      card_parts::row({card_parts::label(card_parts::labelText("DEF_LANG_MAX_PREPEEL_TIMES"), active),
                       numberField(
                           c.maxPrepeelTimesC(), [this](const QString &t) { onChangedMaxPrepeelTimes(t); },
                           active, 135, 1, QStringLiteral("(1~6)"), QStringLiteral("maxPrepeelTimes"))}));
  return group;
}

}  // namespace settings_pages
