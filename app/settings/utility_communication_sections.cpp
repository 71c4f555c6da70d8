// The five sections of the Communication page: serial port, general I/O, Ethernet,
// wireless hotspot and Bluetooth. Serial port, general I/O and Bluetooth write each
// edited key at once; Ethernet and the hotspot write whole key groups from their
// change checks, each key carrying the edited value or the one the printer reported,
// so that the printer always receives a consistent address set.

#include "settings/hotspot_password_rule.h"
#include "settings/refill_values.h"
#include "settings/utility_function_controller.h"

#include "core/sdk_log.h"
#include "link/globals.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace settings {

namespace communication_sections {

using nlohmann::ordered_json;

// These lists drive withdrawal and must cover the keys that settingIPV4, settingIPV6 and
// wirelessHotspotSetting write. A key written there but absent here would stay pending after the
// user has undone the edit.
constexpr const char *kIpv4Keys[] = {"isIpv4Dhcp",  "ipv4Addr",         "ipv4Mask",
                                     "ipv4Gateway", "ipv4PreferredDns", "ipv4AlternateDns"};
constexpr const char *kIpv6Keys[] = {"isIpv6Dhcp",  "ipv6DnsMode",      "ipv6Addr",        "ipv6PrefixLength",
                                     "ipv6Gateway", "ipv6PreferredDns", "ipv6AlternateDns"};
constexpr const char *kHotspotKeys[] = {"APSwitch",   "APBand",     "APSecurity",
                                        "APPassword", "APIpv4Addr", "APPort"};

// The slots of the section's text models.
enum TextSlot {
  // The slots index _communicationText. Each text accessor below uses its own slot, so a new model
  // needs a new entry here to avoid sharing another one's text.
  ipv4Text,
  subnetMaskText,
  gatewayText,
  preferredDnsText,
  alternateDnsText,
  ipv6Text,
  prefixLengthText,
  ipv6GatewayText,
  ipv6PreferredDnsText,
  ipv6AlternateDnsText,
  portText,
  deviceNameText,
  passwordText,
  hotspotAddressText,
  hotspotPortText,
};

void withdraw(const char *const *keys, std::size_t count) {
  // Erasing by key throws on a JSON value that is not an object, and a map of another type has no
  // pending keys to remove.
  if (!globals::setProperty.is_object()) {
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    globals::setProperty.erase(keys[i]);
  }
}

template <std::size_t N>
void withdraw(const char *const (&keys)[N]) {
  // The array length is deduced, 6 for kIpv4Keys and 7 for kIpv6Keys, so a longer list needs no
  // count changed by hand.
  withdraw(keys, N);
}

// A text the refill demands: none when absent, an error for another type.
std::optional<QString> strictText(const ordered_json &map, const char *key) {
  if (!refill_values::has(map, key)) {
    return std::nullopt;
  }
  const ordered_json &value = map.at(key);
  if (!value.is_string()) {
    // The exception leaves through fillText and the refill that called it. Fields filled before
    // the bad key keep their new values, and the baseline step at the end of that refill is not
    // reached.
    throw std::invalid_argument(std::string("setValues: ") + key + " is not a text");
  }
  return QString::fromStdString(value.get<std::string>());
}

void fillInteger(const ordered_json &map, const char *key, int &field) {
  // Without a usable value the field keeps what it had, so the defaults set by the init methods
  // survive a printer that does not report the key.
  if (const auto value = refill_values::integerOf(map, key)) {
    field = *value;
  }
}

void fillBoolean(const ordered_json &map, const char *key, bool &field) {
  if (const auto value = refill_values::booleanOf(map, key)) {
    field = *value;
  }
}

void fillText(const ordered_json &map, const char *key, QString &field) {
  // An empty text is still a value and clears the field, unlike an absent key, which leaves it
  // alone.
  if (const auto value = strictText(map, key)) {
    field = *value;
  }
}

void addIf(QSet<QString> &keys, bool edited, const char *key) {
  if (edited) {
    keys.insert(QString::fromLatin1(key));
  }
}

}  // namespace communication_sections

namespace cs = communication_sections;

// --- Text models ---

