// The app comes back after a stay in the background with a network printer connected:
// the held link is proven by a real round trip on the simulator, or, when the printer
// went silent, reconnected without asking or offered to the user.
#include "connect/listener_sim_fixture.h"

#include "command/cmd_info.h"
#include "mobile/phone_settings_port.h"
#include "platform/ble/sim_ble_client.h"
#include "transport/ble_tool.h"

#include <QTemporaryDir>

#include <functional>

namespace {

class PhoneResumeOnSim : public PhoneListenerOnSim {
 protected:
  // What the phone shell forwards: the dashboard first, then the status listener.
  void lifecycle(AppLifecycleState state) {
    dash->didChangeAppLifecycleState(state);
    listener->didChangeAppLifecycleState(state);
  }
  // pumped: the printer's links keep being served while the app is away (the heartbeat
  // is answered); otherwise the time passes at once and the heartbeat gives the link up.
  void awayFor(qint64 ms, bool pumped, const std::function<void()> &beforeResume = {}) {
    lifecycle(AppLifecycleState::paused);
    EXPECT_TRUE(mobilePrinterTakeover().hasResumeHold(ip)) << "no resume hold";
    if (pumped) {
      for (qint64 t = 0; t < ms; t += 100) {
        testing_support::settleBeforeClockMoves();
        clock().advance(100);
        testing_support::processEventsFor(1);
        sims.back()->sync();
      }
    } else {
      clock().advance(ms);
    }
    if (beforeResume) {
      beforeResume();
    }
    lifecycle(AppLifecycleState::resumed);
  }
  QString verdictLine(const char *verdict) const {
    return QStringLiteral("[Dashboard.resume] hold 复验未通过: ") + ip + QStringLiteral(" result=false → ") +
           QLatin1String(verdict);
  }
  int seriesQueries() const {
    return int(sims.back()->state().commands().count(QStringLiteral("getPrinterSeries")));
  }
};

TEST_F(PhoneResumeOnSim, ARoundTripAfterALongPauseVerifiesTheHeldLink) {
  connectTo(QStringLiteral("SN-RS1"));
  settleAfterConnect();
  const int before = seriesQueries();
  awayFor(25000, true);
  ASSERT_TRUE(pumpUntil([&] { return !mobilePrinterTakeover().hasResumeHold(ip); }, 1000))
      << log.text().toStdString();
  pumpUntil([&] { return !dash->resumeRevalidation && dash->resumeCheckTimer == 0; }, 500);
  EXPECT_GT(seriesQueries(), before) << log.text().toStdString();
  EXPECT_TRUE(dash->_verifiedSinceResume());
  EXPECT_TRUE(globals::isConnected);
  EXPECT_TRUE(linkNotes->dialogs.empty());
  EXPECT_FALSE(log.contains(QStringLiteral("hold 复验未通过")));
  EXPECT_EQ(dash->resumeRecheckTimer, 0);  // verified: no recheck
}

// The phone's own socket died while the app was away (its heartbeat gave up): the
// printer is reconnected without a question.
TEST_F(PhoneResumeOnSim, ASocketThatDiedInTheBackgroundIsReconnectedSilently) {
  connectTo(QStringLiteral("SN-RS5"));
  settleAfterConnect();
  const int generation = dash->resumeGeneration;
  awayFor(25000, false);
  ASSERT_TRUE(
      pumpUntil([&] { return log.contains(QStringLiteral("[Dashboard.resume] 静默重连成功: ") + ip); }, 2000))
      << log.text().toStdString();
  EXPECT_TRUE(log.contains(verdictLine("silentReconnect(local-socket-lost)")));
  EXPECT_TRUE(globals::isConnected);
  EXPECT_TRUE(dash->_verifiedSinceResume());
  EXPECT_GE(dash->resumeGeneration, generation + 2);  // the resume, then the concluded round
  EXPECT_EQ(dash->resumeRecheckTimer, 0);
  EXPECT_TRUE(dash->deferredPostConnectionKey.isEmpty());
  EXPECT_EQ(notices->count(QStringLiteral("success"), i18n::tr(QStringLiteral("reconnectSuccess"))), 1);
  EXPECT_TRUE(linkNotes->dialogs.empty());
  EXPECT_FALSE(dash->resumeSilentReconnect.has_value());
}

TEST_F(PhoneResumeOnSim, ASilentPrinterAfterALongPauseIsReconnectedWithoutAsking) {
  connectTo(QStringLiteral("SN-RS2"));
  settleAfterConnect();
  sims.back()->freezeLinks();
  awayFor(25000, true);
  ASSERT_TRUE(
      pumpUntil([&] { return log.contains(verdictLine("silentReconnect(local-socket-lost)")); }, 2000))
      << log.text().toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("[Dashboard.resume] 静默重连开始: ") + ip));
  EXPECT_FALSE(mobilePrinterTakeover().hasResumeHold(ip));  // released for the reconnect
}

