// Disconnect reports for listed printers: the current printer is lost, the old target
// of the user's switch stays listed, a bystander is released on the user's word.
#include "mobile/mobile_dashboard_controller.h"

#include "core/service_locator.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

namespace {

using Entry = nlohmann::ordered_json;

class DisconnectReports : public ::testing::Test {
 protected:
  // The setup sits in its own method so that a test running several cases can restore the same
  // start before each one.
  void SetUp() override { arrange(); }
  // The phone linked to the first of two listed printers.
  void arrange() {
    // Cleared before the controller is built, so it does not meet services left by another test.
    core::ServiceLocator::instance().clear();
    dashboard = std::make_unique<MobileDashboardController>();
    current = Entry{{"name", "Front"},
                    {"IP", "10.1.0.1"},
                    {"uid", "SN-CUR"},
                    {"connectType", 1},
                    {"connectionState", "connected"},
                    {"isPrimary", "true"}};
    other = Entry{{"name", "Back"},
                  {"IP", "10.1.0.2"},
                  {"uid", "SN-OTHER"},
                  {"connectType", 1},
                  {"connectionState", "last_used"}};
    dashboard->connectedList = {current, other};
    // The key is "net_uid_" followed by the uid, so it has to agree with the uid of the first
    // card. Dashboard and globals describe the same link and are set together, because the tests
    // check both.
    dashboard->activeConnectionKey = QStringLiteral("net_uid_SN-CUR");
    dashboard->primaryPrinter = current;
    globals::setCurrentMobilePrinter(current);
    globals::isConnected = true;
    globals::currentIp = QStringLiteral("10.1.0.1");
    globals::allInfo = Entry{{"deviceSN", "SN-CUR"}};
  }
  void TearDown() override {
    dashboard.reset();
    globals::isConnected = false;
    globals::currentIp.clear();
    globals::setCurrentMobilePrinter(Entry::object());
    globals::allInfo = Entry::object();
    core::ServiceLocator::instance().clear();
  }
  QString stateOf(int index) const {
    // A card without the field reads as an empty string, which fails the comparison instead of
    // throwing.
    return QString::fromStdString(dashboard->connectedList[index].value("connectionState", ""));
  }

