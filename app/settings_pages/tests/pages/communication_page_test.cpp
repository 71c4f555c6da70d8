/*
 * Drives the communication settings page with clicks, keys and list picks, and checks what they
 * leave in the controller, in globals::setProperty and on the widgets. Tests start with
 * readBack(), which puts a printer's report into the globals and has the controller refill its
 * fields from it. Later edits are measured against that report: a value that differs becomes a
 * pending key in setProperty, and going back to the reported value removes the key. Edits rebuild
 * the cards, so the helpers find widgets by object name at the moment of use.
 */
#include "support/pages_support.h"

#include "settings_pages/communication_page/communication_cards.h"
#include "settings_pages/communication_page/communication_page.h"
#include "settings_pages/half_switch.h"
#include "settings_pages/show_tips.h"

#include "i18n/app_localization.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/function_card.h"
#include "shell/widgets/overlays_dropdown.h"
#include "testing/task_wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;
using settings_pages::CommunicationPage;

class CommunicationPageTest : public pages_test::PagesTest {
 protected:
  // This initialiser runs once the PagesTest base is complete and before the constructor body
  // below.
  CommunicationPage *page = show(new CommunicationPage);

  // The printer's settings read back and refilled into the sections.
  // The program's texts, as the controller's rule texts read them.
  CommunicationPageTest() {
    core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>());
  }
  // The default series names a WiFi and a Bluetooth model, which makes the switches of both
  // modules operable. A test for missing modules passes a series without them.
  void readBack(const ordered_json &properties,
                const ordered_json &series = ordered_json{
                    {"printerSeries", 0}, {"wifiModel", "W"}, {"btModel", "B"}}) {
    // The globals have to be filled before the two controller calls below, which take the reported
    // values from there.
    globals::allProperty = properties;
    globals::printerSeries = series;
    globals::allInfo = ordered_json{{"MACAddress", "0a:0b:0c:0d:0e:0f"}};
    controller->initStatus();
    // The refill is a coroutine and needs the event loop to move on. It gets at most 20 turns, so
    // a refill that never ends cannot hang the test.
    RunningTask<void> refill(controller->setValues());
    for (int i = 0; i < 20 && !refill.done(); ++i) {
      QCoreApplication::processEvents();
    }
    settle();
  }
  // The starting point that the tests count on: IPv4 static, IPv6 on DHCP with DNS by hand, and
  // the hotspot on with a five-character password. Each call returns a new object, so a test can
  // change single keys before reading it back.
  static ordered_json report() {
    return ordered_json{{"uartBaudrate", 7},
                        {"uartDataBits", 1},
                        {"uartParity", 0},
                        {"uartStopBits", 0},
                        {"uartFlowControl", 2},
                        {"isEnableGeneralIO", true},
                        {"startPrintPinOutMode", 1},
                        {"endOfPrintPinOutMode", 2},
                        {"networkPort", 9100},
                        {"isIpv4Dhcp", false},
                        {"ipv4Addr", "192.168.1.10"},
                        {"deviceName", "Label-01"},
                        {"ipv4Mask", "255.255.255.0"},
                        {"ipv4Gateway", "192.168.1.1"},
                        {"ipv4PreferredDns", "192.168.1.1"},
                        {"ipv4AlternateDns", "8.8.8.8"},
                        {"domainName", "office.local."},
                        {"ipv6Addr", "fe80::1"},
                        {"isIpv6Dhcp", true},
                        {"ipv6DnsMode", 0},
                        {"ipv6PrefixLength", 64},
                        {"ipv6Gateway", "fe80::fe"},
                        {"ipv6PreferredDns", "2001:db8::53"},
                        {"ipv6AlternateDns", "2001:db8::54"},
                        {"wlanSwitch", false},
                        {"APSwitch", true},
                        {"APBand", 0},
                        {"APSecurity", 1},
                        {"APPassword", "abcde"},
                        {"APIpv4Addr", "192.168.4.1"},
                        {"APPort", 9100},
                        {"btSwitch", false}};
  }
  template <class W>
  W *named(const char *name) {
    return page->findChild<W *>(QString::fromLatin1(name));
  }
  ui_widgets::EditorTextNew *input(const char *name) { return named<ui_widgets::EditorTextNew>(name); }
  // A missing field is recorded as a failure and then reported as editable, so the test can go on
  // without a null access.
  bool readOnly(const char *name) {
    auto *field = input(name);
    EXPECT_NE(field, nullptr) << name;
    return field && field->field()->isReadOnly();
  }
  // A failed ASSERT leaves only this helper, not the test that called it. Settling afterwards lets
  // the card be rebuilt before the caller looks at it.
  void flip(const char *switchName) {
    auto *toggle = named<settings_pages::HalfSwitch>(switchName);
    ASSERT_NE(toggle, nullptr) << switchName;
    pages_test::click(toggle);
    settle();
  }
  // Opens the drop-down and picks the entry (none: closes it without a pick).
  void pick(const char *listName, std::optional<int> index) {
    auto *list = named<ui_widgets::WidgetList>(listName);
    ASSERT_NE(list, nullptr) << listName;
    list->open();
    settle();
    ASSERT_NE(list->openList(), nullptr) << listName;
    if (index) {
      list->openList()->pick(*index);
    } else {
      // Closing without a pick must change nothing, which DropDownsActOnPicksOnly checks.
      list->openList()->dismiss();
    }
    advance(600);
  }
  // Empties the box with a key press instead of setText(), so the change passes through the same
  // input handling as a user's edit. The window is made active first, because a widget gets
  // keyboard focus only in an active window.
  void clear(const char *name) {
    QLineEdit *box = input(name)->field();
    QApplication::setActiveWindow(window.get());
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    settle();
  }
  void type(QLineEdit *box, const QString &text) {
    QApplication::setActiveWindow(window.get());
    box->setFocus();
    // Puts the cursor at the end without selecting, so typed text is appended: "7" typed into
    // "9100" gives "91007".
    box->end(false);
    QTest::keyClicks(box, text);
    settle();
  }
};

