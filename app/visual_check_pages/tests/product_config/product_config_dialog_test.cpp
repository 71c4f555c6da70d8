// The bar's product-configuration dialog beside a simulated camera printer: saving the
// current state under a name, the saved list with its dates, deleting, the switch port;
// and the texts of the save's stages and failures.
#include "visual_check_pages/product_config_dialog.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "page/page_beside_camera_fixture.h"
#include "printer_sim/printer_state.h"
#include "printer_sim/sim_visual_commands.h"
#include "shell/dialog_tips.h"
#include "shell/lower_dialog_tips.h"
#include "shell/widgets/buttons.h"
#include "testing/event_pump.h"
#include "testing/saved_screens.h"
#include "visual_check/product_config_store.h"
#include "visual_check_pages/tests/support/shown_tips.h"
#include "visual_check_pages/visual_check_top_bar.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include "visual_check/tests/support/grey_png.h"

namespace {

using visual_check::ProductConfigDialog;
using visual_check::TopbarState;

TEST(ProductConfigTexts, StagesCountOnlyWhenTheyHaveItemsAndFailuresSayWhy) {
  struct Stage {
    ProductConfigProgress progress;
    const char *text;
  };
  for (const Stage c :
       {Stage{{ProductConfigStage::readPrinterConfig, 0, 0}, "Reading the current printer configuration..."},
        Stage{{ProductConfigStage::fetchGolden, 1, 3}, "Fetching reference image 2/3..."},
        Stage{{ProductConfigStage::writeGolden, 0, 0}, "Writing reference image @done/@total..."},
        Stage{{ProductConfigStage::verifyGolden, 0, 1}, "Verifying reference image 1/1..."},
        Stage{{ProductConfigStage::decrypt, 0, 0}, "Decrypting configuration..."}})
    EXPECT_EQ(TopbarState::_productConfigStageMessage(c.progress), QString::fromUtf8(c.text)) << c.text;
  struct Failure {
    ProductConfigSaveResult result;
    const char *key;
  };
  for (const Failure c :
       {Failure{ProductConfigSaveResult::successWithoutGolden, "visualCheckSaved"},
        Failure{ProductConfigSaveResult::notConnected, "visualCheckSaveFailedNotConnected"},
        Failure{ProductConfigSaveResult::configFetchFailed, "visualCheckSaveFailedConfigFetch"},
        Failure{ProductConfigSaveResult::templateReadFailed, "visualCheckSaveFailedTemplateRead"}})
    EXPECT_EQ(TopbarState::_productConfigSaveFailMessage(c.result), i18n::tr(QString::fromUtf8(c.key)))
        << c.key;
  EXPECT_EQ(ProductConfigDialog::savedAtText(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 59))),
            QStringLiteral("2024-03-07 09:05"));
}

class ProductConfigGate : public AdminLoginGate {
 public:
  QCoro::Task<bool> showAdminLogin(int) override { co_return true; }
};

class ProductConfigDialogTest : public PageBesideCameraFixture {
 protected:
  void SetUp() override {
    PageBesideCameraFixture::SetUp();
    core::ServiceLocator::instance().put<AdminLoginGate>(std::make_unique<ProductConfigGate>());
    openPage({1920, 1080});
    pumpUntil([this] { return !controller->_refreshViewsInFlight && controller->pendingVisualCommands == 0; },
              20000);
  }
  void TearDown() override {
    if (dialog)
      dialog->closeOverlay();
    pumpUntil([this] { return !showing || showing->done(); }, 5000);
    showing.reset();
    core::ServiceLocator::instance().remove<AdminLoginGate>();
    PageBesideCameraFixture::TearDown();
  }
  TopbarState &state() { return page->topbar()->state(); }
  void open() {
    showing.emplace(state()._onSettingsMenuSelected(QStringLiteral("product_config")));
    pumpUntil([this] { return findDialog() && !findDialog()->loading(); }, 20000);
    dialog = findDialog();
    ASSERT_TRUE(dialog);
  }
  ProductConfigDialog *findDialog() const { return window->findChild<ProductConfigDialog *>(); }
  QString tipText() { return shown_tips::text(); }
  void closeTip() { shell::ShowDialogTips::overlayControllers().hideOverlay(); }
  std::optional<QString> noticeText() {
    for (auto *helper : window->findChildren<shell::LowerDialogTipsHelper *>())
      if (helper->model() && helper->isShownFlag())
        return helper->model()->message;
    return std::nullopt;
  }
  // The messages of every bottom notice still on the window, shown or fading.
  QStringList noticeMessages() {
    QStringList messages;
    for (auto *helper : window->findChildren<shell::LowerDialogTipsHelper *>())
      if (helper->model())
        messages << helper->model()->message;
    return messages;
  }
  void shoot(const QString &name) {
    testing_support::processEventsFor(20);
    EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
  }
  // Saves through the dialog and waits for the list to show the outcome.
  void saveAs(const QString &name) {
    dialog->nameField()->setText(name);
    dialog->saveButton()->click();
    pumpUntil([this] { return !controller->_productConfigOpQueue.done() || !tipText().isEmpty(); }, 2000);
    pumpUntil([this] { return controller->_productConfigOpQueue.done() && !dialog->loading(); }, 120000);
  }
  QString productsDir() const {
    return QDir(documents.path()).filePath(QStringLiteral("visual_check_products"));
  }

