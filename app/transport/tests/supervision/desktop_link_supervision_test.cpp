/*
 * Plays takeovers, lost network and USB links and system wakes to the report listener and checks
 * the prompts, reconnects, list changes and log lines that follow. Events go in through the update
 * methods, the two link-lost hooks, which are used after onInit(), and the wake calls. Results are
 * read from calls, logged(), connects and the globals that the listener and the tests share.
 * Debounces and retry gaps run on the manual clock, so a delayed step waits until a test advances
 * it, and settle() finishes the tasks updateStatus returns. connectAnswers gives the results of
 * the connection attempts in order.
 */
#include "platform/power/power_events.h"
#include "report/listener_fixture.h"

namespace {

using DesktopTakeoverFlow = ListenerFixture;

TEST_F(DesktopTakeoverFlow, SecondClientGivesExactlyOnePromptAndConfirmReconnects) {
  // Ties statusSocket to the address first, so that the reports below count as coming from the
  // printer's own status session.
  listener->desktopStatusSessionStarted("10.0.0.5", &statusSocket);
  const QString takeover = "another utility connect";
  EXPECT_EQ(listener->updateStatusEx(4, 4, takeover, false, "HOST-B", "10.0.0.5", &statusSocket),
            "connectionLost");
  // The same report again must change nothing: the prompt and the teardown are both counted once
  // below.
  EXPECT_EQ(listener->updateStatusEx(4, 4, takeover, false, "HOST-B", "10.0.0.5", &statusSocket),
            "connectionLost");
  EXPECT_EQ(calls.count("takeoverPrompt:"), 1);
  EXPECT_TRUE(calls.lines.contains("takeoverPrompt:3003:HOST-BanotherUserConnected"));
  EXPECT_EQ(calls.count("teardown:10.0.0.5"), 1);
  // The report came in with code 4, but a takeover is kept as 3003, the code of a lost connection,
  // both here and in the printer's list entry.
  EXPECT_EQ(listener->statusCode, 3003);
  EXPECT_FALSE(globals::isConnected);
  EXPECT_EQ(list->list[0]["status"], 3003);
  EXPECT_EQ(logged("[Desktop.takeover] uid=ABC123 ip=10.0.0.5: 离线，等待用户决定"), 1);

  // The torn-down session's end is not a link loss of its own.
  auto closed = listener->updateStatus(3003, QStringLiteral("10.0.0.5"), &statusSocket);
  // The caller still gets the loss text, while the log line of an ordinary loss stays at zero,
  // which shows that the normal loss handling was not entered.
  EXPECT_EQ(settle(clock, closed), "connectionLost");
  EXPECT_EQ(logged("10.0.0.5 打印机上报3003:---------------------------连接已断开"), 0);
  // Recovery stays blocked while the prompt has no answer; reconnecting by itself would take the
  // printer back from the other client.
  EXPECT_TRUE(listener->desktopTakeoverBlocksRecovery("10.0.0.5"));

  // The answer only starts the reconnect; runDue() lets the work that is due now run without
  // moving the clock forward.
  notices->promptConfirm();
  clock.runDue();
  EXPECT_EQ(calls.count("setPrimary:0:0"), 1);
  EXPECT_TRUE(calls.lines.contains("loading:connecting"));
  // Both the connecting flag and the loading display must be cleared at the end, or the program
  // would go on looking busy after the reconnect.
  EXPECT_FALSE(globals::isConnecting);
  EXPECT_FALSE(notices->loadingShown);
  EXPECT_EQ(calls.count("tip:"), 0);
}

TEST_F(DesktopTakeoverFlow, FailedTakeoverReconnectShowsTheTip) {
  // Makes the reconnect behind the confirm button fail, which is the one difference from the case
  // above and the reason a tip appears.
  list->setPrimaryResult = false;
  listener->desktopStatusSessionStarted("10.0.0.5", &statusSocket);
  listener->updateStatusEx(4, 4, "another utility connect", false, "HOST-B", "10.0.0.5", &statusSocket);
  notices->promptConfirm();
  clock.runDue();
  EXPECT_EQ(calls.count("tip:0x001:reconnectFail"), 1);
}

TEST_F(DesktopTakeoverFlow, CancelDropsThePrinterAndANewAttemptOutdatesThePrompt) {
  list->list.append(nlohmann::ordered_json{{"IP", "10.0.0.6"}, {"uid", "OTHER"}, {"name", "B"}});
  listener->desktopStatusSessionStarted("10.0.0.5", &statusSocket);
  listener->updateStatusEx(4, 4, "another utility connect", false, "HOST-B", "10.0.0.5", &statusSocket);
  // Keeps a copy of the callback, so that the answer can still be given after the prompt has been
  // hidden, like a click that comes too late.
  auto cancel = notices->promptCancel;

  // A new attempt for the same address outdates the open prompt. Without that, the late cancel
  // would drop a printer that is being connected again.
  listener->desktopConnectionAttemptStarted("10.0.0.5");
  EXPECT_FALSE(notices->promptShown);
  cancel();
  EXPECT_EQ(list->list.size(), 2);  // an answer to an outdated prompt does nothing

  QObject second;
  // The second session takes over the address, so from here on a report that carries statusSocket
  // belongs to a replaced link.
  listener->desktopStatusSessionStarted("10.0.0.5", &second);
  globals::isConnected = true;
  // A report on the old socket is stale now.
  EXPECT_EQ(listener->updateStatusEx(0, 0, "", false, "", "10.0.0.5", &statusSocket), listener->statusText);
  // The stale report carried code 0. Had it been accepted, the status would have left 3003.
  EXPECT_EQ(listener->statusCode, 3003);
}

TEST_F(DesktopTakeoverFlow, ReportWhileNoEthernetPrinterIsCurrentIsAnOrdinaryStatus) {
  listener->desktopStatusSessionStarted("10.0.0.5", &statusSocket);
  // Connect type 0 is USB and 1 is network. With USB current, the takeover text from a network
  // address is treated as a plain error.
  globals::connectType = 0;
  EXPECT_EQ(
      listener->updateStatusEx(4, 0, "another utility connect", false, "HOST-B", "10.0.0.5", &statusSocket),
      "error");
  EXPECT_EQ(calls.count("takeoverPrompt:"), 0);
  // The details are stored even though no prompt came up, so the host name is still there for
  // later use.
  EXPECT_EQ(listener->statusDetails["hostname"], "HOST-B");
}

using LinkLost = ListenerFixture;

TEST_F(LinkLost, AfterTheDebounceTheLinkIsMarkedDownAndReconnectedAutomatically) {
  listener->onInit();
  // The hook is called directly below, so an empty one must stop the test here.
  ASSERT_TRUE(linkLostHook);
  globals::label.status = 0;
  connectAnswers = {true};
  linkLostHook("10.0.0.5", "socket closed");
  EXPECT_EQ(logged("[Desktop.link] 活动目标链路丢失 ip=10.0.0.5 reason=socket closed，400ms 后复核"), 1);
  // If each call had a timer of its own, connects would reach 2. The clock has not moved between
  // the calls, so the check falls due at 400 ms: none at 399, one at 399 + 1.
  linkLostHook("10.0.0.5", "socket closed");  // restarts the one timer
  clock.advance(399);
  EXPECT_EQ(connects, 0);
  clock.advance(1);
  EXPECT_EQ(connects, 1);
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(listener->statusText, "ready");
  EXPECT_EQ(logged("[Desktop.link] 10.0.0.5 重连成功，UI 已恢复"), 1);
  EXPECT_EQ(calls.count("reconnectDialog:"), 0);
}

TEST_F(LinkLost, UserDisconnectIsOnlyLogged) {
  listener->onInit();
  // The note must come before the hook call, since it is what marks the closing link as the user's
  // own doing.
  globals::noteIntentionalDisconnect("10.0.0.5");
  linkLostHook("10.0.0.5", "closed");
  // 1000 ms is well past the 400 ms debounce, so a delayed reconnect would have shown itself by
  // now.
  clock.advance(1000);
  EXPECT_EQ(logged("[Desktop.link] 10.0.0.5 链路回收是用户主动断开的结果（closed），不处理"), 1);
  EXPECT_EQ(connects, 0);
  EXPECT_TRUE(globals::isConnected);
}

TEST_F(LinkLost, ALinkThatHealsWithinTheDebounceChangesNothing) {
  listener->onInit();
  // Lets the check at the end of the debounce find a live data session, so the loss is dropped and
  // neither the state nor the screen is touched.
  dataSessionAlive = true;
  linkLostHook("10.0.0.5", "closed");
  clock.advance(400);
  EXPECT_EQ(logged("[Desktop.link] 10.0.0.5 去抖期内链路已自愈（隐式重拨），UI 不动"), 1);
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(connects, 0);
}

TEST_F(LinkLost, AnOldPrinterScriptIsNotReconnectedAndEndsInTheDialog) {
  listener->onInit();
  globals::allInfo = {{"appQvVersion", "1.7.1.0"}};
  linkLostHook("10.0.0.5", "closed");
  clock.advance(400);
  EXPECT_EQ(connects, 0);
  EXPECT_FALSE(globals::isConnected);
  EXPECT_EQ(calls.count("reconnectDialog:3003:reconnectTips"), 1);

  // Confirm of the dialog reconnects by hand; a failure gives up the printer.
  connectAnswers = {false};
  // Confirming bypasses the version check that held back the automatic reconnect: connects goes
  // from 0 to 1. The answer is false, so the tip is shown and the printer leaves the list.
  notices->dialogConfirm();
  clock.runDue();
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(calls.count("tip:0x001:reconnectFail"), 1);
  EXPECT_TRUE(list->list.isEmpty());
}

TEST_F(LinkLost, MissingScriptVersionIsReadFirstAndAFailedReadIsNoReconnect) {
  listener->onInit();
  // With no version known, the listener asks for the printer's information once. That read yields
  // no version here, so the loss ends in the dialog without a connection attempt.
  globals::allInfo = nlohmann::ordered_json::object();
  linkLostHook("10.0.0.5", "closed");
  clock.advance(400);
  EXPECT_EQ(calls.count("getAllInfo"), 1);
  EXPECT_EQ(connects, 0);
  EXPECT_EQ(calls.count("reconnectDialog:"), 1);
}

using LinkLost3003 = ListenerFixture;

TEST_F(LinkLost3003, StatusSessionEndGivesOneHandlingThenTheAutomaticReconnect) {
  // Holds the connection attempt open until the gate is set, so the second loss report below
  // arrives while the first is still being handled.
  connectGate = std::make_shared<SharedPending<bool>>();
  auto first = listener->updateStatus(3003, QStringLiteral("10.0.0.5"), &statusSocket);
  // These checks stand before any settle(): the call itself has already run as far as the waiting
  // connection attempt.
  EXPECT_EQ(logged("10.0.0.5 打印机上报3003:---------------------------连接已断开"), 1);
  EXPECT_EQ(calls.count("invalidate:10.0.0.5"), 1);
  EXPECT_EQ(connects, 1);

  // Returns the loss text at once instead of waiting for the first reconnect, and must not start
  // an attempt of its own.
  auto duplicate = listener->updateStatus(3003, QStringLiteral("10.0.0.5"), &statusSocket);
  EXPECT_EQ(settle(clock, duplicate), "connectionLost");
  EXPECT_EQ(logged("duplicate 3003 for 10.0.0.5, reconnect in flight — skip"), 1);
  EXPECT_EQ(connects, 1);

  // The gate has to be set before the first task is settled, because that task is waiting for it.
  connectGate->set(true);
  settle(clock, first);
  EXPECT_EQ(calls.count("reconnectDialog:"), 0);
  EXPECT_EQ(calls.count("removeNotifications:"), 0);
  // The in-flight mark must be gone after success, or the next real loss would be skipped as a
  // duplicate.
  EXPECT_FALSE(listener->reconnectInFlightFor("10.0.0.5"));
}

TEST_F(LinkLost3003, AFailedAutomaticReconnectAsksTheUser) {
  connectAnswers = {false};
  auto task = listener->updateStatus(3003, QStringLiteral("10.0.0.5"), &statusSocket);
  EXPECT_EQ(settle(clock, task), "connectionLost");
  EXPECT_EQ(calls.count("removeNotifications:10.0.0.5"), 1);
  EXPECT_EQ(calls.count("reconnectDialog:3003:reconnectTips"), 1);
  EXPECT_FALSE(globals::isConnected);
  // A second dialog is not stacked on the first.
  auto again = listener->updateStatus(3003, QStringLiteral("10.0.0.5"), &statusSocket);
  settle(clock, again);
  // The count has no code in its prefix, so it would also catch a second dialog with other
  // wording.
  EXPECT_EQ(calls.count("reconnectDialog:"), 1);
  EXPECT_EQ(logged("[Desktop.link] 断连框已在显示，跳过重复弹框 ip=10.0.0.5"), 1);
}

TEST_F(LinkLost3003, AfterATakeoverReportTheDialogNamesTheOtherClientAndNothingReconnects) {
  // The takeover report reached the status state while the printer was not the takeover target.
  globals::isConnecting = true;
  // While isConnecting is set the report brings no takeover prompt, but its host and text are
  // kept. The loss that follows reads them, so it names HOST-B and starts no reconnect.
  listener->updateStatusEx(4, 4, "another utility connect", false, "HOST-B", "10.0.0.5", &statusSocket);
  globals::isConnecting = false;
  auto task = listener->updateStatus(3003, QStringLiteral("10.0.0.5"), &statusSocket);
  settle(clock, task);
  EXPECT_EQ(connects, 0);
  EXPECT_EQ(calls.count("reconnectDialog:3003:HOST-BanotherUserConnected"), 1);
}

// The loss is worded by the last report only when that was a takeover report of the
// same link, not made anew since: the printer tells its old links of this program's own
// new handshake, and a report tied to no link names nobody.
TEST_F(LinkLost3003, ATakeoverReportWordsOnlyTheLossOfItsOwnLinkNotMadeAnew) {
  // Each case is one takeover report, an optional step after it, then a loss. reportOnALink
  // chooses between statusSocket and no session for the report, and lossOnTheNewLink chooses the
  // socket the loss comes from.
  struct Case {
    const char *name;
    std::function<void(ReportListener &, QObject &second)> before;  // after the report
    const char *reportIp;
    bool reportOnALink;
    bool lossOnTheNewLink;
    bool namesTheOtherClient;
  };
  const Case cases[] = {
      {"its own link", {}, "10.0.0.5", true, false, true},
      {"the link made anew by a new status session",
       [](ReportListener &l, QObject &second) { l.desktopStatusSessionStarted("10.0.0.5", &second); },
       "10.0.0.5", true, true, false},
      {"the link made anew by a connect",
       [](ReportListener &l, QObject &) { l.desktopConnectionAttemptStarted("10.0.0.5"); }, "10.0.0.5", true,
       false, false},
      {"a later report without a takeover",
       [](ReportListener &l, QObject &) { l.updateStatusEx(4, 0, "", false, "", "10.0.0.5", nullptr); },
       "10.0.0.5", true, false, false},
      {"a report tied to no link", {}, "10.0.0.5", false, false, false},
      {"another printer's report", {}, "10.0.0.9", true, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework has already run SetUp() once, so each round first takes that fixture down
    // and then builds a new one, which keeps the last report of one case out of the next.
    TearDown();
    SetUp();
    // The recorded lines and the connect counter are cleared by hand, because the checks at the
    // end of the round expect counts that start from zero.
    calls.lines.clear();
    connects = 0;
    // Failing attempts make the cases that do reconnect end in the dialog as well, so its wording
    // can be compared in all of them.
    connectAnswers = {false, false, false};
    QObject second;
    listener->desktopStatusSessionStarted("10.0.0.5", &statusSocket);
    // Not taken as a takeover: the printer is not this program's target while it connects.
    globals::isConnecting = true;
    listener->updateStatusEx(4, 4, "another utility connect", false, "HOST-B", c.reportIp,
                             c.reportOnALink ? &statusSocket : nullptr);
    globals::isConnecting = false;
    // Cases without a step in between hold an empty std::function, and calling one would throw.
    if (c.before)
      c.before(*listener, second);
    auto task = listener->updateStatus(3003, QStringLiteral("10.0.0.5"),
                                       c.lossOnTheNewLink ? &second : &statusSocket);
    settle(clock, task);
    EXPECT_EQ(calls.count("reconnectDialog:3003:HOST-BanotherUserConnected"), c.namesTheOtherClient ? 1 : 0);
    EXPECT_EQ(calls.count("reconnectDialog:3003:reconnectTips"), c.namesTheOtherClient ? 0 : 1);
    // Only another client's takeover keeps the program from linking anew on its own.
    EXPECT_EQ(connects > 0, !c.namesTheOtherClient) << connects;
  }
}

// A USB printer's link lost (its poll found no device, or a command met a printer
// that knows no session): a new handshake, tried three times 2 s apart, then the
// loss prompt; never "connected" over the dead link.
using UsbLinkLost = ListenerFixture;

TEST_F(UsbLinkLost, TheStatusPollsLossIsMendedByANewHandshake) {
  listener->onInit();
  globals::connectType = 0;
  globals::currentUsbPort = 1;
  // The first handshake fails and the second succeeds, so connects must stop at 2 although a third
  // try would be allowed.
  connectAnswers = {false, true};
  // A USB printer is reported by an address of its own kind: "0" goes with currentUsbPort 1 here.
  auto task = listener->updateStatus(3003, QStringLiteral("0"));
  EXPECT_EQ(settle(clock, task), "");
  // The task has already ended with an empty text and the recovery runs on by the clock. 5000 ms
  // covers the 2 s gap before the second try.
  clock.advance(5000);
  EXPECT_EQ(connects, 2);
  EXPECT_TRUE(globals::isConnected);
  EXPECT_FALSE(listener->isRecoveringUsbLink());
  EXPECT_EQ(logged("[Desktop.usb] port 1 link made anew"), 1);
  EXPECT_EQ(calls.count("reconnectDialog:"), 0);
}

TEST_F(UsbLinkLost, APrinterThatStaysAwayEndsInTheLossPrompt) {
  listener->onInit();
  ASSERT_TRUE(usbLinkLostHook);
  globals::connectType = 0;
  globals::currentUsbPort = 1;
  connectAnswers = {false, false, false};
  usbLinkLostHook(1, QStringLiteral("the printer answered getAllProperty outside the session"));
  // Two recoveries side by side would use up to six attempts; the count of 3 below shows that the
  // second call was ignored.
  usbLinkLostHook(1, QStringLiteral("again"));  // one recovery at a time
  // Three tries have two gaps of 2 s between them, so 10000 ms leaves ample room for the last one
  // and the prompt after it.
  clock.advance(10000);
  EXPECT_EQ(connects, 3);
  EXPECT_FALSE(globals::isConnected);
  EXPECT_EQ(listener->statusCode, 3003);
  EXPECT_EQ(calls.count("reconnectDialog:3003:reconnectTips"), 1);
}

// The loss prompt asks about one printer. A live report of that printer (back on its
// link: the cable put back, the printer connected again from the list) closes it; a
// report of the loss itself, of another printer, or while no link is up leaves it.
TEST_F(UsbLinkLost, ALiveReportOfThePrinterAskedAboutClosesTheLossPrompt) {
  struct Case {
    const char *name;
    int connectType;
    const char *lostAt;  // the address the prompt asks about
  };
  const Case cases[] = {{"usb", 0, "0"}, {"network", 1, "10.0.0.5"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The recorded calls are not cleared between the two rounds, so the checks compare with the
    // count at the start of the round.
    const int hiddenBefore = calls.count("hideReconnectDialog");
    notices->tipShown = false;
    listener->onInit();
    globals::connectType = c.connectType;
    globals::currentUsbPort = 1;
    globals::currentIp = QStringLiteral("10.0.0.5");
    // Holds back the automatic reconnect of the network round; the USB round reaches the prompt
    // through its three failed attempts instead.
    globals::allInfo = {{"appQvVersion", "1.7.1.0"}};  // no reconnect of its own
    connectAnswers = {false, false, false};
    if (c.connectType == 0) {
      usbLinkLostHook(1, QStringLiteral("the status poll found no device"));
    } else {
      linkLostHook(QStringLiteral("10.0.0.5"), QStringLiteral("closed"));
    }
    // Long enough for both rounds: the 400 ms debounce of the network loss and the spaced USB
    // attempts.
    clock.advance(10000);
    ASSERT_TRUE(listener->disconnectPromptShown());
    ASSERT_TRUE(notices->tipShown);
    const QString lostAt = QString::fromLatin1(c.lostAt);

    const auto report = [this](int code, const QString &ip) {
      auto task = listener->updateStatus(code, ip);
      (void)settle(clock, task);
    };
    // Right address, but isConnected is still false after the loss, so the report doesn't prove
    // the link is back.
    report(0, lostAt);  // no link up yet
    report(0, QStringLiteral("10.0.0.9"));
    globals::isConnected = true;
    // Now a link is up but the address is another printer's. Address and connection must both fit
    // before the prompt may close.
    report(0, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(calls.count("hideReconnectDialog"), hiddenBefore);
    EXPECT_TRUE(listener->disconnectPromptShown());

    // The first report that meets both conditions. It comes through updateStatusEx, while the ones
    // before used updateStatus, and it hides the dialog exactly once.
    listener->updateStatusEx(0, 0, {}, false, {}, lostAt);
    EXPECT_EQ(calls.count("hideReconnectDialog"), hiddenBefore + 1);
    EXPECT_FALSE(listener->disconnectPromptShown());
  }
}

TEST_F(UsbLinkLost, NothingIsMendedForANetworkPrinterOrDuringAConnect) {
  listener->onInit();
  globals::currentUsbPort = 1;
  // The three calls each fail on a different condition: a network printer is current, a connect is
  // running, or nothing is connected. The flags are changed between them so that each condition is
  // met alone.
  usbLinkLostHook(1, QStringLiteral("network printer current"));
  globals::connectType = 0;
  globals::isConnecting = true;
  usbLinkLostHook(1, QStringLiteral("a connect runs"));
  globals::isConnecting = false;
  globals::isConnected = false;
  usbLinkLostHook(1, QStringLiteral("not connected"));
  // Covers the full span of a USB recovery, so an attempt started by any of the three calls would
  // be counted.
  clock.advance(10000);
  EXPECT_EQ(connects, 0);
  EXPECT_EQ(calls.count("reconnectDialog:"), 0);
}

TEST_F(LinkLost3003, PathsThatEndEarly) {
  struct Case {
    const char *name;
    std::function<void(LinkLost3003 &)> arrange;
    QString ip;
    QString text;
  };
  const std::vector<Case> cases = {
      {"user disconnect", [](LinkLost3003 &) { globals::noteIntentionalDisconnect("10.0.0.5"); }, "10.0.0.5",
       "connectionLost"},
      {"background",
       [](LinkLost3003 &f) { f.listener->didChangeAppLifecycleState(AppLifecycleState::paused); }, "10.0.0.5",
       "connectionLost"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The condition is arranged after SetUp(), so that it acts on the state this round will use.
    c.arrange(*this);
    auto task = listener->updateStatus(3003, c.ip, &statusSocket);
    EXPECT_EQ(settle(clock, task), c.text);
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(calls.count("reconnectDialog:"), 0);
    TearDown();
  }
  // The last round ended with TearDown(), and the test framework calls it again after the body, so
  // the fixture has to be set up once more.
  SetUp();
}

TEST_F(LinkLost3003, LossInTheBackgroundIsRememberedForTheResume) {
  listener->didChangeAppLifecycleState(AppLifecycleState::paused);
  auto task = listener->updateStatus(3003, QStringLiteral("10.0.0.5"), &statusSocket);
  settle(clock, task);
  // The loss is only remembered while the program is paused. Resuming clears the mark, so the same
  // loss is not taken up a second time.
  EXPECT_TRUE(listener->linkLostInBackground());
  listener->didChangeAppLifecycleState(AppLifecycleState::resumed);
  EXPECT_FALSE(listener->linkLostInBackground());
  EXPECT_FALSE(listener->inBackground());
}

TEST_F(LinkLost3003, AnotherPrinterThanTheCurrentOneLeavesTheListQuietly) {
  list->list.append(nlohmann::ordered_json{{"IP", "10.0.0.6"}, {"uid", "B"}, {"name", "B"}});
  auto task = listener->updateStatus(3003, QStringLiteral("10.0.0.6"), &statusSocket);
  settle(clock, task);
  ASSERT_EQ(list->list.size(), 1);
  EXPECT_EQ(list->list[0]["IP"], "10.0.0.5");
  EXPECT_EQ(connects, 0);
  EXPECT_EQ(calls.count("reconnectDialog:"), 0);
}

TEST_F(LinkLost3003, NewDesktopAddressReconnectsThereUnderTheOldName) {
  utility->edit("10.0.0.50");
  connectAnswers = {true};
  globals::label.status = 0;
  auto task = listener->updateStatus(3003, QStringLiteral("10.0.0.5"), &statusSocket);
  settle(clock, task);
  EXPECT_TRUE(calls.lines.contains("connect:10.0.0.50"));
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(list->list[0]["IP"], "10.0.0.50");
  EXPECT_EQ(list->list[0]["message"], "IP : 10.0.0.50");
  // The edited address is read once for the whole recovery.
  EXPECT_EQ(utility->reads, 1);
  // The current printer moved with it: its later loss reports are its own.
  EXPECT_EQ(info->currentPrinter()["IP"], "10.0.0.50");
  EXPECT_EQ(info->currentPrinter()["uid"], "abc123");
}

// The printer was missing from the list: it comes back under its new address.
TEST_F(LinkLost3003, NewDesktopAddressReAddsAMissingEntryUnderTheNewAddress) {
  utility->edit("10.0.0.50");
  // With the list empty there is no entry to move to the new address, so a successful reconnect
  // has to add one.
  list->list.clear();
  connectAnswers = {true};
  globals::label.status = 0;
  auto task = listener->updateStatus(3003, QStringLiteral("10.0.0.5"), &statusSocket);
  settle(clock, task);
  EXPECT_EQ(logged("IP-change reconnect ok but 10.0.0.5 missing from connectedPrinterList — re-adding"), 1);
  EXPECT_TRUE(calls.lines.contains("addConnected:10.0.0.50"));
  EXPECT_EQ(info->currentPrinter()["IP"], "10.0.0.50");
}

using WakeRecheck = ListenerFixture;

TEST_F(WakeRecheck, ReChecksInOrderAndReportsTheLinkLostAfterThreeFailures) {
  listener->onInit();
  connectAnswers = {false, false, false};
  auto wake = listener->onSystemWake("native");
  clock.advance(2000);
  // The order matters: the old data session is made invalid and the old status session removed
  // before the new handshake, so the connect can't build on links from before the sleep.
  EXPECT_EQ(calls.lines, QStringList({"invalidate:10.0.0.5", "reapStatus:10.0.0.5", "connect:10.0.0.5"}));
  EXPECT_EQ(logged("[Desktop.wake] 复验 #1 ip=10.0.0.5：失效旧 9001、静默拆旧 9000，重新握手"), 1);
  clock.advance(5000);
  EXPECT_EQ(connects, 2);
  // The waits are 2, 5 and 10 s, each counted from the attempt before: tries come at 2000, 7000
  // and 17000 ms. This step stops at 16999, one short of the third.
  clock.advance(9999);
  EXPECT_EQ(connects, 2);
  clock.advance(1);
  EXPECT_EQ(connects, 3);
  // The wake task ends with the third failure, and from then on the loss is shown like any other:
  // code 3003 and the dialog.
  EXPECT_TRUE(wake.isReady());
  EXPECT_EQ(calls.count("reconnectDialog:3003:reconnectTips"), 1);
  EXPECT_EQ(listener->statusCode, 3003);
  EXPECT_FALSE(globals::isConnected);
}

TEST_F(WakeRecheck, AGoodRecheckLeavesTheScreenAlone) {
  listener->onInit();
  connectAnswers = {true};
  auto wake = listener->onSystemWake("native");
  clock.advance(2000);
  // One good attempt ends the task, so the 5 s and 10 s waits are not used.
  EXPECT_TRUE(wake.isReady());
  EXPECT_EQ(logged("[Desktop.wake] 10.0.0.5 复验恢复（第 1 次），UI 未动"), 1);
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(calls.count("reconnectDialog:"), 0);
}

TEST_F(WakeRecheck, AWallClockJumpBetweenWatchdogTicksStartsTheRecheck) {
  listener->onInit();
  connectAnswers = {true};
  clock.advance(5000);  // one steady tick
  // The machine slept: the wall clock moved 60 s while no tick ran.
  clock.advance(0);
  // Hands the watchdog a wall time 60 s ahead of the manual clock. A gap that large between two
  // ticks is taken for a sleep and starts the same recheck, logged with wallclock as its source.
  listener->wakeSupervisor()->noteWatchdogTick(clock.nowMs() + 60000);
  EXPECT_EQ(logged("[Desktop.wake] 唤醒信号(wallclock)：开始复验 ip=10.0.0.5，退避 2/5/10s"), 1);
}

// Power events played by the test.
class PlayedPowerEvents : public platform::PowerEvents {
 public:
  // Reports success without touching the system, so the signals come solely from sleep() and
  // wake() below.
  bool start() override { return true; }
  bool isListening() const override { return true; }
  void sleep() { emit systemWillSleep(); }
  void wake() { emit systemWoke(QStringLiteral("logind")); }
};

TEST_F(WakeRecheck, TheSystemsSleepAndWakeSignalsDriveTheRecheck) {
  listener->onInit();
  PlayedPowerEvents power;
  // Must come before the signals are emitted, since a Qt signal is not kept for receivers
  // connected later.
  listener->followPowerEvents(power);
  connectAnswers = {true};
  power.sleep();
  EXPECT_EQ(logged("[Desktop.wake] 系统即将休眠"), 1);
  power.wake();
  // The source name carried by the signal, logind, ends up in the log, where the watchdog case has
  // wallclock.
  EXPECT_EQ(logged("[Desktop.wake] 唤醒信号(logind)：开始复验 ip=10.0.0.5，退避 2/5/10s"), 1);
  clock.advance(2000);
  // The same three steps as for a direct onSystemWake() call, and none from the sleep signal,
  // which is only logged.
  EXPECT_EQ(calls.lines, QStringList({"invalidate:10.0.0.5", "reapStatus:10.0.0.5", "connect:10.0.0.5"}));
  EXPECT_EQ(logged("[Desktop.wake] 10.0.0.5 复验恢复（第 1 次），UI 未动"), 1);
}

}  // namespace
