/*
 * Drives DesktopPrinterTakeover through a fixture whose callbacks append to one ordered list, so a
 * test can check which callbacks ran and in what order. A session is started for a socket, a
 * report goes in through handle, and the prompt's two answers are kept so that a test can fire
 * them later. The cases pin when a report is refused, when an answer is outdated, and how long
 * handled sockets and blocked addresses are remembered. Sockets are plain QObjects, because what
 * matters here is their identity and lifetime.
 */
#include "transport/desktop_printer_takeover.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The takeover with recording callbacks: the current target and the eligibility
// are plain fields the test sets.
struct TakeoverFixture : ::testing::Test {
  std::optional<DesktopTakeoverTarget> target;
  bool eligible = true;
  QStringList calls;
  std::function<void()> confirm;
  std::function<void()> cancel;
  QString peer;
  std::unique_ptr<DesktopPrinterTakeover> takeover;
  QObject socketA;
  QObject socketB;

  // Also called by hand in a case loop, where it replaces the takeover with a fresh one. It does
  // not reset target, eligible or calls; useTarget sets the first and clears the last.
  void SetUp() override {
    DesktopPrinterTakeover::Callbacks cb;
    // The callbacks read the fixture's fields at the moment they are called, so a test can change
    // target or eligible after the takeover has been built.
    cb.currentTarget = [this] { return target; };
    cb.markTakenOver = [this](const DesktopTakeoverTarget &t) { calls << "mark:" + t.ip; };
    cb.showPrompt = [this](const DesktopTakeoverTarget &t, const QString &p, std::function<void()> ok,
                           std::function<void()> no) {
      calls << "prompt:" + t.ip;
      peer = p;
      // Stored rather than run, so a test can answer late, answer twice, or answer after the
      // session has changed.
      confirm = std::move(ok);
      cancel = std::move(no);
    };
    cb.cancel = [this](const DesktopTakeoverTarget &t) { calls << "cancel:" + t.uid; };
    cb.reconnect = [this](const DesktopTakeoverTarget &t) { calls << "reconnect:" + t.uid; };
    cb.release = [this](const DesktopTakeoverTarget &t) { calls << "release:" + t.ip; };
    cb.reset = [this] { calls << "reset"; };
    cb.stillEligible = [this](const DesktopTakeoverTarget &) { return eligible; };
    takeover = std::make_unique<DesktopPrinterTakeover>(std::move(cb));
  }

  // Gives the target and the started session the same ip and socket, the matching state that a
  // report needs to be accepted. Calls are cleared last so that anything recorded while the
  // session starts stays out of the expectations.
  void useTarget(const QString &ip, QObject *socket) {
    target = DesktopTakeoverTarget{QStringLiteral("ABC123"), ip, socket};
    takeover->sessionStarted(ip, socket, true);
    calls.clear();
  }
};