TEST_F(PhoneResumeOnSim, AShortPauseWithASilentPrinterAsksTheUser) {
  connectTo(QStringLiteral("SN-RS3"));
  settleAfterConnect();
  sims.back()->freezeLinks();
  awayFor(10000, false);
  ASSERT_TRUE(pumpUntil([&] { return log.contains(verdictLine("askUser(not-real-background)")); }, 2000))
      << log.text().toStdString();
  ASSERT_TRUE(pumpUntil([&] { return !linkNotes->dialogs.empty(); }, 100));
  EXPECT_EQ(linkNotes->dialogs[0].message, QStringLiteral("Connection Lost, Please Reconnect "));
  auto event = mobilePrinterTakeover().eventFor(ip);
  ASSERT_TRUE(event);
  EXPECT_FALSE(event->known);
  EXPECT_EQ(card()["connectionState"], "needs_reconnect");
}

TEST_F(PhoneResumeOnSim, ATakeoverWhileTheRoundTripRunsLeavesNoVerdict) {
  connectTo(QStringLiteral("SN-RS4"));
  settleAfterConnect();
  // The printer goes silent just before the app comes back: the round trip waits.
  awayFor(25000, true, [this] { sims.back()->freezeLinks(); });
  ASSERT_TRUE(pumpUntil([&] { return dash->ethProbe.has_value(); }, 50));
  sims.back()->announceTakeover(QStringLiteral("OFFICE-PC"));
  ASSERT_TRUE(pumpUntil([&] { return mobilePrinterTakeover().hasDecision(ip); }, 200));
  pumpUntil([] { return false; }, 800);  // past the round trip's cap
  EXPECT_FALSE(log.contains(QStringLiteral("hold 复验未通过")));
  EXPECT_FALSE(log.contains(QStringLiteral("静默重连开始")));
  EXPECT_TRUE(mobilePrinterTakeover().eventFor(ip)->known);
}

}  // namespace

