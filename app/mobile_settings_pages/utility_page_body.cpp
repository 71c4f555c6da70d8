/*
 * Fills the phone's utility page with the printer's settings as titled cards of rows, for reading
 * only. build walks the groups from top to bottom, turning the controller's values into text
 * through label and choice, and GroupBuilder makes the widgets for them. Each title opens a new
 * card, and the rows after it go into that card, so the order of the calls is the order on the
 * page. Values are copied into the widgets once; nothing here listens for later changes, so
 * showing new values takes another build.
 */
#include "mobile_settings_pages/utility_page_body.h"

#include "link/globals.h"
#include "mobile_pages/button_drop_down.h"
#include "mobile_settings/utility_controller.h"
#include "mobile_settings/utility_option_lists.h"

#include "i18n/app_localization.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"

#include <nlohmann/json.hpp>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace utility_page_body {

namespace {

namespace lists = utility_option_lists;
using Controller = MobileUtilityController;
using ui_widgets::DesignUnits;

// Labels of the tables carry line breaks for the desktop's narrow columns.
QString label(const char *key) {
  // A translation such as "Print\nSpeed" becomes "Print Speed"; trimming drops the space that a
  // break at either end would leave.
  return i18n::tr(QString::fromLatin1(key)).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}

// The option text of an index, "-" when nothing was read.
QString choice(const QStringList &options, int index) {
  // With three options, 0 to 2 give their text, while -1 and 3 both give "-", so an unread or
  // unknown index never reaches at().
  return index >= 0 && index < options.size() ? options.at(index) : QStringLiteral("-");
}

// The option text of an index, its "None" in the user's language: the lists hold the
// printer's own option names.
QString choiceNamingNone(const QStringList &options, int index, const char *noneKey) {
  // Compares the whole text, so just an option that is exactly "None" is translated. The key is
  // passed in because the wording depends on the setting: no flow control is not the same phrase
  // as no security.
  const QString text = choice(options, index);
  return text == QLatin1String("None") ? i18n::tr(QString::fromLatin1(noneKey)) : text;
}

QString textOf(const nlohmann::ordered_json &record, const char *key) {
  // The key is tested before the lookup below, as operator[] on a const object is undefined for a
  // missing one. Values that are not strings come back as their JSON text, so 5 gives "5".
  if (!record.is_object() || !record.contains(key)) {
    return QString();
  }
  const auto &value = record[key];
  return value.is_string() ? QString::fromStdString(value.get<std::string>())
                           : QString::fromStdString(value.dump());
}

// Lays out one group at a time: title() makes the current card, and row, flag, list and note add
// to it. title() has to be called first, because until then there is no card and no row layout to
// add to. The builder may go once the page is filled, since the widgets belong to their Qt
// parents.
class GroupBuilder {
 public:
  // Every widget is made inside parent, so that its sizes come from the page's scale.
  GroupBuilder(QVBoxLayout *into, QWidget *parent)
      : _into(into), _parent(parent), _units(DesignUnits::of(parent)) {}

  void title(const QString &text) {
    auto *heading = new QLabel(text, _parent);
    heading->setObjectName(QStringLiteral("utilityGroupTitle"));
    // A long title ("Desplaz. de posición de etiqueta / Sensor de papel") wraps instead of
    // widening the page past the phone.
    heading->setWordWrap(true);
    QFont font = heading->font();
    font.setPixelSize(qRound(_units.sp(15)));
    font.setBold(true);
    heading->setFont(font);
    heading->setContentsMargins(qRound(_units.w(16)), qRound(_units.h(14)), 0, qRound(_units.h(4)));
    _into->addWidget(heading);
    _card = new QFrame(_parent);
    _card->setObjectName(QStringLiteral("utilityGroupCard"));
    // The rule names the card, so the labels and controls inside do not take on its white rounded
    // background.
    _card->setStyleSheet(QStringLiteral("#utilityGroupCard { background: white; border-radius: %1px; }")
                             .arg(qRound(_units.r(10))));
    _rows = new QVBoxLayout(_card);
    _rows->setContentsMargins(qRound(_units.w(14)), qRound(_units.h(4)), qRound(_units.w(14)),
                              qRound(_units.h(4)));
    _rows->setSpacing(0);
    // The side gap comes from a layout around the card, so the card's background stops short of
    // the page's edges.
    auto *margin = new QHBoxLayout;
    margin->setContentsMargins(qRound(_units.w(12)), 0, qRound(_units.w(12)), 0);
    margin->addWidget(_card);
    _into->addLayout(margin);
  }

