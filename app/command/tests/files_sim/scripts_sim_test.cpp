/*
 * Drives the script commands against a simulated printer on both channels and checks what a
 * command returned, what the console showed and what the printer then holds. The fixture gives the
 * printer two programs and keeps a copy of the terminal text at each change signal, so a test can
 * count the updates and compare them. Commands normally go through run(), which waits for the
 * result; the close test starts its run as a separate coroutine because two commands have to
 * overlap. The command lock in sdk_func is shared by the whole process, so a test that takes it by
 * hand has to release it.
 */
#include "awkward_file_names.h"
#include "command_sim_fixture.h"

#include "command/cmd_scripts.h"
#include "command/cmd_scripts_console.h"
#include "command/send_and_await.h"
#include "link/sdk_func.h"

namespace {

using command_sim::CommandSimTest;

// A 1x1 PNG, the preview picture of the script's final answer.
const QByteArray kPreview = QByteArrayLiteral(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

class ScriptsSimTest : public CommandSimTest {
 protected:
  // The programs are put into the persona before connectPrinter(p) takes it. The console is hooked
  // up last, so "shown" begins empty and holds nothing from connecting.
  void SetUp() override {
    CommandSimTest::SetUp();
    printer_sim::Persona p = command_sim::persona(GetParam());
    printer_sim::ScriptProgram counting;
    // The first piece of output carries the printer's script folder on purpose: the text expected
    // later begins with "count.py: one", so the folder has to be stripped on the way to the
    // console.
    counting.output = {QStringLiteral("/mnt/user/QVScript/pyfile/count.py: one\n"), QStringLiteral("two\n"),
                       QStringLiteral("three\n")};
    // Slower than the console's 300 ms pace, so every answer is shown on its own; no
    // slower, since each simulated millisecond of the run costs real time to step.
    counting.intervalMs = 400;
    counting.imageBase64 = kPreview;
    p.scripts[QStringLiteral("count.py")] = counting;
    printer_sim::ScriptProgram endless;
    // Fifty pieces at 400 ms make a run of about 20 simulated seconds, long enough for a close to
    // arrive in the middle of it.
    for (int i = 0; i < 50; ++i) {
      endless.output << QStringLiteral("tick %1\n").arg(i);
    }
    endless.intervalMs = 400;
    p.scripts[QStringLiteral("loop(1).py")] = endless;
    connectPrinter(p);
    // Stores the whole terminal text at each change, not the piece that was added, which is why
    // shown[2] holds all three lines.
    QObject::connect(&console, &QvScriptController::changed, [this] { shown << console.terminalText(); });
  }

  QvScriptController console;
  QStringList shown;
};

TEST_P(ScriptsSimTest, RunStreamsThreeUpdatesThenThePicture) {
  EXPECT_TRUE(run(sdk_func::QvscriptRunFile(QStringLiteral("count.py"), &console)));
  // Three pieces of output and the final answer with the picture make four changes. This must be
  // an ASSERT, since the indexes below would otherwise run past the end of the list.
  ASSERT_EQ(shown.size(), 4) << shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(shown[0], QStringLiteral("Developer@ QV Scripts %count.py: one\n\r\r"));
  EXPECT_EQ(shown[2], QStringLiteral("Developer@ QV Scripts %count.py: one\n\r\rtwo\n\r\rthree\n\r\r"));
  EXPECT_EQ(sdk_func::label.stateText, QStringLiteral("run"));
  // The label keeps the picture as base64 text, not as decoded bytes, and its digest is taken over
  // that same text.
  EXPECT_EQ(sdk_func::label.previewImage.toLatin1(), kPreview);
  EXPECT_EQ(sdk_func::label.previewMd5.toLatin1(), sdk_func::GenerateMd5Ascii(kPreview));
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);
  EXPECT_EQ(sdk_func::isQvscriptCommand, 0);
}

TEST_P(ScriptsSimTest, CloseStopsTheRunningScript) {
  // Empty means the run is still going, which a plain bool could not tell from a run that ended
  // with false.
  std::optional<bool> ran;
  // The lambda outlives its coroutine: its captures live in the lambda object.
  auto runScript = [&]() -> QCoro::Task<> {
    auto task = sdk_func::QvscriptRunFile(QStringLiteral("loop(1).py"), &console);
    ran = co_await std::move(task);
  };
  // A QCoro task starts at the call and runs to its first suspension, so the script command is
  // already on its way when this line returns.
  auto running = runScript();
  // Waiting for the first output makes sure the close meets a script that is running, not one that
  // is still being started.
  pumpUntil([&] { return !shown.isEmpty(); });
  EXPECT_TRUE(sdk_func::isSdkCommandRunning);  // the run holds the lock meanwhile
  const qint64 seq = sdk_func::qvscriptSeq;
  // The close has to get through while the run holds the lock; if it queued for that lock, it
  // would wait for the very run it is meant to stop.
  EXPECT_TRUE(run(sdk_func::QvscriptClose()));
  EXPECT_EQ(sdk_func::qvscriptSeq, seq + 1);
  pumpUntil([&] { return ran.has_value(); });
  // A run ended by a close counts as a success. Reading the optional is valid because the wait
  // above ended with a value in it.
  EXPECT_TRUE(*ran);
  EXPECT_TRUE(console.terminalText().endsWith(QStringLiteral("closed\n\r\r")))
      << console.terminalText().toStdString();
  EXPECT_LT(shown.size(), 50);
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);
}

