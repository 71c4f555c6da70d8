/*
 * Drives the scripts page through real mouse and key events against a simulated printer and checks
 * both the widgets and the controller behind them. The fixture first puts up the globals, the
 * report listener and a fake transfer UI, then a window; openPage() connects the printer and
 * places a new page in that window. Tests then act on the page and advance the stepped clock
 * before they look at the result, because listings, animations and preview reloads need time to
 * arrive. Teardown takes the same pieces down again, so that the process-wide hooks do not point
 * at objects of a finished test.
 */
#include "../../../tests/support/files_sim_fixture.h"
#include "../../../tests/support/files_transfer_fake.h"
#include "../../../tests/support/script_page_globals.h"

#include "printer_files/files_registration.h"
#include "printer_files/files_transfer_ui.h"
#include "printer_files/qv_script_class.h"
#include "printer_files/ui/qv_script_pages.h"
#include "printer_files/ui/qv_script_terminal.h"

#include "support/overlay_window.h"

#include "command/cmd_scripts_console.h"
#include "link/globals.h"
#include "printer_sim/sim_scripts.h"
#include "shell/my_app.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/file_item_widget.h"
#include "shell/widgets/topbar_icons_helper.h"
#include "shell/widgets/topbar_text.h"
#include "transport/report_listener.h"
#include "transport/status_listener.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {

// The parameter picks the printer persona, so each test runs once per channel. Helpers that go
// through page, such as controller() and rowNamed(), may be called only after openPage().
class ScriptPageTest : public files_sim::FilesSimTest {
 protected:
  void SetUp() override {
    FilesSimTest::SetUp();
    scriptGlobals = std::make_unique<files_sim::ScriptPageGlobals>();
    ASSERT_TRUE(scriptGlobals->work.isValid());
    globals::isNonChineseLanguage = true;
    MyApp::applyDarkTheme();
    auto &locator = core::ServiceLocator::instance();
    ReportListenerTransport transport;
    // These stubs stand in for the Ethernet session: teardown succeeds, a session and a status
    // port are reported as present, and there is no status socket. The listener can then run
    // without a real connection.
    transport.teardownEthSession = [](QString) -> QCoro::Task<bool> { co_return true; };
    transport.invalidateEthSocket = [](const QString &) {};
    transport.reapStatusPortQuietly = [](const QString &) {};
    transport.hasActiveEthSession = [](const QString &) { return true; };
    transport.hasStatusPort = [](const QString &) { return true; };
    transport.firstStatusSocketOf = [](const QString &) -> QObject * { return nullptr; };
    transport.setActiveLinkLostHook = [](std::function<void(const QString &, const QString &)>) {};
    // The locator owns the listener and the fixture keeps just a plain pointer to it.
    // setChangeUi() is given the same object, which is how tests push status lines through
    // changeUi().
    listener = &locator.put<ReportListener>(
        std::make_unique<ReportListener>(std::move(transport), ReportListener::Platform::desktop));
    transport_func::setChangeUi(listener);
    ui = std::make_shared<files_sim::FakeTransferUi>();
    file_management::setTransferUi(ui);
    window = printer_files_ui_test::openOverlayWindow();
  }
  void TearDown() override {
    // Runs pending timers and animations out while the page and the services they may use still
    // exist.
    stepClockSettled(1000);
    // The window owns the page as its central widget, so the pointer is dropped before closing the
    // window destroys the page.
    page = nullptr;
    printer_files_ui_test::closeOverlayWindow(window);
    // The current script class outlives its page, as the last test shows, so it has to be released
    // here or it would carry over into the next test.
    qv_script::setCurrent(nullptr);
    file_management::setTransferUi(nullptr);
    FilesSimTest::TearDown();
    auto &locator = core::ServiceLocator::instance();
    // The hook is cleared before the locator removes the listener; in the other order it would
    // point at a destroyed object for a moment.
    transport_func::setChangeUi(nullptr);
    locator.remove<ReportListener>({}, true);
    scriptGlobals.reset();
    globals::isNonChineseLanguage = false;
  }

