/*
 * Builds the bodies of the five cards of the Communication page out of the settings controller,
 * reached as c. On each build, a card's buildContent reads the controller's current values and
 * makes new widgets, whose callbacks hand the operator's choices straight to the controller's
 * setters. Its partner shownState packs the values which that content is drawn from into bytes, so
 * a value that newly shapes a card's content belongs in both. Typed texts take another path: the
 * fields edit text models owned by the controller, and shownState leaves those texts out. The
 * helpers in the inner namespace give the cards their common rows, lists and fields.
 */
#include "settings_pages/communication_page/communication_cards.h"

#include "settings_pages/card_parts.h"
#include "settings_pages/coalesced_rebuild.h"
#include "settings_pages/half_switch.h"

#include "i18n/app_localization.h"
#include "settings/hotspot_password_rule.h"
#include "settings/utility_function_controller.h"
#include "shell/widgets/buttons.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/function_card.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/plain_text_selectable.h"
#include "shell/widgets/widget_list.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace settings_pages {

namespace communication_cards {

using Ufc = settings::UtilityFunctionController;

// The last column points to the same controller flag that the card's buildContent reads as active,
// so a row and its card have to agree on it. The section numbers are not consecutive: 11 is not in
// this table, and a position in the array is not a section number.
constexpr std::array<CardRow, 5> kCards{{
    {8, "DEF_LANG_UART", "assets/pages/utility/icon_func_menu/serial_port.svg", &Ufc::changed_SerialPort},
    {9, "DEF_LANG_GENERAL_IO", "assets/pages/utility/icon_func_menu/iosetting.svg", &Ufc::changed_GeneralIO},
    {10, "DEF_LANG_LAN", "assets/pages/utility/icon_func_menu/lan.svg", &Ufc::changed_Ethernet},
    {12, "DEF_LANG_WIRELESS_TITLE", "assets/pages/utility/icon_func_menu/wireless_hotspot.svg",
     &Ufc::changed_WirelessHotspot},
    {13, "DEF_LANG_BLUETOOTH", "assets/pages/utility/icon_func_menu/bluetooth.svg", &Ufc::changed_Bluetooth},
}};

// The hotspot password field and the error text under it write the same 206 as a literal, so they
// do not follow a change made here.
constexpr int kFieldWidth = 206;
constexpr int kLabelWidth = 115;
// The narrowest the general I/O card's mode lists are (they grow to their longest mode),
// and its pin labels.
constexpr qreal kModeListWidth = 140;
// Also the width of the blank label that indents a mode list when it moves to a line of its own.
constexpr int kPinLabelWidth = 40;
// The content of the 380-wide cards.
constexpr int kCardContentWidth = 340;
// The label column of the 380-wide cards, so that a 206-wide field fits beside it (a
// label takes its width and two indents, the card's content is 340 wide).
constexpr int kNarrowLabelWidth = 72;
// The Ethernet card's label columns: a label takes its width and two indents, so that a
// 206-wide field fits beside it in the 380-wide stacked card (the heading rows) and in
// an address box within it (the box's margins and border take 22).
constexpr int kEthernetLabelWidth = 112;
// Inside a box 340 - 22 - 206 = 112 is left beside the field: 90 for the label and 22 for its two
// indents. The heading rows have no box around them, so they can give the label the full 112 and
// still keep 22.
constexpr int kAddressLabelWidth = 90;

// A pick from a drop-down; the report of the opening press is not one.
std::function<void(int, const QString &, const std::optional<QString> &)> onPick(
    std::function<void(int)> pick) {
  // The opening press is told apart by its text, not by its index, so the index of that report
  // never reaches the setter.
  return [pick = std::move(pick)](int index, const QString &text, const std::optional<QString> &) {
    if (text != QLatin1String(ui_widgets::WidgetList::OpeningValue)) {
      pick(index);
    }
  };
}

// Keeps the order of the keys, because the position of a text in the list is the mode number that
// the controller stores. The translation is looked up on each call, so a rebuilt card gets the
// texts of that moment.
QStringList translatedKeys(const QStringList &keys) {
  QStringList texts;
  for (const QString &key : keys) {
    // The temporary byte array lives until the end of this statement, which keeps the pointer
    // valid for the length of the call.
    texts << card_parts::text(key.toLatin1().constData());
  }
  return texts;
}

// The pick callback receives only the index of the chosen item; the filter for the opening press
// is put around it here, so callers need not care about it.
ui_widgets::WidgetList *dropDown(const char *name, const QStringList &items, int selected, bool active,
                                 std::function<void(int)> pick, std::optional<qreal> width = std::nullopt) {
  auto *list = new ui_widgets::WidgetList({.items = items,
                                           .onChanged = onPick(std::move(pick)),
                                           .active = active,
                                           .selectedIndex = selected,
                                           .width = width});
  list->setObjectName(QString::fromLatin1(name));
  return list;
}

// A pin's row: the pin, its caption and its mode list (as wide as its longest mode) side
// by side, or the list on a line of its own under the caption when the three are wider
// than the card's content.
QWidget *pinRow(const QString &pin, const QString &caption, bool active, ui_widgets::WidgetList *list) {
  constexpr int Spacing = 10;
  auto *pinLabel = card_parts::label(pin, active, kPinLabelWidth);
  auto *captionLabel = card_parts::label(caption, active);
  // Uses the size hints of the labels because they have not been laid out yet, and the list's own
  // width, which is why callers fix that width when they make the list. With hints of 60 and 100
  // and a list of 160, the two gaps bring the sum to 340 and the row stays on one line; one pixel
  // more splits it.
  const int wide =
      pinLabel->sizeHint().width() + captionLabel->sizeHint().width() + list->width() + 2 * Spacing;
  if (wide <= kCardContentWidth) {
    return card_parts::row({pinLabel, captionLabel, list}, Spacing);
  }
  QWidget *lines = card_parts::emptyColumn(6);
  card_parts::addTo(lines, card_parts::row({pinLabel, captionLabel}, Spacing));
  // The blank label is as wide as the pin label above it, so the list starts under the caption and
  // not under the pin.
  card_parts::addTo(lines,
                    card_parts::row({card_parts::label(QString(), active, kPinLabelWidth), list}, Spacing));
  return lines;
}

// What one text field needs. The specs are filled in by position, so a new or moved member changes
// the meaning of every initialiser below. The model belongs to the controller and is only pointed
// to.
struct FieldSpec {
  const char *name;
  ui_widgets::TextModel *model;
  std::function<void(const QString &)> onChanged;
  bool active;
  bool readonly;
  // Zero stands for no limit; field() then passes no maximum at all.
  int maxLength;
  // An enum lets a field have one input filter at most; field() turns it into the editor's three
  // separate flags, and any leaves all three off.
  enum Filter { ipv4, ipv6, digits, any } filter;
};

ui_widgets::EditorTextNew *field(const FieldSpec &spec) {
  auto *editor = new ui_widgets::EditorTextNew(
      {.controller = spec.model,
       .onChanged = spec.onChanged,
       .active = spec.active,
       .width = kFieldWidth,
       .isUnsignedInt = spec.filter == FieldSpec::digits,
       .isIPV4 = spec.filter == FieldSpec::ipv4,
       .isIPV6 = spec.filter == FieldSpec::ipv6,
       .maxLength = spec.maxLength > 0 ? std::optional<int>(spec.maxLength) : std::nullopt,
       .readonly = spec.readonly});
  editor->setObjectName(QString::fromLatin1(spec.name));
  markFocusField(editor, QString::fromLatin1(spec.name));
  return editor;
}

QWidget *labelled(const QString &text, bool active, QWidget *control, qreal width = kLabelWidth) {
  return card_parts::row({card_parts::label(text, active, width), control});
}

// Hands the widget back with its own type, so that it can be named in the middle of an initialiser
// list, where a separate statement has no place.
template <class W>
W *named(W *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A framed box of the Ethernet card: grey frame, full while the card is changed.
QFrame *addressBox(const char *name, bool active) {
  auto *box = new QFrame;
  box->setObjectName(QString::fromLatin1(name));
  // The selector carries the object name because a plain QFrame rule would also draw the border
  // around the labels inside the box, QLabel being a QFrame too.
  box->setStyleSheet(
      QStringLiteral("QFrame#%1 { border: 1px solid rgba(128,128,128,%2); border-radius: 6px; }")
          .arg(QString::fromLatin1(name))
          .arg(active ? 255 : 128));
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(10);
  return box;
}

}  // namespace communication_cards

namespace cc = communication_cards;

const std::array<CardRow, 5> &communicationCardTable() {
  return cc::kCards;
}

// --- Serial port ---

std::array<QStringList, 5> SerialPort::choiceTexts() {
  // The position of a text is the value the controller stores: baudRateItem 3 shows 9600.
  // Reordering or inserting a text therefore changes what a stored index means. The order of the
  // five lists must match the rows in buildContent, which picks them by the same index.
  return {QStringList{QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"),
                      QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                      QStringLiteral("57600"), QStringLiteral("115200")},
          QStringList{QStringLiteral("7"), QStringLiteral("8")},
          cc::translatedKeys({QStringLiteral("DEF_LANG_CHECK_NONE"), QStringLiteral("DEF_LANG_CHECK_ODD"),
                              QStringLiteral("DEF_LANG_CHECK_EVEN")}),
          QStringList{QStringLiteral("1"), QStringLiteral("2")},
          // the handshake names are codes; "none" is a word of the language
          QStringList{i18n::tr(QStringLiteral("noFlowControl")), QStringLiteral("Xon/Xoff"),
                      QStringLiteral("Rts/Cts")}};
}

QByteArray SerialPort::shownState() const {
  return stateBytes(c.baudRateItem, c.dataBitsItem, c.parityItem, c.stopBitsItem, c.flowControlItem);
}

QWidget *SerialPort::buildContent() {
  const bool active = c.changed_SerialPort;
  const auto texts = choiceTexts();
  // One line of the card. All five setters take the chosen index as an int, so a pointer to member
  // is enough to build every row in one loop.
  struct Row {
    const char *label;
    const char *name;
    int selected;
    void (cc::Ufc::*setter)(int);
  };
  const Row rows[] = {
      {"DEF_LANG_BAUD_RATE", "baudRateList", c.baudRateItem, &cc::Ufc::update_baudRateItem},
      {"DEF_LANG_DATA_BITS", "dataBitsList", c.dataBitsItem, &cc::Ufc::update_dataBitsItem},
      {"DEF_LANG_PARITY", "parityList", c.parityItem, &cc::Ufc::update_parityItem},
      {"DEF_LANG_STOP_BITS", "stopBitsList", c.stopBitsItem, &cc::Ufc::update_stopBitsItem},
      {"DEF_LANG_FLOW_CONTROL", "flowControlList", c.flowControlItem, &cc::Ufc::update_flowControlItem}};
  QWidget *column = card_parts::emptyColumn();
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row &r = rows[i];
    auto *list = cc::dropDown(r.name, texts[i], r.selected, active, setterCall(r.setter));
    card_parts::addTo(column,
                      cc::labelled(card_parts::labelText(r.label), active, list, cc::kNarrowLabelWidth));
  }
  return column;
}

