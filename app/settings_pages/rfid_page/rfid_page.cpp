#include "settings_pages/rfid_page/rfid_page.h"

#include "settings_pages/card_parts.h"
#include "settings_pages/coalesced_rebuild.h"
#include "settings_pages/half_switch.h"
#include "settings_pages/page_sources.h"

#include "settings/unit_conversions.h"
#include "settings/utility_function_controller.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/widget_list.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace settings_pages {

namespace rfid_page {

using Ufc = settings::UtilityFunctionController;

constexpr CardRow kRfidCard{14, "DEF_LANG_RFID_SETTING",
                            "assets/pages/utility/icon_func_menu/icon_rfid_settings.svg",
                            &Ufc::changed_RFIDSetting};
constexpr int kRfidLabelWidth = 160;
constexpr int kRfidFieldWidth = 150;

QWidget *labelledRow(const char *key, bool active, QWidget *control) {
  return card_parts::row({card_parts::label(card_parts::labelText(key), active, kRfidLabelWidth), control});
}

// The texts of the switch row: full white while the switch differs from the printer.
ui_widgets::WidgetText *switchText(const QString &text, bool changed) {
  return new ui_widgets::WidgetText({.text = text, .active = changed});
}

}  // namespace rfid_page

const CardRow &RFIDSetting::cardRow() {
  return rfid_page::kRfidCard;
}

double RFIDSetting::powerOf(const QString &text) {
  return card_parts::numberOr(text, 25.0);
}

double RFIDSetting::positionOf(const QString &text) {
  return card_parts::numberOr(text, 0.0);
}

int RFIDSetting::retryCountOf(const QString &text) {
  bool ok = false;
  const int count = text.toInt(&ok, 10);
  return ok ? count : 3;
}

int RFIDSetting::shownIndex(const QStringList &shown, const QStringList &full, int position) {
  if (position < 0 || position >= full.size()) {
    return 0;
  }
  const qsizetype index = shown.indexOf(full[position]);
  return index < 0 ? 0 : int(index);
}

QByteArray RFIDSetting::shownState() const {
  return stateBytes(c.currentFrequency_RFID, c.currentProtocol_RFID, c.frequency_RFID, c.protocol_RFID,
                    unitConversions::unit());
}

QWidget *RFIDSetting::buildContent() {
  const bool active = c.changed_RFIDSetting;
  auto field = [active](ui_widgets::TextModel &model, const char *name, const QString &unit, bool readonly,
                        std::function<void(const QString &)> onChanged) {
    return card_parts::numberField({.model = &model,
                                    .onChanged = std::move(onChanged),
                                    .active = active,
                                    .width = rfid_page::kRfidFieldWidth,
                                    .maxLength = readonly ? 4 : 32767,
                                    .unit = unit,
                                    .name = QString::fromLatin1(name),
                                    .readonly = readonly});
  };
  auto dropDown = [active](const char *name, const QStringList &items, int selected,
                           std::function<void(const QString &)> pick) {
    auto *list = new ui_widgets::WidgetList(
        {.items = items,
         .onChanged =
             [pick = std::move(pick)](int, const QString &text, const std::optional<QString> &) {
               if (!card_parts::isOpening(text)) {
                 pick(text);
               }
             },
         .active = active,
         .selectedIndex = selected,
         .width = rfid_page::kRfidFieldWidth});
    list->setObjectName(QString::fromLatin1(name));
    return list;
  };
  QWidget *column = card_parts::emptyColumn();
  card_parts::addTo(column, rfid_page::labelledRow(
                                "DEF_LANG_READ_POWER", active,
                                field(c.controllerReadPower(), "readPowerField", QStringLiteral("dBm"), true,
                                      [this](const QString &t) { c.update_readPower(powerOf(t)); })));
  card_parts::addTo(column, rfid_page::labelledRow(
                                "DEF_LANG_WRITE_POWER", active,
                                field(c.controllerWritePower(), "writePowerField", QStringLiteral("dBm"),
                                      true, [this](const QString &t) { c.update_writePower(powerOf(t)); })));
  card_parts::addTo(
      column, rfid_page::labelledRow(
                  "DEF_LANG_THE_BEST_RW_POSITION_TITLE", active,
                  field(c.controllerOptimalRWPosition(), "bestPositionField", unitConversions::unit(), true,
                        [this](const QString &t) { c.update_optimalRWPosition(positionOf(t)); })));
  card_parts::addTo(
      column,
      rfid_page::labelledRow(
          "DEF_LANG_FREQUENCY_REGION", active,
          dropDown("regionList", c.currentFrequency_RFID,
                   shownIndex(c.currentFrequency_RFID, rfid_page::Ufc::frequencyAll_RFID(), c.frequency_RFID),
                   [this](const QString &name) { c.update_frequency_RFID(name); })));
  card_parts::addTo(
      column,
      rfid_page::labelledRow(
          "DEF_LANG_PROTOCOL_TYPE", active,
          dropDown("protocolList", c.currentProtocol_RFID,
                   shownIndex(c.currentProtocol_RFID, rfid_page::Ufc::protocolAll_RFID(), c.protocol_RFID),
                   [this](const QString &name) { c.update_protocol_RFID(name); })));
  card_parts::addTo(
      column,
      rfid_page::labelledRow("DEF_LANG_RFID_RETRY_COUNT", active,
                             field(c.controllerRfidRetryCount(), "retryCountField", QString(), false,
                                   [this](const QString &t) { c.update_rfidRetryCount(retryCountOf(t)); })));
  return column;
}