ui_widgets::TextModel &UtilityFunctionController::IPV4Controller() {
  // Each accessor pairs a slot with the field that holds its text. The same pairing is used when
  // the init methods push field values into the models, so both places must change together.
  return textModel(_communicationText[cs::ipv4Text], IPV4);
}
ui_widgets::TextModel &UtilityFunctionController::subnetMaskController() {
  return textModel(_communicationText[cs::subnetMaskText], subnetMask);
}
ui_widgets::TextModel &UtilityFunctionController::defaultGatewayController() {
  return textModel(_communicationText[cs::gatewayText], defaultGateway);
}
ui_widgets::TextModel &UtilityFunctionController::preferredDNSServerController() {
  return textModel(_communicationText[cs::preferredDnsText], preferredDNSServer);
}
ui_widgets::TextModel &UtilityFunctionController::alternateDNSServerController() {
  return textModel(_communicationText[cs::alternateDnsText], alternateDNSServer);
}
ui_widgets::TextModel &UtilityFunctionController::IPV6Controller() {
  return textModel(_communicationText[cs::ipv6Text], IPV6);
}
ui_widgets::TextModel &UtilityFunctionController::ipv6PrefixLengthC() {
  // Number fields are shown as decimal text, so a prefix length of 64 appears as "64".
  return textModel(_communicationText[cs::prefixLengthText], QString::number(ipv6PrefixLength));
}
ui_widgets::TextModel &UtilityFunctionController::ipv6GatewayC() {
  return textModel(_communicationText[cs::ipv6GatewayText], ipv6Gateway);
}
ui_widgets::TextModel &UtilityFunctionController::ipv6PreferredDnsC() {
  return textModel(_communicationText[cs::ipv6PreferredDnsText], ipv6PreferredDns);
}
ui_widgets::TextModel &UtilityFunctionController::ipv6AlternateDnsC() {
  return textModel(_communicationText[cs::ipv6AlternateDnsText], ipv6AlternateDns);
}
ui_widgets::TextModel &UtilityFunctionController::PortController() {
  return textModel(_communicationText[cs::portText], QString::number(Port));
}
ui_widgets::TextModel &UtilityFunctionController::deviceNameController() {
  return textModel(_communicationText[cs::deviceNameText], deviceName);
}
ui_widgets::TextModel &UtilityFunctionController::pwdController() {
  return textModel(_communicationText[cs::passwordText], APPassword);
}
ui_widgets::TextModel &UtilityFunctionController::IPV4_WirelessHotspot_Controller() {
  return textModel(_communicationText[cs::hotspotAddressText], IPV4_WirelessHotspot);
}
ui_widgets::TextModel &UtilityFunctionController::port_WirelessHotspot_Controller() {
  return textModel(_communicationText[cs::hotspotPortText], QString::number(port_WirelessHotspot));
}

// Copies the fields into the models and not the other way round, so it must run after the fields
// have been assigned; text typed into a model but not yet passed to a setter is overwritten.
void UtilityFunctionController::init_Ethernet_TextController() {
  PortController().setText(QString::number(Port));
  subnetMaskController().setText(subnetMask);
  IPV4Controller().setText(IPV4);
  defaultGatewayController().setText(defaultGateway);
  preferredDNSServerController().setText(preferredDNSServer);
  alternateDNSServerController().setText(alternateDNSServer);
  IPV6Controller().setText(IPV6);
  ipv6PrefixLengthC().setText(QString::number(ipv6PrefixLength));
  ipv6GatewayC().setText(ipv6Gateway);
  ipv6PreferredDnsC().setText(ipv6PreferredDns);
  ipv6AlternateDnsC().setText(ipv6AlternateDns);
  deviceNameController().setText(deviceName);
}

// Kept apart from the Ethernet models, so a refill of one section does not overwrite text being
// typed in the other.
void UtilityFunctionController::init_WirelessHotspot_TextController() {
  pwdController().setText(APPassword);
  IPV4_WirelessHotspot_Controller().setText(IPV4_WirelessHotspot);
  port_WirelessHotspot_Controller().setText(QString::number(port_WirelessHotspot));
}

// --- Setters ---

void UtilityFunctionController::update_baudRateItem(int index) {
  // The field is stored first because the change rule compares fields with their baselines. The
  // key is already pending when the rule runs, so the rule judges the complete new state.
  baudRateItem = index;
  setPending("uartBaudrate", index);
  checkChange_SerialPort();
}
void UtilityFunctionController::update_dataBitsItem(int index) {
  dataBitsItem = index;
  setPending("uartDataBits", index);
  checkChange_SerialPort();
}
void UtilityFunctionController::update_parityItem(int index) {
  parityItem = index;
  setPending("uartParity", index);
  checkChange_SerialPort();
}
void UtilityFunctionController::update_stopBitsItem(int index) {
  stopBitsItem = index;
  setPending("uartStopBits", index);
  checkChange_SerialPort();
}
void UtilityFunctionController::update_flowControlItem(int index) {
  flowControlItem = index;
  setPending("uartFlowControl", index);
  checkChange_SerialPort();
}

