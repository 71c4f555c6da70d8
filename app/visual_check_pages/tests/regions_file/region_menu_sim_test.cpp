// The bar's region actions beside a simulated camera printer: an export to a region
// file, its import with the overwrite question, the product name taken from the file
// and the report; a file that cannot be read; Verify without a baseline.
#include "i18n/app_localization.h"
#include "page/page_beside_camera_fixture.h"
#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/widgets/buttons.h"
#include "testing/saved_screens.h"
#include "visual_check_pages/regions_dialogs.h"
#include "visual_check_pages/settings_menu.h"
#include "visual_check_pages/visual_check_top_bar.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// A picker's answer; a function of its own, since a coroutine lambda with captures is
// not safe with this compiler.
QCoro::Task<std::optional<QString>> pickedPath(std::optional<QString> path) {
  co_return path;
}

class RegionsMenuGate : public AdminLoginGate {
 public:
  QCoro::Task<bool> showAdminLogin(int) override { co_return true; }
};

class RegionMenuSimTest : public PageBesideCameraFixture {
 protected:
  void SetUp() override {
    PageBesideCameraFixture::SetUp();
    core::ServiceLocator::instance().put<AdminLoginGate>(std::make_unique<RegionsMenuGate>());
    openPage({1000, 700});
    pumpUntil([this] { return !controller->_refreshViewsInFlight && controller->pendingVisualCommands == 0; },
              20000);
    controller->resultImageBytes = QByteArray("frame");
    ASSERT_TRUE(folder.isValid());
  }
  void TearDown() override {
    if (auto *d = qobject_cast<visual_check::SettingsOverlay *>(state().openDialog.data()))
      d->closeOverlay();
    core::ServiceLocator::instance().remove<AdminLoginGate>();
    PageBesideCameraFixture::TearDown();
  }
  visual_check::TopbarState &state() { return page->topbar()->state(); }
  QString tipText() {
    auto *entry = shell::ShowDialogTips::overlayControllers().entry();
    if (auto *tip = qobject_cast<shell::DialogTips *>(entry))
      return tip->showMessage();
    if (auto *ask = qobject_cast<shell::DialogTipsWithCancel *>(entry))
      return ask->showMessage();
    return {};
  }
  shell::DialogTipsWithCancel *question() {
    return qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  }
  void shoot(const QString &name) {
    for (int i = 0; i < 3; ++i)
      QApplication::processEvents();
    if (!GetParam())
      EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
  }
  QString exportTo(const QString &chosen) {
    state().regionsSavePicker = [chosen] { return pickedPath(chosen); };
    RunningTask<void> running(state()._onAreaMenuSelected(QStringLiteral("export_area")));
    pumpUntil([&] { return running.done(); }, 120000);
    return tipText();
  }
  QTemporaryDir folder;
};

TEST_P(RegionMenuSimTest, ExportThenImportUnderTheFileName) {
  OcrTemplateConfig templ{QStringLiteral("M1"), QSizeF(320, 200), {}};
  templ.regions = {{1, QRectF(10, 10, 60, 20), OcrBoxType::text, OcrBoxRole::standalone, {}, 0}};
  ASSERT_TRUE(run(controller->uploadOcrTemplate(templ), 10000));
  ASSERT_TRUE(run(controller->addNoVerifyRectToPrinter(QRectF(40, 40, 20, 20)), 20000));

  // No golden on the printer: the file is written and the missing one named.
  const QString chosen = QDir(folder.path()).filePath(QStringLiteral("Line2"));
  EXPECT_EQ(exportTo(chosen),
            QStringLiteral(
                "Exported, but the reference image was NOT captured for: OCR template. This file does not "
                "carry a baseline."));
  const QString written = chosen + QStringLiteral(".zntv");
  ASSERT_TRUE(QFile::exists(written));
  EXPECT_FALSE(state()._isOperating);

  controller->currentProductName = QStringLiteral("Other");
  controller->passCount = 5;
  state().regionsOpenPicker = [written] { return pickedPath(written); };
  RunningTask<void> running(state()._onAreaMenuSelected(QStringLiteral("import_area")));
  pumpUntil([&] { return question() != nullptr || running.done(); }, 20000);
  ASSERT_NE(question(), nullptr);
  EXPECT_EQ(question()->showMessage(), i18n::tr(QStringLiteral("visualCheckImportOverwriteWarn")));
  shoot(QStringLiteral("regions_import_overwrite_confirmation"));
  QTest::mouseClick(question()->confirmButton(), Qt::LeftButton);
  pumpUntil([&] { return state().openDialog != nullptr || running.done(); }, 300000);
  auto *report = qobject_cast<visual_check::ConsistencyReportDialog *>(state().openDialog.data());
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->summary()->text(), QStringLiteral("All features match"));
  EXPECT_EQ(state()._productName, QStringLiteral("Line2"));
  EXPECT_EQ(controller->currentProductName, QStringLiteral("Line2"));
  EXPECT_EQ(controller->passCount, 0);
  shoot(QStringLiteral("regions_report_after_import"));
  report->closeButton()->click();
  pumpUntil([&] { return running.done(); }, 20000);
  // The file carries no golden: the warning after the report.
  EXPECT_EQ(tipText(),
            QStringLiteral("OCR template: ") + i18n::tr(QStringLiteral("visualCheckGoldenMissingWarn")));
  EXPECT_FALSE(state()._isOperating);
}

TEST_P(RegionMenuSimTest, UnreadableFileAndMissingBaselineChangeNothing) {
  const QString bad = QDir(folder.path()).filePath(QStringLiteral("bad.zntv"));
  QFile file(bad);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[1,2,3]");
  file.close();
  const QString productBefore = state()._productName;
  state().regionsOpenPicker = [bad] { return pickedPath(bad); };
  RunningTask<void> running(state()._onAreaMenuSelected(QStringLiteral("import_area")));
  pumpUntil([&] { return running.done(); }, 20000);
  EXPECT_EQ(tipText(), QStringLiteral("Import failed: regions file root is not a JSON object"));
  EXPECT_EQ(state()._productName, productBefore);

  RunningTask<void> verify(state()._onAreaMenuSelected(QStringLiteral("verify_consistency")));
  pumpUntil([&] { return verify.done(); }, 20000);
  EXPECT_EQ(tipText(), QStringLiteral("No comparison baseline. Import or export a config first."));
}

TEST_P(RegionMenuSimTest, EntriesFollowTheConnectionAndTheBusyBar) {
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
  for (const Screen sc :
       {Screen{"regions_menu_connected", true, false}, Screen{"regions_menu_disconnected", false, false},
        Screen{"regions_menu_busy", true, true}}) {
    globals::isConnected = sc.connected;
    state()._isOperating = sc.busy;
    QTest::mouseClick(page->topbar()->regionsButton(), Qt::LeftButton);
    auto *menu = window->findChild<visual_check::SettingsMenu *>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->entries().size(), 4);
    EXPECT_EQ(menu->entries()[2].enabled, !sc.busy) << sc.name;
    shoot(QString::fromUtf8(sc.name));
    delete menu;
  }
  globals::isConnected = true;
  state()._isOperating = false;
}

INSTANTIATE_TEST_SUITE_P(Channel, RegionMenuSimTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
