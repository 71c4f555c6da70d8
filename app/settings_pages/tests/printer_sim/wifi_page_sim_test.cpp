/*
 * Drives the Wi-Fi card and its add, join and saved windows over a real session with a simulated
 * printer. Each test opens a window through the card, types into its fields and starts the send as
 * a running task, then pumps until the task and the read-back it needs are over. Results are
 * checked on both ends: in the simulator's property log or record, and in the rows and windows
 * that the card shows. SetUp must read the printer back before it builds the card.
 */
#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "support/pages_support.h"

#include "settings_pages/communication_page/wifi_card.h"
#include "settings_pages/communication_page/wifi_windows.h"

#include "i18n/app_localization.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/editor_text_new.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;

// The Wi-Fi card and its windows against a simulated printer whose WLAN is on, with
// "LabelFloor" saved and "LabelFloor", "Warehouse" (secured) and "Guest" (open) in range.
class WifiPageSimTest : public command_sim::CommandSimTest, protected pages_test::PagesWorld {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>());
    printer_sim::Persona p = command_sim::persona(GetParam());
    // Changed on a local copy before connecting, so the first read-back already reports the WLAN
    // as on.
    p.allProperty["wlanSwitch"] = true;
    connectPrinter(p);
    ASSERT_TRUE(run(controller->retrieveFromPrinter()));
    card =
        show(settings_pages::makeCard<settings_pages::WiFiSetting>(settings_pages::wifiCardRow(), nullptr));
    window->resize(600, 760);
    settle();
  }
  void TearDown() override {
    pumpSettled([] { return true; });
    CommandSimTest::TearDown();
  }
  // The settle after the pump matters: coalesced rebuilds and deferred deletes run there, so rows
  // and windows are looked up in their final state. The horizon bounds how long the condition may
  // take.
  void pumpSettled(const std::function<bool()> &condition, qint64 horizonMs = 1000) {
    pumpUntil(condition, horizonMs);
    settle();
  }
  // Gives null when there is no slot, when the slot is empty or when it holds another kind of
  // window, so one call checks both that a window is open and which one it is.
  template <class Window>
  Window *openWindow() {
    return card->windowSlot() ? qobject_cast<Window *>(card->windowSlot()->entry()) : nullptr;
  }
  void typeInto(QLineEdit *line, const QString &text) {
    // QLineEdit emits textEdited for user input only, not for setText, so the signal is sent by
    // hand to reach handlers of typed text.
    line->setText(text);
    emit line->textEdited(text);
    settle();
  }
  // Searches the whole window by object name, first among plain editors and then among password
  // editors. The Wi-Fi window must already be open, since typeInto uses the result without a null
  // check.
  QLineEdit *line(const char *name) {
    if (auto *editor = window->findChild<ui_widgets::EditorTextNew *>(QString::fromLatin1(name))) {
      return editor->field();
    }
    auto *password = window->findChild<ui_widgets::EditorTextPWD *>(QString::fromLatin1(name));
    return password ? password->field() : nullptr;
  }
  // Counts from the start of the session, so a test waiting for a new read-back compares with a
  // count taken before its send.
  int readBacks() const { return int(sim->state().commands().count(QStringLiteral("getAllProperty"))); }
  // Reads the rows on screen rather than the controller's data, so it also proves that the card
  // was rebuilt. Without the list box the result is empty.
  QStringList savedRowNames() {
    QStringList names;
    if (QWidget *box = card->findChild<QWidget *>(QStringLiteral("savedNetworks"))) {
      for (auto *row : box->findChildren<settings_pages::SingleWlan *>()) {
        names << row->params().ssid;
      }
    }
    return names;
  }

  settings_pages::WiFiSetting *card = nullptr;
};

TEST_P(WifiPageSimTest, AddingANetworkSendsItsSecurityIndexAndTheSavedListShowsIt) {
  card->addNetwork();
  settle();
  auto *add = openWindow<settings_pages::AddWiFiWindow>();
  ASSERT_NE(add, nullptr);
  typeInto(line("addWifiSsidField"), QStringLiteral("Dock"));
  add->setSecurityIndex(3);  // "WPA3-Personal"
  typeInto(line("addWifiPasswordField"), QStringLiteral("d0ck-pass"));
  const int before = readBacks();
  // The task is started and left pending, because the answer only arrives while the pump below
  // runs. The wait asks for a new read-back too, as the saved list is refilled from it.
  RunningTask<void> pressing(add->onPressed());
  pumpSettled([&] { return pressing.done() && readBacks() > before; }, 5000);
  const auto bodies = sim->state().setPropertyLog();
  ASSERT_FALSE(bodies.empty());
  // ordered_json compares objects in key order, so the order of the three fields counts as well as
  // their values.
  EXPECT_EQ(
      bodies.back(),
      (ordered_json{{"addWifiSsid", "Dock"}, {"addWifiSecurity", 3}, {"addWifiPassword", "d0ck-pass"}}));
  EXPECT_EQ(savedRowNames(), (QStringList{"LabelFloor", "Dock"}));
  EXPECT_EQ(openWindow<settings_pages::AddWiFiWindow>(), add);  // it stays open
}