TEST_P(ScriptsSimTest, ErrorAnswerIsAFailureAndFreesTheLock) {
  // The persona has no script of this name, so the printer answers with an error text, which the
  // console must show.
  EXPECT_FALSE(run(sdk_func::QvscriptRunFile(QStringLiteral("missing.py"), &console)));
  EXPECT_EQ(sdk_func::label.stateText, QStringLiteral("something wrong"));
  EXPECT_TRUE(console.terminalText().contains(QStringLiteral("no such script")))
      << console.terminalText().toStdString();
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);
  EXPECT_EQ(sdk_func::_cmdLockWaiterCount(), 0);
  // The lock is usable at once afterwards.
  EXPECT_TRUE(run(sdk_func::waitLastCmdFinish(5, QStringLiteral("after"))));
  // A true result from waitLastCmdFinish leaves the lock with the caller; without this release the
  // next command would find it taken.
  sdk_func::_releaseSdkCommandLock();
}

TEST_P(ScriptsSimTest, UpdateCopiesTheScriptWithItsDigest) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("upd(1).py"));
  const QByteArray script = "print('from the host')\n";
  {
    // The inner scope closes the file, so its bytes are on disk before the upload reads them.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script);
  }
  auto &locator = core::ServiceLocator::instance();
  // QvscriptUpdateFile is given no console and reports to the one registered in the locator. A
  // controller left there is removed first, so the text checked below can come only from this
  // upload.
  locator.remove<QvScriptController>({}, true);
  // The locator owns the controller, so this reference is dead once the remove at the end of the
  // test has run.
  QvScriptController &registered = locator.put<QvScriptController>(std::make_unique<QvScriptController>());
  EXPECT_TRUE(run(sdk_func::QvscriptUpdateFile(path)));
  const auto stored = sim->state().file(3, QStringLiteral("upd(1).py"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->content, script);
  EXPECT_TRUE(registered.terminalText().contains(QStringLiteral("received upd(1).py")))
      << registered.terminalText().toStdString();
  locator.remove<QvScriptController>({}, true);
}

// Script names travel between ";" in a text that ends at a line break: the awkward
// names that fit arrive as they are, a name with ";" or a line break is refused
// before anything is sent (it would shift the fields the printer reads).
TEST_P(ScriptsSimTest, AwkwardScriptNamesArriveAsTheyAreOrAreRefusedUnsent) {
  QTemporaryDir dir;
  for (const QString &name : command_sim::awkwardFileNames()) {
    SCOPED_TRACE(name.toStdString());
    const QString path = dir.filePath(name);
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("print(1)\n");
    }
    const bool fits = !name.contains(QLatin1Char(';')) && !name.contains(QLatin1Char('\n'));
    const qsizetype sentBefore = sim->state().commands().size();
    // One flag decides both checks: a name that fits is accepted and stored under exactly that
    // name, any other is refused and not stored.
    EXPECT_EQ(run(sdk_func::QvscriptUpdateFile(path)), fits);
    EXPECT_EQ(bool(sim->state().file(3, name)), fits);
    if (!fits) {
      EXPECT_EQ(sim->state().commands().size(), sentBefore);
      EXPECT_FALSE(run(sdk_func::QvscriptRunFile(name, &console)));
      EXPECT_EQ(sim->state().commands().size(), sentBefore);
    }
    EXPECT_FALSE(sdk_func::isSdkCommandRunning);
  }
  // The loop uploads under the awkward names alone, so a file found under one of these would have
  // been stored under a name that is not its own.
  for (const QString &other : command_sim::awkwardNameBystanders()) {
    EXPECT_FALSE(sim->state().file(3, other)) << other.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Channels, ScriptsSimTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