namespace {

// The real round trip after a resume: one per generation and target, no verdict for
// another target meanwhile or when the app leaves again, and no proof from a busy channel.
class PhoneRoundTripOnSim : public PhoneResumeOnSim {
 protected:
  void afterResume() {
    dash->lastResumeAtMs = clock().nowMs();
    dash->verifiedKey.reset();
    dash->verifiedAtMs.reset();
  }
};

TEST_F(PhoneRoundTripOnSim, TwoCallersOfOneTargetShareOneQuery) {
  connectTo(QStringLiteral("SN-PR1"));
  settleAfterConnect();
  const int before = seriesQueries();
  RunningTask<std::optional<bool>> first(dash->_probeEthRoundTrip(ip));
  RunningTask<std::optional<bool>> second(dash->_probeEthRoundTrip(ip));
  EXPECT_EQ(drive(first), std::optional<bool>(true));
  EXPECT_EQ(drive(second), std::optional<bool>(true));
  EXPECT_EQ(seriesQueries(), before + 1);
  EXPECT_TRUE(log.contains(QStringLiteral("[Dashboard.liveness] ") + ip +
                           QStringLiteral(" 探活已在途，合流到同一次往返")));
}

TEST_F(PhoneRoundTripOnSim, AnotherTargetMeanwhileGetsNoVerdict) {
  connectTo(QStringLiteral("SN-PR2"));
  settleAfterConnect();
  RunningTask<std::optional<bool>> running(dash->_probeEthRoundTrip(ip));
  RunningTask<std::optional<bool>> other(dash->_probeEthRoundTrip(QStringLiteral("127.0.0.9")));
  ASSERT_TRUE(other.done());
  EXPECT_EQ(other.take(), std::nullopt);
  EXPECT_TRUE(log.contains(QStringLiteral("[Dashboard.liveness] 在途探活目标为 ") + ip +
                           QStringLiteral("，127.0.0.9 本轮不判")));
  EXPECT_EQ(drive(running), std::optional<bool>(true));
}

TEST_F(PhoneRoundTripOnSim, LeavingForTheBackgroundDuringTheProbeGivesNoVerdict) {
  connectTo(QStringLiteral("SN-PR3"));
  settleAfterConnect();
  afterResume();
  sims.back()->freezeLinks();
  RunningTask<bool> alive(dash->_isEthLinkStillAlive(ip));
  ASSERT_TRUE(pumpUntil([&] { return dash->ethProbe.has_value(); }, 50));
  lifecycle(AppLifecycleState::paused);
  EXPECT_TRUE(drive(alive));  // no verdict: the link counts as alive for now
  EXPECT_FALSE(log.contains(QStringLiteral("resume 后真实往返")));
}

TEST_F(PhoneRoundTripOnSim, ABusyChannelProvesNothingAfterAResume) {
  connectTo(QStringLiteral("SN-PR4"));
  settleAfterConnect();
  afterResume();
  MobilePrinterQueryCoordinator::instance().inFlight = 1;
  const int before = seriesQueries();
  RunningTask<bool> verified(dash->ensureResumeRoundTripVerified());
  EXPECT_FALSE(drive(verified));
  MobilePrinterQueryCoordinator::instance().inFlight = 0;
  EXPECT_EQ(seriesQueries(), before);  // no query was sent
  EXPECT_TRUE(log.contains(QStringLiteral("[Dashboard.liveness] ") + ip +
                           QStringLiteral(" 探活无结论（命令通道忙），本轮维持现状")));

  RunningTask<bool> again(dash->ensureResumeRoundTripVerified());
  EXPECT_TRUE(drive(again));  // free channel: the round trip proves it
  EXPECT_TRUE(dash->_verifiedSinceResume());
}

}  // namespace