// The port is part of this group because the IPv4 DHCP switch locks it together with the
// addresses. The device name is left out, since it stays editable.
constexpr const char *kIpv4Inputs[] = {"ipv4AddrField",         "ipv4MaskField",         "ipv4GatewayField",
                                       "ipv4PreferredDnsField", "ipv4AlternateDnsField", "portField"};
// IPv6 has one switch for the address and another for DNS, so its inputs form two groups that lock
// separately.
constexpr const char *kIpv6DhcpInputs[] = {"ipv6AddrField", "ipv6PrefixLengthField", "ipv6GatewayField"};
constexpr const char *kIpv6DnsInputs[] = {"ipv6PreferredDnsField", "ipv6AlternateDnsField"};

TEST_F(CommunicationPageTest, TheIpv4DhcpSwitchLocksTheFiveAddressInputsAndThePort) {
  ordered_json r = report();
  // The report has IPv6 on DHCP, which would lock its inputs from the start. They have to begin
  // editable for the last loop to show that the IPv4 switch leaves them alone.
  r["isIpv6Dhcp"] = false;
  readBack(r);
  for (const char *name : kIpv4Inputs) {
    EXPECT_FALSE(readOnly(name)) << name;
  }
  flip("ipv4DhcpSwitch");
  EXPECT_TRUE(controller->IPV4DHCP);
  EXPECT_EQ(globals::setProperty["isIpv4Dhcp"], true);
  for (const char *name : kIpv4Inputs) {
    EXPECT_TRUE(readOnly(name)) << name;
  }
  // The texts stay; the device name stays editable; IPv6 is untouched.
  EXPECT_EQ(input("ipv4AddrField")->field()->text(), QStringLiteral("192.168.1.10"));
  EXPECT_FALSE(readOnly("deviceNameField"));
  for (const char *name : kIpv6DhcpInputs) {
    EXPECT_FALSE(readOnly(name)) << name;
  }
}