  // Returns the value label so that the caller can give it an object name of its own. An empty
  // value is shown as "-", which also covers empty lists joined into one string.
  QLabel *row(const QString &name, const QString &value) {
    auto *valueLabel = new QLabel(value.isEmpty() ? QStringLiteral("-") : value, _card);
    valueLabel->setObjectName(QStringLiteral("utilityValue"));
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    valueLabel->setWordWrap(true);
    addRow(name, valueLabel);
    return valueLabel;
  }

  // A flag in a disabled look: the printer's value, not a control.
  void flag(const QString &name, bool on) {
    auto *toggle = new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(_units), on, _card);
    // Disabled so that a tap cannot flip it: the position stands for the printer's value, and
    // nothing here would send a change.
    toggle->setEnabled(false);
    toggle->setObjectName(QStringLiteral("utilityFlag"));
    addRow(name, toggle);
  }

  // A list to look at: the drop-down shows the offered entries, a pick changes nothing.
  void list(const QString &name, const QStringList &items, int selected, DropdownHost *host,
            QScrollArea *scroll) {
    // An empty list would leave nothing to drop down, so it becomes a plain row with "-".
    if (items.isEmpty()) {
      row(name, QStringLiteral("-"));
      return;
    }
    ButtonDropDown::Options options;
    options.items = items;
    options.selectedIndex = selected;
    options.dropdownHost = host;
    options.scrollController = scroll;
    auto *dropDown = new ButtonDropDown(options, _card);
    dropDown->setObjectName(QStringLiteral("utilityList"));
    addRow(name, dropDown);
  }

  void note(const QString &text) {
    auto *line = new QLabel(text, _card);
    line->setObjectName(QStringLiteral("utilityNote"));
    line->setStyleSheet(QStringLiteral("color: #d93025;"));
    line->setWordWrap(true);
    // Goes straight into the card's column, past addRow, so the warning has the full width and no
    // name beside it.
    _rows->addWidget(line);
  }

 private:
  void addRow(const QString &name, QWidget *value) {
    auto *line = new QWidget(_card);
    // A minimum and not a fixed height: short rows line up evenly, while a wrapped name or value
    // can make its row taller.
    line->setMinimumHeight(qRound(_units.h(40)));
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *nameLabel = new QLabel(name, line);
    nameLabel->setObjectName(QStringLiteral("utilityName"));
    nameLabel->setStyleSheet(QStringLiteral("color: #5f6368;"));
    nameLabel->setWordWrap(true);
    QFont font = nameLabel->font();
    font.setPixelSize(qRound(_units.sp(13)));
    nameLabel->setFont(font);
    // Text values take the name's font; a switch or drop-down keeps its own look.
    if (auto *text = qobject_cast<QLabel *>(value)) {
      text->setFont(font);
    }
    layout->addWidget(nameLabel, 1);
    // A text value shares the width evenly with the name, both having stretch 1, so long text
    // wraps in its half. A control has stretch 0 and keeps its own width, leaving the rest to the
    // name.
    layout->addWidget(value, qobject_cast<QLabel *>(value) ? 1 : 0, Qt::AlignRight | Qt::AlignVCenter);
    _rows->addWidget(line);
  }

  QVBoxLayout *_into;
  QWidget *_parent;
  DesignUnits _units;
  // The card and row layout being filled, null until the first title() and replaced by each later
  // one. Earlier cards stay on the page.
  QFrame *_card = nullptr;
  QVBoxLayout *_rows = nullptr;
};

// The network names of records: "ssid" in the saved ones, "wifiSsid" in the scanned.
QStringList ssids(const nlohmann::ordered_json &records, const char *key = "ssid") {
  QStringList names;
  // Anything but an array, such as a null value, gives no names, and the row then shows "-".
  if (records.is_array()) {
    for (const auto &record : records) {
      const QString name = textOf(record, key);
      // Records without a name are left out; they would put bare commas into the joined text.
      if (!name.isEmpty()) {
        names << name;
      }
    }
  }
  return names;
}

}  // namespace