  std::optional<RunningTask<void>> showing;
  QPointer<ProductConfigDialog> dialog;
};

TEST_P(ProductConfigDialogTest, SavedProductsAreListedWithTheirDatesAndDeletedAfterAQuestion) {
  open();
  EXPECT_EQ(dialog->card()->width(), ProductConfigDialog::Width);
  ASSERT_TRUE(dialog->emptyText());
  shoot(QStringLiteral("visual_check_product_config_empty"));

  // A content-shift template whose golden the vision PC does not hold: saved, with the tip.
  ASSERT_TRUE(run(controller->uploadOffsetTemplate(OffsetTemplate{
                      QStringLiteral("S1"), QRectF(10, 10, 40, 20), QRectF(60, 40, 100, 50), 6, 6}),
                  10000));
  ASSERT_TRUE(run(controller->uploadPrintCheckTemplate(
                      PrintCheckTemplate{QStringLiteral("P1"), {QRectF(0, 0, 40, 40)}, 500}),
                  10000));
  sim->state().visualCommands().setConfigVisibleFromInquiry(3);
  dialog->nameField()->setText(QStringLiteral(" Line A "));
  dialog->saveButton()->click();
  pumpUntil([this] { return noticeText() == QStringLiteral("Reading the current printer configuration..."); },
            20000);
  stepClockSettled(300);  // the notice fades in; the printer's file is not due yet
  shoot(QStringLiteral("visual_check_product_config_saving"));
  pumpUntil([this] { return controller->_productConfigOpQueue.done() && !dialog->loading(); }, 120000);
  pumpUntil([this] { return !tipText().isEmpty(); }, 5000);
  EXPECT_EQ(tipText(),
            QStringLiteral("Saved, but the reference image was NOT captured for: Content shift、Pixel diff. "
                           "Loading this config later will not restore the baseline — the next printed "
                           "label would become it."));
  closeTip();
  EXPECT_TRUE(dialog->nameField()->text().isEmpty());

  // An undated product copied in by hand, under a name of its own file.
  QFile copied(QDir(productsDir()).filePath(QStringLiteral("Line 1.zntv")));
  ASSERT_TRUE(copied.open(QIODevice::WriteOnly));
  copied.write(R"({"config_base64":"e30="})");
  copied.close();
  // Opened again, the dialog lists both.
  dialog->closeOverlay();
  pumpUntil([this] { return showing->done() && !findDialog(); }, 5000);
  open();
  ASSERT_EQ(dialog->rowTexts().size(), 2);
  EXPECT_TRUE(dialog->rowTexts()[0].startsWith(QStringLiteral("Line A | ")));
  EXPECT_EQ(dialog->rowTexts()[1], QStringLiteral("Line 1"));
  shoot(QStringLiteral("visual_check_product_config_saved"));

  // A row whose file is not where its name would put it stays after Delete.
  struct Case {
    int row;
    bool confirm;
    int left;
  };
  for (const Case c : {Case{1, true, 2}, Case{0, false, 2}, Case{0, true, 1}}) {
    dialog->deleteButtons()[c.row]->click();
    pumpUntil([this] { return !tipText().isEmpty(); }, 5000);
    auto *ask =
        qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->showMessage(), QStringLiteral("Delete product config \"%1\"?")
                                      .arg(c.row == 0 ? QStringLiteral("Line A") : QStringLiteral("Line 1")));
    QTest::mouseClick(c.confirm ? ask->confirmButton() : ask->cancelButton(), Qt::LeftButton);
    pumpUntil([this] { return controller->_productConfigOpQueue.done() && !dialog->loading(); }, 20000);
    testing_support::processEventsFor(5);
    EXPECT_EQ(dialog->rowTexts().size(), c.left) << c.row << c.confirm;
  }
  EXPECT_EQ(dialog->rowTexts(), QStringList{QStringLiteral("Line 1")});
}