TEST_F(CommunicationPageTest, TheIpv6SwitchesLockTheirOwnInputsOnly) {
  readBack(report());  // IPv6 by DHCP, DNS by hand
  for (const char *name : kIpv6DhcpInputs) {
    EXPECT_TRUE(readOnly(name)) << name;
  }
  for (const char *name : kIpv6DnsInputs) {
    EXPECT_FALSE(readOnly(name)) << name;
  }
  // Both switches are turned, so the two groups change places: the address inputs open and the DNS
  // inputs lock.
  flip("ipv6DhcpSwitch");
  flip("ipv6DnsSwitch");
  for (const char *name : kIpv6DhcpInputs) {
    EXPECT_FALSE(readOnly(name)) << name;
  }
  for (const char *name : kIpv6DnsInputs) {
    EXPECT_TRUE(readOnly(name)) << name;
  }
  // The DNS mode is stored as the number 1, whereas the DHCP switches are stored as booleans.
  EXPECT_EQ(globals::setProperty["ipv6DnsMode"], 1);
  EXPECT_FALSE(readOnly("ipv4AddrField"));
}

TEST_F(CommunicationPageTest, NumericInputsTakeDigitsAndFallBackWhenEmpty) {
  ordered_json r = report();
  // Under DHCP the prefix length would be read-only and the Backspace in clear() would have no
  // effect.
  r["isIpv6Dhcp"] = false;
  readBack(r);
  // Every edit rebuilds the card: the fields are looked up again each time.
  type(input("portField")->field(), QStringLiteral("x"));
  EXPECT_EQ(input("portField")->field()->text(), QStringLiteral("9100"));
  type(input("portField")->field(), QStringLiteral("7"));
  EXPECT_EQ(controller->Port, 91007);
  EXPECT_EQ(globals::setProperty["networkPort"], 91007);
  clear("portField");
  EXPECT_EQ(input("portField")->field()->text(), QString());
  // An empty box falls back to the reported 9100 in the controller while the box itself stays
  // empty. As that equals the report, the pending key goes too.
  EXPECT_EQ(controller->Port, 9100);
  EXPECT_FALSE(globals::setProperty.contains("networkPort"));

  clear("ipv6PrefixLengthField");
  EXPECT_EQ(controller->ipv6PrefixLength, 64);
  EXPECT_EQ(input("ipv6PrefixLengthField")->field()->text(), QString());
}

TEST_F(CommunicationPageTest, TheDeviceNameTakesNoWhitespace) {
  readBack(report());
  // Only the blanks are dropped, not the whole input: " A b" after "Label-01" leaves "Label-01Ab".
  type(input("deviceNameField")->field(), QStringLiteral(" A b"));
  EXPECT_EQ(input("deviceNameField")->field()->text(), QStringLiteral("Label-01Ab"));
  EXPECT_EQ(globals::setProperty["deviceName"], "Label-01Ab");
}

TEST_F(CommunicationPageTest, DropDownsActOnPicksOnly) {
  readBack(report());
  // The report holds list positions, not values: baud rate 7 is shown as 115200 and flow control 2
  // as Rts/Cts.
  EXPECT_EQ(named<ui_widgets::WidgetList>("baudRateList")->displayText(), QStringLiteral("115200"));
  EXPECT_EQ(named<ui_widgets::WidgetList>("flowControlList")->displayText(), QStringLiteral("Rts/Cts"));
  pick("baudRateList", std::nullopt);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(controller->changedSectionCount, 0);
  pick("baudRateList", 3);
  // Comparing the whole dump also proves that the pick stored no other key.
  EXPECT_EQ(globals::setProperty.dump(), R"({"uartBaudrate":3})");
  EXPECT_TRUE(controller->changed_SerialPort);
  EXPECT_EQ(named<ui_widgets::WidgetList>("baudRateList")->displayText(), QStringLiteral("9600"));
}

