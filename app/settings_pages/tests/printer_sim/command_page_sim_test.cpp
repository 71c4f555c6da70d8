// The Command sub-page against a simulated printer of its own on loopback: commands
// in either encoding and files reach the raw port byte for byte, the echo shows in
// the receive area; over the simulator's USB device the command reaches the printer.
#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "support/pages_support.h"

#include "settings_pages/command_page/command_page.h"
#include "settings_pages/utility_page.h"

#include "settings/command_controller.h"
#include "shell/widgets/button_custom.h"
#include "testing/event_pump.h"
#include "testing/patterned_file.h"
#include "transport/qvmessage_library_calls.h"
#include "transport/raw_command_client.h"
#include "transport/usb_send_data.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

using pages_test::settle;
using settings::CommandController;

// The page in the settings page, the console's controller, and the button presses.
class CommandConsolePage {
 protected:
  // Opens the settings page at menu entry 5 and stores the shared controller in `commands`, which
  // stays null until this has run. The settle comes before `subPage()` is read so that the menu
  // change can take effect. The cast gives null when another kind of sub-page is shown, so callers
  // assert on the result.
  settings_pages::CommandPage *openCommandPage(pages_test::PagesWorld &world) {
    auto *utility = world.show(new settings_pages::UtilityPage);
    world.menu->update_utilityMenu(5);
    settle();
    commands = &settings::commandController();
    return qobject_cast<settings_pages::CommandPage *>(utility->subPage());
  }
  // The asserts leave this helper, not the calling test: a missing or disabled button records a
  // fatal failure without a click, and the test runs on to its own checks.
  void press(pages_test::PagesWorld &world, const char *name) {
    auto *button = world.window->findChild<ui_widgets::Button *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isUsable()) << name;
    pages_test::click(button);
  }
  CommandController *commands = nullptr;
};

class CommandPageSimTest : public command_sim::CommandSimTest,
                           protected pages_test::PagesWorld,
                           protected CommandConsolePage {
 protected:
  // The printer is connected before the page is built. A null page is a fatal failure here, which
  // makes the test framework skip the test body.
  void SetUp() override {
    CommandSimTest::SetUp();
    connectPrinter();
    page = openCommandPage(*this);
    ASSERT_NE(page, nullptr);
  }
  // The sender is reached through static calls, so what it holds would outlast this fixture. It is
  // reset before the base takes down its own part.
  void TearDown() override {
    SendCommandData::resetForTest();
    CommandSimTest::TearDown();
  }
  QByteArray recording() const { return sim->state().rawRecording(); }
  // A missing area reads as an empty string, so a comparison with the expected text fails instead
  // of dereferencing null.
  QString shownReply() const {
    auto *area = window->findChild<QPlainTextEdit *>(QStringLiteral("receiveArea"));
    return area ? area->toPlainText() : QString();
  }

  settings_pages::CommandPage *page = nullptr;
};

