/*
 * Drives the internet watch and the entry gate that relies on its result, without touching a real
 * network. The fixture installs a scripted resolver, and each test starts a pass, moves the manual
 * clock and reads the outcome from the controller's fields, the log text and the names that were
 * looked up. Time passes only through advance(), so a pass that waits on a silent name needs 3000
 * ms and a retry pause 2000 ms. The later tests cover the icon controller that starts the watch,
 * the verdict for each mix of login, printer and internet, and the phone's reaction to a verdict.
 */
#include "assistant/connectivity_controller.h"
#include "assistant/omi_entry_gate.h"
#include "assistant/omi_icon_controller.h"
#include "cloud/tests/support/answering_resolver.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "support/pieces_fixture.h"

namespace {

using Answer = AnsweringResolver::Answer;

// The reachability watch with a stand-in resolver and the probe names of the
// configuration, on the manual clock.
class Connectivity : public PiecesFixture {
 protected:
  void SetUp() override {
    PiecesFixture::SetUp();
    // A pass skips the address literal and then asks probe-a before probe-b, so a test chooses by
    // its answers how far a pass gets and how long it takes.
    qputenv("ZANTOR_INTERNET_PROBE_HOSTS", "1.1.1.1,probe-a.test,probe-b.test");
    auto stub = std::make_unique<AnsweringResolver>();
    // The pointer is borrowed and has to be taken before the move, which leaves stub empty and
    // hands ownership to internet_check.
    resolver = stub.get();
    internet_check::setResolver(std::move(stub));
    connectivity = std::make_unique<ConnectivityController>();
  }
  void TearDown() override {
    // The controller goes first, while the resolver it asks and the host list are still in place.
    connectivity.reset();
    internet_check::setResolver(nullptr);
    qunsetenv("ZANTOR_INTERNET_PROBE_HOSTS");
    PiecesFixture::TearDown();
  }
  // Counts occurrences in the log text gathered so far, so an expected 1 also proves that a line
  // was not repeated by a later pass.
  int count(const QString &line) const { return int(log.text().count(line)); }

