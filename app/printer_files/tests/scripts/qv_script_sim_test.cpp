/*
 * Drives the script page against a simulated printer and checks both ends: the texts the simulator
 * received, and the terminal text, names and status the controller shows. The fixture connects the
 * page class, its controller, a fake transfer screen and the recorded tips and covers of the base
 * fixture. Short actions go through run(), which gives back the task's result. Runs that must be
 * watched while they are under way are held in a RunningTask, and the test then moves the clock or
 * pumps events itself.
 */
#include "../support/files_sim_fixture.h"
#include "../support/files_transfer_fake.h"
#include "../support/script_page_globals.h"

#include "printer_files/files_transfer_ui.h"
#include "printer_files/qv_script_actions.h"
#include "printer_files/qv_script_class.h"

#include "command/cmd_scripts_console.h"
#include "command/send_and_await.h"
#include "link/globals.h"
#include "link/sdk_func.h"
#include "printer_sim/sim_scripts.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Each test gets a fresh page class, transfer fake and working directory. The callbacks capture
// the fixture, so the page class has to be gone before the fixture's members are.
class ScriptSimTest : public files_sim::FilesSimTest {
 protected:
  void SetUp() override {
    FilesSimTest::SetUp();
    // This comes before the page class is built, because its constructor unregisters any
    // QvScriptController; in the other order it could remove the one the page is about to use.
    scriptGlobals = std::make_unique<files_sim::ScriptPageGlobals>();
    ASSERT_TRUE(scriptGlobals->work.isValid());
    script = std::make_shared<QvScriptClass>([this] { ++rebuilds; });
    script->updateImg = [this](const QString &path) { images << path; };
    qv_script::setCurrent(script);
    ui = std::make_shared<files_sim::FakeTransferUi>();
    file_management::setTransferUi(ui);
    // Keeps one snapshot of the terminal text per change signal, so a test can see the states in
    // between and not just the last one.
    QObject::connect(script->controller, &QvScriptController::changed,
                     [this] { shown << script->controller->terminalText(); });
  }
  void TearDown() override {
    // The current script and the transfer screen are shared pointers held outside the fixture, so
    // both are cleared here or the next test would still reach this one's objects.
    qv_script::setCurrent(nullptr);
    file_management::setTransferUi(nullptr);
    script.reset();
    FilesSimTest::TearDown();
    // Goes last because it deletes the temporary directory and puts back the old working
    // directory, which the page uses until then.
    scriptGlobals.reset();
  }