  // With false the page opens with no printer behind it, and the waits for scripts and version are
  // skipped since neither would come.
  void openPage(bool connected = true) {
    if (connected) {
      connectPrinter(printer_sim::withScriptFiles(command_sim::persona(GetParam())));
    }
    page = new QvScriptPages;
    window->setCentralWidget(page);
    if (connected) {
      // Two separate answers are awaited: the five script names the simulated printer holds, and a
      // version text that has moved on from the V1.0.0 shown without a printer.
      pumpUntil([this] { return page->qvScriptClass()->printerScriptNames.size() == 5; });
      pumpUntil([this] { return controller().versionText() != QStringLiteral("V1.0.0"); });
    }
    settle(100);
  }
  void settle(qint64 ms) { stepClockSettled(ms); }
  QvScriptController &controller() { return *page->qvScriptClass()->controller; }
  ui_widgets::FileItemWidgets *rowNamed(const QString &name) {
    // Hidden rows are passed over, so null means that the name is not on screen, even if a row for
    // it exists.
    for (ui_widgets::FileItemWidgets *row : page->selector()->rows()) {
      if (row->shownName() == name && row->isVisible()) {
        return row;
      }
    }
    return nullptr;
  }
  void clickRow(const QString &name) {
    ui_widgets::FileItemWidgets *row = rowNamed(name);
    // A fatal assertion leaves this helper alone; the calling test goes on after it, with the
    // failure recorded.
    ASSERT_NE(row, nullptr) << name.toStdString();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(30, 10));
    settle(50);
  }
  void grabAs(const QString &file) { window->grab().save(file); }
  QString localFolder() {
    const QString root = scriptGlobals->work.filePath(QStringLiteral("scripts"));
    // Creating the lib subfolder also creates its parent, so the three files below can be opened
    // straight away.
    QDir().mkpath(root + QStringLiteral("/lib"));
    for (const char *name : {"run.py", "lib/util.py", "notes.txt"}) {
      QFile f(root + QLatin1Char('/') + QLatin1String(name));
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("print('hi')\n");
    }
    return root;
  }

  std::unique_ptr<files_sim::ScriptPageGlobals> scriptGlobals;
  ReportListener *listener = nullptr;
  std::shared_ptr<files_sim::FakeTransferUi> ui;
  std::unique_ptr<QMainWindow> window;
  // Set by openPage() and owned by the window. It must be nulled whenever the central widget is
  // replaced and the page is still referred to later.
  QvScriptPages *page = nullptr;
};