  AnsweringResolver *resolver = nullptr;
  std::unique_ptr<ConnectivityController> connectivity;
};

TEST_F(Connectivity, WithoutANetworkThreeRetriesTwoSecondsApartThenFalse) {
  // Starts from true so that the change to false at the end can be seen.
  connectivity->hasInternet = true;
  resolver->answers = {{QStringLiteral("probe-a.test"), Answer::failure}};  // probe-b never answers
  connectivity->initConnectivityListener();
  advance(0);
  advance(3000);  // probe-b's time limit
  EXPECT_EQ(connectivity->retryCount, 1);
  EXPECT_EQ(count(QStringLiteral("网络验证失败，开始第 1 次重试...")), 1);
  EXPECT_EQ(count(QStringLiteral("网络连通性验证失败: probe-a.test - no address")), 1);
  EXPECT_EQ(count(QStringLiteral("网络连通性验证失败: probe-b.test - timed out after 3000 ms")), 1);
  for (int retry = 2; retry <= 3; ++retry) {
    advance(1999);
    EXPECT_EQ(connectivity->retryCount, retry - 1);
    // This ends the 2000 ms pause and starts the retry; the count rises only when that pass has
    // failed too, after probe-b's 3000 ms.
    advance(1);
    advance(3000);
    EXPECT_EQ(connectivity->retryCount, retry);
    EXPECT_EQ(count(QStringLiteral("网络验证失败，开始第 %1 次重试...").arg(retry)), 1);
  }
  EXPECT_TRUE(connectivity->hasInternet);  // the loss is told only after the last retry
  // The third retry: its pause, then its pass. With the count already at 3, this failure reports
  // the loss and sets the count back to 0 instead of scheduling again.
  advance(2000);
  advance(3000);
  EXPECT_FALSE(connectivity->hasInternet);
  EXPECT_EQ(count(QStringLiteral("网络连接状态更新: false (重试失败)")), 1);
  EXPECT_EQ(connectivity->retryCount, 0);
  // The literal of the list is never resolved: it would answer without any network.
  EXPECT_FALSE(resolver->lookups.contains(QStringLiteral("1.1.1.1")));
  // Four passes ran, the first one and three retries, and each skipped the literal once.
  EXPECT_EQ(count(QStringLiteral("网络连通性验证跳过地址: 1.1.1.1")), 4);
}

TEST_F(Connectivity, TheFirstNameThatResolvesEndsThePass) {
  resolver->answers = {{QStringLiteral("probe-a.test"), Answer::address}};
  int updates = 0;
  QObject watching;  // ends the connection with this test's locals
  QObject::connect(connectivity.get(), &ConnectivityController::updated, &watching, [&] { ++updates; });
  connectivity->initConnectivityListener();
  advance(0);
  EXPECT_TRUE(connectivity->hasInternet);
  // Comparing the whole list shows that neither the literal before probe-a nor probe-b after it
  // was asked.
  EXPECT_EQ(resolver->lookups, QStringList{QStringLiteral("probe-a.test")});
  EXPECT_EQ(count(QStringLiteral("网络连通性验证成功: probe-a.test")), 1);
  EXPECT_EQ(count(QStringLiteral("网络连接状态更新: true (验证通过)")), 1);
  EXPECT_EQ(updates, 1);
}

TEST_F(Connectivity, AManualCheckRestartsTheCountAndSuccessResetsIt) {
  resolver->answers = {{QStringLiteral("probe-a.test"), Answer::failure}};  // each pass takes 3 s
  connectivity->initConnectivityListener();
  // The first pass fails at 3000 ms (count 1); after the 2000 ms pause the second fails at 8000 ms
  // (count 2), which leaves a retry pending.
  advance(3000);
  advance(2000);
  advance(3000);
  ASSERT_EQ(connectivity->retryCount, 2);
  ASSERT_NE(connectivity->retryTimer, 0u);
  auto checking = connectivity->manualCheckConnectivity();
  EXPECT_EQ(count(QStringLiteral("手动检查网络连接状态")), 1);
  EXPECT_EQ(connectivity->retryTimer, 0u);  // the pending retry is gone
  advance(3000);
  EXPECT_EQ(connectivity->retryCount, 1);  // counted again from 0
  EXPECT_EQ(count(QStringLiteral("当前网络连接状态: false")), 1);
  // After two more failed passes the network is back: true, and the count is reset.
  resolver->answers[QStringLiteral("probe-b.test")] = Answer::address;
  // The retry scheduled by the failed manual pass fires here. Probe-a fails and probe-b now
  // answers at once, so no 3000 ms wait follows.
  advance(2000);
  EXPECT_TRUE(connectivity->hasInternet);
  EXPECT_EQ(connectivity->retryCount, 0);
  EXPECT_EQ(connectivity->retryTimer, 0u);
}

TEST_F(Connectivity, ClosingCancelsThePendingRetry) {
  // Both names fail at once, so advance(0) is enough to finish the pass and schedule a retry.
  resolver->answers = {{QStringLiteral("probe-a.test"), Answer::failure},
                       {QStringLiteral("probe-b.test"), Answer::failure}};
  connectivity->initConnectivityListener();
  advance(0);
  ASSERT_EQ(connectivity->retryCount, 1);
  const int asked = int(resolver->lookups.size());
  connectivity->onClose();
  // Long enough for all three retries at 2000 ms apiece, so a surviving timer would show up as
  // further look-ups.
  advance(10000);
  EXPECT_EQ(resolver->lookups.size(), asked);
}

TEST_F(Connectivity, TheIconControllerStartsTheWatchOnlyWithAController) {
  resolver->answers = {{QStringLiteral("probe-a.test"), Answer::address}};
  // Probe-a would answer, so the empty look-up list below means that no pass was started, not that
  // one failed.
  OmiIconController alone(nullptr);
  alone.onInit();
  advance(0);
  EXPECT_TRUE(resolver->lookups.isEmpty());
  OmiIconController watching(connectivity.get());
  watching.onInit();
  advance(0);
  EXPECT_TRUE(connectivity->hasInternet);
  // The avatar's picture decodes (a WebP reader is installed) at 360 x 360.
  EXPECT_EQ(OmiIconController::omiImage().size(), QSize(360, 360));
}

TEST(OmiEntry, VerdictsAndTheirMessages) {
  // Login or a connected printer is enough when there is internet: the first row opens without a
  // login. The name serves both as the expected toString() text and as the label of a failing row.
  const struct {
    bool loggedIn, connected, internet;
    OmiEntryVerdict verdict;
    const char *name;
  } cases[] = {
      {false, true, true, OmiEntryVerdict::open, "OmiEntryVerdict.open"},
      {true, false, false, OmiEntryVerdict::noInternet, "OmiEntryVerdict.noInternet"},
      {false, false, true, OmiEntryVerdict::needLoginOrPrinter, "OmiEntryVerdict.needLoginOrPrinter"},
      {true, true, true, OmiEntryVerdict::open, "OmiEntryVerdict.open"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(omiEntryVerdict(c.loggedIn, c.connected, c.internet), c.verdict) << c.name;
    EXPECT_EQ(toString(c.verdict), QString::fromLatin1(c.name));
  }
  EXPECT_EQ(OmiEntryGate::messageFor(OmiEntryVerdict::open), QString());
}

TEST_F(Connectivity, ThePhoneGateSendsTheUserToTheAccountOrSaysThereIsNoNetwork) {
  // The hooks are shared beyond this test, and the replacements capture its locals by reference.
  // The old ones are therefore copied here and put back before those locals go away.
  const auto savedError = OmiEntryGate::showError();
  const auto savedInfo = OmiEntryGate::showInfo();
  const auto savedTab = OmiEntryGate::switchToAccountTab();
  QStringList shown;
  OmiEntryGate::showError() = [&](const QString &m) { shown << QStringLiteral("error: ") + m; };
  OmiEntryGate::showInfo() = [&](const QString &m) { shown << QStringLiteral("info: ") + m; };
  OmiEntryGate::switchToAccountTab() = [&] { shown << QStringLiteral("account tab"); };
  int popped = 0;
  // Just the open verdict returns true and runs the callback, hence one pop after three calls.
  EXPECT_TRUE(OmiEntryGate::reactOnMobile(OmiEntryVerdict::open, [&] { ++popped; }));
  EXPECT_FALSE(OmiEntryGate::reactOnMobile(OmiEntryVerdict::needLoginOrPrinter, [&] { ++popped; }));
  EXPECT_FALSE(OmiEntryGate::reactOnMobile(OmiEntryVerdict::noInternet, [&] { ++popped; }));
  OmiEntryGate::showError() = savedError;
  OmiEntryGate::showInfo() = savedInfo;
  OmiEntryGate::switchToAccountTab() = savedTab;
  EXPECT_EQ(popped, 1);
  // The order matters: open adds nothing, a missing login or printer switches the tab before its
  // info message, and missing internet gives an error without a tab change.
  EXPECT_EQ(shown,
            (QStringList{QStringLiteral("account tab"),
                         QStringLiteral("info: ") + i18n::tr(QStringLiteral("omiGoToLoginTips")),
                         QStringLiteral("error: Network Disconnected, Please Check the Network Settings")}));
}

}  // namespace