// --- General I/O ---

QStringList GeneralIO::startModeKeys() {
  // The position is the value of startPrintItem: 0 for pulse, 1 for level.
  return {QStringLiteral("DEF_LANG_PULSE_MODE"), QStringLiteral("DEF_LANG_LEVEL_MODE")};
}

// The position is the value of endPrintItem, which counts from 0 while the keys count from 1: a
// stored 0 shows the text of DEF_LANG_PIN11_OUT_MODE1.
QStringList GeneralIO::endModeKeys() {
  return {QStringLiteral("DEF_LANG_PIN11_OUT_MODE1"), QStringLiteral("DEF_LANG_PIN11_OUT_MODE2"),
          QStringLiteral("DEF_LANG_PIN11_OUT_MODE3"), QStringLiteral("DEF_LANG_PIN11_OUT_MODE4")};
}

QByteArray GeneralIO::shownState() const {
  return stateBytes(c.btns_GeneralIO, c.startVisible_GeneralIO, c.startPrintItem, c.endPrintItem);
}

QWidget *GeneralIO::buildContent() {
  const bool active = c.changed_GeneralIO;
  // An empty list becomes a single off flag, so that flags[0] below exists before the controller
  // has any values.
  const QList<bool> flags = c.btns_GeneralIO.isEmpty() ? QList<bool>{false} : c.btns_GeneralIO;
  QWidget *column = card_parts::emptyColumn();
  // The callback keeps the state the option had when it was built and sends the opposite: built as
  // on, a click sends false. This needs a rebuild after each change, and btns_GeneralIO is part of
  // shownState for that reason.
  card_parts::addTo(
      column, card_parts::options(flags, {{card_parts::text("DEF_LANG_INPUT_SIGNAL_ENABLE"), 0}}, active,
                                  [this, on = flags[0]](int) { c.update_btns_GeneralIO(!on); }));
  // The Pin3 row is present only while the controller asks for it; the Pin11 row below does not
  // depend on this flag.
  if (c.startVisible_GeneralIO) {
    const QStringList starts = cc::translatedKeys(startModeKeys());
    auto *start = cc::dropDown(
        "startPrintList", starts, c.startPrintItem, active,
        [this](int index) { c.update_startPrintItem(index); },
        ui_widgets::WidgetList::widthFor(starts, cc::kModeListWidth));
    card_parts::addTo(
        column, cc::pinRow(QStringLiteral("Pin3"), card_parts::text("DEF_LANG_START_PRINT"), active, start));
  }
  const QStringList ends = cc::translatedKeys(endModeKeys());
  auto *end = cc::dropDown(
      "endPrintList", ends, c.endPrintItem, active, [this](int index) { c.update_endPrintItem(index); },
      ui_widgets::WidgetList::widthFor(ends, cc::kModeListWidth));
  card_parts::addTo(
      column, cc::pinRow(QStringLiteral("Pin11"), card_parts::text("DEF_LANG_END_OF_PRINT"), active, end));
  return column;
}