void UtilityFunctionController::update_btns_GeneralIO(bool on) {
  // The list may still be empty, and writing to element 0 of an empty QList is out of range.
  if (btns_GeneralIO.isEmpty()) {
    btns_GeneralIO = {false};
  }
  btns_GeneralIO[0] = on;
  // The visibility follows the switch directly, while the change rule compares the button list;
  // both must be set together or the page and the rule would disagree.
  startVisible_GeneralIO = on;
  setPending("isEnableGeneralIO", on);
  checkChange_GeneralIO();
}
void UtilityFunctionController::update_startPrintItem(int index) {
  startPrintItem = index;
  setPending("startPrintPinOutMode", index);
  checkChange_GeneralIO();
}
void UtilityFunctionController::update_endPrintItem(int index) {
  endPrintItem = index;
  setPending("endOfPrintPinOutMode", index);
  checkChange_GeneralIO();
}

// These setters only store the value and leave the pending keys to checkChange_Ethernet, because
// one edit can add or withdraw a whole address group. A setter that called setPending itself would
// bypass that.
#define ETHERNET_SETTER(name, type, field)           \
  void UtilityFunctionController::name(type value) { \
    field = value;                                   \
    checkChange_Ethernet();                          \
  }
ETHERNET_SETTER(update_IPV4DHCP, bool, IPV4DHCP)
ETHERNET_SETTER(update_IPV4, const QString &, IPV4)
ETHERNET_SETTER(update_subnetMask, const QString &, subnetMask)
ETHERNET_SETTER(update_defaultGateway, const QString &, defaultGateway)
ETHERNET_SETTER(update_preferredDNSServer, const QString &, preferredDNSServer)
ETHERNET_SETTER(update_alternateDNSServer, const QString &, alternateDNSServer)
ETHERNET_SETTER(update_IPV6DHCP_bool, bool, IPV6DHCP_bool)
ETHERNET_SETTER(update_IPV6DnsMode_bool, bool, IPV6DnsMode_bool)
ETHERNET_SETTER(update_IPV6, const QString &, IPV6)
ETHERNET_SETTER(update_ipv6PrefixLength, int, ipv6PrefixLength)
ETHERNET_SETTER(update_ipv6Gateway, const QString &, ipv6Gateway)
ETHERNET_SETTER(update_ipv6PreferredDns, const QString &, ipv6PreferredDns)
ETHERNET_SETTER(update_ipv6AlternateDns, const QString &, ipv6AlternateDns)
ETHERNET_SETTER(update_Port, int, Port)
ETHERNET_SETTER(update_deviceName, const QString &, deviceName)
#undef ETHERNET_SETTER

#define HOTSPOT_SETTER(name, type, field)            \
  void UtilityFunctionController::name(type value) { \
    field = value;                                   \
    checkChange_WirelessHotspot();                   \
  }
HOTSPOT_SETTER(update_wirelessSwitch, bool, wirelessSwitch)
HOTSPOT_SETTER(update_securityItem, int, securityItem)
HOTSPOT_SETTER(update_APPassword, const QString &, APPassword)
HOTSPOT_SETTER(update_IPV4_WirelessHotspot, const QString &, IPV4_WirelessHotspot)
HOTSPOT_SETTER(update_port_WirelessHotspot, int, port_WirelessHotspot)
#undef HOTSPOT_SETTER

void UtilityFunctionController::update_btns_WirelessHotspot(int index) {
  // Both elements are written below, so a list of any other size is replaced first.
  if (btns_WirelessHotspot.size() != 2) {
    btns_WirelessHotspot = {false, false};
  }
  const bool known = index == 0 || index == 1;
  btns_WirelessHotspot[0] = index == 0;
  btns_WirelessHotspot[1] = index == 1;
  // An unknown index turns both buttons off but keeps the last protocolIndex. After index 1, a
  // call with 5 leaves the buttons at false and false and protocolIndex at 1.
  if (known) {
    protocolIndex = index;
  }
  checkChange_WirelessHotspot();
}

void UtilityFunctionController::update_blue_switch(bool on) {
  // The switch is the section's only setting, so its key is written directly instead of through a
  // group.
  blue_switch = on;
  setPending("btSwitch", on);
  checkChange_Bluetooth();
}

