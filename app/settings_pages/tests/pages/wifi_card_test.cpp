/*
 * Drives the Wi-Fi card and the windows it opens for adding, joining and editing networks.
 * showCard() puts a known state into the globals and the controller, then builds the card from it,
 * so it has to run before the other fixture helpers. The tests act through typed text, clicks and
 * direct calls, and mostly judge the result by globals::setProperty, the JSON object of edits not
 * yet sent. An edit adds its keys there, and going back to the stored value takes them out again.
 * Time is moved by advance(), which lets retries and fades run without real waiting.
 */
#include "support/pages_support.h"

#include "settings_pages/communication_page/wifi_card.h"
#include "settings_pages/communication_page/wifi_windows.h"
#include "settings_pages/half_switch.h"

#include "i18n/app_localization.h"
#include "shell/dialog_tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/ui_style.h"
#include "testing/task_wait.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;
using settings_pages::SingleWlan;
using settings_pages::WiFiSetting;

// Expected texts come from the same lookup as the shown ones, so rewording a translation does not
// break a test.
QString wifiText(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

class WifiCardTest : public pages_test::PagesTest {
 protected:
  WifiCardTest() {
    core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>());
  }

  // Null until showCard() has run; rows() and openWindow() use it unchecked.
  WiFiSetting *card = nullptr;

  // The card over a section whose WLAN is on: joined to "Office" (device
  // information without "password": lock), two saved networks (one open), four in range.
  void showCard(bool joined = true) {
    globals::printerSeries = ordered_json{{"wifiModel", "W1"}};
    // False is the state in which the switch and the Add button can be used. A later test sets it
    // to true and finds both blocked.
    controller->wirelessEnable = false;
    controller->set_wlanSwitch(true);
    controller->set_port_wifi(9100);
    // Takes the values just set as the stored ones, so the card starts with nothing pending and
    // 9100 is the port that later edits are compared with.
    controller->init_old_WiFiSetting();
    globals::allInfo = ordered_json{
        {"ssid", joined ? "Office" : ""},    {"isAutoReconnect", true},     {"isIpv4Dhcp", false},
        {"ipv4Addr", "192.168.5.20"},        {"ipv4Mask", "255.255.255.0"}, {"ipv4Gateway", "192.168.5.1"},
        {"ipv4PreferredDns", "192.168.5.1"}, {"ipv4AlternateDns", ""}};
    controller->update_connectedToWlan(joined);
    controller->update_wifiSavedList(ordered_json::array(
        {ordered_json{
             {"ssid", "Dock"}, {"password", "d0ck"}, {"isAutoReconnect", true}, {"isIpv4Dhcp", true}},
         ordered_json{
             {"ssid", "Lobby"}, {"password", ""}, {"isAutoReconnect", false}, {"isIpv4Dhcp", false}}}));
    // Sorted from weakest to strongest. The tests pick rows by this position: 0 is "Far", 1
    // "Hall", 2 "Near" (the open one) and 3 "Next door".
    controller->update_wifiListUnconnected(ordered_json::array(
        {ordered_json{{"wifiSsid", "Far"}, {"wifiSignal", -90}, {"wifiIsWpa", 1}},
         ordered_json{{"wifiSsid", "Hall"}, {"wifiSignal", -70}, {"wifiIsWpa", 1}},
         ordered_json{{"wifiSsid", "Near"}, {"wifiSignal", -55}, {"wifiIsWpa", 0}},
         ordered_json{{"wifiSsid", "Next door"}, {"wifiSignal", -40}, {"wifiIsWpa", 1}}}));
    controller->update_ethernetMACAddress_wifi(QStringLiteral("02:00:5E:10:00:02"));
    card = show(settings_pages::makeCard<WiFiSetting>(settings_pages::wifiCardRow(), nullptr));
    window->resize(600, 760);
    settle();
  }
  // Gives an empty list when the box is not there, so callers check the size before they index.
  QList<SingleWlan *> rows(const char *list) {
    QWidget *box = card->findChild<QWidget *>(QString::fromLatin1(list));
    return box ? box->findChildren<SingleWlan *>() : QList<SingleWlan *>{};
  }
  template <class W>
  W *find(const char *name) {
    // Searches from the top window rather than from the card, because the tests also look up
    // fields of the windows the card opens. Null means that no such widget exists, which some
    // tests expect.
    return window->findChild<W *>(QString::fromLatin1(name));
  }
  template <class Window>
  Window *openWindow() {
    // Null when there is no slot, when it is empty, or when it holds a window of another class, so
    // a non-null result also proves which window is open.
    return card->windowSlot() ? qobject_cast<Window *>(card->windowSlot()->entry()) : nullptr;
  }
  void type(const char *field, const QString &text) {
    auto *editor = find<ui_widgets::EditorTextNew>(field);
    // A failed ASSERT leaves only this helper and the calling test goes on, so the message names
    // the field.
    ASSERT_NE(editor, nullptr) << field;
    editor->field()->setText(text);
    // QLineEdit emits textEdited only for input by the user, not for setText(), so an editor
    // listening to that signal would miss the change.
    emit editor->field()->textEdited(text);  // as typing does
    settle();
  }
};