TEST_F(TakeoverFixture, ReportOnLiveSessionMarksReleasesAndPromptsOnce) {
  useTarget("10.0.0.5", &socketA);
  EXPECT_TRUE(takeover->handle("10.0.0.5", "HOST-B", &socketA));
  // The comparison covers order as well: mark and release have both run before the user can answer
  // the prompt.
  EXPECT_EQ(calls, QStringList({"mark:10.0.0.5", "release:10.0.0.5", "prompt:10.0.0.5"}));
  EXPECT_EQ(peer, "HOST-B");
  EXPECT_TRUE(takeover->suppressDisconnect(&socketA));
  EXPECT_TRUE(takeover->blocksRecovery("10.0.0.5"));

  calls.clear();
  EXPECT_TRUE(takeover->handle("10.0.0.5", "HOST-B", &socketA));  // second report, same session
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(TakeoverFixture, ReportsThatAreNotTheLiveSessionOfTheCurrentPrinterAreRefused) {
  struct Case {
    const char *name;
    std::function<void(TakeoverFixture &)> arrange;
    QString ip;
    bool useSocketB;
  };
  // Each row breaks one condition of the state that useTarget builds, so a refusal can be traced
  // to that condition.
  const std::vector<Case> cases = {
      {"no socket", [](TakeoverFixture &) {}, "10.0.0.5", false},
      {"no current target", [](TakeoverFixture &f) { f.target.reset(); }, "10.0.0.5", false},
      {"empty uid", [](TakeoverFixture &f) { f.target->uid.clear(); }, "10.0.0.5", false},
      {"other ip", [](TakeoverFixture &) {}, "10.0.0.6", false},
      {"socket of an older session",
       [](TakeoverFixture &f) { f.takeover->sessionStarted("10.0.0.5", &f.socketB, true); }, "10.0.0.5",
       false},
      {"target holds another socket", [](TakeoverFixture &f) { f.target->socket = &f.socketB; }, "10.0.0.5",
       false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // A new takeover for each row, or sessions recorded by an earlier row would still count in the
    // next.
    SetUp();
    useTarget("10.0.0.5", &socketA);
    c.arrange(*this);
    // One row starts a second session in arrange, which may record calls of its own; the check
    // below is about handle alone.
    calls.clear();
    // The null socket is chosen by the row's name, so renaming that row would send a valid report
    // and fail the refusal check.
    QObject *socket = std::string(c.name) == "no socket" ? nullptr : &socketA;
    EXPECT_FALSE(takeover->handle(c.ip, "HOST-B", socket));
    EXPECT_TRUE(calls.isEmpty()) << calls.join(",").toStdString();
    // A refused report must not leave the address blocked, or recovery would stop for a printer
    // nobody took.
    EXPECT_FALSE(takeover->blocksRecovery("10.0.0.5"));
  }
}

TEST_F(TakeoverFixture, OlderSessionIsStaleNewerOneIsNot) {
  useTarget("10.0.0.5", &socketA);
  takeover->sessionStarted("10.0.0.5", &socketB, true);
  EXPECT_TRUE(takeover->isStale("10.0.0.5", &socketA));
  EXPECT_FALSE(takeover->isStale("10.0.0.5", &socketB));
  // A null socket is not called stale, although a session is recorded at this address.
  EXPECT_FALSE(takeover->isStale("10.0.0.5", nullptr));
  EXPECT_FALSE(takeover->isStale("10.0.0.9", &socketA));  // nothing recorded there
}

TEST_F(TakeoverFixture, AnswersActOnlyWhileTheAttemptIsUnchangedAndTheTargetStillApplies) {
  useTarget("10.0.0.5", &socketA);
  ASSERT_TRUE(takeover->handle("10.0.0.5", "HOST-B", &socketA));
  calls.clear();
  confirm();
  cancel();
  // Both answers act, one after the other: giving an answer does not use up the prompt.
  EXPECT_EQ(calls, QStringList({"reconnect:ABC123", "cancel:ABC123"}));

  calls.clear();
  // Eligibility is asked when the answer runs, so a change made after the prompt was shown still
  // stops it.
  eligible = false;
  confirm();
  cancel();
  EXPECT_TRUE(calls.isEmpty());

  // Set back to true so that the new attempt is the one thing left that can silence the answers.
  eligible = true;
  takeover->connectionAttemptStarted("10.0.0.77");  // any new attempt outdates the prompt
  EXPECT_EQ(calls, QStringList({"reset"}));
  calls.clear();
  confirm();
  cancel();
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(TakeoverFixture, RecoveryBlockEndsOnlyWithAnAttemptToThatAddress) {
  useTarget("10.0.0.5", &socketA);
  ASSERT_TRUE(takeover->handle("10.0.0.5", "HOST-B", &socketA));
  takeover->connectionAttemptStarted("10.0.0.6");
  EXPECT_TRUE(takeover->blocksRecovery("10.0.0.5"));
  takeover->connectionAttemptStarted("10.0.0.5");
  EXPECT_FALSE(takeover->blocksRecovery("10.0.0.5"));
}

TEST_F(TakeoverFixture, HandledSetKeepsTheNewest64) {
  std::vector<std::unique_ptr<QObject>> sockets;
  // 65 sessions are one more than the limit of 64, so socket 0 drops out and socket 1 is the
  // oldest one kept. The vector keeps them all alive, which rules out two of them sharing an
  // address.
  for (int i = 0; i < 65; ++i) {
    sockets.push_back(std::make_unique<QObject>());
    useTarget("10.0.0.5", sockets.back().get());
    ASSERT_TRUE(takeover->handle("10.0.0.5", "HOST-B", sockets.back().get()));
  }
  EXPECT_FALSE(takeover->suppressDisconnect(sockets.front().get()));
  EXPECT_TRUE(takeover->suppressDisconnect(sockets[1].get()));
  EXPECT_TRUE(takeover->suppressDisconnect(sockets.back().get()));
  EXPECT_FALSE(takeover->suppressDisconnect(nullptr));
}

TEST_F(TakeoverFixture, ANewSocketAtTheAddressOfADestroyedHandledOneIsNotSuppressed) {
  auto first = std::make_unique<QObject>();
  useTarget("10.0.0.5", first.get());
  ASSERT_TRUE(takeover->handle("10.0.0.5", "HOST-B", first.get()));
  // Destroyed while still remembered as handled. A comparison by bare address would take the
  // replacement for it and swallow its disconnect.
  first.reset();
  QObject replacement;  // may well reuse the freed address
  EXPECT_FALSE(takeover->suppressDisconnect(&replacement));
}

TEST_F(TakeoverFixture, ASessionWithoutNewAttemptDoesNotOutdateThePrompt) {
  useTarget("10.0.0.5", &socketA);
  ASSERT_TRUE(takeover->handle("10.0.0.5", "HOST-B", &socketA));
  // The last argument is false here, unlike in useTarget, and the stored confirm still works
  // although the session now belongs to socketB.
  takeover->sessionStarted("10.0.0.5", &socketB, false);
  calls.clear();
  confirm();
  EXPECT_EQ(calls, QStringList({"reconnect:ABC123"}));
}

}  // namespace
