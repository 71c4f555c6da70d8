// The bar's region actions beside a simulated camera printer: an export to a region
// file, its import with the overwrite question, the product name taken from the file
// and the report; a file that cannot be read; Verify without a baseline.
#include "i18n/app_localization.h"
#include "page/page_beside_camera_fixture.h"
#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/widgets/buttons.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "testing/event_pump.h"
#include "testing/saved_screens.h"
#include "visual_check/shared_outcome.h"
#include "visual_check_pages/regions_dialogs.h"
#include "visual_check_pages/settings_menu.h"
#include "visual_check_pages/tests/support/shown_tips.h"
#include "visual_check_pages/visual_check_top_bar.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// A picker's answer; a function of its own, since a coroutine lambda with captures is
// not safe with this compiler.
QCoro::Task<std::optional<QString>> pickedPath(std::optional<QString> path) {
  // The path is a by-value parameter and so lives in the coroutine's own frame, independent of the
  // lambda that called it.
  co_return path;
}

// The platform's file dialogs as the bar calls them: the titles and names asked with,
// and an answer the test gives when it likes.
class RecordingFileDialog : public ui_widgets::NativeFileDialog {
 public:
  QCoro::Task<std::optional<QStringList>> pickFiles(QList<ui_widgets::FileTypeGroup> groups, QString folder,
                                                    bool multiple) override {
    // The untitled calls go on to the titled ones with an empty title, so recording and answering
    // happen in one place.
    return pickFilesTitled({}, std::move(groups), std::move(folder), multiple);
  }
  QCoro::Task<std::optional<QString>> pickSaveLocation(QString name,
                                                       QList<ui_widgets::FileTypeGroup> groups) override {
    return pickSaveLocationTitled({}, std::move(name), std::move(groups));
  }
  QCoro::Task<std::optional<QStringList>> pickFilesTitled(QString title,
                                                          QList<ui_widgets::FileTypeGroup> groups, QString,
                                                          bool multiple) override {
    // Recorded before the wait, so a test can see what was asked while the dialog is still open. A
    // line reads "title | extensions", with " | many" added for a multiple choice. value(0) gives
    // an empty group when the list is empty, so that case records no extensions and does not go
    // out of range.
    asked << title + QStringLiteral(" | ") + groups.value(0).extensions.join(QLatin1Char(',')) +
                 (multiple ? QStringLiteral(" | many") : QString());
    // Suspends until the test sets the answer, or goes straight on if it is already set. An empty
    // optional stands for a cancelled dialog and is passed on as such.
    const std::optional<QString> chosen = co_await answer;
    if (!chosen)
      co_return std::nullopt;
    co_return QStringList{*chosen};
  }
  QCoro::Task<std::optional<QString>> pickSaveLocationTitled(
      QString title, QString name, QList<ui_widgets::FileTypeGroup> groups) override {
    // The save line also holds the suggested name, between the title and the extensions.
    asked << title + QStringLiteral(" | ") + name + QStringLiteral(" | ") +
                 groups.value(0).extensions.join(QLatin1Char(','));
    const std::optional<QString> chosen = co_await answer;
    co_return chosen;
  }
  QStringList asked;
  // Set before the action starts to answer at once, or later to keep the dialog open in between.
  SharedOutcome<std::optional<QString>> answer;
};

// Lets any login through, so the tests reach the region actions behind it.
class RegionsMenuGate : public AdminLoginGate {
 public:
  QCoro::Task<bool> showAdminLogin(int) override { co_return true; }
};