TEST(WifiSignalIcon, StrengthPicksTheBars) {
  // The values sit on both sides of each limit: -81 gives icon 1 and -79 icon 2, while -80 itself
  // gives 4, as do -65, -50, -100 and 0. Widening a comparison by one step fails here.
  const std::pair<int, int> cases[] = {{-99, 1}, {-81, 1}, {-80, 4}, {-79, 2},  {-66, 2}, {-65, 4},
                                       {-64, 3}, {-51, 3}, {-50, 4}, {-100, 4}, {0, 4}};
  for (const auto &[dBm, bars] : cases) {
    EXPECT_EQ(settings_pages::wifiSignalIcon(dBm),
              QStringLiteral("assets/pages/utility/icon_func_menu/wifiRssi%1.svg").arg(bars))
        << dBm;
  }
}

TEST_F(WifiCardTest, TheCardShowsTheJoinedSavedAndAvailableNetworks) {
  showCard();
  auto *joined = find<settings_pages::WlanConnected>("joinedNetworkRow");
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->params().ssid, QStringLiteral("Office"));
  EXPECT_TRUE(joined->params().showLock);  // the device information has no "password"
  const auto saved = rows("savedNetworks");
  ASSERT_EQ(saved.size(), 2);
  EXPECT_EQ(saved[0]->params().ssid, QStringLiteral("Dock"));
  EXPECT_TRUE(saved[0]->showsLock());
  EXPECT_FALSE(saved[1]->showsLock());  // an empty password: open
  // The saved entries of showCard() carry no signal strength, and such a row shows icon 4.
  EXPECT_TRUE(saved[1]->signalIcon().endsWith(QStringLiteral("wifiRssi4.svg")));
  const auto available = rows("availableNetworks");
  ASSERT_EQ(available.size(), 4);
  QStringList icons;
  for (SingleWlan *row : available) {
    icons << row->signalIcon().section(QLatin1Char('/'), -1);
  }
  // The strengths -90, -70, -55 and -40 fall into the four cases in turn, so one list covers every
  // icon.
  EXPECT_EQ(icons, (QStringList{"wifiRssi1.svg", "wifiRssi2.svg", "wifiRssi3.svg", "wifiRssi4.svg"}));
  EXPECT_FALSE(available[2]->showsLock());
  EXPECT_EQ(find<ui_widgets::WidgetText>("wifiMacAddress")->params().text,
            QStringLiteral("02:00:5E:10:00:02"));
  pages_test::saveScreen(window.get(), QStringLiteral("settings_wifi_card"));
}