TEST_P(CommandPageSimTest, ChineseGoesInTheChosenEncodingAndTheEchoIsShown) {
  struct Case {
    int encoding;
    QByteArray tail;
  };
  // The same two characters take two bytes each in GBK and three each in UTF-8, so the tails hold
  // 4 + 2 and 6 + 2 bytes. The last two are a CR LF that the test never types: the sending side
  // adds it.
  const QList<Case> cases{{CommandController::kGbk, QByteArray::fromHex("d6d0cec40d0a")},
                          {CommandController::kUtf8, QByteArray::fromHex("e4b8ade696870d0a")}};
  // Both cases use one page and one growing recording. The received text is therefore cleared at
  // the start of each round, and the recording is compared by its end rather than as a whole.
  for (const Case &c : cases) {
    commands->deleteReceiveData();
    commands->update_code(c.encoding);
    commands->commandTextController.setText(QStringLiteral("中文"));
    settle();
    press(*this, "sendCommandButton");
    // The printer records the command before its echo is back on the page, so the wait needs both.
    pumpUntil([&] { return recording().endsWith(c.tail) && !commands->receiveDataText.isEmpty(); });
    EXPECT_TRUE(recording().endsWith(c.tail)) << recording().toHex(' ').toStdString();
    settle();
    // The printer's echo, one character per byte, then LF, CR, LF.
    EXPECT_EQ(commands->receiveDataText, QString::fromLatin1(c.tail) + QStringLiteral("\n\r\n"));
    // The area keeps a CR LF as one line break.
    EXPECT_EQ(shownReply(),
              QString(commands->receiveDataText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(ui->tips.isEmpty());
  }
}

TEST_P(CommandPageSimTest, AMebibyteFileReachesTheRawPortByteForByte) {
  // With the echo left on, the whole file would come back into the receive area.
  sim->state().setRawEcho(false);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray bytes = testing_support::patternedBytes(1 << 20);
  const QString path = dir.filePath(QStringLiteral("job.prn"));
  ASSERT_TRUE(testing_support::writePatternedFile(path, bytes));
  commands->updatePath(path);
  settle();
  // Marks where this job starts in the recording, so that the comparison covers the file's bytes
  // and nothing recorded earlier.
  const qsizetype before = recording().size();
  press(*this, "sendFileButton");
  // A notice exists while the job is still running. Its result is filled in at the end, so that is
  // what marks the job as over.
  pumpUntil([&] { return !ui->progressNotices.isEmpty() && ui->progressNotices.back().result.has_value(); });
  ASSERT_EQ(ui->progressNotices.size(), 1);
  EXPECT_EQ(ui->progressNotices[0].result, std::optional<bool>(true));
  // The page's success notice does not tell how much the simulator has read by then, so wait for
  // the full 1,048,576 bytes as well.
  pumpUntil([&] { return recording().size() - before >= bytes.size(); });
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing a mebibyte; the number of bytes
  // received is printed instead.
  EXPECT_TRUE(recording().mid(before) == bytes) << recording().size() - before;
}

TEST_P(CommandPageSimTest, AFileThatCannotBeReadEndsInFailureAndSendsNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const qsizetype before = recording().size();
  // The folder is new and nothing writes this name into it, so opening the file has to fail.
  commands->updatePath(dir.filePath(QStringLiteral("gone.prn")));
  settle();
  press(*this, "sendFileButton");
  pumpUntil([&] { return !ui->progressNotices.isEmpty() && ui->progressNotices.back().result.has_value(); });
  // `value(0)` gives a default notice if none came. Its empty result differs from false, so that
  // case fails the check without reading past the end.
  EXPECT_EQ(ui->progressNotices.value(0).result, std::optional<bool>(false));
  EXPECT_EQ(recording().size(), before);
  EXPECT_EQ(SendCommandData::openSocket(), nullptr);  // not even a connection
}

TEST_P(CommandPageSimTest, ACommandToAPrinterThatIsGoneShowsTheConnectionTip) {
  sim->stop();
  commands->commandTextController.setText(QStringLiteral("~!T"));
  settle();
  press(*this, "sendCommandButton");
  pumpUntil([&] { return !ui->tips.isEmpty(); }, 6000);
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(ui->tips[0].code, QStringLiteral("0x001"));
  // The typed command survives the failure and can be sent again.
  EXPECT_EQ(commands->commandTextController.text(), QStringLiteral("~!T"));
  // Destroys the stopped simulator inside the test body, so TearDown runs with `sim` null.
  sim.reset();
}

TEST_P(CommandPageSimTest, LeavingThePageReleasesTheRawConnection) {
  commands->commandTextController.setText(QStringLiteral("~!T"));
  settle();
  press(*this, "sendCommandButton");
  pumpUntil([&] { return !commands->receiveDataText.isEmpty(); });
  // Proves that a connection was open; without this the null check after leaving the page would
  // pass for a command that never connected.
  ASSERT_NE(SendCommandData::openSocket(), nullptr);
  menu->update_utilityMenu(0);
  settle();
  EXPECT_EQ(SendCommandData::openSocket(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothChannels, CommandPageSimTest, ::testing::Bool());

// The console over the simulator's USB device through the communication library.
class CommandPageUsbTest : public ::testing::Test,
                           protected pages_test::PagesWorld,
                           protected CommandConsolePage {
 protected:
  // Order matters here: the backend variable is set before the library is loaded, and the
  // simulator then gets the same folder as its USB folder. That shared folder is where the two
  // sides meet.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ::setenv("QVMESSAGE_USB_BACKEND", ("sim:" + dir.path()).toUtf8().constData(), 1);
    // A library that cannot be loaded throws; the handler turns that into a fatal failure with a
    // readable reason and leaves SetUp.
    try {
      finish(transport_func::initDll());
    } catch (const std::exception &e) {
      FAIL() << "libQVMessage.so must be built beside the tests: " << e.what();
    }
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.usbFolder = dir.path();
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    // The links capture the fixture and use its worker, so they must not be called once the
    // fixture is gone. The port is read from the global at each send, not fixed here.
    SendCommandData::setLinks(RawCommandLinks{
        [this](const QByteArray &bytes) { return worker.sendData(bytes, globals::currentUsbPort); },
        [this](int port) { return worker.readUsbData(port); },
        {}});
    // No `connectPrinter` runs in this fixture, so it puts the program into the connected state by
    // setting the globals itself.
    globals::connectType = 0;
    globals::currentUsbPort = 1;
    globals::isConnected = true;
  }
  // TearDown also runs after a SetUp that failed early, when the simulator may not exist yet.
  void TearDown() override {
    SendCommandData::resetForTest();
    if (sim) {
      sim->stop();
    }
    ::unsetenv("QVMESSAGE_USB_BACKEND");
  }

  // Declared before the simulator and so destroyed after it: the folder outlives the simulator
  // that uses it.
  QTemporaryDir dir;
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  UsbIsolateWorker worker;
};

TEST_F(CommandPageUsbTest, TheCommandReachesThePrinterOverUsb) {
  ASSERT_NE(openCommandPage(*this), nullptr);
  commands->commandTextController.setText(QStringLiteral("~!T"));
  settle();
  press(*this, "sendCommandButton");
  // The command was typed without a line end, so finding CR LF behind it shows that the USB path
  // adds one too.
  ASSERT_TRUE(
      testing_support::processEventsUntil([&] { return sim->state().rawRecording().contains("~!T\r\n"); },
                                          20000, QEventLoop::AllEvents, [&] { sim->sync(); }));
  EXPECT_TRUE(ui->tips.isEmpty());
}

}  // namespace