// A test hands a menu value to the bar's _onAreaMenuSelected, keeps the returned task running and
// pumps events until the task ends or a dialog needs an answer. The outcome is then read from the
// tip, from the controller and from the simulated printer, which must agree. Files are chosen
// through regionsOpenPicker or, to watch the platform dialog itself, through a
// RecordingFileDialog. Every wait for a dialog also ends when the task does, so an action that
// stops early fails at the next assertion instead of running into the time limit.
class RegionMenuSimTest : public PageBesideCameraFixture {
 protected:
  void SetUp() override {
    PageBesideCameraFixture::SetUp();
    core::ServiceLocator::instance().put<AdminLoginGate>(std::make_unique<RegionsMenuGate>());
    openPage({1000, 700});
    // The page talks to the printer on its own after opening. Waiting for the refresh and the
    // pending commands to finish means that later changes and request counts come from the test's
    // own actions.
    pumpUntil([this] { return !controller->_refreshViewsInFlight && controller->pendingVisualCommands == 0; },
              20000);
    controller->resultImageBytes = QByteArray("frame");
    ASSERT_TRUE(folder.isValid());
  }
  void TearDown() override {
    // The dialog is set through a static function and would otherwise still be in place for the
    // next test.
    ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
    // qobject_cast gives null for no dialog or one of another type, so this closes a settings
    // overlay and passes over the rest. It runs before the base TearDown, while the bar's state
    // can still be reached.
    if (auto *d = qobject_cast<visual_check::SettingsOverlay *>(state().openDialog.data()))
      d->closeOverlay();
    core::ServiceLocator::instance().remove<AdminLoginGate>();
    PageBesideCameraFixture::TearDown();
  }
  visual_check::TopbarState &state() { return page->topbar()->state(); }
  printer_sim::VisionPc &vision() { return sim->visionPc(); }
  QString tipText() { return shown_tips::text(); }
  shell::DialogTipsWithCancel *question() { return shown_tips::question(); }
  void shoot(const QString &name) {
    for (int i = 0; i < 3; ++i)
      QApplication::processEvents();
    // Pictures are saved for the false parameter only, so a second channel would not write over
    // the same names.
    if (!GetParam())
      EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
  }
  // The page laid out in a window of another size, as openPage lays it out.
  void resizeWindow(QSize size) {
    window->resize(size);
    // The sidebar's width depends on the window's, so the page's left edge and its width both have
    // to be worked out again.
    const int sidebar = visual_check::visualcheckPage::sidebarWidthFor(size.width());
    page->setGeometry(sidebar, 0, size.width() - sidebar, size.height());
    testing_support::processEventsFor(20);
  }
  // Shared with the file dialog class, so the test can still read what was asked and give the
  // answer after handing it over.
  std::shared_ptr<RecordingFileDialog> recordDialogs() {
    auto dialog = std::make_shared<RecordingFileDialog>();
    ui_widgets::DesktopFileDialog::setNativeFileDialog(dialog);
    return dialog;
  }
  // Deletes its directory when the fixture is destroyed, along with the region files written
  // there.
  QTemporaryDir folder;
};

TEST_P(RegionMenuSimTest, ExportThenImportUnderTheFileName) {
  // Gives the printer an OCR template and a skip-check region, so the export has content and the
  // import has something to overwrite.
  OcrTemplateConfig templ{QStringLiteral("M1"), QSizeF(320, 200), {}};
  templ.regions = {{1, QRectF(10, 10, 60, 20), OcrBoxType::text, OcrBoxRole::standalone, {}, 0}};
  ASSERT_TRUE(run(controller->uploadOcrTemplate(templ), 10000));
  ASSERT_TRUE(run(controller->addNoVerifyRectToPrinter(QRectF(40, 40, 20, 20)), 20000));

  // No golden on the printer: the file is written and the missing one named.
  const QString chosen = QDir(folder.path()).filePath(QStringLiteral("Line2"));
  const auto dialogs = recordDialogs();
  // Set before the export starts, so the dialog answers as soon as it is asked.
  dialogs->answer.set(chosen);
  RunningTask<void> exporting(state()._onAreaMenuSelected(QStringLiteral("export_area")));
  pumpUntil([&] { return exporting.done(); }, 120000);
  EXPECT_EQ(dialogs->asked, QStringList{QStringLiteral("Save region config | config.zntv | zntv")});
  EXPECT_EQ(tipText(),
            QStringLiteral(
                "Exported, but the reference image was NOT captured for: OCR template. This file does not "
                "carry a baseline."));
  // The chosen path ends in "Line2" without a suffix; the export adds ".zntv" itself.
  const QString written = chosen + QStringLiteral(".zntv");
  ASSERT_TRUE(QFile::exists(written));
  EXPECT_FALSE(state()._isOperating);

  // Both values are changed on purpose so that the import's effect shows: the name must go from
  // "Other" to "Line2", the file's name without its suffix, and the pass count from 5 to 0.
  controller->currentProductName = QStringLiteral("Other");
  controller->passCount = 5;
  state().regionsOpenPicker = [written] { return pickedPath(written); };
  RunningTask<void> running(state()._onAreaMenuSelected(QStringLiteral("import_area")));
  pumpUntil([&] { return question() != nullptr || running.done(); }, 20000);
  ASSERT_NE(question(), nullptr);
  EXPECT_EQ(question()->showMessage(), i18n::tr(QStringLiteral("visualCheckImportOverwriteWarn")));
  shoot(QStringLiteral("regions_import_overwrite_confirmation"));
  // The import is suspended on this question; the press lets it go on to overwrite the regions and
  // compare the result.
  QTest::mouseClick(question()->confirmButton(), Qt::LeftButton);
  // The report opens while the task is still running, since the task waits for it to be closed.
  // That is why the dialog, and not the end of the task, is expected here.
  pumpUntil([&] { return state().openDialog != nullptr || running.done(); }, 300000);
  auto *report = qobject_cast<visual_check::ConsistencyReportDialog *>(state().openDialog.data());
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->summary()->text(), QStringLiteral("All features match"));
  EXPECT_EQ(state()._productName, QStringLiteral("Line2"));
  EXPECT_EQ(controller->currentProductName, QStringLiteral("Line2"));
  EXPECT_EQ(controller->passCount, 0);
  shoot(QStringLiteral("regions_report_after_import"));
  // Closing the report resumes the task, and the warning checked below comes only after that.
  report->closeButton()->click();
  pumpUntil([&] { return running.done(); }, 20000);
  // The file carries no golden: the warning after the report.
  EXPECT_EQ(tipText(),
            QStringLiteral("OCR template: ") + i18n::tr(QStringLiteral("visualCheckGoldenMissingWarn")));
  EXPECT_FALSE(state()._isOperating);
}

