/*
 * Drives a front that has message frames built by a worker thread, and checks that the result
 * equals the frame the record builds itself. A failed attempt is retried once on a new worker; a
 * second failure or a cancel ends in an exception. Time is a manual clock while thread and event
 * loop are real, so tests pump events until the worker has reached a known state and then move the
 * clock. Queued spawn modes make the next workers misbehave, one mode per spawn; once the queue is
 * used up, workers behave normally.
 */
#include "link/msg_isolate_worker.h"
#include "core/app_config.h"
#include "core/manual_clock.h"
#include "link/app_secrets.h"
#include "link/globals.h"
#include "link/sdk_func.h"
#include "secrets_fixture.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QRegularExpression>

#include <functional>

namespace {

using Mode = MsgIsolateWorker::DebugWorkerMode;

SdkDataPack commandRecord(const QByteArray &body) {
  SdkDataPack record;
  record.control = sdk_func::PSHACK;
  record.data = body;
  record.dataLen = sdk_func::intToList(body.size());
  return record;
}

// Runs the event loop until the condition holds (driven by events, never by time);
// a real-time guard only turns a hang into a failure.
void spinUntil(const std::function<bool()> &condition) {
  ASSERT_TRUE(testing_support::processEventsUntil(condition, 10000, QEventLoop::AllEvents));
}

// The frame of a request, or a failure (not a hang) when the request never ends.
std::optional<QByteArray> finishOrFail(QCoro::Task<QByteArray> task) {
  RunningTask<QByteArray> running(std::move(task));
  if (!testing_support::processEventsUntil([&] { return running.done(); }, 10000, QEventLoop::AllEvents)) {
    ADD_FAILURE() << "the request never ended";
    return std::nullopt;
  }
  return running.take();
}

// A front of its own on a stopped clock, with the application log captured.
class MsgIsolateWorkerTest : public ::testing::Test {
 protected:
  // Runs the request to its end and hands the exception back for inspection. A request that
  // succeeds is reported as a test failure, and the empty exception just gives the caller
  // something to go on with.
  MsgIsolateWorkerException finalFailure(QCoro::Task<QByteArray> task) {
    try {
      finish(std::move(task));
    } catch (const MsgIsolateWorkerException &e) {
      return e;
    }
    ADD_FAILURE() << "getMsg did not fail";
    return MsgIsolateWorkerException({});
  }

  // The application log with its wrapped lines joined again.
  QString logText() const {
    // A line break followed by at least one blank is a wrap and is removed; other line breaks
    // stay. Without this, a search for a long message would miss it wherever the log had wrapped
    // it.
    static const QRegularExpression continuation(QStringLiteral("\r\n +"));
    return log.text().remove(continuation);
  }