// --- Change rules ---

void UtilityFunctionController::checkChange_SerialPort() {
  // Hands over whether all five items equal their baselines, along with the section's flag and the
  // keys it owns. A setting added to the section belongs in both the comparison and the key list.
  applyChangeRule(changed_SerialPort,
                  baudRateItem == old_baudRateItem && dataBitsItem == old_dataBitsItem &&
                      parityItem == old_parityItem && stopBitsItem == old_stopBitsItem &&
                      flowControlItem == old_flowControlItem,
                  {"uartBaudrate", "uartDataBits", "uartParity", "uartStopBits", "uartFlowControl"});
}

void UtilityFunctionController::checkChange_GeneralIO() {
  // The button lists are compared as a whole, so a difference in length counts as a change as
  // well.
  applyChangeRule(changed_GeneralIO,
                  endPrintItem == old_endPrintItem && startPrintItem == old_startPrintItem &&
                      btns_GeneralIO == btnsOld_GeneralIO,
                  {"isEnableGeneralIO", "endOfPrintPinOutMode", "startPrintPinOutMode"});
}

void UtilityFunctionController::checkChange_Bluetooth() {
  applyChangeRule(changed_Bluetooth, blue_switch == old_blue_switch, {"btSwitch"});
}

QSet<QString> UtilityFunctionController::ipv4EditedKeys() const {
  // An edit is a difference from the old_ baseline, not a record of setter calls. Typing a value
  // and then restoring the former one takes the key out again. The batch send copies this set to
  // decide which values are replaced by a target's own.
  QSet<QString> keys;
  cs::addIf(keys, IPV4DHCP != old_IPV4DHCP, "isIpv4Dhcp");
  cs::addIf(keys, IPV4 != old_IPV4, "ipv4Addr");
  cs::addIf(keys, subnetMask != old_subnetMask, "ipv4Mask");
  cs::addIf(keys, defaultGateway != old_defaultGateway, "ipv4Gateway");
  cs::addIf(keys, preferredDNSServer != old_preferredDNSServer, "ipv4PreferredDns");
  cs::addIf(keys, alternateDNSServer != old_alternateDNSServer, "ipv4AlternateDns");
  return keys;
}

QSet<QString> UtilityFunctionController::ipv6EditedKeys() const {
  // The baselines compared here are what init_old_Ethernet last stored, so right after a refill
  // this set is empty.
  QSet<QString> keys;
  cs::addIf(keys, IPV6DHCP_bool != old_IPV6DHCP_bool, "isIpv6Dhcp");
  cs::addIf(keys, IPV6DnsMode_bool != old_IPV6DnsMode_bool, "ipv6DnsMode");
  cs::addIf(keys, IPV6 != old_IPV6, "ipv6Addr");
  cs::addIf(keys, ipv6PrefixLength != old_ipv6PrefixLength, "ipv6PrefixLength");
  cs::addIf(keys, ipv6Gateway != old_ipv6Gateway, "ipv6Gateway");
  cs::addIf(keys, ipv6PreferredDns != old_ipv6PreferredDns, "ipv6PreferredDns");
  cs::addIf(keys, ipv6AlternateDns != old_ipv6AlternateDns, "ipv6AlternateDns");
  return keys;
}

QSet<QString> UtilityFunctionController::hotspotEditedKeys() const {
  QSet<QString> keys;
  cs::addIf(keys, wirelessSwitch != old_wirelessSwitch, "APSwitch");
  // The band is judged by the buttons and not by protocolIndex. A printer that reports band 3
  // lights no button, so the key stays unedited and the reported 3 is sent back unchanged.
  cs::addIf(keys, btns_WirelessHotspot != btnsOld_WirelessHotspot, "APBand");
  cs::addIf(keys, securityItem != old_securityItem, "APSecurity");
  cs::addIf(keys, APPassword != old_APPassword, "APPassword");
  cs::addIf(keys, IPV4_WirelessHotspot != old_IPV4_WirelessHotspot, "APIpv4Addr");
  cs::addIf(keys, port_WirelessHotspot != old_port_WirelessHotspot, "APPort");
  return keys;
}