// While the platform's open dialog is up the window takes no input; the dialog is asked
// for one region file under its title.
TEST_P(RegionMenuSimTest, TheOpenDialogLocksTheWindowUntilItCloses) {
  const auto dialogs = recordDialogs();
  // Kept to show that a cancelled dialog leaves the product name alone.
  const QString productBefore = state()._productName;
  RunningTask<void> running(state()._onAreaMenuSelected(QStringLiteral("import_area")));
  // No answer has been set, so the task stays suspended inside the dialog and the lock can be
  // examined.
  pumpUntil([&] { return !dialogs->asked.isEmpty() || running.done(); }, 20000);
  EXPECT_EQ(dialogs->asked, QStringList{QStringLiteral("Select region config file (.zntv) | zntv")});
  auto *pane = window->findChild<QWidget *>(QStringLiteral("windowInputLock"));
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->isVisible());
  EXPECT_EQ(pane->geometry(), window->rect());
  // A press on the bar's region button reaches the pane, not the button.
  const QPoint onButton =
      page->topbar()->regionsButton()->mapTo(window.get(), page->topbar()->regionsButton()->rect().center());
  // childAt returns the topmost child at a point, so this shows that the pane lies above the bar
  // and not merely that it exists.
  EXPECT_EQ(window->childAt(onButton), pane);
  // QTest sends the click straight to the widget it is given, without looking for what lies on
  // top. The target is therefore looked up first and the point converted to the pane's
  // coordinates.
  QTest::mouseClick(window->childAt(onButton), Qt::LeftButton, {}, pane->mapFrom(window.get(), onButton));
  EXPECT_EQ(window->findChild<visual_check::SettingsMenu *>(), nullptr);
  // It follows the window's size while it stands.
  resizeWindow({850, 700});
  EXPECT_EQ(pane->geometry(), window->rect());

  dialogs->answer.set(std::nullopt);  // cancelled
  pumpUntil([&] { return running.done(); }, 20000);
  // findChild also finds hidden widgets, so the pane must really be gone from the window, not just
  // invisible.
  EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("windowInputLock")), nullptr);
  EXPECT_EQ(state()._productName, productBefore);
  EXPECT_FALSE(state()._isOperating);
}