TEST_F(CommunicationPageTest, AnIndexOutsideTheListShowsTheFirstEntry) {
  ordered_json r = report();
  r["uartParity"] = 9;
  readBack(r);
  EXPECT_EQ(named<ui_widgets::WidgetList>("parityList")->displayText(),
            i18n::tr(QStringLiteral("DEF_LANG_CHECK_NONE")));
  // The fallback affects only the display. The controller keeps the reported 9, so merely showing
  // the page does not change the setting.
  EXPECT_EQ(controller->parityItem, 9);
}

TEST_F(CommunicationPageTest, TheInputSignalShowsAndHidesThePin3Row) {
  readBack(report());
  ASSERT_NE(named<ui_widgets::WidgetList>("startPrintList"), nullptr);
  // The card outlives the rebuild and can be kept, while the option button inside it is looked up
  // again for the second click.
  auto *io = page->card<settings_pages::GeneralIO>();
  auto *button = pages_test::optionButton(io, i18n::tr(QStringLiteral("DEF_LANG_INPUT_SIGNAL_ENABLE")));
  ASSERT_NE(button, nullptr);
  pages_test::click(button);
  settle();
  EXPECT_EQ(named<ui_widgets::WidgetList>("startPrintList"), nullptr);
  EXPECT_EQ(globals::setProperty["isEnableGeneralIO"], false);
  pages_test::click(pages_test::optionButton(io, i18n::tr(QStringLiteral("DEF_LANG_INPUT_SIGNAL_ENABLE"))));
  settle();
  auto *start = named<ui_widgets::WidgetList>("startPrintList");
  ASSERT_NE(start, nullptr);
  // The row comes back with the reported startPrintPinOutMode of 1 selected, so hiding it did not
  // lose the choice.
  EXPECT_EQ(start->selectedIndex(), 1);
  // The second click restores the reported isEnableGeneralIO, and that takes the key out of the
  // pending changes.
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(CommunicationPageTest, TheHotspotPasswordKeepsToTheRuleAndShowsItsError) {
  readBack(report());  // WEP with a 5-character password
  // The reported password already breaks the rule, so the error shows before anything has been
  // typed.
  auto *error = named<QLabel>("hotspotPasswordInlineError");
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->text(), i18n::tr(QStringLiteral("hotspotPasswordTooShort")));
  ASSERT_NE(named<ui_widgets::EditorTextPWD>("hotspotPasswordField"), nullptr);
  // The blank is refused outright: the password stays as reported and nothing becomes pending.
  type(named<ui_widgets::EditorTextPWD>("hotspotPasswordField")->field(), QStringLiteral(" "));
  EXPECT_EQ(controller->APPassword, QStringLiteral("abcde"));
  EXPECT_TRUE(globals::setProperty.empty());
  // Three more letters bring "abcde" to eight characters. That satisfies the rule, and the error
  // label is removed instead of being emptied.
  type(named<ui_widgets::EditorTextPWD>("hotspotPasswordField")->field(), QStringLiteral("fgh"));
  EXPECT_EQ(controller->APPassword, QStringLiteral("abcdefgh"));
  EXPECT_EQ(named<QLabel>("hotspotPasswordInlineError"), nullptr);
  // "None" locks the field.
  pick("securityList", 0);
  EXPECT_TRUE(named<ui_widgets::EditorTextPWD>("hotspotPasswordField")->field()->isReadOnly());
}