void UtilityFunctionController::writeReportedOrEdited(const nlohmann::ordered_json &values,
                                                      const QSet<QString> &edited) {
  // Each key takes the first source that applies: the edited value, the one the printer reported,
  // or none. With just the mask edited and no ipv4AlternateDns reported, the new mask and the
  // reported gateway are written, while the alternate DNS key is erased.
  for (auto it = values.begin(); it != values.end(); ++it) {
    // The pointer stays valid for the whole pass because values is const and is not changed in the
    // loop.
    const char *key = it.key().c_str();
    if (edited.contains(QString::fromStdString(it.key()))) {
      setPending(key, it.value());
    } else if (refill_values::has(globals::allProperty, key)) {
      setPending(key, globals::allProperty.at(it.key()));
    } else if (globals::setProperty.is_object()) {
      // The field holds a default here and not a printer value, so sending it would set something
      // nobody chose. A pending entry left by an earlier pass is removed as well.
      globals::setProperty.erase(it.key());
    }
  }
}

void UtilityFunctionController::settingIPV4() {
  // All six candidates are listed, but the field value is used only for keys in the edited set;
  // the others come from allProperty.
  const cs::ordered_json values{{"isIpv4Dhcp", IPV4DHCP},
                                {"ipv4Addr", IPV4.toStdString()},
                                {"ipv4Mask", subnetMask.toStdString()},
                                {"ipv4Gateway", defaultGateway.toStdString()},
                                {"ipv4PreferredDns", preferredDNSServer.toStdString()},
                                {"ipv4AlternateDns", alternateDNSServer.toStdString()}};
  writeReportedOrEdited(values, ipv4EditedKeys());
}

void UtilityFunctionController::settingIPV6() {
  const cs::ordered_json values{{"isIpv6Dhcp", IPV6DHCP_bool},
                                {"ipv6DnsMode", IPV6DnsMode_bool ? 1 : 0},
                                {"ipv6Addr", IPV6.toStdString()},
                                {"ipv6PrefixLength", ipv6PrefixLength},
                                {"ipv6Gateway", ipv6Gateway.toStdString()},
                                {"ipv6PreferredDns", ipv6PreferredDns.toStdString()},
                                {"ipv6AlternateDns", ipv6AlternateDns.toStdString()}};
  writeReportedOrEdited(values, ipv6EditedKeys());
}

void UtilityFunctionController::wirelessHotspotSetting() {
  const cs::ordered_json values{{"APSwitch", wirelessSwitch},
                                {"APBand", protocolIndex},
                                {"APSecurity", securityItem},
                                {"APPassword", APPassword.toStdString()},
                                {"APIpv4Addr", IPV4_WirelessHotspot.toStdString()},
                                {"APPort", port_WirelessHotspot}};
  writeReportedOrEdited(values, hotspotEditedKeys());
}

void UtilityFunctionController::checkChange_Ethernet() {
  // The edits are worked out before anything is written, so all branches below judge the same
  // state.
  const bool ipv4Edited = !ipv4EditedKeys().isEmpty();
  const bool ipv6Edited = !ipv6EditedKeys().isEmpty();
  const bool portEdited = Port != old_Port;
  const bool nameEdited = deviceName != old_deviceName;
  // Reached when the last edit has been undone: the keys of the section are taken out of the
  // pending settings, not just those of the field that was changed.
  if (!ipv4Edited && !ipv6Edited && !portEdited && !nameEdited) {
    cs::withdraw(cs::kIpv4Keys);
    cs::withdraw(cs::kIpv6Keys);
    clearCardKeys({"networkPort", "deviceName"});
    ipSettingsEdited = false;
    // The flag guards the tally: the section is counted once however many of its fields are
    // edited, and subtracted once when the last edit is gone. Calling subtractOne without this
    // test would lower the count on each call for an unchanged section.
    if (changed_Ethernet) {
      changed_Ethernet = false;
      subtractOne();
    }
  } else {
    if (ipv4Edited) {
      settingIPV4();
    } else {
      // The groups are independent. If an IPv6 edit remains while the IPv4 values are back at
      // their baselines, the IPv4 keys are withdrawn and only the IPv6 group stays pending.
      cs::withdraw(cs::kIpv4Keys);
    }
    if (ipv6Edited) {
      settingIPV6();
    } else {
      cs::withdraw(cs::kIpv6Keys);
    }
    if (portEdited) {
      setPending("networkPort", Port);
    } else {
      clearCardKeys({"networkPort"});
    }
    // Port and name travel as single keys, since unlike the address groups they need no companions
    // to be consistent.
    if (nameEdited) {
      setPending("deviceName", deviceName.toStdString());
    } else {
      clearCardKeys({"deviceName"});
    }
    // Port and device name do not count here. A changed port alone marks the section as changed
    // but leaves this false.
    ipSettingsEdited = ipv4Edited || ipv6Edited;
    if (!changed_Ethernet) {
      changed_Ethernet = true;
      addOne();
    }
  }
  // Done after both branches, so the published values also follow when an edit is undone.
  publishEthernetEdited();
  update();
}