TEST_F(WifiCardTest, TheJoinedRowNeedsBothTheSwitchAndAJoinedNetwork) {
  // The switch is on but no network is joined. The steps below supply the missing half and then
  // take the other one away, so neither condition can stand in for the other.
  showCard(false);
  EXPECT_EQ(find<settings_pages::WlanConnected>("joinedNetworkRow"), nullptr);
  controller->update_connectedToWlan(true);
  settle();
  EXPECT_NE(find<settings_pages::WlanConnected>("joinedNetworkRow"), nullptr);
  controller->update_wlanSwitch(false);
  settle();
  EXPECT_EQ(find<settings_pages::WlanConnected>("joinedNetworkRow"), nullptr);
  EXPECT_EQ(card->findChild<QWidget *>(QStringLiteral("savedNetworks")), nullptr);  // details closed at once
}

TEST_F(WifiCardTest, AnEmptiedPortIsPendingAs9100) {
  showCard();
  // Makes 6101 the stored port. With the 9100 of showCard(), an emptied field would equal the
  // stored value and nothing would be pending.
  controller->set_port_wifi(6101);
  controller->init_old_WiFiSetting();
  settle();
  type("wifiPortField", QStringLiteral("61012"));
  EXPECT_EQ(globals::setProperty["wlanStaPort"], 61012);
  type("wifiPortField", QString());
  // The empty text replaces the pending 61012 by 9100 and not by an empty value. Typing the stored
  // 6101 below is what removes the key.
  EXPECT_EQ(globals::setProperty, (ordered_json{{"wlanStaPort", 9100}}));
  EXPECT_EQ(controller->changedSectionCount, 1);
  type("wifiPortField", QStringLiteral("6101"));
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(WifiCardTest, WithoutAWifiModuleTheSwitchAndAddCannotBeUsed) {
  showCard();
  controller->wirelessEnable = true;
  controller->update();
  settle();
  auto *toggle = find<settings_pages::HalfSwitch>("wlanSwitch");
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->isOperable());
  EXPECT_FALSE(find<ui_widgets::Button>("addNetworkButton")->isUsable());
  // Looking disabled is not enough: a click on the blocked switch must not leave an edit behind
  // either.
  pages_test::click(toggle);
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(WifiCardTest, RefreshTriesThreeTimesASecondApartThenTellsAndRunsOnceAtATime) {
  showCard();
  globals::isConnected = true;
  controller->isBatchSending = true;  // every read-back is refused at once (with its tip)
  const qint64 started = clock.nowMs();
  RunningTask<void> first(card->refreshWiFiInfo());
  RunningTask<void> second(card->refreshWiFiInfo());
  EXPECT_TRUE(second.done());  // a second press while one runs does nothing
  EXPECT_TRUE(card->refreshing());
  // The loop is bounded at 100 steps of 100 ms, so a refresh that never ends fails the ASSERT
  // below and does not hang the run.
  for (int i = 0; i < 100 && !first.done(); ++i) {
    advance(100);
  }
  ASSERT_TRUE(first.done());
  // Attempts at about 0, 1000 and 2000 ms end the refresh just after 2 s. A pause after the last
  // attempt would bring it to 3 s, which the upper limit excludes.
  EXPECT_GE(clock.nowMs() - started, 2000);  // two pauses of 1 s
  EXPECT_LT(clock.nowMs() - started, 3000);
  EXPECT_FALSE(card->refreshing());
  ASSERT_EQ(ui->tips.size(), 4);  // three refused attempts, then the card's tip
  EXPECT_EQ(ui->tips[3].code, QString());
  EXPECT_EQ(ui->tips[3].message, wifiText("DEF_LANG_WIFI") + wifiText("RetrieveFailTips"));
}

TEST_F(WifiCardTest, RefreshAsksBeforeDroppingPendingEditsAndACancelKeepsThem) {
  showCard();
  globals::isConnected = true;
  // Differs from the stored 9100, so there is an edit to lose and the refresh has to ask first.
  controller->update_port_wifi(7000);
  ASSERT_EQ(controller->changedSectionCount, 1);
  RunningTask<void> asking(card->refreshWiFiInfo());
  settle();
  // The question is held by the shared overlay of the tips and not by the card's own window slot,
  // so openWindow() would not find it.
  auto *question =
      qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->showMessage(), wifiText("utilityDiscardChangesPrompt"));
  EXPECT_EQ(question->confirmButton()->params().label, wifiText("utilityDiscardChanges"));
  // The button shows its label whole.
  EXPECT_GE(
      question->confirmButton()->width(),
      QFontMetricsF(ui_widgets::uiFont(12, 400, -0.3)).horizontalAdvance(wifiText("utilityDiscardChanges")));
  QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
  advance(500);
  // Cancelling has to end the refresh as well, since a refresh still marked as running would turn
  // later presses away.
  EXPECT_FALSE(card->refreshing());
  EXPECT_EQ(controller->changedSectionCount, 1);
  EXPECT_EQ(globals::setProperty, (ordered_json{{"wlanStaPort", 7000}}));
}

