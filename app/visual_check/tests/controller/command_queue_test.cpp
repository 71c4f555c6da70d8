// The controller's command path without a printer: the packet's offset, the log code,
// the queue's order, pending count and wait line, and the vision log's file handling.
#include "visual_check/visual_check_controller.h"

#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

using nlohmann::ordered_json;

// The packet's JSON contains the offset itself, so the offset's own digits count towards the
// length: the result is the length plus the digit count of the result. 996 + 3 gives 999, which
// has three digits and fits. 997 + 3 would give 1000, which has four, so the answer moves on to
// 997 + 4 = 1001. 9996 crosses to five digits in the same way and gives 10001.
TEST(VisualCommandPath, PayloadOffsetIsTheFixedPointOfTheJsonLength) {
  const std::pair<qint64, qint64> cases[] = {{150, 153}, {996, 999}, {997, 1001}, {998, 1002}, {9996, 10001}};
  for (const auto &[length, offset] : cases)
    EXPECT_EQ(VisualCheckController::_payloadOffsetFor(length), offset) << length;
}

// The first four bytes are read as a little-endian number and printed with at least four hex
// digits: 01 02 00 00 becomes 0x0201, while 11 22 33 44 needs eight digits. Fewer than four bytes
// give the placeholder, and a fifth byte, as in 0106000099, has no effect.
TEST(VisualCommandPath, SubCommandCodeForTheLog) {
  const std::pair<const char *, const char *> cases[] = {
      {"", "0x????"},         {"010200", "0x????"},       {"01020000", "0x0201"},
      {"04010000", "0x0104"}, {"11223344", "0x44332211"}, {"0106000099", "0x0601"},
  };
  for (const auto &[hex, code] : cases)
    EXPECT_EQ(VisualCheckController::_subCmdHex(QByteArray::fromHex(hex)), QString::fromLatin1(code)) << hex;
}

// The match is on the end of the name, so x/old_config.json wins over the later config.json, and
// config.json.bak does not match. An entry without a type is given type 3. The result is a list
// holding that one entry, or nothing when the list is empty or absent.
TEST(VisualCommandPath, ConfigFileToReplaceIsTheFirstEndingInConfigJson) {
  struct Case {
    const char *listing;
    const char *deleted;  // nullptr: nothing
  };
  const Case cases[] = {
      {R"({"fileList":[{"name":"a.txt","type":3},{"name":"x/old_config.json","type":5},{"name":"config.json","type":3}]})",
       R"([{"name":"x/old_config.json","type":5}])"},
      {R"({"fileList":[{"name":"config.json"}]})", R"([{"name":"config.json","type":3}])"},
      {R"({"fileList":[{"name":"config.json.bak","type":3}]})", nullptr},
      {R"({"fileList":[]})", nullptr},
      {R"({})", nullptr},
  };
  for (const Case &c : cases) {
    const auto deleted = VisualCheckController::_configFileToDelete(ordered_json::parse(c.listing));
    // value_or turns a missing result into a JSON null, so the comparison fails with a readable
    // text instead of throwing.
    if (c.deleted)
      EXPECT_EQ(deleted.value_or(ordered_json()).dump(), std::string(c.deleted)) << c.listing;
    else
      EXPECT_FALSE(deleted.has_value()) << c.listing;
  }
}

// The clock is declared before its scope and the controller after both, so the controller is built
// under the test clock and destroyed before that clock is taken away.
class VisualCommandQueue : public ::testing::Test {
 protected:
  // An action that takes ms on the test clock and then gives value (or throws).
  static QCoro::Task<int> slow(qint64 ms, int value, std::vector<int> *order, bool fail = false) {
    co_await core::clock().delay(ms);
    // The value is recorded after the delay and before the throw, so a failing action leaves its
    // mark in the order as well.
    order->push_back(value);
    if (fail)
      throw std::runtime_error("command failed");
    co_return value;
  }

  core::ManualClock clock{1767225600000};
  core::ScopedClock scopedClock{clock};
  VisualCheckController controller;
  std::vector<int> order;
  QStringList debugLines;

  void SetUp() override {
    controller.debugListener = [this](const QString &line) { debugLines << line; };
  }
  // The action is called when its turn comes, which can be long after this function has returned.
  // Its arguments are therefore captured by value; references to the parameters would dangle by
  // then.
  RunningTask<int> queue(const char *label, qint64 ms, int value, bool fail = false) {
    return RunningTask<int>(controller._runVisualPrinterCommand<int>(
        QString::fromLatin1(label), [=, this] { return slow(ms, value, &order, fail); }));
  }
};