void UtilityFunctionController::checkChange_WirelessHotspot() {
  // Undoing the last hotspot edit removes the whole group, including values that were written only
  // to complete it.
  if (hotspotEditedKeys().isEmpty()) {
    cs::withdraw(cs::kHotspotKeys);
    if (changed_WirelessHotspot) {
      changed_WirelessHotspot = false;
      subtractOne();
    }
  } else {
    if (!changed_WirelessHotspot) {
      changed_WirelessHotspot = true;
      addOne();
    }
    // Run on every change and not just the first, because the set of edited keys may have grown or
    // shrunk since the group was last written.
    wirelessHotspotSetting();
  }
  update();
}

void UtilityFunctionController::publishEthernetEdited() {
  // Both triples use the same order, so they can be compared element by element; a value added to
  // one has to be added to the other at the same place.
  _ethernetEdited = {IPV4, IPV6, IPV4DHCP};
  _ethernetReadBack = {old_IPV4, old_IPV6, old_IPV4DHCP};
}

// --- Resets and baselines ---

void UtilityFunctionController::init_SerialPort() {
  // Resets the current items alone. The baselines move when init_old_SerialPort runs, which
  // refill_SerialPort does at its end.
  baudRateItem = dataBitsItem = parityItem = stopBitsItem = flowControlItem = 0;
}

void UtilityFunctionController::init_GeneralIO() {
  // Current values and baselines are reset together, so the section compares as unchanged
  // afterwards.
  btns_GeneralIO = {false};
  btnsOld_GeneralIO = {false};
  startVisible_GeneralIO = false;
  startPrintItem = old_startPrintItem = 0;
  endPrintItem = old_endPrintItem = 0;
}

void UtilityFunctionController::init_Ethernet() {
  // Each pair gets the same value, so ipv4EditedKeys and ipv6EditedKeys are empty after the reset.
  // Resetting one side alone would make the default look like an edit.
  IPV4DHCP = old_IPV4DHCP = false;
  IPV4 = old_IPV4 = QString();
  subnetMask = old_subnetMask = QString();
  defaultGateway = old_defaultGateway = QString();
  preferredDNSServer = old_preferredDNSServer = QString();
  alternateDNSServer = old_alternateDNSServer = QString();
  IPV6DHCP_bool = old_IPV6DHCP_bool = false;
  IPV6DnsMode_bool = old_IPV6DnsMode_bool = false;
  IPV6 = old_IPV6 = QString();
  // The default stays in force after a refill when the printer does not report a prefix length,
  // because fillInteger leaves the field alone.
  ipv6PrefixLength = old_ipv6PrefixLength = 64;
  ipv6Gateway = old_ipv6Gateway = QString();
  ipv6PreferredDns = old_ipv6PreferredDns = QString();
  ipv6AlternateDns = old_ipv6AlternateDns = QString();
  Port = old_Port = 9100;
  deviceName = old_deviceName = QString();
  ipSettingsEdited = false;
  domain = QStringLiteral("N/A");
  ethernetMACAddress = QStringLiteral("N/A");
  IPV4Controller().setText(IPV4);
  // Must follow the assignments above, since it copies the fields into the text models.
  init_Ethernet_TextController();
  publishEthernetEdited();
}

void UtilityFunctionController::init_WirelessHotspot() {
  wirelessSwitch = old_wirelessSwitch = false;
  btns_WirelessHotspot = {false, false};
  btnsOld_WirelessHotspot = {false, false};
  // Has no old_ partner: the baseline of the band is the button list, which is why both lists are
  // reset above.
  protocolIndex = 0;
  securityItem = old_securityItem = 0;
  APPassword = old_APPassword = QString();
  IPV4_WirelessHotspot = old_IPV4_WirelessHotspot = QString();
  port_WirelessHotspot = old_port_WirelessHotspot = 9100;
  init_WirelessHotspot_TextController();
}

void UtilityFunctionController::init_Bluetooth() {
  blue_switch = false;
  bluetoothEnable = true;
}