namespace {

// The silent reconnect meets what the user or another host does meanwhile.
class PhoneSilentReconnectOnSim : public PhoneResumeOnSim {
 protected:
  // Connected, away long enough for the socket to die, back: the silent reconnect runs
  // and waits for the printer's held handshake reply.
  void reconnectingAfterAStayAway(const char *uid) {
    connectTo(QString::fromLatin1(uid));
    settleAfterConnect();
    awayFor(25000, false, [this] {
      sims.back()->faults().update([](printer_sim::Faults &f) { f.handshakeDelayMs = 3000; });
    });
    ASSERT_TRUE(
        pumpUntil([&] { return dash->resumeSilentReconnect.has_value() && globals::isConnecting; }, 500))
        << log.text().toStdString();
    EXPECT_EQ(dash->reconnectingIp, ip);
  }
  bool silentReconnectEnded() {
    return pumpUntil([&] { return !dash->resumeSilentReconnect.has_value(); }, 2000);
  }
};

TEST_F(PhoneSilentReconnectOnSim, AReleaseDuringTheReconnectIsAppliedAgainWithoutADialog) {
  reconnectingAfterAStayAway("SN-SR1");
  const Entry released = card();
  ASSERT_TRUE(dash->releaseMobileRecoveryPrinter(released));
  ASSERT_TRUE(silentReconnectEnded());
  EXPECT_TRUE(log.contains(
      QStringLiteral("[Dashboard.resume] 静默重连期间用户断开了这台，按用户意图收尾、不弹框: ") + ip));
  EXPECT_TRUE(linkNotes->dialogs.empty());
  EXPECT_TRUE(dash->connectedList.empty());
  ASSERT_FALSE(dash->availableList.empty());
  EXPECT_EQ(dash->availableList.front()["uid"], "SN-SR1");
  EXPECT_FALSE(globals::isConnected);
  EXPECT_TRUE(dash->reconnectingIp.isEmpty());
}

TEST_F(PhoneSilentReconnectOnSim, ADecisionDuringTheReconnectGivesNoSuccessAndNoSecondDialog) {
  reconnectingAfterAStayAway("SN-SR2");
  ASSERT_TRUE(mobilePrinterTakeover().requireReconnectDecision(QStringLiteral("SN-SR2"), ip));
  ASSERT_TRUE(silentReconnectEnded());
  EXPECT_FALSE(log.contains(QStringLiteral("[Dashboard.resume] 静默重连成功: ") + ip));
  EXPECT_TRUE(log.contains(
      QStringLiteral("[Dashboard.resume] 静默重连期间已有接管 / 待决事件，不再叠加提示: ") + ip));
  EXPECT_TRUE(linkNotes->dialogs.empty());
}

}  // namespace

namespace {

class PhoneResumeYieldOnSim : public PhoneResumeOnSim {};

// Back 3 s after a connect: the read that was still waiting steps aside before the round
// trip (it is dropped, its printer remembered).
TEST_F(PhoneResumeYieldOnSim, TheScheduledReadStepsAsideForTheResumeRoundTrip) {
  connectTo(QStringLiteral("SN-YD1"));
  ASSERT_TRUE(dash->postConnectionInit.has_value());
  ASSERT_FALSE(dash->postConnectionInitRunning);
  awayFor(3000, true);
  ASSERT_TRUE(pumpUntil(
      [&] {
        return log.contains(QStringLiteral("[Dashboard.resume] hold 复验前让出连接后任务: ") + ip +
                            QStringLiteral(", init=true, refresh=false"));
      },
      200))
      << log.text().toStdString();
  // The pass runs to its end, whatever its verdict, before the next test.
  pumpUntil([&] { return !dash->resumeRevalidation && !mobilePrinterTakeover().hasResumeHold(ip); }, 1500);
}

// The two halves on their own: what stepped aside is scheduled again once the link
// passed, and given up when a foreground action took the channel meanwhile.
TEST_F(PhoneResumeYieldOnSim, WhatSteppedAsideIsScheduledAgainOrGivenUp) {
  connectTo(QStringLiteral("SN-YD2"));
  ASSERT_TRUE(dash->postConnectionInit.has_value());
  const QString key = MobileDashboardController::_printerConnectionKey(globals::currentMobilePrinter);
  RunningTask<qint64> yielded(dash->_yieldOwnPostConnectionWorkForResumeVerify(ip));
  const qint64 generation = drive(yielded);
  EXPECT_EQ(dash->deferredPostConnectionKey, key);
  EXPECT_FALSE(dash->postConnectionInit.has_value());  // the waiting read was dropped
  dash->_rescheduleResumeDeferredPostConnection(generation);
  EXPECT_TRUE(
      log.contains(QStringLiteral("[Dashboard.resume] hold 复验通过，补排被让掉的连接后初始化: ") + key));
  EXPECT_TRUE(dash->deferredPostConnectionKey.isEmpty());

  dash->deferredPostConnectionKey = key;  // stepped aside once more
  const qint64 before = dash->commandActivity.generation;
  dash->commandActivity.prioritizeForeground();  // a foreground action took the channel
  dash->_rescheduleResumeDeferredPostConnection(before);
  EXPECT_TRUE(log.contains(
      QStringLiteral(
          "[Dashboard.resume] hold 复验期间前台动作 / 连接事务抢占了通道，放弃补排连接后初始化: ") +
      key));
  EXPECT_TRUE(dash->deferredPostConnectionKey.isEmpty());
}

}  // namespace