// --- Ethernet ---

EthernetPort::EthernetPort(const CardRow &row, QWidget *parent) : SettingsCard(row, parent) {
  // Has to agree with the initial value of _stacked, which is false: fitInto does nothing as long
  // as the wanted arrangement equals the current one.
  setFixedWidth(kSideBySideWidth);
}

// A room exactly as wide as the side-by-side card still keeps the boxes beside each other. The
// early return means that resizing within one arrangement does not rebuild the card and its
// fields.
void EthernetPort::fitInto(int room) {
  const bool stacked = room < kSideBySideWidth;
  if (stacked == _stacked) {
    return;
  }
  // Set before the rebuild, because buildContent reads it to choose the direction of the boxes.
  _stacked = stacked;
  setFixedWidth(stacked ? kStackedWidth : kSideBySideWidth);
  rebuildNow();
}

// Base 10 is given explicitly, so "0080" is 80 and "0x50" is not a number. A text too large for an
// int also yields the fallback: "99999999999" with a fallback of 9100 gives 9100.
int EthernetPort::numberOr(const QString &text, int fallback) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? value : fallback;
}

// The MAC address and the domain are included because they are drawn as plain texts, which have no
// model to keep them current. The three switches decide which fields are read-only, and _stacked
// decides the layout.
QByteArray EthernetPort::shownState() const {
  return stateBytes(c.ethernetMACAddress, c.domain, c.IPV4DHCP, c.IPV6DHCP_bool, c.IPV6DnsMode_bool,
                    _stacked);
}