  LogCapture log;
  // Members are destroyed in reverse order, so the worker goes first, while its clock and the log
  // capture still exist.
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  MsgIsolateWorker worker;
};

struct TimeoutCase {
  qint64 bytes;
  qint64 seconds;
};

class ResponseTimeoutTest : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(ResponseTimeoutTest, GrowsOneSecondPerStartedMebibyteUpTo120) {
  EXPECT_EQ(MsgIsolateWorker::responseTimeoutForPayloadBytes(GetParam().bytes),
            std::chrono::seconds(GetParam().seconds));
}

// The limit is 5 s plus 1 s for each started mebibyte: 1048576 bytes give 6 s, and one byte more
// starts a second mebibyte and gives 7 s. 115 MiB reach the cap of 120 s exactly. A size of zero
// or below gets the bare 5 s.
INSTANTIATE_TEST_SUITE_P(Sizes, ResponseTimeoutTest,
                         ::testing::Values(TimeoutCase{0, 5}, TimeoutCase{-1, 5}, TimeoutCase{1, 6},
                                           TimeoutCase{1048576, 6}, TimeoutCase{1048577, 7},
                                           TimeoutCase{114LL * 1048576, 119},
                                           TimeoutCase{115LL * 1048576, 120},
                                           TimeoutCase{200LL * 1048576, 120}));

TEST_F(MsgIsolateWorkerTest, BuildsTheSameFrameAsTheRecordItself) {
  // The AES round needs a channel key; without one the frame cannot be built.
  ChannelKeyFixture key;
  SdkDataPack record = commandRecord(R"({"cmd":"getAllInfo"})");
  for (bool isAes : {false, true}) {
    SdkDataPack direct = record;
    EXPECT_EQ(finish(worker.getMsg(record, isAes)), direct.getMsg(isAes)) << "aes " << isAes;
  }
  // The first getMsg started the worker by itself, and the second request used the same one.
  EXPECT_EQ(worker.debugSpawnCount(), 1);
  EXPECT_TRUE(worker.debugStarted());
  EXPECT_TRUE(logText().contains("[MsgIsolateWorker] worker 就绪: generation=1"));
}

TEST_F(MsgIsolateWorkerTest, TwoConcurrentStartsSpawnOneWorker) {
  auto first = worker.start();
  // The second start is called while the first is still under way and must join it instead of
  // spawning another worker.
  auto second = worker.start();
  finish(std::move(first));
  finish(std::move(second));
  EXPECT_EQ(worker.debugSpawnCount(), 1);
  EXPECT_TRUE(worker.debugStarted());
  finish(worker.start());  // started: completes at once
  EXPECT_EQ(worker.debugSpawnCount(), 1);
}

TEST_F(MsgIsolateWorkerTest, AWorkerKilledMidRequestIsReplacedAndTheRequestRetried) {
  // The current command is quoted in the retry message checked below.
  sdk_func::currentSdkCommand = "getAllInfo";
  // The silent worker takes the request and never answers, which keeps it pending for the kill.
  // The replacement has no queued mode and answers normally.
  worker.debugSetSpawnModes({Mode::Silent});
  SdkDataPack record = commandRecord("{}");
  auto task = worker.getMsg(record, false);
  spinUntil([&] { return worker.debugPendingCount() == 1; });
  const quint64 firstGeneration = worker.generation();

  worker.debugKillWorker();
  const std::optional<QByteArray> frame = finishOrFail(std::move(task));
  // Cleared before the assertion, which may leave the test early and would otherwise leave the
  // global set.
  sdk_func::currentSdkCommand.clear();
  ASSERT_TRUE(frame.has_value());

  EXPECT_EQ(*frame, SdkDataPack(record).getMsg(false));
  EXPECT_EQ(worker.debugSpawnCount(), 2);
  EXPECT_GT(worker.generation(), firstGeneration);
  const QString text = logText();
  EXPECT_TRUE(
      text.contains(QStringLiteral("[MsgIsolateWorker] worker 死亡: generation=%1").arg(firstGeneration)));
  // The 6000 ms is the limit for the two-byte body, 5 s plus 1 s for the first started mebibyte.
  // It appears in the text although the worker died and no time passed, because one message covers
  // both failure and timeout.
  EXPECT_TRUE(
      text.contains("[MsgIsolateWorker] 组包 worker 故障，自动重建后重试一次: command=getAllInfo, "
                    "error=MsgIsolateWorkerException(worker 组包失败或超时(6000ms): "
                    "MsgIsolateWorkerException(worker 意外退出))"))
      << text.toStdString();
}

TEST_F(MsgIsolateWorkerTest, ANonRetryableFirstFailureEndsWithoutASecondAttempt) {
  auto task = worker.getMsg(commandRecord("{}"), false);
  // The generation ends while its worker is still being spawned.
  worker.debugEndGeneration();
  const MsgIsolateWorkerException e = finalFailure(std::move(task));
  // Ending the generation counts as a cancel, not as a worker fault. The exception is therefore
  // not retryable and the spawn count stays at 1.
  EXPECT_EQ(e.message(), "组包 worker 已取消");
  EXPECT_FALSE(e.retryable());
  EXPECT_EQ(e.causeText(), "MsgIsolateWorkerException(worker 启动已取消)");
  EXPECT_EQ(worker.debugSpawnCount(), 1);
  EXPECT_FALSE(logText().contains("重试一次"));
  EXPECT_TRUE(logText().contains("[MsgIsolateWorker] 组包终态失败: command="));
}

TEST_F(MsgIsolateWorkerTest, StaleAnswersAreIgnored) {
  worker.debugSetSpawnModes({Mode::Silent});
  auto task = worker.getMsg(commandRecord("{}"), false);
  spinUntil([&] { return worker.debugPendingCount() == 1; });
  const quint64 g = worker.generation();
  const quint64 id = worker.debugLastRequestId();

  // An answer is accepted when both generation and request id match. The first of these has the
  // right id from an older generation, the second the right generation with an id that nobody
  // waits for; neither may complete the request.
  worker.debugDeliverAnswer(g - 1, id, QByteArray("old generation"));
  worker.debugDeliverAnswer(g, id + 1, QByteArray("unknown request"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(task.isReady());
  EXPECT_EQ(worker.debugPendingCount(), 1);

  worker.debugDeliverAnswer(g, id, QByteArray("the frame"));
  EXPECT_EQ(finish(std::move(task)), QByteArray("the frame"));
  // A late copy of the same answer finds no request any more.
  worker.debugDeliverAnswer(g, id, QByteArray("again"));
  EXPECT_EQ(worker.debugPendingCount(), 0);
}

TEST_F(MsgIsolateWorkerTest, ARequestPastItsTimeLimitEndsTheGeneration) {
  // Two silent workers are needed, or the retry would succeed and hide the final failure.
  worker.debugSetSpawnModes({Mode::Silent, Mode::Silent});
  auto task = worker.getMsg(commandRecord(QByteArray(1048577, 'x')), false);  // 7 s allowed
  spinUntil([&] { return worker.debugPendingCount() == 1; });
  // One millisecond before the limit the request must still be waiting; the next one ends the
  // attempt.
  clock.advance(6999);
  QCoreApplication::processEvents();
  EXPECT_FALSE(task.isReady());
  clock.advance(1);
  // The clock may move again only once the second worker holds the request. Moved earlier, the
  // 7000 ms could pass before the second limit had begun to run.
  spinUntil([&] { return worker.debugSpawnCount() == 2 && worker.debugPendingCount() == 1; });
  clock.advance(7000);
  const MsgIsolateWorkerException e = finalFailure(std::move(task));
  EXPECT_EQ(e.message(), "组包 worker 连续两次失败");
  EXPECT_EQ(e.causeText(),
            "MsgIsolateWorkerException(worker 组包失败或超时(7000ms): timed out after 7000 ms)");
}

TEST_F(MsgIsolateWorkerTest, AWorkerThatNeverReportsReadyIsGivenUpAfter15Seconds) {
  worker.debugSetSpawnModes({Mode::NoAnnounce});
  SdkDataPack record = commandRecord("{}");
  auto task = worker.getMsg(record, false);
  // The ready wait is armed once the thread has started; before that the one pending
  // timer is the thread's own start wait, and moving time then would move the ready
  // wait's start along with it.
  spinUntil([&] { return worker.debugThreadStarted() && clock.pendingCount() == 1; });
  clock.advance(14999);
  QCoreApplication::processEvents();
  EXPECT_EQ(worker.debugSpawnCount(), 1);
  clock.advance(1);
  // The replacement worker reports ready as usual, so the caller gets a correct frame and sees
  // nothing of the failed start except in the log.
  EXPECT_EQ(finish(std::move(task)), SdkDataPack(record).getMsg(false));
  EXPECT_EQ(worker.debugSpawnCount(), 2);
  EXPECT_TRUE(logText().contains("error=timed out after 15000 ms"));
}

struct BadAnswerCase {
  const char *name;
  Mode mode;
  const char *firstCause;
};

void PrintTo(const BadAnswerCase &c, std::ostream *os) {
  *os << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class BadAnswerTest : public MsgIsolateWorkerTest, public ::testing::WithParamInterface<BadAnswerCase> {};

TEST_P(BadAnswerTest, IsABuildFailureRetriedOnce) {
  SdkDataPack record = commandRecord("{}");
  // A single queued mode spoils the first attempt alone, and the retry runs on a normal worker.
  worker.debugSetSpawnModes({GetParam().mode});
  EXPECT_EQ(finish(worker.getMsg(record, false)), SdkDataPack(record).getMsg(false));
  EXPECT_EQ(worker.debugSpawnCount(), 2);
  EXPECT_TRUE(logText().contains(GetParam().firstCause)) << logText().toStdString();

  // Both attempts bad: a final failure, never an empty frame.
  worker.debugSetSpawnModes({GetParam().mode, GetParam().mode});
  // Modes apply to newly spawned workers, so the healthy one left from the first half has to go.
  // Waiting until it no longer counts as started makes the next request spawn a worker that takes
  // the first bad mode.
  worker.debugKillWorker();
  spinUntil([&] { return !worker.debugStarted(); });
  const MsgIsolateWorkerException e = finalFailure(worker.getMsg(record, false));
  EXPECT_EQ(e.message(), "组包 worker 连续两次失败");
  EXPECT_TRUE(e.causeText().contains(GetParam().firstCause)) << e.causeText().toStdString();
}

// Each kind of bad answer has its own cause text: a null result, a value of the wrong type, and an
// exception that escapes in the worker. All three lead to the same single retry.
INSTANTIATE_TEST_SUITE_P(
    Answers, BadAnswerTest,
    ::testing::Values(BadAnswerCase{"Null", Mode::AnswerNull,
                                    "MsgIsolateWorkerException(worker 返回了空结果)"},
                      BadAnswerCase{"WrongType", Mode::AnswerWrongType,
                                    "MsgIsolateWorkerException(worker 返回了无效类型 QString)"},
                      BadAnswerCase{"UncaughtError", Mode::RaiseUncaughtError,
                                    "MsgIsolateWorkerException(worker 未捕获异常: worker test failure)"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MsgIsolateWorkerTest, AFrameTheWorkerCannotBuildIsNeverSentEmpty) {
  // No channel key anywhere: building an AES frame throws inside the worker, which
  // answers null.
  core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
  // The reload follows the change of config so that the secrets are taken from the empty one.
  app_secrets::reload();
  const MsgIsolateWorkerException e = finalFailure(worker.getMsg(commandRecord("{}"), true));
  // Config and secrets are put back before the checks, so later tests do not run without a key.
  core::AppConfig::setCurrent(nullptr);
  app_secrets::reload();
  EXPECT_EQ(e.message(), "组包 worker 连续两次失败");
  // The null answer is the inner cause, wrapped in the message of the failed attempt. It is
  // treated as a failure and not passed on as an empty frame.
  EXPECT_EQ(e.causeText(),
            "MsgIsolateWorkerException(worker 组包失败或超时(6000ms): "
            "MsgIsolateWorkerException(worker 返回了空结果))");
  EXPECT_EQ(worker.debugSpawnCount(), 2);
}

// A cause is appended after a colon, and a standard exception contributes its what() text, hence
// "outer: inner". Without a cause the message stands alone. what() gives the same text as
// toString().
TEST(MsgIsolateWorkerException, TextForm) {
  EXPECT_EQ(MsgIsolateWorkerException("worker 未就绪").toString(),
            "MsgIsolateWorkerException(worker 未就绪)");
  const MsgIsolateWorkerException nested("outer", std::make_exception_ptr(std::runtime_error("inner")),
                                         false);
  EXPECT_EQ(nested.toString(), "MsgIsolateWorkerException(outer: inner)");
  EXPECT_STREQ(nested.what(), "MsgIsolateWorkerException(outer: inner)");
  EXPECT_FALSE(nested.retryable());
}

}  // namespace