namespace {

// More of what can meet the silent reconnect: the app leaving again, the card taken
// away, another computer taking the printer, a second check meanwhile.
class PhoneSilentReconnectMeetsOnSim : public PhoneSilentReconnectOnSim {};

TEST_F(PhoneSilentReconnectMeetsOnSim, LeavingAgainDrawsNoConclusionAndTheUncommittedSessionCountsAsDead) {
  connectTo(QStringLiteral("SN-SM1"));
  settleAfterConnect();
  awayFor(25000, false, [this] {
    sims.back()->faults().update([](printer_sim::Faults &f) { f.handshakeDelayMs = 2000; });
  });
  const int before = handshakes();
  // The app leaves once the reconnect's handshake is on its way.
  ASSERT_TRUE(
      pumpUntil([&] { return dash->resumeSilentReconnect.has_value() && handshakes() > before; }, 500))
      << log.text().toStdString();
  lifecycle(AppLifecycleState::paused);
  ASSERT_TRUE(silentReconnectEnded());
  EXPECT_TRUE(
      log.contains(QStringLiteral("[Dashboard.resume] 静默重连期间应用又进后台，本轮不下结论: ") + ip))
      << log.text().toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("[Dashboard.resume] 静默重连成功: ") + ip));
  EXPECT_EQ(dash->interruptedResumeHoldIp, ip);
  EXPECT_TRUE(linkNotes->dialogs.empty());
  EXPECT_EQ(notices->count(QStringLiteral("success"), i18n::tr(QStringLiteral("reconnectSuccess"))), 0);
  // Back at once: the round trip answers on the session the cut-short reconnect opened
  // and never committed, which counts as no session.
  ASSERT_FALSE(globals::isConnected);
  ASSERT_TRUE(transport_func::hasActiveEthSession(ip));
  lifecycle(AppLifecycleState::resumed);
  ASSERT_TRUE(pumpUntil([&] { return log.contains(verdictLine("askUser(not-real-background)")); }, 600))
      << log.text().toStdString();
  EXPECT_TRUE(
      log.contains(QStringLiteral("[Dashboard.resume] hold 复验通过的是被打断的静默重连留下、未提交的会话"
                                  "（isConnected 为假），按会话不可用处理: ") +
                   ip));
  EXPECT_TRUE(dash->interruptedResumeHoldIp.isEmpty());
}

// The card was taken off the connected list while the printer was away: a failed
// silent reconnect asks nobody.
TEST_F(PhoneSilentReconnectMeetsOnSim, AFailureAfterTheCardWasRemovedIsOnlyLogged) {
  connectTo(QStringLiteral("SN-SM2"));
  settleAfterConnect();
  mobilePrinterTakeover().holdForResume(QStringLiteral("SN-SM2"), ip);
  dash->connectedList.edit().clear();
  sims.back()->stop();  // the reconnect finds nobody
  dash->_startResumeSilentReconnect(ip);
  ASSERT_TRUE(silentReconnectEnded());
  EXPECT_TRUE(log.contains(QStringLiteral("[Dashboard.resume] 静默重连失败，转交用户决定: ") + ip))
      << log.text().toStdString();
  EXPECT_TRUE(
      log.contains(QStringLiteral("[Dashboard.resume] 静默重连失败时卡片已不在已连接列表，不再询问: ") + ip));
  EXPECT_FALSE(mobilePrinterTakeover().hasDecision(ip)) << log.text().toStdString();
  EXPECT_TRUE(linkNotes->dialogs.empty());
  EXPECT_FALSE(globals::isConnected);
}