// Clear empties the printer's regions and OCR template on Confirm only, and not when the
// bar has left the screen by then; a question taken off the screen unanswered (another
// overlay replaced it) counts as a no and ends the clear.
TEST_P(RegionMenuSimTest, ClearEmptiesThePrinterOnlyOnConfirm) {
  struct Case {
    const char *name;
    bool confirm;
    bool leaveFirst;
    bool cleared;
    bool dismissed = false;
  };
  // "confirm" comes last because it is the one case that empties the printer. The three before it
  // expect regions and template to survive.
  for (const Case c : {Case{"cancel", false, false, false}, Case{"left the screen", true, true, false},
                       Case{"dismissed", false, false, false, true}, Case{"confirm", true, false, true}}) {
    OcrTemplateConfig templ{QStringLiteral("C1"), QSizeF(320, 200), {}};
    templ.regions = {{1, QRectF(10, 10, 60, 20), OcrBoxType::text, OcrBoxRole::standalone, {}, 0}};
    ASSERT_TRUE(run(controller->uploadOcrTemplate(templ), 10000)) << c.name;
    // Added only when missing: a case that clears nothing leaves its region for the next one, and
    // adding again would pile up duplicates. The drawn region below is treated the same way.
    if (vision().noVerifyBoxes().isEmpty())
      ASSERT_TRUE(run(controller->addNoVerifyRectToPrinter(QRectF(40, 40, 20, 20)), 20000)) << c.name;
    if (vision().userAdhesionBoxes().isEmpty())
      ASSERT_TRUE(run(controller->addSelectionAsAcceptedRectToPrinter(QRectF(100, 100, 30, 20)), 20000))
          << c.name;

    RunningTask<void> running(state()._onAreaMenuSelected(QStringLiteral("clear_area")));
    pumpUntil([&] { return question() != nullptr || running.done(); }, 20000);
    ASSERT_NE(question(), nullptr) << c.name;
    EXPECT_EQ(
        question()->showMessage(),
        QStringLiteral("Clicking Confirm will clear all accept regions, no-check regions, and OCR regions"));
    // Makes the bar count as gone while its question is still open, so that the Confirm pressed
    // next must have no effect.
    if (c.leaveFirst)
      state().mounted = false;
    // Removes the question without pressing either button. The task must still come to an end, or
    // the assertion after the wait fails.
    if (c.dismissed)
      shell::ShowDialogTips::overlayControllers().hideOverlay();
    else
      QTest::mouseClick(c.confirm ? question()->confirmButton() : question()->cancelButton(), Qt::LeftButton);
    pumpUntil([&] { return running.done(); }, 60000);
    ASSERT_TRUE(running.done()) << c.name;
    // A command sent late could still change the printer after the task ends, so the boxes are
    // read only when none is pending.
    pumpUntil([this] { return controller->pendingVisualCommands == 0; }, 20000);
    // Put back before the checks, as the next case uses the same bar.
    state().mounted = true;
    EXPECT_EQ(vision().noVerifyBoxes().isEmpty(), c.cleared) << c.name;
    EXPECT_EQ(vision().userAdhesionBoxes().isEmpty(), c.cleared) << c.name;
    EXPECT_EQ(!vision().ocrTemplate(), c.cleared) << c.name;
    // The controller holds its own copy of the template, which has to go or stay together with the
    // printer's.
    EXPECT_EQ(!controller->currentOcrTemplate, c.cleared) << c.name;
    EXPECT_FALSE(state()._isOperating) << c.name;
    // Takes down what this case left on screen, so question() cannot pick it up in the next round.
    shell::ShowDialogTips::overlayControllers().hideOverlay();
  }
}

TEST_P(RegionMenuSimTest, UnreadableFileAndMissingBaselineChangeNothing) {
  const QString bad = QDir(folder.path()).filePath(QStringLiteral("bad.zntv"));
  QFile file(bad);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Valid JSON, but with an array at the root, so the refusal comes from the root check and not
  // from the parser.
  file.write("[1,2,3]");
  // Closing flushes the buffered bytes, so the import reads the full text.
  file.close();
  const QString productBefore = state()._productName;
  state().regionsOpenPicker = [bad] { return pickedPath(bad); };
  RunningTask<void> running(state()._onAreaMenuSelected(QStringLiteral("import_area")));
  pumpUntil([&] { return running.done(); }, 20000);
  EXPECT_EQ(tipText(), QStringLiteral("Import failed: regions file root is not a JSON object"));
  EXPECT_EQ(state()._productName, productBefore);

  // The refused import must not have left a baseline behind, so Verify still finds nothing to
  // compare with.
  RunningTask<void> verify(state()._onAreaMenuSelected(QStringLiteral("verify_consistency")));
  pumpUntil([&] { return verify.done(); }, 20000);
  EXPECT_EQ(tipText(), QStringLiteral("No comparison baseline. Import or export a config first."));
}