TEST_F(WifiCardTest, TheAddWindowWritesItsKeysAndTakesThemOutWhenClosed) {
  showCard();
  globals::isConnected = true;
  controller->isBatchSending = true;  // the send is refused at once
  card->addNetwork();
  settle();
  auto *add = openWindow<settings_pages::AddWiFiWindow>();
  ASSERT_NE(add, nullptr);
  type("addWifiSsidField", QStringLiteral("Dock 2"));
  add->setSecurityIndex(3);
  // The password field is of another editor class, which type() does not look for, so its two
  // steps are repeated here by hand.
  QLineEdit *password = find<ui_widgets::EditorTextPWD>("addWifiPasswordField")->field();
  password->setText(QStringLiteral("pw-3"));
  emit password->textEdited(password->text());
  advance(500);  // faded in
  pages_test::saveScreen(window.get(), QStringLiteral("settings_wifi_add"));
  RunningTask<void> pressing(add->onPressed());
  for (int i = 0; i < 100 && !pressing.done(); ++i) {
    advance(250);
  }
  ASSERT_TRUE(pressing.done());
  EXPECT_EQ(openWindow<settings_pages::AddWiFiWindow>(), add);  // stays open after the action
  // ordered_json compares members in their order, so the three keys must also have been written in
  // this sequence.
  EXPECT_EQ(globals::setProperty,
            (ordered_json{{"addWifiSsid", "Dock 2"}, {"addWifiSecurity", 3}, {"addWifiPassword", "pw-3"}}));
  // An edit from elsewhere in the settings, there to show whether closing the window clears more
  // than it wrote.
  globals::setProperty["printDarkness"] = 12.0;
  pages_test::click(add->closeButton());
  advance(500);
  EXPECT_EQ(card->windowSlot()->entry(), nullptr);
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printDarkness", 12.0}}));  // only its own keys went
}

TEST_F(WifiCardTest, AnOpenNetworksJoinWindowHasNoPasswordRow) {
  showCard();
  card->connectNewWifi(2);  // "Near", open
  settle();
  auto *join = openWindow<settings_pages::ConnectWiFiWindow>();
  ASSERT_NE(join, nullptr);
  EXPECT_EQ(find<ui_widgets::EditorTextPWD>("joinWifiPasswordField"), nullptr);
  EXPECT_EQ(find<ui_widgets::WidgetText>("joinWifiSsid")->params().text, QStringLiteral("Near"));
  // Called while the first window is still open: the window for "Hall" has to take its place,
  // which the password row proves.
  card->connectNewWifi(1);  // "Hall", secured
  settle();
  EXPECT_NE(find<ui_widgets::EditorTextPWD>("joinWifiPasswordField"), nullptr);
  advance(500);  // faded in
  pages_test::saveScreen(window.get(), QStringLiteral("settings_wifi_join"));
}