// Another computer takes the printer while the phone reconnects: its dialog is the only
// one, and the reconnect claims no success.
TEST_F(PhoneSilentReconnectMeetsOnSim, ATakeoverDuringTheReconnectGivesNoSuccessAndNoSecondDialog) {
  connectTo(QStringLiteral("SN-SM3"));
  settleAfterConnect();
  // The data socket dies while the app is away; the status session stays.
  awayFor(25000, true, [this] {
    transport_func::invalidateEthSocket(ip);
    sims.back()->faults().update([](printer_sim::Faults &f) { f.handshakeDelayMs = 2000; });
  });
  ASSERT_TRUE(
      pumpUntil([&] { return dash->resumeSilentReconnect.has_value() && globals::isConnecting; }, 500))
      << log.text().toStdString();
  ASSERT_TRUE(transport_func::hasStatusPort(ip));
  sims.back()->announceTakeover(QStringLiteral("OFFICE-PC"));
  ASSERT_TRUE(pumpUntil([&] { return mobilePrinterTakeover().hasDecision(ip); }, 500))
      << log.text().toStdString();
  ASSERT_TRUE(silentReconnectEnded());
  pumpUntil([] { return false; }, 100);
  EXPECT_FALSE(log.contains(QStringLiteral("[Dashboard.resume] 静默重连成功: ") + ip))
      << log.text().toStdString();
  EXPECT_EQ(notices->count(QStringLiteral("success"), i18n::tr(QStringLiteral("reconnectSuccess"))), 0);
  EXPECT_TRUE(log.contains(
      QStringLiteral("[Dashboard.resume] 静默重连期间已有接管 / 待决事件，不再叠加提示: ") + ip));
  EXPECT_EQ(linkNotes->dialogs.size(), 1u);  // the takeover's own
  EXPECT_TRUE(mobilePrinterTakeover().eventFor(ip)->known);
}

// The app goes inactive and back while the reconnect runs: the printer is held again,
// which cuts the reconnect short. A check that started meanwhile waits for it, then
// takes up the new hold.
TEST_F(PhoneSilentReconnectMeetsOnSim, ACheckDuringTheReconnectJoinsItAndProvesTheNewHold) {
  reconnectingAfterAStayAway("SN-SM4");
  lifecycle(AppLifecycleState::inactive);
  ASSERT_TRUE(mobilePrinterTakeover().hasResumeHold(ip));
  RunningTask<void> second(dash->_checkAndReconnectHonoringUserDisconnect());
  lifecycle(AppLifecycleState::resumed);
  EXPECT_TRUE(log.contains(QStringLiteral("[Dashboard.resume] 静默重连在途，本次连接检查并入")));
  sims.back()->faults().update([](printer_sim::Faults &f) { f.handshakeDelayMs = 0; });
  drive(second);
  EXPECT_TRUE(log.contains(
      QStringLiteral("[Dashboard.resume] 静默重连途中开始了新一轮 hold（inactive 打断），本轮不下结论，"
                     "交给这一轮 hold 复验: ") +
      ip));
  EXPECT_TRUE(log.contains(
      QStringLiteral("[Dashboard.resume] 并入的静默重连被新一轮 hold 打断，接着做这一轮复验: ") + ip));
  // The new hold's check found no session and reconnected once more, this time to the end.
  EXPECT_TRUE(log.contains(QStringLiteral("[Dashboard.resume] 静默重连成功: ") + ip))
      << log.text().toStdString();
  EXPECT_TRUE(globals::isConnected);
  EXPECT_TRUE(dash->_verifiedSinceResume());
  EXPECT_FALSE(mobilePrinterTakeover().hasResumeHold(ip));
  EXPECT_TRUE(linkNotes->dialogs.empty());
}

}  // namespace