TEST_F(CommunicationPageTest, TheHotspotCardShrinksToItsSwitchWhenOff) {
  readBack(report());
  auto *hotspot = page->card<settings_pages::WirelessHotspot>();
  EXPECT_GT(hotspot->height(), 110);
  // The card itself (it lies below the window's first screen): its password error shows.
  ASSERT_NE(named<QLabel>("hotspotPasswordInlineError"), nullptr);
  pages_test::saveScreen(hotspot, QStringLiteral("settings_communication_hotspot_error"));
  flip("hotspotSwitch");
  EXPECT_FALSE(controller->wirelessSwitch);
  // The switched-off card has a fixed size, and its inputs are gone, not just hidden, as the null
  // lookup below shows.
  EXPECT_EQ(hotspot->size(), settings_pages::WirelessHotspot::kOffSize);
  EXPECT_EQ(named<ui_widgets::EditorTextPWD>("hotspotPasswordField"), nullptr);
  EXPECT_EQ(globals::setProperty["APSwitch"], false);
  pages_test::saveScreen(hotspot, QStringLiteral("settings_communication_hotspot_off"));
  flip("hotspotSwitch");
  // The password is kept in the controller while its field does not exist, so switching on again
  // brings it back. APSwitch then matches the report and nothing is left pending.
  EXPECT_EQ(controller->APPassword, QStringLiteral("abcde"));
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(CommunicationPageTest, SwitchesOfMissingModulesCannotBeOperatedAndExplainWhy) {
  ordered_json r = report();
  // Bluetooth is reported as on, so the test also covers a switch that is on but still cannot be
  // operated because its module is missing.
  r["btSwitch"] = true;
  readBack(r, ordered_json{{"printerSeries", 0}});
  for (const char *name : {"bluetoothSwitch", "hotspotSwitch"}) {
    auto *toggle = named<settings_pages::HalfSwitch>(name);
    ASSERT_NE(toggle, nullptr) << name;
    EXPECT_FALSE(toggle->isOperable()) << name;
    EXPECT_EQ(toggle->cursor().shape(), Qt::ForbiddenCursor) << name;
    // The click has to be ignored; a switch that merely looked disabled would leave a pending key
    // here.
    pages_test::click(toggle);
    settle();
    EXPECT_TRUE(globals::setProperty.empty()) << name;
  }
  auto *bluetooth = named<settings_pages::HalfSwitch>("bluetoothSwitch");
  // The switch may lie below the visible part of the page, so it is scrolled into view before the
  // tip's place is checked and the window is saved.
  menu->utilityVerticalScroll->ensureWidgetVisible(bluetooth, 0, 200);
  settle();
  // The enter and leave events are sent by hand, so the test does not depend on the real mouse
  // pointer.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QCoreApplication::sendEvent(bluetooth, &enter);
  settle();
  QWidget *tip = showTips::shownBox();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->property("tipText").toString(), i18n::tr(QStringLiteral("notSupportOption")));
  // Both positions are taken in window coordinates, since the tip and the switch need not share a
  // parent. The tip starts at the left edge of the switch, 5 pixels below it.
  EXPECT_EQ(tip->mapTo(window.get(), QPoint()),
            bluetooth->mapTo(window.get(), QPoint()) + QPoint(0, bluetooth->height() + 5));
  pages_test::saveScreen(window.get(), QStringLiteral("settings_communication_bluetooth_tip"));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(bluetooth, &leave);
  settle();
  EXPECT_EQ(showTips::shownBox(), nullptr);
}

TEST_F(CommunicationPageTest, EditsBrightenTheCardAndRevertsDimIt) {
  readBack(report());
  auto *serial = page->card<settings_pages::SerialPort>();
  // Taken right after the read-back, so this is the border colour of a card without edits.
  const QColor dim = serial->card()->borderColor();
  pick("dataBitsList", 0);
  EXPECT_NE(serial->card()->borderColor(), dim);
  // Entry 1 is the reported uartDataBits, so this pick is a revert: the border dims again and the
  // pending key disappears.
  pick("dataBitsList", 1);
  EXPECT_EQ(serial->card()->borderColor(), dim);
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(CommunicationPageTest, Screens) {
  ordered_json r = report();
  r["isIpv6Dhcp"] = true;
  readBack(r);
  // Tall enough to fit more of the page into one picture.
  window->resize(1280, 1400);
  settle();
  pages_test::saveScreen(window.get(), QStringLiteral("settings_communication_page"));
  pages_test::saveScreen(page->card<settings_pages::EthernetPort>(),
                         QStringLiteral("settings_communication_ethernet"));
  // The pictures are there to be looked at; this test compares nothing itself.
  SUCCEED();
}

}  // namespace