// Four networks overflow the box of three rows: a drag over the rows scrolls it and
// joins nothing; a plain click on a row opens its join window.
TEST_F(WifiCardTest, DraggingOverTheRowsScrollsTheListAndAClickStillPicksARow) {
  showCard();
  auto *box = card->findChild<QScrollArea *>(QStringLiteral("availableNetworks"));
  ASSERT_NE(box, nullptr);
  // Without anything to scroll, the drag below could not move the list and its check would mean
  // nothing.
  ASSERT_GT(box->verticalScrollBar()->maximum(), 0);
  SingleWlan *first = rows("availableNetworks").at(0);
  QTest::mousePress(first, Qt::LeftButton, {}, QPoint(100, 20));
  // The pointer is tracked in screen coordinates because the row moves under it as the list
  // scrolls. Each step converts the point anew, so the three moves add up to a drag of 30 pixels
  // upwards.
  QPoint screen = first->mapToGlobal(QPoint(100, 20));
  for (int step = 0; step < 3; ++step) {
    screen += QPoint(0, -10);
    QMouseEvent move(QEvent::MouseMove, first->mapFromGlobal(screen), screen, Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(first, &move);
  }
  QTest::mouseRelease(first, Qt::LeftButton, {}, first->mapFromGlobal(screen));
  settle();
  EXPECT_GT(box->verticalScrollBar()->value(), 0);
  EXPECT_EQ(openWindow<settings_pages::ConnectWiFiWindow>(), nullptr) << "a drag joins nothing";

  // The row gets the click directly, so it does not matter whether the scrolled box shows it at
  // that moment.
  QTest::mouseClick(rows("availableNetworks").at(3), Qt::LeftButton, {}, QPoint(100, 17));
  settle();
  auto *join = openWindow<settings_pages::ConnectWiFiWindow>();
  ASSERT_NE(join, nullptr);
  EXPECT_EQ(find<ui_widgets::WidgetText>("joinWifiSsid")->params().text, QStringLiteral("Next door"));
}

TEST_F(WifiCardTest, TheJoinedWindowPendsOnlyWhatDiffers) {
  showCard();
  card->connectedWifiSetting();
  settle();
  auto *joined = openWindow<settings_pages::ConnectedWiFiWindow>();
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->ssid(), QStringLiteral("Office"));
  EXPECT_EQ(find<ui_widgets::EditorTextNew>("ipv4AddrField")->field()->text(),
            QStringLiteral("192.168.5.20"));
  advance(500);  // faded in
  pages_test::saveScreen(window.get(), QStringLiteral("settings_wifi_joined"));
  // Only the automatic reconnection: that key alone; set back: nothing.
  joined->onChange_autoConnect(false);
  // The stored information says true, so false is a difference, and no network name or address
  // goes along with it.
  EXPECT_EQ(globals::setProperty, (ordered_json{{"knownWifiIsAutoReconnect", false}}));
  EXPECT_TRUE(joined->changed());
  joined->onChange_autoConnect(true);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_FALSE(joined->changed());
  // An address: the whole set with the network's name.
  type("ipv4GatewayField", QStringLiteral("192.168.5.254"));
  EXPECT_EQ(globals::setProperty["knownWifiSsid"], "Office");
  EXPECT_EQ(globals::setProperty["knownWifiIpv4Gateway"], "192.168.5.254");
  EXPECT_EQ(globals::setProperty["knownWifiIpv4Addr"], "192.168.5.20");
  type("ipv4GatewayField", QStringLiteral("192.168.5.1"));
  EXPECT_TRUE(globals::setProperty.empty());
  // DHCP on: the addresses cannot be edited.
  joined->onChange_IPV4DHCP(true);
  settle();
  settle();
  EXPECT_TRUE(find<ui_widgets::EditorTextNew>("ipv4AddrField")->field()->isReadOnly());
}

TEST_F(WifiCardTest, TheJoinedWindowChecksAStaticAddressSetBeforeSending) {
  showCard();
  globals::isConnected = true;
  card->connectedWifiSetting();
  settle();
  auto *joined = openWindow<settings_pages::ConnectedWiFiWindow>();
  ASSERT_NE(joined, nullptr);
  struct Case {
    const char *address, *mask, *gateway, *code;
  };
  const Case cases[] = {{"", "255.255.255.0", "192.168.5.1", "0x0031"},
                        {"192.168.5.21", "255.0.255.0", "192.168.5.1", "0x0032"},
                        {"192.168.5.21", "255.255.255.0", "192.168..1", "0x0033"}};
  for (const Case &t : cases) {
    SCOPED_TRACE(t.code);
    ui->tips.clear();
    type("ipv4AddrField", QString::fromLatin1(t.address));
    type("ipv4MaskField", QString::fromLatin1(t.mask));
    type("ipv4GatewayField", QString::fromLatin1(t.gateway));
    // A copy taken before the send, to prove that a refused send neither adds to the pending edits
    // nor drops them.
    const ordered_json pending = globals::setProperty;
    RunningTask<void> sending(joined->sendToPrinterBtn());
    settle();
    ASSERT_TRUE(sending.done());
    ASSERT_EQ(ui->tips.size(), 1);
    EXPECT_EQ(ui->tips[0].code, QString::fromLatin1(t.code));
    EXPECT_EQ(globals::setProperty, pending);
  }
}