// Regions -> Import Regions of a file nested far too deep (under 1 MiB): the tip gives the
// reader's reason, nothing changes, and the page goes on.
TEST_P(RegionMenuSimTest, ADeeplyNestedFileIsRefusedWithItsReason) {
  const QString deep = QDir(folder.path()).filePath(QStringLiteral("deep.zntv"));
  QFile file(deep);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The brackets and braces balance, so depth is the one thing wrong: 400000 arrays inside three
  // objects against a limit of 512. The file comes to about 800,000 bytes, short of the 1,048,576
  // in 1 MiB.
  file.write(R"({"formatVersion":2,"features":{"config":{"k":)" + QByteArray(400000, '[') +
             QByteArray(400000, ']') + "}}}");
  file.close();
  const QString productBefore = state()._productName;
  // An equal count afterwards shows that the file was refused before anything was sent to the
  // printer.
  const auto requestsBefore = vision().requests().size();
  state().regionsOpenPicker = [deep] { return pickedPath(deep); };
  RunningTask<void> running(state()._onAreaMenuSelected(QStringLiteral("import_area")));
  pumpUntil([&] { return running.done(); }, 20000);
  EXPECT_EQ(tipText(),
            QStringLiteral("Import failed: regions file is not JSON: nested deeper than 512 levels"));
  EXPECT_EQ(state()._productName, productBefore);
  EXPECT_EQ(vision().requests().size(), requestsBefore);
  shoot(QStringLiteral("visual_check_regions_import_deep_file"));
}

TEST_P(RegionMenuSimTest, EntriesFollowTheConnectionAndTheBusyBar) {
  // Reduces the entries to their enabled flags, so a whole menu is compared in one step and a
  // failure prints the full row.
  const auto enabled = [](const QList<visual_check::SettingsMenuEntry> &entries) {
    QList<bool> flags;
    for (const auto &e : entries)
      flags << e.enabled;
    return flags;
  };
  const auto entries = state()._areaMenuEntries(true);
  ASSERT_EQ(entries.size(), 4);
  EXPECT_EQ(entries[0].value, QStringLiteral("clear_area"));
  EXPECT_TRUE(entries[1].dividerBefore);
  EXPECT_TRUE(entries[3].dividerBefore);
  EXPECT_EQ(enabled(entries), (QList<bool>{true, true, true, true}));
  // Without a connection entry 2 alone stays enabled; with the bar busy, below, none does, even
  // when connected.
  EXPECT_EQ(enabled(state()._areaMenuEntries(false)), (QList<bool>{false, false, true, false}));
  state()._isOperating = true;
  EXPECT_EQ(enabled(state()._areaMenuEntries(true)), (QList<bool>{false, false, false, false}));
  state()._isOperating = false;

  // Through the bar's button, as the operator opens it: the three screens.
  struct Screen {
    const char *name;
    bool connected;
    bool busy;
  };
  struct Width {
    const char *suffix;
    QSize size;
  };
  // Three widths by three states give nine pictures, named like "regions_menu_busy_narrow".
  for (const Width w :
       {Width{"_wide", {1920, 1080}}, Width{"_compact", {1000, 700}}, Width{"_narrow", {850, 700}}})
    for (const Screen sc :
         {Screen{"regions_menu_connected", true, false}, Screen{"regions_menu_disconnected", false, false},
          Screen{"regions_menu_busy", true, true}}) {
      resizeWindow(w.size);
      globals::isConnected = sc.connected;
      state()._isOperating = sc.busy;
      QTest::mouseClick(page->topbar()->regionsButton(), Qt::LeftButton);
      auto *menu = window->findChild<visual_check::SettingsMenu *>();
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(menu->entries().size(), 4);
      // Entry 2 does not depend on the connection, so the busy flag alone settles it: enabled in
      // the first two states, disabled in the third.
      EXPECT_EQ(menu->entries()[2].enabled, !sc.busy) << sc.name;
      shoot(QString::fromUtf8(sc.name) + QString::fromUtf8(w.suffix));
      // Deleted at once, so the next findChild returns the newly opened menu and not this one.
      delete menu;
    }
  // The connection flag is global and outlives the test, so it is set back to connected.
  globals::isConnected = true;
  state()._isOperating = false;
}

// One value, so each test runs once, under a name ending in "/Plain". The name function ignores
// its argument; a second value would need a name of its own, as GoogleTest requires unique ones.
INSTANTIATE_TEST_SUITE_P(Channel, RegionMenuSimTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