TEST_P(WifiPageSimTest, JoiningAnOpenNetworkSendsAnEmptyPasswordClosesAndShowsTheJoinedRow) {
  card->connectNewWifi(1);  // "Guest"; "LabelFloor" is saved and so not in the available list
  settle();
  auto *join = openWindow<settings_pages::ConnectWiFiWindow>();
  ASSERT_NE(join, nullptr);
  RunningTask<void> joining(join->connect());
  pumpSettled([&] { return joining.done(); }, 5000);
  // The send's read-back and one more.
  pumpSettled([&] { return controller->connectedToWlan && !globals::statusPollPaused && readBacks() >= 3; },
              5000);
  EXPECT_EQ(sim->state().setPropertyLog().back(),
            (ordered_json{{"setAvailableWifiSsid", "Guest"}, {"setAvailableWifiPwd", ""}}));
  // The window may close after the joined state is set, so this is waited for separately.
  pumpSettled([&] { return card->windowSlot()->entry() == nullptr; }, 1000);
  EXPECT_EQ(card->windowSlot()->entry(), nullptr);
  auto *joined = card->findChild<settings_pages::WlanConnected *>(QStringLiteral("joinedNetworkRow"));
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->params().ssid, QStringLiteral("Guest"));
}

TEST_P(WifiPageSimTest, AWrongPasswordFailsKeepsOtherEditsAndTheWindowStaysWhileBusy) {
  // Another edit pending: the failure leaves it and the count as they were.
  controller->update_port_wifi(6200);
  card->connectNewWifi(0);  // "Warehouse"
  settle();
  auto *join = openWindow<settings_pages::ConnectWiFiWindow>();
  ASSERT_NE(join, nullptr);
  typeInto(line("joinWifiPasswordField"), QStringLiteral("wrong"));
  RunningTask<void> joining(join->connect());
  pumpSettled([&] { return joining.done(); }, 5000);
  // Only the port edit is left pending: the network name and password of the failed attempt are
  // gone from the pending properties, and the count is back to one section.
  EXPECT_EQ(globals::setProperty, (ordered_json{{"wlanStaPort", 6200}}));
  EXPECT_EQ(controller->changedSectionCount, 1);
  EXPECT_EQ(openWindow<settings_pages::ConnectWiFiWindow>(), join);
  EXPECT_FALSE(controller->connectedToWlan);
  // The window says why it is still open.
  EXPECT_TRUE(join->showsFailure());
  auto *failure = join->findChild<QLabel *>(QStringLiteral("joinWifiFailure"));
  ASSERT_NE(failure, nullptr);
  // isVisibleTo asks whether the label would show along with its window, whether or not that
  // window is on screen.
  EXPECT_TRUE(failure->isVisibleTo(join));
  EXPECT_EQ(failure->text(), QStringLiteral("Could not join the network. Check the password and try again."));

  // Nothing else pending: the read-back runs, and while it does the window stays.
  controller->update_port_wifi(9100);
  ASSERT_TRUE(globals::setProperty.empty());
  // The read-back's answer waits on the test clock, which stands still until the close
  // below has been clicked: a short delay keeps the window busy as long as a long one.
  sim->faults().update([](printer_sim::Faults &f) { f.commandDelayMs["getAllInfo"] = 200; });
  sim->sync();
  RunningTask<void> again(join->connect());
  // Waits for busy rather than for the end of the task, so that the click on close lands while the
  // read-back is still under way.
  pumpSettled([&] { return join->busy(); }, 5000);
  pages_test::click(join->closeButton());
  settle();
  EXPECT_EQ(openWindow<settings_pages::ConnectWiFiWindow>(), join);
  pumpSettled([&] { return again.done(); }, 5000);
  EXPECT_FALSE(join->busy());
  // The same close is accepted once the task has ended and busy is false.
  join->closeMinWindow();
  pumpSettled([&] { return card->windowSlot()->entry() == nullptr; });
  EXPECT_EQ(card->windowSlot()->entry(), nullptr);
}

TEST_P(WifiPageSimTest, AnAddressTypedInTheSavedWindowReachesThePrintersRecord) {
  card->checkSavedWifi(0);  // "LabelFloor"
  settle();
  auto *saved = openWindow<settings_pages::SavedWiFiWindow>();
  ASSERT_NE(saved, nullptr);
  // DHCP goes off first, and the settle lets the window follow before the address fields are
  // looked up.
  saved->onChange_IPV4DHCP(false);
  settle();
  typeInto(line("ipv4AddrField"), QStringLiteral("10.20.30.40"));
  typeInto(line("ipv4MaskField"), QStringLiteral("255.255.255.0"));
  const int before = readBacks();
  RunningTask<void> sending(saved->sendToPrinterBtn());
  pumpSettled([&] { return sending.done() && readBacks() > before; }, 5000);
  // Taken from the simulator's own state, so it shows what the printer stored and not just what
  // was sent.
  const ordered_json record = sim->state().allProperty()["wifiSavedList"][0];
  EXPECT_EQ(record["ipv4Addr"], "10.20.30.40");
  EXPECT_EQ(record["ipv4Mask"], "255.255.255.0");
  EXPECT_EQ(record["isIpv4Dhcp"], false);
  EXPECT_EQ(sim->state().setPropertyLog().back()["knownWifiSsid"], "LabelFloor");
}

// The generator turns the parameter into a readable suffix for each test name.
INSTANTIATE_TEST_SUITE_P(Channels, WifiPageSimTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