QWidget *EthernetPort::buildContent() {
  using F = cc::FieldSpec;
  const bool active = c.changed_Ethernet;
  // True means DHCP is on, which makes the five IPv4 fields read-only, and the port field in the
  // heading rows with them.
  const bool v4Fixed = c.IPV4DHCP;
  const bool v6Fixed = c.IPV6DHCP_bool;
  // The IPv6 name servers have a switch of their own: with DHCP on and this one off, address,
  // prefix length and gateway are locked while both DNS fields can still be edited.
  const bool dnsFixed = c.IPV6DnsMode_bool;
  auto text = [active](const QString &value) {
    return new ui_widgets::WidgetText({.text = value, .active = active});
  };
  auto *name = cc::field({"deviceNameField", &c.deviceNameController(),
                          [this](const QString &t) { c.update_deviceName(t); }, active, false, 0, F::any});
  // Whitespace cannot be typed into the name.
  name->field()->setValidator(
      new ui_widgets::FilterValidator(name->field(), {[](const QString &, const QString &next) {
                                        // Works on the whole next text and not on a single key, so
                                        // a pasted "my printer" is reduced to "myprinter".
                                        QString kept;
                                        for (const QChar ch : next) {
                                          if (!ch.isSpace()) {
                                            kept += ch;
                                          }
                                        }
                                        return kept;
                                      }}));
  // Each edit passes through numberOr, so clearing the field reports 9100 to the controller, not
  // 0.
  auto *port = cc::field({"portField", &c.PortController(),
                          [this](const QString &t) { c.update_Port(numberOr(t, 9100)); }, active, v4Fixed, 15,
                          F::digits});
  auto *domain = new ui_widgets::WidgetSelectableText({.text = c.domain, .active = active});
  domain->setObjectName(QStringLiteral("domainText"));

  QWidget *column = card_parts::emptyColumn();
  const std::pair<const char *, QWidget *> heading[] = {
      {"DEF_LANG_NAME", text(QStringLiteral("eth0"))},
      {"DEF_LANG_DESCRIPTION", text(QStringLiteral("Gbe Controller"))},
      {"DEF_LANG_MAC_ADDRESS", text(c.ethernetMACAddress)},
      {"DEF_LANG_DOMAIN_NAME", domain},
      {"DEF_LANG_DEVICE_NAME", name},
      {"DEF_LANG_PORT", port}};
  for (const auto &[label, control] : heading) {
    card_parts::addTo(column,
                      cc::labelled(card_parts::labelText(label), active, control, cc::kEthernetLabelWidth));
  }

  // IPv4 box.
  QFrame *v4 = cc::addressBox("ipv4Box", active);
  // The layout is the one addressBox installed; adding a widget to it also makes the box its
  // parent and so its owner.
  v4->layout()->addWidget(text(QStringLiteral("IPV4")));
  v4->layout()->addWidget(card_parts::row(
      {text(QStringLiteral("DHCP:")),
       cc::named(new HalfSwitch({.on = v4Fixed, .onChanged = [this](bool on) { c.update_IPV4DHCP(on); }}),
                 "ipv4DhcpSwitch")}));
  const F v4Fields[] = {
      {"ipv4AddrField", &c.IPV4Controller(), [this](const QString &t) { c.update_IPV4(t); }, active, v4Fixed,
       15, F::ipv4},
      {"ipv4MaskField", &c.subnetMaskController(), [this](const QString &t) { c.update_subnetMask(t); },
       active, v4Fixed, 15, F::ipv4},
      {"ipv4GatewayField", &c.defaultGatewayController(),
       [this](const QString &t) { c.update_defaultGateway(t); }, active, v4Fixed, 15, F::ipv4},
      {"ipv4PreferredDnsField", &c.preferredDNSServerController(),
       [this](const QString &t) { c.update_preferredDNSServer(t); }, active, v4Fixed, 15, F::ipv4},
      {"ipv4AlternateDnsField", &c.alternateDNSServerController(),
       [this](const QString &t) { c.update_alternateDNSServer(t); }, active, v4Fixed, 15, F::ipv4}};
  // Paired with v4Fields by position, and the loop counts the fields, so a new field needs its
  // label at the same place here.
  const char *v4Labels[] = {"DEF_LANG_IPV4_IP_ADDR", "DEF_LANG_IPV4_SUBNET_MASK",
                            "DEF_LANG_IPV4_DEFAULT_GATEWAY", "DEF_LANG_PREFERRED_DNS_SERVER",
                            "DEF_LANG_ALTERNATE_DNS_SERVER"};
  for (std::size_t i = 0; i < std::size(v4Fields); ++i) {
    v4->layout()->addWidget(cc::labelled(card_parts::labelText(v4Labels[i]), active, cc::field(v4Fields[i]),
                                         cc::kAddressLabelWidth));
  }

  // IPv6 box.
  QFrame *v6 = cc::addressBox("ipv6Box", active);
  v6->layout()->addWidget(text(QStringLiteral("IPV6")));
  v6->layout()->addWidget(card_parts::row(
      {text(QStringLiteral("DHCP:")),
       cc::named(
           new HalfSwitch({.on = v6Fixed, .onChanged = [this](bool on) { c.update_IPV6DHCP_bool(on); }}),
           "ipv6DhcpSwitch"),
       text(QStringLiteral("DNS:")),
       cc::named(
           new HalfSwitch({.on = dnsFixed, .onChanged = [this](bool on) { c.update_IPV6DnsMode_bool(on); }}),
           "ipv6DnsSwitch")}));
  // The prefix length is a plain number of up to three digits, as an IPv6 prefix goes up to 128; a
  // text that is no number is reported as 64. The first three fields follow the DHCP switch, the
  // last two the DNS switch.
  const F v6Fields[] = {
      {"ipv6AddrField", &c.IPV6Controller(), [this](const QString &t) { c.update_IPV6(t); }, active, v6Fixed,
       128, F::ipv6},
      {"ipv6PrefixLengthField", &c.ipv6PrefixLengthC(),
       [this](const QString &t) { c.update_ipv6PrefixLength(numberOr(t, 64)); }, active, v6Fixed, 3,
       F::digits},
      {"ipv6GatewayField", &c.ipv6GatewayC(), [this](const QString &t) { c.update_ipv6Gateway(t); }, active,
       v6Fixed, 128, F::ipv6},
      {"ipv6PreferredDnsField", &c.ipv6PreferredDnsC(),
       [this](const QString &t) { c.update_ipv6PreferredDns(t); }, active, dnsFixed, 128, F::ipv6},
      {"ipv6AlternateDnsField", &c.ipv6AlternateDnsC(),
       [this](const QString &t) { c.update_ipv6AlternateDns(t); }, active, dnsFixed, 128, F::ipv6}};
  // Paired with v6Fields by position. The gateway and the two DNS rows use the same text keys as
  // the IPv4 box, so a changed translation shows in both boxes.
  const char *v6Labels[] = {"DEF_LANG_IPV6_IP_ADDR", "DEF_LANG_IPV6_SUBNET_PREFIX_LENGTH",
                            "DEF_LANG_IPV4_DEFAULT_GATEWAY", "DEF_LANG_PREFERRED_DNS_SERVER",
                            "DEF_LANG_ALTERNATE_DNS_SERVER"};
  for (std::size_t i = 0; i < std::size(v6Fields); ++i) {
    v6->layout()->addWidget(cc::labelled(card_parts::labelText(v6Labels[i]), active, cc::field(v6Fields[i]),
                                         cc::kAddressLabelWidth));
  }

  auto *boxes = new QWidget;
  // The two layout classes are siblings, so the conditional needs one side cast to their common
  // base before it compiles.
  QBoxLayout *line = _stacked ? static_cast<QBoxLayout *>(new QVBoxLayout(boxes)) : new QHBoxLayout(boxes);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(10);
  // The alignment keeps each box at its own size at the top left; without it the shorter box would
  // be stretched to the height of the taller one.
  line->addWidget(v4, 0, Qt::AlignTop | Qt::AlignLeft);
  if (!_stacked) {
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(128,128,128,128);"));
    line->addWidget(divider);
  }
  line->addWidget(v6, 0, Qt::AlignTop | Qt::AlignLeft);
  line->addStretch(1);
  card_parts::addTo(column, boxes);
  return column;
}