void UtilityFunctionController::init_old_SerialPort() {
  // Makes the current values the new baseline. It belongs after a refill or an accepted change;
  // called with edits still open, it would make them look unedited.
  old_baudRateItem = baudRateItem;
  old_dataBitsItem = dataBitsItem;
  old_parityItem = parityItem;
  old_stopBitsItem = stopBitsItem;
  old_flowControlItem = flowControlItem;
  update();
}

void UtilityFunctionController::init_old_GeneralIO() {
  // The list is copied by value, so later writes to btns_GeneralIO do not reach the baseline.
  btnsOld_GeneralIO = btns_GeneralIO;
  old_startPrintItem = startPrintItem;
  old_endPrintItem = endPrintItem;
  update();
}

void UtilityFunctionController::init_old_Ethernet() {
  ipSettingsEdited = false;
  // Every field that ipv4EditedKeys, ipv6EditedKeys or checkChange_Ethernet compares needs its
  // line here. A field left out would show as edited directly after a refill.
  old_IPV4DHCP = IPV4DHCP;
  old_IPV4 = IPV4;
  old_subnetMask = subnetMask;
  old_defaultGateway = defaultGateway;
  old_preferredDNSServer = preferredDNSServer;
  old_alternateDNSServer = alternateDNSServer;
  old_IPV6DHCP_bool = IPV6DHCP_bool;
  old_IPV6DnsMode_bool = IPV6DnsMode_bool;
  old_IPV6 = IPV6;
  old_ipv6PrefixLength = ipv6PrefixLength;
  old_ipv6Gateway = ipv6Gateway;
  old_ipv6PreferredDns = ipv6PreferredDns;
  old_ipv6AlternateDns = ipv6AlternateDns;
  old_Port = Port;
  old_deviceName = deviceName;
  // The flag is dropped without calling subtractOne, so this step does not lower the section
  // tally.
  changed_Ethernet = false;
  init_Ethernet_TextController();
  // Comes after the baselines are stored, so the edited and the read-back triple are equal when
  // listeners are notified.
  publishEthernetEdited();
  update();
}

void UtilityFunctionController::init_old_WirelessHotspot() {
  changed_WirelessHotspot = false;
  old_wirelessSwitch = wirelessSwitch;
  old_securityItem = securityItem;
  old_APPassword = APPassword;
  old_IPV4_WirelessHotspot = IPV4_WirelessHotspot;
  old_port_WirelessHotspot = port_WirelessHotspot;
  // Stored along with the other baselines because hotspotEditedKeys compares the button lists to
  // decide on APBand.
  btnsOld_WirelessHotspot = btns_WirelessHotspot;
  init_WirelessHotspot_TextController();
  update();
}

void UtilityFunctionController::init_old_Bluetooth() {
  old_blue_switch = blue_switch;
}

// --- Refill slices ---

void UtilityFunctionController::refill_SerialPort() {
  // Keys the printer does not report leave their items unchanged. The baseline is taken last, so a
  // reported value and a kept one both count as unedited.
  const auto &all = globals::allProperty;
  cs::fillInteger(all, "uartBaudrate", baudRateItem);
  cs::fillInteger(all, "uartDataBits", dataBitsItem);
  cs::fillInteger(all, "uartStopBits", stopBitsItem);
  cs::fillInteger(all, "uartParity", parityItem);
  cs::fillInteger(all, "uartFlowControl", flowControlItem);
  init_old_SerialPort();
}

void UtilityFunctionController::refill_GeneralIO() {
  const auto &all = globals::allProperty;
  cs::fillInteger(all, "startPrintPinOutMode", startPrintItem);
  cs::fillInteger(all, "endOfPrintPinOutMode", endPrintItem);
  // Switch state and visibility change together, and only when the printer reports the key as a
  // usable boolean.
  if (const auto on = refill_values::booleanOf(all, "isEnableGeneralIO")) {
    startVisible_GeneralIO = *on;
    if (btns_GeneralIO.isEmpty()) {
      btns_GeneralIO = {false};
    }
    btns_GeneralIO[0] = *on;
  }
  init_old_GeneralIO();
}