TEST_P(ScriptPageTest, WithNoFileSelectedRunAndSendAreOffAndTheDropZoneShows) {
  openPage(false);
  EXPECT_EQ(page->topbar()->title()->shownTitle(), QStringLiteral("No File Selected"));
  EXPECT_EQ(page->topbar()->title()->shownSubtitle(), QStringLiteral("V1.0.0"));
  EXPECT_FALSE(page->topbar()->runButton()->isUsable());
  EXPECT_FALSE(page->topbar()->sendButton()->isUsable());
  EXPECT_FALSE(page->topbar()->stopButton()->isUsable());
  ASSERT_NE(page->preview(), nullptr);
  EXPECT_TRUE(controller().previewImagePath().isEmpty());
  // The placeholder is a file of the page's own, readable by this user only, gone with it.
  const QString temp = page->preview()->tempPath();
  ASSERT_FALSE(temp.isEmpty());
  EXPECT_NE(QFileInfo(temp).fileName(), QStringLiteral("file_01.tmp"));
  // Masks out everything but the read bits of group and others. An owner-only file, 0600, leaves
  // nothing, while 0644 would leave both bits and fail.
  EXPECT_EQ(QFile::permissions(temp) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
  grabAs(QStringLiteral("/tmp/sc_script_page_empty.png"));
  // Replacing the central widget schedules the old page for deferred deletion. Sending those
  // events now runs its destructor, which has to happen before the file can be expected to be
  // gone.
  window->setCentralWidget(new QWidget);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(QFile::exists(temp));
}

TEST_P(ScriptPageTest, SelectionDecidesWhatTheTopBarOffers) {
  openPage();
  // The fake UI's folder is set and the same path is handed to the page, which puts local files
  // next to the printer's scripts.
  ui->folder = localFolder();
  page->qvScriptClass()->dragFilePaths(*ui->folder);
  settle(50);
  struct Case {
    const char *row;
    bool run;
    bool send;
  };
  // Run goes with the .py ending and send with a local file: run.py is both, x.py is on the
  // printer, notes.txt is local but no script, and a.pyc is neither.
  const Case cases[] = {
      {"x.py", true, false}, {"run.py", true, true}, {"notes.txt", false, true}, {"a.pyc", false, false}};
  for (const Case &c : cases) {
    clickRow(QString::fromUtf8(c.row));
    EXPECT_EQ(page->topbar()->title()->shownTitle(), QString::fromUtf8(c.row));
    EXPECT_EQ(page->topbar()->runButton()->isUsable(), c.run) << c.row;
    EXPECT_EQ(page->topbar()->sendButton()->isUsable(), c.send) << c.row;
    EXPECT_TRUE(rowNamed(QString::fromUtf8(c.row))->isSelected()) << c.row;
  }
  EXPECT_EQ(page->topbar()->title()->shownSubtitle(),
            QStringLiteral("QV Script V") + sim->state().persona().qvScriptVersion);
}

TEST_P(ScriptPageTest, AScriptRunStreamsIntoTheTerminalAndItsPictureReachesThePreview) {
  openPage();
  clickRow(QStringLiteral("hello.py"));
  const QString picture = scriptGlobals->work.path() + QStringLiteral("/previewtest.png");
  // A picture left at this path would let the preview load something this run did not produce.
  QFile::remove(picture);
  QTest::mouseClick(page->topbar()->runButton(), Qt::LeftButton);
  pumpUntil([&] { return controller().terminalText().contains(QStringLiteral("hello")); });
  // The printer's status port reports the run: Stop becomes usable.
  transport_func::changeUi()->updateQvScriptInfo(QStringLiteral("qvscript running"));
  EXPECT_TRUE(page->topbar()->stopButton()->isUsable());
  // The script prints hello before world. Seeing the first without the second shows that output
  // arrives while the script runs and not in one piece at its end.
  EXPECT_FALSE(controller().terminalText().contains(QStringLiteral("world")));
  grabAs(QStringLiteral("/tmp/sc_script_page_running.png"));
  pumpUntil([&] { return controller().previewImagePath() == picture; });
  transport_func::changeUi()->updateQvScriptInfo(QStringLiteral("qvscript run over"));
  EXPECT_FALSE(page->topbar()->stopButton()->isUsable());
  EXPECT_TRUE(page->terminal()->body()->toPlainText().contains(QStringLiteral("world")));
  // The preview loads the picture after a delay, so the clock has to pass it before the image is
  // read.
  settle(PreviewImage::ReloadDelayMs);
  const QImage shown = page->preview()->previewImg();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.size(), QSize(2, 1));
  EXPECT_EQ(page->preview()->lastImgPath(), picture);

  // Run again: the same file name, new contents; the preview shows them.
  QImage blue(2, 1, QImage::Format_RGB32);
  // The new picture keeps the path and the 2 by 1 size, so the pixel colour alone tells a fresh
  // load from a cached one.
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(picture, "PNG"));
  page->preview()->updateImg(picture);
  settle(PreviewImage::ReloadDelayMs);
  EXPECT_EQ(page->preview()->previewImg().pixelColor(0, 0), QColor(Qt::blue));
}

TEST_P(ScriptPageTest, TheTerminalMaximisesClosesAndReopensAtNormalSize) {
  openPage();
  controller().updateTerminalOut(QStringLiteral("first line\nsecond line\n"));
  QTest::mouseClick(page->terminal()->maximiseIcon(), Qt::LeftButton);
  settle(50);
  EXPECT_EQ(page->preview(), nullptr);
  // The window is 720 high, so a maximised terminal measures 720 less the constant. The preview
  // makes room for it and is gone meanwhile.
  EXPECT_EQ(page->terminal()->height(), window->height() - PrinterTerminal::MaximisedLess);
  grabAs(QStringLiteral("/tmp/sc_script_terminal_maximised.png"));
  QTest::mouseClick(page->terminal()->closeIcon(), Qt::LeftButton);
  settle(50);
  // The closed terminal is deleted later by the event loop; the events are sent here so that the
  // pointer checks below see the settled state.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(page->terminal(), nullptr);
  ASSERT_NE(page->preview(), nullptr);
  EXPECT_TRUE(page->openTerminalButton()->isVisible());
  QTest::mouseClick(page->openTerminalButton(), Qt::LeftButton, {}, QPoint(10, 10));
  settle(50);
  ASSERT_NE(page->terminal(), nullptr);
  EXPECT_EQ(page->terminal()->height(), PrinterTerminal::NormalHeight);
  EXPECT_FALSE(page->qvScriptClass()->terminalMaximized);
  // Clear leaves the prompt.
  QTest::mouseClick(page->terminal()->clearIcon(), Qt::LeftButton);
  EXPECT_EQ(page->terminal()->body()->toPlainText(), QStringLiteral("Developer@ QV Scripts %"));
}