RFIDPage::RFIDPage(QWidget *parent) : CardPageFrame(parent), c(settingsController()) {
  _content = new QWidget;
  _column = new QVBoxLayout(_content);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(20);
  _column->addStretch(1);
  setRows({{_content}}, 0, 0);
  _rebuild = new CoalescedRebuild(this, [this] { rebuild(); });
  connect(&c, &::UtilityFunctionController::changed, _rebuild, &CoalescedRebuild::request);
  rebuild();
}

HalfSwitch *RFIDPage::rfidSwitch() const {
  return _switch;
}

RFIDSetting *RFIDPage::settingCard() const {
  return _card;
}

void RFIDPage::rebuildNow() {
  _rebuild->runNow();
}

void RFIDPage::rebuild() {
  const bool changed = c.changed_RFID_Page;
  auto *row = new QWidget;
  row->setObjectName(QStringLiteral("rfidSwitchRow"));
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(10);
  const bool operable = !c.RFIDEnable;
  _switch = new HalfSwitch({.on = c.switchValue_RFIDPage,
                            .operable = operable,
                            .onChanged = operable ? std::function<void(bool)>([this](bool on) {
                              c.update_switchValue_RFIDPage(on);
                            })
                                                  : std::function<void(bool)>(),
                            .unsupportedTip = card_parts::text("notSupportOption")});
  _switch->setObjectName(QStringLiteral("rfidSwitch"));
  line->addWidget(rfid_page::switchText(QStringLiteral("RFID:"), changed));
  line->addWidget(rfid_page::switchText(card_parts::text("DEF_LANG_OFF"), changed));
  line->addWidget(_switch);
  line->addWidget(rfid_page::switchText(card_parts::text("DEF_LANG_ON"), changed));
  line->addStretch(1);
  if (_switchRow) {
    _column->replaceWidget(_switchRow, row);
    delete _switchRow.data();
  } else {
    _column->insertWidget(0, row);
  }
  _switchRow = row;

  if (c.switchValue_RFIDPage && !_card) {
    _card = makeCard<RFIDSetting>(RFIDSetting::cardRow(), nullptr);
    _column->insertWidget(1, _card, 0, Qt::AlignLeft | Qt::AlignTop);
  } else if (!c.switchValue_RFIDPage && _card) {
    delete _card.data();
  }
  _content->adjustSize();
}

}  // namespace settings_pages