  void connectScriptPrinter() {
    connectPrinter(printer_sim::withScriptFiles(command_sim::persona(GetParam())));
  }
  QvScriptController &console() { return *script->controller; }
  // The script texts the printer received, the heartbeat and the identity check left out.
  QList<QByteArray> scriptRuns() const {
    QList<QByteArray> texts;
    for (const QByteArray &t : sim->state().scriptTexts()) {
      if (!t.startsWith("#QVScript;check;")) {
        texts << t;
      }
    }
    return texts;
  }
  // Writes into the page's working directory and replaces a file of the same name. The bytes are
  // flushed when the QFile goes out of scope, so the returned path can be read at once.
  QString localScript(const QString &name, const QByteArray &bytes) {
    const QString path = scriptGlobals->work.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  std::unique_ptr<files_sim::ScriptPageGlobals> scriptGlobals;
  std::shared_ptr<QvScriptClass> script;
  std::shared_ptr<files_sim::FakeTransferUi> ui;
  int rebuilds = 0;
  QStringList images;
  QStringList shown;
};

TEST_P(ScriptSimTest, ThePrinterListShowsEachScriptNameOnceWithAFlagPerRecord) {
  connectScriptPrinter();
  run(script->getPrinterFilePaths());
  // The printer lists its files by name.
  EXPECT_EQ(script->printerScriptNames,
            (QStringList{QStringLiteral("a(1).py"), QStringLiteral("a.py"), QStringLiteral("a.pyc"),
                         QStringLiteral("hello.py"), QStringLiteral("scripts/x.py")}));
  // One flag per record, a.py's second record and the non-scripts included.
  int aRecords = 0;
  // The default value lets records without a name pass through the count instead of throwing.
  for (const auto &record : script->fileList) {
    aRecords += record.value("name", std::string()) == "a.py" ? 1 : 0;
  }
  EXPECT_EQ(aRecords, 2);
  EXPECT_GE(script->fileList.size(), 8u);
  // The flags follow the records, not the names shown: there are at least eight flags here for
  // five names.
  EXPECT_EQ(console().printerFileSelected(), QList<bool>(qsizetype(script->fileList.size()), false));
  std::vector<ScriptFileRow> rows = script->generateWidgetsFromPrinter();
  ASSERT_EQ(rows.size(), 5u);
  // The title is the part after the last slash, and the depth counts the parts: scripts/x.py has
  // two. The index is the row's place among the five names.
  EXPECT_EQ(rows[4].title, QStringLiteral("x.py"));
  EXPECT_EQ(rows[4].path, QStringLiteral("scripts/x.py"));
  EXPECT_EQ(rows[4].depth, 2);
  EXPECT_EQ(rows[4].index, 4);
  EXPECT_EQ(rebuilds, 1);
  // Selecting the row stores the whole name.
  script->btnPressed2(rows[4].index, rows[4].path);
  EXPECT_EQ(console().selectedFilePath(), QStringLiteral("scripts/x.py"));
  EXPECT_EQ(console().statusText(), QStringLiteral("x.py"));
}

TEST_P(ScriptSimTest, NoLinkNoInquiryAndAListingWithoutScriptsLeavesThePanelEmpty) {
  printer_sim::Persona plain = command_sim::persona(GetParam());
  // Matching on a contained ".py" also takes out a.pyc, which the page would otherwise list.
  std::erase_if(plain.files,
                [](const printer_sim::SimFile &f) { return f.name.contains(QLatin1String(".py")); });
  connectPrinter(plain);
  run(script->getPrinterFilePaths());
  EXPECT_TRUE(script->printerScriptNames.isEmpty());
  EXPECT_TRUE(console().printerFileSelected().isEmpty());
  // The listing was asked for even though it gave no names, which sets the base for the count
  // below.
  EXPECT_EQ(inquiries(), 1);

  globals::isConnected = false;
  // A planted name shows that a call without a link clears the old list instead of leaving it
  // standing.
  script->printerScriptNames = {QStringLiteral("stale.py")};
  run(script->getPrinterFilePaths());
  EXPECT_TRUE(script->printerScriptNames.isEmpty());
  // Still one inquiry, so the second call sent nothing, yet the panel was rebuilt for both calls.
  EXPECT_EQ(inquiries(), 1);
  EXPECT_EQ(rebuilds, 2);
  EXPECT_TRUE(tips.isEmpty());
  // The link flag is a global, not a fixture member, so it is set back before the teardown.
  globals::isConnected = true;
}

TEST_P(ScriptSimTest, RunSendsThePrinterScriptByNameWithItsParenthesesEscaped) {
  connectScriptPrinter();
  struct Case {
    const char *name;
    const char *sent;
  };
  // Each parenthesis gets a slash in front, so a(1).py is sent as a/(1/).py, while the slash of a
  // folder path is sent unchanged.
  const Case cases[] = {{"scripts/x.py", "scripts/x.py"}, {"a(1).py", "a/(1/).py"}};
  for (const Case &c : cases) {
    // Read before the run, since the text is expected to carry the number that was current when
    // the run began.
    const qint64 seq = sdk_func::qvscriptSeq;
    console().setFileSource(2);
    console().setSelectedFilePath(QString::fromUtf8(c.name));
    EXPECT_TRUE(run(qv_script::execute(console()))) << c.name;
    // last() must not be called on an empty list, so this check stops the test first.
    ASSERT_FALSE(scriptRuns().isEmpty());
    EXPECT_EQ(scriptRuns().last(), QByteArray("#QVScript;run;") + QByteArray::number(seq) + ';' + c.sent +
                                       QByteArray(";1;#End\n"));
  }
  EXPECT_TRUE(console().terminalText().endsWith(QStringLiteral("a1\n\r\r")));
  EXPECT_TRUE(tips.isEmpty()) << tips.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(globals::mainMenuIndex, 2);
}

TEST_P(ScriptSimTest, RunOfALocalScriptCopiesItOverWithSizeBytesAndDigest) {
  connectScriptPrinter();
  const QByteArray bytes = "print('local')\n";
  const QString path = localScript(QStringLiteral("run.py"), bytes);
  script->btnPressed(0, path);
  const qint64 seq = sdk_func::qvscriptSeq;
  run(qv_script::execute(console()));
  ASSERT_FALSE(scriptRuns().isEmpty());
  // The text carries the bare file name without its directory, then the size: print('local') is 14
  // characters and the newline makes 15. The content follows, and then its MD5 digest.
  EXPECT_EQ(scriptRuns().last(), QByteArray("#QVScript;update;") + QByteArray::number(seq) +
                                     QByteArray(";run.py;15;") + bytes + ';' +
                                     sdk_func::GenerateMd5Ascii(bytes) + QByteArray(";1;#End\n"));
  const auto stored = sim->state().file(3, QStringLiteral("run.py"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->content, bytes);
  // The printer panel is not listed again by a run.
  EXPECT_EQ(inquiries(), 0);
}

TEST_P(ScriptSimTest, RunWithoutASourceOrWithoutAnAnswerShowsTheRunTip) {
  connectScriptPrinter();
  console().setSelectedFilePath(QStringLiteral("gone.py"));
  // With source 0 the run fails before anything is sent, although a path is selected.
  console().setFileSource(0);
  EXPECT_FALSE(run(qv_script::execute(console())));
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x009 runQVScriptFailed")});
  EXPECT_TRUE(scriptRuns().isEmpty());

  // Nothing selected: nothing happens.
  console().setSelectedFilePath(QString());
  EXPECT_FALSE(run(qv_script::execute(console())));
  // Still the one tip from the run before: an empty selection returns false without telling the
  // user.
  EXPECT_EQ(tips.size(), 1);

  // A run the printer never answers ends after ten minutes and the session is made again.
  tips.clear();
  // Counts identity checks and connection requests together, so a new session shows up whichever
  // of the two the reconnect uses.
  auto handshakes = [this] {
    return sim->state().commands().count(QStringLiteral("#QVScript;check")) + sim->state().connectRequests();
  };
  const qsizetype connects = handshakes();
  console().updateTerminalOut(QStringLiteral("before\n"));
  console().setSelectedFilePath(QStringLiteral("silent.py"));
  console().setFileSource(2);
  RunningTask<bool> silent(qv_script::execute(console()));
  // The clock may move only once the command is out; otherwise the strides could pass before the
  // wait for an answer has begun.
  pumpUntil([&] { return sdk_func::isQvscriptCommand == 1; });
  sim->sync();
  const qint64 started = clock.nowMs();
  // Ten minutes in strides of a few seconds, the sockets served between them.
  for (int stride = 0; stride < 125 && !silent.done(); ++stride) {
    clock.advance(5000);
    settleBackgroundWorkers();
  }
  pumpUntil([&] { return silent.done(); });
  EXPECT_FALSE(silent.take());
  // The lower bound catches a run that gives up too early.
  EXPECT_GE(clock.nowMs() - started, 600000);
  EXPECT_EQ(tips, QStringList{QStringLiteral("0x009 runQVScriptFailed")});
  EXPECT_GT(handshakes(), connects);
  // The command lock must be free again after the timeout, or later commands would find it held.
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);
}

TEST_P(ScriptSimTest, ARunStreamsItsLinesAndItsPictureReplacesTheSameFile) {
  connectScriptPrinter();
  // Capitals on purpose: the hit on "world" below shows that the search ignores case.
  console().setSearchText(QStringLiteral("WOR"));
  console().setFileSource(2);
  console().setSelectedFilePath(QStringLiteral("hello.py"));
  // A picture from an earlier run stands under the same name.
  localScript(QStringLiteral("previewtest.png"), "old picture");
  // Drops the snapshots caused by the set-up calls, so that those left come from the run.
  shown.clear();
  EXPECT_TRUE(run(qv_script::execute(console())));
  ASSERT_GE(shown.size(), 2);
  // A state with hello but without world proves that lines are shown as they arrive. Had the
  // output come in one piece, this snapshot would be missing.
  EXPECT_TRUE(shown.contains(QStringLiteral("Developer@ QV Scripts %hello\n\r\r")))
      << shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(console().terminalText(), QStringLiteral("Developer@ QV Scripts %hello\n\r\rworld\n\r\r"));
  // The hit is an offset into the whole terminal text: the prompt takes 23 characters and hello
  // with its line end 8, so world starts at 31.
  EXPECT_EQ(console().searchHit(), console().terminalText().indexOf(QStringLiteral("world")));
  const QString picture = scriptGlobals->work.path() + QStringLiteral("/previewtest.png");
  QFile file(picture);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Comparing the whole content shows that the old picture was overwritten, not appended to or
  // kept beside the new one.
  EXPECT_EQ(file.readAll(), QByteArray::fromBase64(printer_sim::helloPictureBase64()));
  EXPECT_EQ(console().previewImagePath(), picture);
  EXPECT_EQ(images, QStringList{picture});
}

TEST_P(ScriptSimTest, StopSendsTheCloseWhileTheRunHoldsTheLockAndTheCoverStaysFourSeconds) {
  connectScriptPrinter();
  console().setFileSource(2);
  console().setSelectedFilePath(QStringLiteral("long.py"));
  RunningTask<bool> running(qv_script::execute(console()));
  // Waits until output has arrived, so the stop meets a run that is really under way.
  pumpUntil([&] { return console().terminalText().contains(QStringLiteral("line 3 ")); });
  // Without the lock held at this point, the test would not show that the close gets past it.
  ASSERT_TRUE(sdk_func::isSdkCommandRunning);
  RunningTask<void> stopping(qv_script::shutdown());
  pumpUntil([&] { return running.done(); });
  EXPECT_TRUE(running.take());
  EXPECT_TRUE(console().terminalText().endsWith(QStringLiteral("closed\n\r\r")));
  EXPECT_EQ(covers,
            QStringList{QStringLiteral("Terminating Active QV Script Debug Sessions... (click closes)")});
  // The run is already over here, but the cover is still up; it goes when the clock has moved on
  // by kStopCoverMs.
  EXPECT_EQ(coversShown, 1);
  stepClockSettled(qv_script::kStopCoverMs);
  EXPECT_TRUE(stopping.done());
  EXPECT_EQ(coversShown, 0);
  EXPECT_TRUE(scriptRuns().last().startsWith("#QVScript;close;"));
}

TEST_P(ScriptSimTest, SendToPrinterUploadsTheLocalFileAndListsTheScriptsAgain) {
  connectScriptPrinter();
  const QString path = localScript(QStringLiteral("fresh.py"), "print(1)\n");
  script->btnPressed(0, path);
  EXPECT_TRUE(run(qv_script::uploadFile(console()), 1000));
  EXPECT_EQ(ui->outcomes(), QStringList{QStringLiteral("uploadSuccess done true")});
  // The new listing may arrive after the upload task has ended, so the name is waited for and not
  // checked at once.
  pumpUntil([&] { return script->printerScriptNames.contains(QStringLiteral("fresh.py")); });
  EXPECT_TRUE(sim->state().file(3, QStringLiteral("fresh.py")));

  // An unreadable file is a failed upload; without a link only the link tip.
  console().setSelectedFilePath(scriptGlobals->work.filePath(QStringLiteral("missing.py")));
  EXPECT_FALSE(run(qv_script::uploadFile(console())));
  // The key uploadSuccess names the panel in success and failure alike; the result is in the mark
  // after it.
  EXPECT_EQ(ui->outcomes().last(), QStringLiteral("uploadSuccess done false"));
  globals::isConnected = false;
  EXPECT_FALSE(run(qv_script::uploadFile(console())));
  EXPECT_EQ(tips, (QStringList{QStringLiteral("0x05 uploadFail"), QStringLiteral("0x001 connectFail")}));
  globals::isConnected = true;
}

TEST_P(ScriptSimTest, TheVersionComesFromTheIdentityCheck) {
  connectScriptPrinter();
  EXPECT_TRUE(run(qv_script::getQVScriptVersion(console())));
  EXPECT_EQ(console().versionText(), QStringLiteral("QV Script V") + sim->state().persona().qvScriptVersion);
}

// The parameter reaches the simulator through persona(GetParam()), so each test runs twice, with
// false named plain and true named encrypted.
INSTANTIATE_TEST_SUITE_P(Channels, ScriptSimTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