  LogCapture log;
  std::unique_ptr<MobileDashboardController> dashboard;
  Entry current;
  Entry other;
};

TEST_F(DisconnectReports, TheCurrentPrinterIsLostTheOthersStayListed) {
  struct Case {
    const char *name;
    // Chooses the reported card: index 0 when true, index 1 when false.
    bool reportCurrent;
    QString switchingAwayFrom;
    // Both the expected return value and whether the link state in the globals is torn down.
    bool lost;
    QString state;
  };
  const std::vector<Case> cases = {
      {"the current printer", true, {}, true, QStringLiteral("needs_reconnect")},
      {"the old target of a switch", true, QStringLiteral("net_uid_SN-CUR"), false,
       QStringLiteral("last_used")},
      {"another listed printer", false, {}, false, QStringLiteral("last_used")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    arrange();
    // One log runs through all cases and arrange() does not empty it, so the lines already present
    // are counted here and subtracted below.
    const qsizetype keptLines = log.text().count(QStringLiteral("主动切换产生的旧目标断连"));
    dashboard->switchingAwayFromKey = c.switchingAwayFrom;
    const int index = c.reportCurrent ? 0 : 1;
    // With the switch key set to net_uid_SN-CUR, a report for card 0 returns false and turns
    // "connected" into "last_used"; without the key the same report returns true and gives
    // "needs_reconnect".
    EXPECT_EQ(dashboard->handleDisconnectedPrinter(dashboard->connectedList[index]), c.lost);
    // Neither outcome removes a card, and the size must hold before the card is read by index.
    ASSERT_EQ(dashboard->connectedList.size(), 2);
    EXPECT_EQ(stateOf(index), c.state);
    EXPECT_EQ(globals::isConnected, !c.lost);
    if (c.lost) {
      // The current printer's entry survives the loss with a new state, while its address, the
      // values read from it, the primary printer and the active key are emptied.
      EXPECT_EQ(globals::currentMobilePrinter.value("connectionState", ""), "needs_reconnect");
      EXPECT_TRUE(globals::currentIp.isEmpty());
      EXPECT_TRUE(globals::allInfo.empty());
      EXPECT_TRUE(dashboard->primaryPrinter.empty());
      EXPECT_TRUE(dashboard->activeConnectionKey.isEmpty());
    } else {
      EXPECT_EQ(globals::currentIp, QStringLiteral("10.1.0.1"));
      EXPECT_EQ(dashboard->activeConnectionKey, QStringLiteral("net_uid_SN-CUR"));
    }
    EXPECT_EQ(log.text().count(QStringLiteral(
                  "[Dashboard.disconnect] 主动切换产生的旧目标断连，保留列表: net_uid_SN-CUR")) -
                  keptLines,
              c.switchingAwayFrom.isEmpty() ? 0 : 1);
  }
}

TEST_F(DisconnectReports, OnlyThePrinterASwitchLeavesIsAnIntentionalDisconnect) {
  EXPECT_FALSE(dashboard->isIntentionalDisconnectWindow());
  EXPECT_FALSE(dashboard->isIntentionalDisconnectForIp(QStringLiteral("10.1.0.1")));
  // The flag alone opens the window, but an address is matched through the key, so no address
  // counts as intentional yet.
  dashboard->isSwitchingTarget = true;
  EXPECT_TRUE(dashboard->isIntentionalDisconnectWindow());
  EXPECT_FALSE(dashboard->isIntentionalDisconnectForIp(QStringLiteral("10.1.0.1")));  // no key left yet
  dashboard->isSwitchingTarget = false;
  // The key alone opens the window too, with the flag already lowered.
  dashboard->switchingAwayFromKey = QStringLiteral("net_uid_SN-CUR");
  EXPECT_TRUE(dashboard->isIntentionalDisconnectWindow());
  // The spaces are trimmed and the address leads to the listed card whose key is net_uid_SN-CUR.
  // The addresses after it fail for different reasons: another card's key, blank text, and no card
  // at all.
  EXPECT_TRUE(dashboard->isIntentionalDisconnectForIp(QStringLiteral(" 10.1.0.1 ")));
  EXPECT_FALSE(dashboard->isIntentionalDisconnectForIp(QStringLiteral("10.1.0.2")));
  EXPECT_FALSE(dashboard->isIntentionalDisconnectForIp(QStringLiteral("  ")));
  EXPECT_FALSE(dashboard->isIntentionalDisconnectForIp(QStringLiteral("10.9.9.9")));
}

TEST_F(DisconnectReports, AReleasedBystanderGoesFirstInTheAvailableList) {
  // SN-OTHER already stands second here. Its release must replace that entry rather than add a
  // twin, so the list keeps two entries and SN-OTHER moves to the front.
  dashboard->availableList = {Entry{{"name", "Far"}, {"IP", "10.1.0.9"}, {"uid", "SN-FAR"}},
                              Entry{{"name", "Back"}, {"IP", "10.1.0.2"}, {"uid", "SN-OTHER"}}};
  EXPECT_TRUE(dashboard->releaseDisconnectedBystander(other));
  ASSERT_EQ(dashboard->connectedList.size(), 1);
  EXPECT_EQ(dashboard->connectedList.first().value("uid", ""), "SN-CUR");
  ASSERT_EQ(dashboard->availableList.size(), 2);
  EXPECT_EQ(dashboard->availableList.first().value("uid", ""), "SN-OTHER");
  EXPECT_EQ(dashboard->availableList.first().value("connectionState", ""), "last_used");
  EXPECT_EQ(log.text().count(
                QStringLiteral("[Dashboard] 旁观机断连后用户取消重连，移出已连接列表: net_uid_SN-OTHER")),
            1);
  // The first release took the card out of the connected list, so repeating it finds nothing to
  // release; an empty entry matches no card either.
  EXPECT_FALSE(dashboard->releaseDisconnectedBystander(other));  // no longer listed
  EXPECT_FALSE(dashboard->releaseDisconnectedBystander(Entry::object()));
}

}  // namespace