TEST_F(VisualCommandQueue, RunsInCallOrderEvenAfterAThrowAndCountsDown) {
  RunningTask<int> first = queue("first", 2000, 1, true);
  RunningTask<int> second = queue("second", 10, 2);
  RunningTask<int> third = queue("third", 10, 3);
  // The count covers the running command as well as the two that wait behind it.
  EXPECT_EQ(controller.pendingVisualCommands, 3);
  // A waiting command's delay starts when its turn comes, not when it was queued. That is why the
  // clock moves once per command: 2000 ms ends the first, and the next 10 ms end the second.
  clock.advance(2000);
  ASSERT_TRUE(first.done());
  EXPECT_THROW(first.take(), std::runtime_error);  // to its own caller only
  // A command that throws must lower the count and release the queue like one that returns, or the
  // two behind it would hang.
  EXPECT_EQ(controller.pendingVisualCommands, 2);
  clock.advance(10);
  EXPECT_EQ(second.take(), 2);
  EXPECT_EQ(controller.pendingVisualCommands, 1);
  clock.advance(10);
  EXPECT_EQ(third.take(), 3);
  EXPECT_EQ(controller.pendingVisualCommands, 0);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// The wait runs from the call to the moment the action starts. The blocker starts at once and
// writes no line; the one behind it is held for the blocker's 2000 ms.
TEST_F(VisualCommandQueue, LogsTheWaitOnlyAboveFiftyMilliseconds) {
  RunningTask<int> blocker = queue("first", 2000, 1);
  RunningTask<int> behind = queue("sendTargetInfo", 10, 2);
  clock.advance(2000);
  // These 10 ms are the second command's own run time, and they are not part of the 2000 ms in its
  // line.
  clock.advance(10);
  ASSERT_TRUE(behind.done());
  EXPECT_EQ(debugLines, QStringList{QStringLiteral("[VisualCmdQueue] sendTargetInfo waited 2000ms")});

  // The queue is empty again, so this one starts at once and holds the next for exactly 50 ms. The
  // limit itself must not produce a line, so the comparison has to be strict.
  RunningTask<int> fifty = queue("fifty", 50, 3);
  RunningTask<int> waitsFifty = queue("quick", 0, 4);
  clock.advance(50);
  ASSERT_TRUE(waitsFifty.done());
  EXPECT_EQ(debugLines.size(), 1);  // 50 ms is no wait worth a line
}

TEST(VisualPassthroughLog, LinesInCallOrderWithMicrosecondStamps) {
  QTemporaryDir documents;
  core::ManualClock clock(1767225600123);
  core::ScopedClock scoped(clock);
  VisualCheckController controller;
  controller.setDocumentsFolder(documents.path());
  controller._logPt(QStringLiteral("one"));
  clock.advance(1);
  // A character outside ASCII shows that the file is written as UTF-8, since the test reads it
  // back that way.
  controller._logPt(QStringLiteral("两"));
  // The file is read straight after the calls, without running an event loop, so both lines must
  // have reached it by the time the calls return.
  QFile file(documents.filePath(QStringLiteral("visual_passthrough.log")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  // The stamp is in local time. The expected text is built through the same conversion so that the
  // test holds in whatever time zone it runs.
  const QString local =
      QDateTime::fromMSecsSinceEpoch(1767225600123).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  EXPECT_EQ(lines[0], QStringLiteral("[") + local + QStringLiteral(".123] one"));
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral(".124] 两"))) << lines[1].toStdString();
}

// A plain file stands where a parent folder would be needed, so the docs folder below it cannot be
// created. Logging has to swallow that failure: an exception would end the test here, and the
// second call shows that a failed first one does no harm to the next.
TEST(VisualPassthroughLog, AnUnwritableFolderLosesTheLinesAndNothingElse) {
  QTemporaryDir parent;
  const QString blocked = parent.filePath(QStringLiteral("file-not-folder"));
  QFile blocker(blocked);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  VisualCheckController controller;
  controller.setDocumentsFolder(blocked + QStringLiteral("/docs"));
  controller._logPt(QStringLiteral("lost"));
  controller._logPt(QStringLiteral("lost too"));
  EXPECT_FALSE(QFile::exists(blocked + QStringLiteral("/docs/visual_passthrough.log")));
}

}  // namespace