namespace {

// The phone settings' read of the printer, answering as the test says.
class SettingsReadStandIn final : public PhoneSettingsPort {
 public:
  void prepareForConnectionTarget(const nlohmann::ordered_json &) override {}
  QCoro::Task<bool> retrieveFromPrinter() override {
    ++reads;
    if (duringRead) {
      duringRead();
    }
    co_return answer;
  }
  QCoro::Task<bool> ensureCurrentPrinterData() override { co_return true; }
  void clearAdminCredentials() override {}
  bool isFirmwareWriteActive() const override { return false; }
  std::function<void()> duringRead;
  bool answer = false;
  int reads = 0;
};

class PhoneRefreshYieldOnSim : public PhoneResumeOnSim {
 protected:
  void TearDown() override {
    if (dash) {
      dash->mobileUtilityController = nullptr;
    }
    PhoneResumeOnSim::TearDown();
  }
  SettingsReadStandIn settings;
};

// Only the refresh after the connect read is still waiting when the app comes back: it
// steps aside, and once the link passed the read is scheduled anew with the flag its
// connect gave.
TEST_F(PhoneRefreshYieldOnSim, OnlyAWaitingRefreshStepsAsideAndTheReadIsScheduledAgain) {
  dash->mobileUtilityController = &settings;
  settings.answer = true;  // the read after the connect passes: the refresh follows it
  connectTo(QStringLiteral("SN-YD3"));
  ASSERT_TRUE(pumpUntil([&] { return !dash->postConnectionInit && dash->postConnectionAncillary; }, 2000))
      << log.text().toStdString();
  ASSERT_FALSE(dash->postConnectionAncillaryRunning);
  const bool flag = !dash->postConnectionInitFlag;
  dash->postConnectionInitFlag = flag;  // as a connect that asked otherwise would have left it
  const QString key = MobileDashboardController::_printerConnectionKey(globals::currentMobilePrinter);
  lifecycle(AppLifecycleState::paused);
  lifecycle(AppLifecycleState::resumed);
  RunningTask<void> check(dash->_runResumeConnectionCheck());
  drive(check);
  EXPECT_TRUE(log.contains(QStringLiteral("[Dashboard.resume] hold 复验前让出连接后任务: ") + ip +
                           QStringLiteral(", init=false, refresh=true")))
      << log.text().toStdString();
  EXPECT_FALSE(mobilePrinterTakeover().hasResumeHold(ip));
  EXPECT_TRUE(
      log.contains(QStringLiteral("[Dashboard.resume] hold 复验通过，补排被让掉的连接后初始化: ") + key));
  EXPECT_TRUE(dash->deferredPostConnectionKey.isEmpty());
  EXPECT_TRUE(dash->postConnectionInit.has_value());
  EXPECT_EQ(dash->postConnectionInitFlag, flag);
  settleAfterConnect();
}

// What happens while the read runs; the reconnect's outcome.
struct PlainReadCase {
  const char *uid;
  enum { nothing, addressMoved, sessionLost } during;
  const char *line;
  bool kept;
};

class PhonePlainReconnectOnSim : public PhoneResumeOnSim,
                                 public ::testing::WithParamInterface<PlainReadCase> {
 protected:
  void TearDown() override {
    if (dash) {
      dash->mobileUtilityController = nullptr;
    }
    PhoneResumeOnSim::TearDown();
  }
  SettingsReadStandIn settings;
};

// No hold (the check runs outside a resume): the dead socket is found, the printer
// reconnected, and the read that should prove it fails.
TEST_P(PhonePlainReconnectOnSim, AFailedReadAfterTheReconnectMarksTheLinkLostOnlyWhenItMissedThePrinter) {
  const PlainReadCase c = GetParam();
  connectTo(QString::fromLatin1(c.uid));
  settleAfterConnect();
  dash->mobileUtilityController = &settings;
  const QString moved = printer_sim::pickLoopbackAddress().toString();
  settings.duringRead = [&] {
    if (c.during == PlainReadCase::addressMoved) {
      globals::currentIp = moved;
    } else if (c.during == PlainReadCase::sessionLost) {
      transport_func::invalidateEthSocket(ip);
    }
  };
  transport_func::invalidateEthSocket(ip);  // the socket died while nobody looked
  RunningTask<void> check(dash->_runResumeConnectionCheck());
  drive(check);
  EXPECT_TRUE(log.contains(QStringLiteral("Mobile connection lost, attempting reconnect")));
  EXPECT_TRUE(log.contains(QStringLiteral("Mobile reconnection successful"))) << log.text().toStdString();
  EXPECT_EQ(settings.reads, 1);
  EXPECT_TRUE(log.contains(QString::fromUtf8(c.line))) << log.text().toStdString();
  EXPECT_EQ(globals::isConnected, c.kept);
  EXPECT_EQ(card()["connectionState"], c.kept ? "connected" : "needs_reconnect");
  EXPECT_EQ(notices->count(QStringLiteral("error"), i18n::tr(QStringLiteral("RetrieveFailTips"))),
            c.kept ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, PhonePlainReconnectOnSim,
    ::testing::Values(
        PlainReadCase{"SN-PL1", PlainReadCase::addressMoved,
                      "（sessionReplaced=false ipDrifted=true coalesced=false），保留已验证的连接", true},
        PlainReadCase{"SN-PL2", PlainReadCase::nothing,
                      "（sessionReplaced=false ipDrifted=false coalesced=false），保留已验证的连接", true},
        PlainReadCase{"SN-PL3", PlainReadCase::sessionLost,
                      "取数未通到打印机 (sessionReplaced=true ip=", false}));

}  // namespace

namespace {

// A Bluetooth LE printer holds nothing over a stay in the background: the check tests
// the link's state and reconnects through the stand-in peer when it dropped.
class PhoneBleResumeOnSim : public PhoneResumeOnSim {
 protected:
  void TearDown() override {
    if (tool) {
      RunningTask<void> closed(tool->disConnectDevice());
      pumpUntil([&] { return closed.done(); }, 300);
    }
    globals::bleHandle = &ble;
    PhoneResumeOnSim::TearDown();
    tool.reset();
  }
  Entry connectOverBle(const QString &uid) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.persona.uid = uid;
    options.persona.name = QStringLiteral("QV420-") + uid;
    options.bleFolder = bleDir.path() + QStringLiteral("/ble");
    sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    EXPECT_TRUE(sims.back()->start(&error)) << error.toStdString();
    device = sims.back()->bleAddress();
    client = std::make_unique<platform_ble::SimBleClient>(options.bleFolder);
    tool = std::make_unique<BlueToothTool>(client.get());
    globals::bleHandle = tool.get();
    const Entry printer{{"name", options.persona.name.toStdString()},
                        {"uid", uid.toStdString()},
                        {"bleTransportId", device.toStdString()},
                        {"connectType", 2}};
    RunningTask<bool> tap(dash->connectPrinter(printer));
    EXPECT_TRUE(drive(tap)) << log.text().toStdString();
    return printer;
  }