TEST_P(ProductConfigDialogTest, ABlankNameAndPortsOutOfRangeAreRefused) {
  open();
  dialog->nameField()->setText(QStringLiteral("   "));
  dialog->saveButton()->click();
  testing_support::processEventsFor(5);
  EXPECT_EQ(tipText(), QStringLiteral("Product name cannot be empty"));
  closeTip();
  EXPECT_FALSE(QDir(productsDir()).exists() && !QDir(productsDir()).isEmpty());

  struct Case {
    const char *text;
    const char *tip;
    int port;
  };
  const int before = controller->productSwitchPort;
  for (const Case c :
       {Case{"0", "Switch port must be 1-65535", before},
        Case{"65536", "Switch port must be 1-65535", before}, Case{"", "Switch port must be 1-65535", before},
        Case{"65535", "Port updated to 65535", 65535}, Case{"65535", "Port updated to 65535", 65535}}) {
    dialog->portField()->setText(QString::fromUtf8(c.text));
    dialog->portButton()->click();
    pumpUntil([this] { return !tipText().isEmpty(); }, 5000);
    EXPECT_EQ(tipText(), QString::fromUtf8(c.tip)) << c.text;
    EXPECT_EQ(controller->productSwitchPort, c.port) << c.text;
    closeTip();
  }
  EXPECT_EQ(prefs.getInt(VisualCheckController::ProductSwitchPortKey, 0), 65535);
  // A press outside the card leaves it open.
  QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
  testing_support::processEventsFor(5);
  EXPECT_TRUE(dialog && dialog->isVisible());
}

TEST_P(ProductConfigDialogTest, AFailedSaveClosesTheNoticeAndSaysWhy) {
  open();
  globals::isConnected = false;
  // The gate gives the connect-failed tip while the printer is away: the save never starts.
  dialog->nameField()->setText(QStringLiteral("P"));
  dialog->saveButton()->click();
  testing_support::processEventsFor(5);
  EXPECT_FALSE(tipText().isEmpty());
  EXPECT_FALSE(noticeText().has_value());
  closeTip();
  globals::isConnected = true;
  sim->visionPc().overrideStatus(0x403, -2);
  saveAs(QStringLiteral("P"));
  pumpUntil([this] { return !tipText().isEmpty(); }, 5000);
  EXPECT_EQ(tipText(),
            QStringLiteral("Save failed: could not read the inspection templates. Check the connection and "
                           "try again."));
  EXPECT_FALSE(noticeText().has_value());
  EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("P"));
  EXPECT_FALSE(QFile::exists(QDir(productsDir()).filePath(QStringLiteral("P.zntv"))));
}

// A deployment without the archives' secret: the save is refused before the printer is
// asked, and the tip names the setting that is missing.
TEST_P(ProductConfigDialogTest, WithoutTheSecretTheSaveIsRefusedAndSaysWhy) {
  test_secrets::ScopedConfigSecret::set(std::nullopt);
  controller->_productConfigArchive.reset();  // as at a start without the secret
  globals::isNonChineseLanguage = true;
  open();
  const auto commandsBefore = sim->state().fileCommands().size();
  saveAs(QStringLiteral("P"));
  pumpUntil([this] { return !tipText().isEmpty(); }, 5000);
  EXPECT_EQ(tipText(),
            QStringLiteral("Not saved: no product configuration secret is set (configEncryptSecret "
                           "in the settings file). Product configurations are saved only encrypted."));
  EXPECT_FALSE(noticeText().has_value());
  EXPECT_EQ(sim->state().fileCommands().size(), commandsBefore);
  EXPECT_FALSE(QFile::exists(QDir(productsDir()).filePath(QStringLiteral("P.zntv"))));
  shoot(QStringLiteral("visual_check_product_config_no_secret"));
  globals::isNonChineseLanguage = false;
  EXPECT_EQ(
      TopbarState::_productConfigSaveFailMessage(ProductConfigSaveResult::noSecret),
      QStringLiteral(
          "未保存：未设置产品配置密钥（设置文件中的 configEncryptSecret）。产品配置只以加密形式保存。"));
}

// A side file that nests its product name hundreds of thousands of levels deep (copied in
// by hand): the dialog opens and lists the product from its archive.
TEST_P(ProductConfigDialogTest, ADeeplyNestedSideFileStillOpensTheList) {
  run(controller->saveProductConfig({}, "{}", {}, {}, std::nullopt, std::nullopt, std::nullopt, {},
                                    QStringLiteral("Deep")),
      20000);
  const QString meta = QDir(productsDir()).filePath(QStringLiteral("Deep.zntv.meta"));
  {
    QFile file(meta);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"formatVersion":2,"product_name":)" + QByteArray(300000, '[') + QByteArray(300000, ']') +
               R"(,"saved_at":""})");
  }
  open();
  const QStringList rows = dialog->rowTexts();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Deep |"))) << rows[0].toStdString();
  shoot(QStringLiteral("visual_check_product_config_deep_side_file"));
}