void UtilityFunctionController::refill_Ethernet() {
  const auto &all = globals::allProperty;
  cs::fillInteger(all, "networkPort", Port);
  cs::fillBoolean(all, "isIpv4Dhcp", IPV4DHCP);
  // The texts filled through fillText are strict: one of another type ends the refill with an
  // exception. The domain name and MAC address below go through textOf instead.
  cs::fillText(all, "ipv4Addr", IPV4);
  cs::fillText(all, "deviceName", deviceName);
  cs::fillText(all, "ipv4Mask", subnetMask);
  cs::fillText(all, "ipv4Gateway", defaultGateway);
  cs::fillText(all, "ipv4PreferredDns", preferredDNSServer);
  cs::fillText(all, "ipv4AlternateDns", alternateDNSServer);
  if (const auto name = refill_values::textOf(all, "domainName")) {
    // Drops the dot after "local", so "printer.local." is shown as "printer.local". The
    // replacement works on a copy and leaves allProperty as reported.
    domain = QString(*name).replace(QStringLiteral("local."), QStringLiteral("local"));
  }
  // Read from allInfo and not from allProperty, so that map has to be filled before this refill as
  // well.
  if (const auto mac = refill_values::textOf(globals::allInfo, "MACAddress")) {
    ethernetMACAddress = mac->toUpper();
  }
  cs::fillText(all, "ipv6Addr", IPV6);
  cs::fillBoolean(all, "isIpv6Dhcp", IPV6DHCP_bool);
  if (refill_values::has(all, "ipv6DnsMode")) {
    const auto &mode = all.at("ipv6DnsMode");
    // A numeric zero means false, while 1 or 2 both give true. The type is tested first because
    // get<double> throws on a text.
    IPV6DnsMode_bool = !(mode.is_number() && mode.get<double>() == 0.0);
  }
  cs::fillInteger(all, "ipv6PrefixLength", ipv6PrefixLength);
  cs::fillText(all, "ipv6Gateway", ipv6Gateway);
  cs::fillText(all, "ipv6PreferredDns", ipv6PreferredDns);
  cs::fillText(all, "ipv6AlternateDns", ipv6AlternateDns);
  // Last on purpose: it turns the values just read into baselines, refreshes the text models and
  // publishes them. Any fill placed after it would show up as a user edit.
  init_old_Ethernet();
}

void UtilityFunctionController::refill_WirelessHotspot() {
  const auto &all = globals::allProperty;
  cs::fillBoolean(all, "APSwitch", wirelessSwitch);
  // The band found below is used as an index into this list, so its size must be right first.
  if (btns_WirelessHotspot.size() != 2) {
    btns_WirelessHotspot = {false, false};
  }
  const auto band = refill_values::has(all, "APBand")
                        ? hotspot_password_rule::parseHotspotIndex(all.at("APBand"))
                        : std::optional<int>();
  // A number other than 0 or 1 is kept so that it can be written back, while an unreadable value
  // becomes 0. A reported 3 gives protocolIndex 3 and lights no button.
  protocolIndex = band.value_or(0);
  // The range test also protects the index: the list has two elements, and a band of 3 would reach
  // past its end.
  if (band && (*band == 0 || *band == 1)) {
    btns_WirelessHotspot[*band] = true;
  } else if (refill_values::has(all, "APBand")) {
    sdk_func::info(QStringLiteral("setValues: APBand=") + QString::fromStdString(all.at("APBand").dump()) +
                   QStringLiteral(" 不是 0/1，不点亮频段按钮（整数原样保留写回，解析不出按 0）"));
  }
  const auto security = refill_values::has(all, "APSecurity")
                            ? hotspot_password_rule::parseHotspotIndex(all.at("APSecurity"))
                            : std::optional<int>();
  securityItem = security.value_or(0);
  // An absent password or address empties the field here, whereas the Ethernet refill keeps the
  // former value. A password from the previously shown printer therefore does not carry over to
  // this one.
  APPassword = refill_values::textOf(all, "APPassword").value_or(QString());
  IPV4_WirelessHotspot = refill_values::textOf(all, "APIpv4Addr").value_or(QString());
  const auto port = refill_values::has(all, "APPort")
                        ? hotspot_password_rule::parseHotspotIndex(all.at("APPort"))
                        : std::optional<int>();
  // Falls back to the same 9100 that init_WirelessHotspot sets, both when the key is absent and
  // when it cannot be read.
  port_WirelessHotspot = port.value_or(9100);
  // Has to come last, so that the fallbacks above also become baselines and are not taken for
  // edits.
  init_old_WirelessHotspot();
}

void UtilityFunctionController::refill_Bluetooth() {
  // A printer that does not report the switch leaves it as it was; the baseline is then taken from
  // that kept value.
  cs::fillBoolean(globals::allProperty, "btSwitch", blue_switch);
  bluetoothEnable = !refill_values::has(globals::printerSeries, "btModel");
  init_old_Bluetooth();
}

}  // namespace settings