  QTemporaryDir bleDir;
  std::unique_ptr<platform_ble::SimBleClient> client;
  std::unique_ptr<BlueToothTool> tool;
  QString device;
};

TEST_F(PhoneBleResumeOnSim, ALinkTheDeviceDroppedInTheBackgroundIsReconnected) {
  connectOverBle(QStringLiteral("SN-BL1"));
  settleAfterConnect();
  ASSERT_TRUE(globals::isConnected);
  ASSERT_EQ(globals::connectType, 2);
  const int before = handshakes();
  lifecycle(AppLifecycleState::paused);
  EXPECT_FALSE(mobilePrinterTakeover().hasResumeHold(device));
  sims.back()->dropBleLinks();
  pumpUntil([] { return false; }, 20);
  clock().advance(25000);
  lifecycle(AppLifecycleState::resumed);
  ASSERT_TRUE(pumpUntil([&] { return log.contains(QStringLiteral("Mobile reconnection successful")); }, 2000))
      << log.text().toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Mobile connection lost, attempting reconnect")));
  EXPECT_FALSE(log.contains(QStringLiteral("hold 复验")));
  EXPECT_GT(handshakes(), before);
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(tool->connectedId(), device);
  EXPECT_EQ(card()["connectionState"], "connected");
  pumpUntil([&] { return !dash->resumeRevalidation; }, 500);
}

}  // namespace