// --- Wireless hotspot ---

QStringList WirelessHotspot::securityTexts() {
  // The position is the value of securityItem. Entry 0 must stay the one without a password,
  // because buildContent tests for 0 to lock the password field.
  return {QStringLiteral("None"), QStringLiteral("WEP"), QStringLiteral("WPA/WPA2-Personal"),
          QStringLiteral("WPA3-Personal")};
}

const std::vector<ui_widgets::TextFilter> &WirelessHotspot::passwordFilters() {
  // An empty vector means the filters have not been made yet. Later rebuilds get the same filters
  // again, with whatever state the formatters hold.
  if (_passwordFilters.empty()) {
    // The filters hold a guarded pointer and not the reference c, so a filter that runs after the
    // controller is destroyed sees an empty old password instead of a dangling object. The old
    // password is read on each request, not copied when the filter is made.
    QPointer<settings::UtilityFunctionController> controller(&c);
    for (auto formatter : hotspot_password_rule::hotspotPasswordInputFormatters(
             [controller] { return controller ? controller->old_APPassword : QString(); })) {
      // Adapts a formatter that works on edit values to a filter that works on plain texts: the
      // new text goes in with its length as both positions, as if the cursor stood at its end, and
      // only the resulting text is used.
      _passwordFilters.push_back([formatter](const QString &oldText, const QString &next) {
        const auto end = int(next.size());
        return formatter->formatEditUpdate({oldText}, {next, end, end}).text;
      });
    }
  }
  return _passwordFilters;
}

