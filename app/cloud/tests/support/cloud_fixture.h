#pragma once

#include "cloud/api_exception.h"
#include "cloud/cloud_session_port.h"
#include "cloud_sim/cloud_simulator.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// A session the tests steer: its token, what a renewal gives, and counts of what the
// client asked of it.
class ScriptedSession : public CloudSessionPort {
 public:
  std::optional<QString> token;
  // What refreshAccessToken answers, and the token it leaves behind when it refreshed.
  RefreshResult next{RefreshOutcome::Refreshed, std::nullopt};
  std::optional<QString> tokenAfterRefresh;
  // A renewal takes this long on the clock seam.
  qint64 refreshDelayMs = 0;
  mutable int tokenReads = 0;
  int refreshes = 0;
  int expiries = 0;

  std::optional<QString> currentAccessToken() const override;
  QCoro::Task<> ensureFreshToken() override;
  QCoro::Task<RefreshResult> refreshAccessToken() override;
  QCoro::Task<> handleSessionExpired() override;
};

// The client against the fake cloud on a loopback address of its own, with a stopped
// clock and one account ("ann@x.org", "secret-pw1").
class CloudFixture : public ::testing::Test {
 protected:
  static constexpr const char *kEmail = "ann@x.org";
  static constexpr const char *kPassword = "secret-pw1";

  void SetUp() override;
  void TearDown() override;

  // Runs the events until the task ends (a real-time guard only stops a hung test).
  template <class T>
  void finish(RunningTask<T> &task) {
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return task.done(); }, 10000));
  }
  // The ApiException the finished task ended with (fails the test when none).
  template <class T>
  std::optional<ApiException> failureOf(RunningTask<T> &task) {
    finish(task);
    try {
      task.take();
    } catch (const ApiException &e) {
      return e;
    }
    ADD_FAILURE() << "the call did not fail";
    return std::nullopt;
  }
  // Starts the session with a token the fake cloud accepts.
  void signIn();

  LogCapture log;
  cloud_sim::CloudSimulator sim;
  ScriptedSession session;
};