// Only appends: calling it again on a layout that has not been emptied adds a second set of cards.
void build(Controller &c, QVBoxLayout *into, DropdownHost *host, QScrollArea *scroll) {
  // The layout must already be installed on a widget. Otherwise parentWidget() is null and the
  // headings and cards are made without a parent or its scale.
  GroupBuilder g(into, into->parentWidget());

  g.title(label("print"));
  g.row(label("DEF_LANG_PRINT_MODE"), choice(c.printModeOptions, c.printMode));
  g.row(label("DEF_LANG_DARKNESS"), c.printDarknessText().text());
  g.row(label("DEF_LANG_PRINT_SPEED"), c.printSpeedText().text());
  g.row(label("DEF_LANG_BACKFEED_SPEED"), c.backfeedSpeedText().text());
  g.row(label("DEF_LANG_SENSOR_TYPE"), choice(c.sensorTypeOptions, c.sensorType));
  // Option texts come partly from the controller and partly from the lists namespace. An index
  // means something only in its own list, so the two arguments of choice have to be changed
  // together.
  g.row(label("DEF_LANG_PRINT_DIRECTION"), choice(lists::printDirectionOptions(), c.printDirection));
  g.row(label("DEF_LANG_AFTER_POWER_UP"), choice(c.powerUpActionOptions, c.powerUpAction));
  g.row(label("DEF_LANG_LABEL_LENGTH_USED"), choice(c.labelLengthUsedOptions, c.labelLengthUsed));
  g.flag(label("DEF_LANG_REPRINT"), c.isReprint);

  g.title(label("DEF_LANG_PRINTED_LABEL_HANDLING_TITLE"));
  // Only the modes this printer has: a pick here sends nothing, so a mode it lacks would
  // only misinform.
  const lists::SeparateModeChoices separate =
      lists::separateModeChoices(globals::printerSeries, c.labelSeparateType);
  // The selection comes from the same result as the names, because it must count within the
  // reduced list; c.labelSeparateType is only the input to that choice.
  g.list(label("DEF_LANG_PRINTED_LABEL_HANDLING"), separate.names, separate.selected, host, scroll);
  g.row(label("DEF_LANG_TEAR_OFF_OFFSET"), c.tearOffOffsetText().text());
  g.row(label("DEF_LANG_CUTTER_MODEL"), c.cutterModel);
  g.row(label("DEF_LANG_CUTTING_OFFSET"), c.cuttingOffsetText().text());
  g.row(label("DEF_LANG_CUT_AFTER"), choice(c.cutAfterOptions, c.cutAfter));
  g.row(label("DEF_LANG_NUMBER_OF_CUTS"), QString::number(c.numberOfCuts));
  g.row(label("DEF_LANG_TOTAL_NUMBER_OF_CUTS"), QString::number(c.totalNumberOfCuts));
  // Read from the class, not from c, so this row and the two maximum counts below do not depend on
  // what was read from the printer.
  g.row(label("DEF_LANG_PEEL_OFF_OFFSET"), QString::number(Controller::peelingStopOffsetValue));
  g.flag(label("DEF_LANG_AUTO_REPEEL"), c.isAutoRepeel);
  g.row(label("DEF_LANG_MAX_REPEEL_TIMES"), QString::number(Controller::maxRepeelTimesValue));
  g.flag(label("DEF_LANG_AUTO_PREPEEL"), c.isAutoPrepeel);
  g.row(label("DEF_LANG_MAX_PREPEEL_TIMES"), QString::number(Controller::maxPrepeelTimesValue));

  g.title(label("DEF_LANG_UART"));
  g.row(label("DEF_LANG_BAUD_RATE"), choice(lists::uartBaudrateOptions(), c.uartBaudrate));
  g.row(label("DEF_LANG_DATA_BITS"), choice(lists::uartDataBitsOptions(), c.uartDataBits));
  g.row(label("DEF_LANG_PARITY"), choice(c.uartParityOptions, c.uartParity));
  g.row(label("DEF_LANG_STOP_BITS"), choice(lists::uartStopBitsOptions(), c.uartStopBits));
  g.row(label("DEF_LANG_FLOW_CONTROL"),
        choiceNamingNone(lists::uartFlowControlOptions(), c.uartFlowControl, "noFlowControl"));

  g.title(label("DEF_LANG_LAN"));
  g.row(label("DEF_LANG_MAC_ADDRESS"), c.macAddress);
  g.row(label("DEF_LANG_DOMAIN_NAME"), c.domainName);
  g.flag(label("DEF_LANG_DHCP_SERVER"), c.isIpv4Dhcp);
  // This label gets a name of its own, so it can be found among the many called utilityValue. The
  // scanned networks' row below does the same.
  g.row(label("DEF_LANG_IPV4_IP_ADDR"), c.ipv4AddrText().text())
      ->setObjectName(QStringLiteral("utilityIpv4"));
  g.row(label("DEF_LANG_IPV4_SUBNET_MASK"), c.ipv4MaskText().text());
  g.row(label("DEF_LANG_IPV4_DEFAULT_GATEWAY"), c.ipv4GatewayText().text());
  g.row(label("DEF_LANG_PREFERRED_DNS_SERVER"), c.ipv4PreferredDnsText().text());
  g.row(label("DEF_LANG_ALTERNATE_DNS_SERVER"), c.ipv4AlternateDnsText().text());
  // The same label appears again under Wi-Fi and wireless with another field behind it; the
  // group's title tells the rows apart.
  g.row(label("DEF_LANG_PORT"), c.networkPortText().text());
  g.row(label("DEF_LANG_IPV6_IP_ADDR"), c.ipv6AddrText().text());
  g.row(label("DEF_LANG_IPV6_SUBNET_PREFIX_LENGTH"), c.ipv6PrefixLengthText().text());
  g.row(label("DEF_LANG_IPV6_DEFAULT_GATEWAY"), c.ipv6GatewayText().text());

  g.title(label("DEF_LANG_WIFI"));
  g.flag(label("DEF_LANG_WIFI"), c.wlanSwitch);
  // The warning is added above the network rows and does not replace them, so they still show
  // whatever the controller holds.
  if (c.wifiInfoFailed) {
    g.note(i18n::tr(QStringLiteral("DEF_LANG_WIFI")) + i18n::tr(QStringLiteral("RetrieveFailTips")));
  }
  // Two networks read "Home, Office". The connected and saved lists use the default "ssid" key,
  // while the scanned list needs "wifiSsid"; with the wrong key each record would be skipped and
  // the row would show "-".
  g.row(label("DEF_LANG_CONNECTED"), ssids(c.wifiConnectedList()).join(QStringLiteral(", ")));
  g.row(label("DEF_LANG_PAIRED_DEVICES"), ssids(c.wifiSavedList()).join(QStringLiteral(", ")));
  g.row(label("DEF_LANG_AVAILABLE_DEVICES"), ssids(c.wifiList(), "wifiSsid").join(QStringLiteral(", ")))
      ->setObjectName(QStringLiteral("utilityWifiScanned"));
  g.row(label("DEF_LANG_PORT"), c.wlanStaPortText().text());

  g.title(label("DEF_LANG_WIRELESS"));
  g.flag(label("apMode"), c.apSwitch);
  g.row(label("APBand"), choice(lists::apBandOptions(), c.apBand));
  g.row(label("APSecurity"), choiceNamingNone(lists::apSecurityOptions(), c.apSecurity, "securityNone"));
  g.row(label("DEF_LANG_IPV4_IP_ADDR"), c.apIpv4AddrText().text());
  g.row(label("DEF_LANG_PORT"), c.apPortText().text());

  // Two subjects share one card here, so its heading is joined from both labels. Each part goes
  // through label on its own to lose its line breaks.
  g.title(label("DEF_LANG_BLUETOOTH") + QStringLiteral(" / ") + label("DEF_LANG_GENERAL_IO"));
  g.flag(label("DEF_LANG_BLUETOOTH"), c.btSwitch);
  g.flag(label("DEF_LANG_GENERAL_IO"), c.isEnableGeneralIO);
  g.row(label("DEF_LANG_START_PRINT"), choice(c.startPrintPinOutModeOptions, c.startPrintPinOutMode));
  g.row(label("DEF_LANG_END_OF_PRINT"), choice(c.endOfPrintPinOutModeOptions, c.endOfPrintPinOutMode));

  g.title(label("DEF_LANG_RFID"));
  g.flag(label("DEF_LANG_RFID"), c.rfidSwitch);
  g.row(label("DEF_LANG_READ_POWER"), c.rfidReadPowerText().text());
  g.row(label("DEF_LANG_WRITE_POWER"), c.rfidWritePowerText().text());
  // The region index is passed on without a range check here; an empty region list turns this into
  // a plain "-" row.
  g.list(label("DEF_LANG_FREQUENCY_REGION"), c.getRegion(), c.uhfRegion, host, scroll);
  g.row(label("DEF_LANG_PROTOCOL_TYPE"), choice(c.getProtocol(), c.rfidProtocol));
  g.row(label("DEF_LANG_THE_BEST_RW_POSITION"), c.rfidOptimalRWPositionText().text());
  g.row(label("DEF_LANG_RFID_RETRY_COUNT"), choice(lists::rfidRetryCountOptions(), c.rfidRetryCount));

  g.title(label("DEF_LANG_FEED_OFFSET") + QStringLiteral(" / ") + label("DEF_LANG_SENSORTYPE_MEDIATYPE"));
  g.row(label("DEF_LANG_FEED_OFFSET"), c.labelOffsetText().text());
  g.row(label("DEF_LANG_HORIZONTAL_OFFSET"), c.horizontalOffsetText().text());
  g.row(label("DEF_LANG_VERTICAL_OFFSET"), c.verticalOffsetText().text());
  g.row(label("DEF_LANG_TRANSMISSION_BACKLASH_OFFSET"), c.backlashOffsetText().text());
  g.row(label("DEF_LANG_MEDIA_REGISTRATION_BASE_ON"),
        choice(c.mediaRegistrationBaseOptions, c.mediaRegistrationBase));
  g.row(label("DEF_LANG_PRINT_HEAD_PRESSURE"), c.tphPressureText().text());
  g.row(label("DEF_LANG_SENSOR_SIGNAL_STRENGTH"), c.signalStrengthText().text());
  g.flag(label("DEF_LANG_AUTO"), c.isSignalAutoAdjust);

  // The last card gathers settings of several subjects, and its heading names three of them.
  g.title(label("mediaType") + QStringLiteral(" / ") + label("DEF_LANG_LANGUAGES") + QStringLiteral(" / ") +
          label("DEF_LANG_UNIT_SETTINGS"));
  g.row(label("mediaType"), choice(c.mediaTypeOptions, c.mediaType));
  g.row(label("DEF_LANG_LANGUAGES"), choice(lists::languageTypeOptions(), c.languageType));
  g.row(label("DEF_LANG_UNIT_SETTINGS"), choice(c.unitOptions, c.unit));
  g.row(label("DEF_LANG_FEED_MAX_LENGTH"), c.maximumFeedLengthText().text());
  g.row(label("DEF_LANG_MEASURED_LENGTH"), c.measuredLengthText().text());
  g.row(label("DEF_LANG_INSIDE_OF_PAPER_ROLL"),
        choice(lists::insideOfPaperRollOptions(), c.insideOfPaperRoll));
  g.row(label("DEF_LANG_MEDIA_ROLL_DIAMETER"), c.mediaRollDiameterText().text());
  g.row(label("DEF_LANG_OUTSIDE_OF_RIBBON_ROLL"), c.outerRibbonDiameterText().text());
  g.row(label("DEF_LANG_PROGRAMMING_LANGUAGE"), choice(c.programmingLanguageOptions, c.programmingLanguage));
  g.row(label("autoLockScreen"), choice(c.autoLockScreenTimeOptions, c.autoLockScreenTime));
  // No stretch is added after the last row; what happens to spare height is up to the owner of the
  // layout.
  g.row(label("autoScreenOff"), choice(c.autoScreenOffTimeOptions, c.autoScreenOffTime));
}

}  // namespace utility_page_body