TEST_P(ScriptPageTest, TheSearchBoxHighlightsAsYouTypeAndKeepsItsQuery) {
  openPage();
  controller().updateTerminalOut(QStringLiteral("Error one\nfine\nerror 2\n"));
  QTest::mouseClick(page->terminal()->searchIcon(), Qt::LeftButton);
  settle(400);
  OverlaySearch *box = page->terminal()->searchBox();
  ASSERT_NE(box, nullptr);
  // In the 1280 by 720 window this is x = 1280 - 11 - 160 = 1109 and y = 720 - 226 = 494.
  EXPECT_EQ(box->boxRect(), QRectF(window->width() - 11 - 160, window->height() - 226, 160, 34));
  // The open parenthesis makes the text an invalid regular expression, a state every user passes
  // through while typing a group.
  QTest::keyClicks(box->field(), QStringLiteral("error ("));
  EXPECT_EQ(controller().searchHit(), -1);  // not a pattern yet: nothing marked, nothing thrown
  // The query is now "error (2)|one". It matches "one" in the first line and "error 2" in the
  // third, hence two highlighted runs.
  QTest::keyClicks(box->field(), QStringLiteral("2)|one"));
  int marked = 0;
  for (const TerminalRun &run : controller().terminalSpan().runs) {
    marked += run.highlighted ? 1 : 0;
  }
  EXPECT_EQ(marked, 2);
  grabAs(QStringLiteral("/tmp/sc_script_search.png"));
  // A click outside closes the box; the query and its highlight stay.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(100, 100));
  settle(400);
  EXPECT_EQ(page->terminal()->searchBox(), nullptr);
  EXPECT_EQ(controller().searchText(), QStringLiteral("error (2)|one"));
  QTest::mouseClick(page->terminal()->searchIcon(), Qt::LeftButton);
  settle(400);
  ASSERT_NE(page->terminal()->searchBox(), nullptr);
  EXPECT_EQ(page->terminal()->searchBox()->field()->text(), QStringLiteral("error (2)|one"));
  // Clearing empties the controller's query and leaves the box open, unlike a click outside, which
  // does the reverse.
  page->terminal()->searchBox()->clearQuery();
  EXPECT_TRUE(controller().searchText().isEmpty());
  EXPECT_NE(page->terminal()->searchBox(), nullptr);
}

TEST_P(ScriptPageTest, LeavingThePageCleansTheStateAndAPrinterSwitchListsTheScriptsAgain) {
  openPage();
  clickRow(QStringLiteral("x.py"));
  controller().updateTerminalOut(QStringLiteral("out\n"));
  // Holding a share of the class keeps it alive past its page, so its state can be examined after
  // the page is deleted.
  std::shared_ptr<QvScriptClass> visit = page->qvScriptClass();
  const int before = inquiries();
  files_registration::fillPrinterPageHooks(core::ServiceLocator::instance().find<PrinterPageHooks>());
  ASSERT_TRUE(printer_hooks::refreshScriptFiles());
  // The list already has five names from openPage(), so its size alone would pass at once. The
  // higher inquiry count proves that the printer was asked again.
  pumpUntil([&] { return inquiries() > before && visit->printerScriptNames.size() == 5; });
  window->setCentralWidget(new QWidget);
  page = nullptr;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(visit->controller->terminalText(), QStringLiteral("Developer@ QV Scripts %"));
  EXPECT_EQ(visit->controller->fileSource(), 0);
  EXPECT_TRUE(visit->printerScriptNames.isEmpty());
  // The class of the visit stays reachable; its rebuild finds no page.
  EXPECT_EQ(qv_script::current(), visit);
  // Passes by returning normally: with the page deleted, the rebuild has no widgets to work on.
  visit->stateChanges();
}

INSTANTIATE_TEST_SUITE_P(Channels, ScriptPageTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