// Import closes the dialog and applies the product; a refused golden names the block, a
// damaged golden file the features that now run without one.
TEST_P(ProductConfigDialogTest, ImportAppliesTheProductAndTellsOfItsGoldens) {
  OcrTemplateConfig ocr{QStringLiteral("O1"), QSizeF(320, 200), {}};
  ocr.regions = {{1, QRectF(10, 10, 60, 20), OcrBoxType::text, OcrBoxRole::standalone, {}, 0}};
  const OffsetTemplate shift{QStringLiteral("S1"), QRectF(10, 10, 40, 20), QRectF(60, 40, 100, 50), 6, 6};
  const auto saveProduct = [&](const char *name, int ocrGoldenWidth) {
    GoldenBundle goldens;
    goldens.insert(GoldenSnapshot::fromPng(GoldenFeature::ocr, ocrGoldenWidth, 16, greyPng(32, 16, 80)));
    goldens.insert(GoldenSnapshot::fromPng(GoldenFeature::contentShift, 32, 16, greyPng(32, 16, 90)));
    run(controller->saveProductConfig({}, "{}", goldens, {}, ocr.toJson(), shift.toJson(), std::nullopt, {},
                                      QString::fromUtf8(name)),
        20000);
  };
  saveProduct("Blocked", 64);  // the vision PC refuses an OCR golden of another size
  saveProduct("Degraded", 32);
  QFile::remove(QDir(productsDir()).filePath(QStringLiteral("Degraded.zntv.golden.content_shift.png")));
  saveProduct("Gone", 32);  // its archive goes after the list has shown it

  struct Case {
    const char *name;
    const char *notice;
    const char *tip;  // the start of the tip left on screen, "" for none
    const char *screen;
  };
  for (const Case c :
       {Case{"Blocked", "Import failed", "Import blocked: the reference image could not be restored.\n",
             "visual_check_product_config_import_blocked"},
        Case{
            "Degraded", "Imported",
            "Config loaded, but the stored reference image file is missing or corrupted for: Content shift. ",
            ""},
        Case{"Gone", "Failed to read config", "", ""}}) {
    open();
    const QStringList rows = dialog->rowTexts();
    qsizetype row = -1;
    for (qsizetype i = 0; i < rows.size(); ++i)
      if (rows[i].startsWith(QString::fromUtf8(c.name) + QStringLiteral(" |")))
        row = i;
    ASSERT_GE(row, 0) << c.name;
    if (QString::fromUtf8(c.name) == QStringLiteral("Gone"))
      QFile::remove(QDir(productsDir()).filePath(QStringLiteral("Gone.zntv")));
    dialog->importButtons()[row]->click();
    // A load that fails at once has finished its notice within the click.
    QStringList seen = noticeMessages();
    pumpUntil([this] { return showing->done() && !findDialog(); }, 5000);
    EXPECT_FALSE(findDialog()) << c.name;
    if (QString::fromUtf8(c.name) == QStringLiteral("Blocked")) {
      // The notice opens with the product's name; the stages follow in it.
      pumpUntil([this] { return noticeText().has_value(); }, 5000);
      stepClockSettled(300);
      shoot(QStringLiteral("visual_check_product_config_importing"));
    }
    pumpUntil(
        [&] {
          seen += noticeMessages();
          return seen.contains(QString::fromUtf8(c.notice));
        },
        300000);
    pumpUntil([this] { return controller->_productConfigOpQueue.done(); }, 300000);
    testing_support::processEventsFor(5);
    if (*c.tip)
      EXPECT_TRUE(tipText().startsWith(QString::fromUtf8(c.tip)))
          << c.name << ": " << tipText().toStdString();
    else
      EXPECT_TRUE(tipText().isEmpty()) << c.name << ": " << tipText().toStdString();
    if (*c.screen) {
      stepClockSettled(300);
      shoot(QString::fromUtf8(c.screen));
    }
    closeTip();
    stepClockSettled(3000);  // the notice goes
    showing.reset();
  }
  EXPECT_EQ(controller->currentProductName, QStringLiteral("Degraded"));
}

INSTANTIATE_TEST_SUITE_P(Channel, ProductConfigDialogTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