// The password itself is left out and only its error text is included. Typing thus changes these
// bytes only when the error appears, changes or goes away, not on every key.
QByteArray WirelessHotspot::shownState() const {
  return stateBytes(
      c.wirelessSwitch, c.wirelessEnable, c.btns_WirelessHotspot, c.securityItem,
      hotspot_password_rule::hotspotPasswordInlineError(c.APPassword, c.securityItem).value_or(QString()));
}

QWidget *WirelessHotspot::buildContent() {
  const bool active = c.changed_WirelessHotspot;
  QWidget *column = card_parts::emptyColumn();
  // Mind the negation: a true wirelessEnable makes the switch inoperable.
  auto *toggle = new HalfSwitch({.on = c.wirelessSwitch,
                                 .operable = !c.wirelessEnable,
                                 .onChanged = [this](bool on) { c.update_wirelessSwitch(on); },
                                 .unsupportedTip = card_parts::text("notSupportOption")});
  toggle->setObjectName(QStringLiteral("hotspotSwitch"));
  card_parts::addTo(
      column, card_parts::row({card_parts::label(card_parts::text("DEF_LANG_WIRELESS"), active), toggle}));
  // With the hotspot off the card ends after the switch row. The row is already in the column
  // here, so the size hint covers a long translated label.
  if (!c.wirelessSwitch) {
    // The design's small card, wider where the label and its switch need more room.
    setFixedSize(std::max(kOffSize.width(), column->sizeHint().width() + ui_widgets::FunctionCard::RightRoom),
                 kOffSize.height());
    return column;
  }
  // The small card's fixed size set both the minimum and the maximum. They have to be lifted when
  // the hotspot is switched on, or the height would stay at that of the small card; after that
  // only the width is fixed again.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setFixedWidth(kCardWidth);
  // The two options read flags 0 and 1, so a list of any other length, an empty one included, is
  // replaced by two off flags.
  const QList<bool> bands =
      c.btns_WirelessHotspot.size() == 2 ? c.btns_WirelessHotspot : QList<bool>{false, false};
  card_parts::addTo(
      column,
      cc::labelled(card_parts::text("APBand"), active,
                   card_parts::options(bands, {{QStringLiteral("2.4G"), 0}, {QStringLiteral("5G"), 1}},
                                       active, [this](int index) { c.update_btns_WirelessHotspot(index); }),
                   cc::kNarrowLabelWidth));
  card_parts::addTo(column, cc::labelled(card_parts::text("APSecurity"), active,
                                         cc::dropDown("securityList", securityTexts(), c.securityItem, active,
                                                      [this](int index) { c.update_securityItem(index); }),
                                         cc::kNarrowLabelWidth));
  // Without security the field stays visible but is inactive and read-only. Its text lives in the
  // controller's model, so it outlasts the widget when the card is rebuilt.
  auto *password =
      new ui_widgets::EditorTextPWD({.controller = &c.pwdController(),
                                     .onChanged = [this](const QString &t) { c.update_APPassword(t); },
                                     .active = active && c.securityItem != 0,
                                     .width = 206,
                                     .inputFormatters = passwordFilters(),
                                     .readonly = c.securityItem == 0});
  password->setObjectName(QStringLiteral("hotspotPasswordField"));
  markFocusField(password, QStringLiteral("hotspotPassword"));
  auto *passwordColumn = card_parts::column({password}, 4);
  // The label exists only while there is an error. This is the same call as in shownState, so the
  // bytes and the shown text cannot disagree.
  if (const auto error = hotspot_password_rule::hotspotPasswordInlineError(c.APPassword, c.securityItem)) {
    auto *inline_ = new QLabel(*error);
    inline_->setObjectName(QStringLiteral("hotspotPasswordInlineError"));
    // As wide as the field above, so a long message wraps under it instead of widening the card.
    inline_->setFixedWidth(206);
    inline_->setWordWrap(true);
    QFont font = inline_->font();
    font.setPointSize(11);
    inline_->setFont(font);
    inline_->setStyleSheet(QStringLiteral("color: #FF3B30;"));
    card_parts::addTo(passwordColumn, inline_);
  }
  card_parts::addTo(column, cc::labelled(card_parts::text("DEF_LANG_PASSWORD"), active, passwordColumn,
                                         cc::kNarrowLabelWidth));
  using F = cc::FieldSpec;
  // Address and port of the hotspot are never read-only, unlike the Ethernet fields, which DHCP
  // can lock.
  card_parts::addTo(
      column, cc::labelled(card_parts::text("DEF_LANG_IPV4_IP_ADDR"), active,
                           cc::field({"hotspotAddressField", &c.IPV4_WirelessHotspot_Controller(),
                                      [this](const QString &t) { c.update_IPV4_WirelessHotspot(t); }, active,
                                      false, 15, F::ipv4}),
                           cc::kNarrowLabelWidth));
  card_parts::addTo(column,
                    cc::labelled(card_parts::text("DEF_LANG_PORT"), active,
                                 cc::field({"hotspotPortField", &c.port_WirelessHotspot_Controller(),
                                            [this](const QString &t) {
                                              // Shares the Ethernet card's rule: an empty or
                                              // unreadable port is reported as 9100.
                                              c.update_port_WirelessHotspot(EthernetPort::numberOr(t, 9100));
                                            },
                                            active, false, 15, F::digits}),
                                 cc::kNarrowLabelWidth));
  return column;
}

// --- Bluetooth ---

QByteArray BluetoothPage::shownState() const {
  return stateBytes(c.blue_switch, c.bluetoothEnable);
}

QWidget *BluetoothPage::buildContent() {
  const bool active = c.changed_Bluetooth;
  // As with the hotspot switch, the flag is negated: a true bluetoothEnable makes the switch
  // inoperable.
  auto *toggle = new HalfSwitch({.on = c.blue_switch,
                                 .operable = !c.bluetoothEnable,
                                 .onChanged = [this](bool on) { c.update_blue_switch(on); },
                                 .unsupportedTip = card_parts::text("notSupportOption")});
  toggle->setObjectName(QStringLiteral("bluetoothSwitch"));
  return card_parts::row({card_parts::label(card_parts::text("DEF_LANG_BLUETOOTH"), active, 100), toggle});
}

}  // namespace settings_pages