TEST_F(WifiCardTest, TheSavedWindowPendsTypedAddressesAndSendsNothingWhenNothingIsPending) {
  showCard();
  globals::isConnected = true;
  card->checkSavedWifi(0);
  settle();
  auto *saved = openWindow<settings_pages::SavedWiFiWindow>();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->ssid(), QStringLiteral("Dock"));
  EXPECT_EQ(find<ui_widgets::EditorTextNew>("ipv4AddrField")->field()->text(),
            QString());  // addresses start empty
  advance(500);          // faded in
  pages_test::saveScreen(window.get(), QStringLiteral("settings_wifi_saved"));
  // Nothing pending: the send does nothing, not even name the network.
  RunningTask<void> idle(saved->sendToPrinterBtn());
  settle();
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_TRUE(ui->tips.isEmpty());
  // Typed then erased (a network without DHCP): the key goes and the send button is off
  // again at once.
  card->checkSavedWifi(1);
  settle();
  // Opening another network replaces the window, so the pointer has to be fetched again before it
  // is used.
  saved = openWindow<settings_pages::SavedWiFiWindow>();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->ssid(), QStringLiteral("Lobby"));
  type("ipv4PreferredDnsField", QStringLiteral("1.1.1.1"));
  EXPECT_EQ(globals::setProperty["knownWifiIpv4PreferredDns"], "1.1.1.1");
  EXPECT_TRUE(find<ui_widgets::Button>("knownWifiSendButton")->isUsable());
  type("ipv4PreferredDnsField", QString());
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_FALSE(find<ui_widgets::Button>("knownWifiSendButton")->isUsable());
  EXPECT_FALSE(saved->changed());
}

TEST_F(WifiCardTest, TheSavedWindowChecksTypedStaticAddresses) {
  showCard();
  globals::isConnected = true;
  card->checkSavedWifi(0);
  settle();
  auto *saved = openWindow<settings_pages::SavedWiFiWindow>();
  ASSERT_NE(saved, nullptr);
  // "Dock" is stored with DHCP on, so it is switched off first to have the typed addresses checked
  // as static ones.
  saved->onChange_IPV4DHCP(false);
  settle();
  struct Case {
    const char *field, *text, *code;
  };
  // The fields are checked one by one with the others left empty: a bad mask gives 0x0032 although
  // no address was typed, while the joined window refuses an empty address. The texts fail by a
  // missing number, an empty one and 256, which is above 255.
  const Case cases[] = {{"ipv4AddrField", "192.168.7", "0x0031"},
                        {"ipv4MaskField", "255.255..0", "0x0032"},
                        {"ipv4GatewayField", "192.168.1.256", "0x0033"}};
  for (const Case &t : cases) {
    SCOPED_TRACE(t.code);
    ui->tips.clear();
    type(t.field, QString::fromLatin1(t.text));
    RunningTask<void> sending(saved->sendToPrinterBtn());
    settle();
    ASSERT_EQ(ui->tips.size(), 1);
    EXPECT_EQ(ui->tips[0].code, QString::fromLatin1(t.code));
    // The network's name must not become pending when the check refuses the send.
    EXPECT_FALSE(globals::setProperty.contains("knownWifiSsid"));
    // Empties the field again, so the next case has only its own bad text.
    type(t.field, QString());
  }
}

}  // namespace
