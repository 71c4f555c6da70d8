// Saving the camera printer's current state as a product configuration: the printer
// writes its configuration file on request and it is polled for, the templates are read
// back, the goldens captured; then the archive, listing, loading and deleting by name.
#include "printer_sim/sim_visual_commands.h"
#include "vision_sim/vision_sim_fixture.h"

#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "printer_sim/printer_state.h"
#include "visual_check/product_config_store.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include "visual_check/tests/support/grey_png.h"

#include <gtest/gtest.h>

namespace vision_sim {
namespace {

using nlohmann::ordered_json;

// The checks compare what a save returns, what the archive on disk then holds and when the debug
// lines came, so the fixture keeps the timed lines and reads archives back itself.
class ProductConfigSimTest : public VisionSimTest {
 protected:
  // The base set-up runs first because the listener is hung on its controller. Each line is
  // stamped with the test's clock, the one the polling waits are measured by, so the distance
  // between two lines is a time the test can check.
  void SetUp() override {
    VisionSimTest::SetUp();
    controller.debugListener = [this](const QString &line) {
      debugLines << std::make_pair(clock.nowMs(), line);
    };
  }
  // Built anew on each call with the same values, so the template that is uploaded can later be
  // compared with the one read from the archive.
  static OcrTemplateConfig ocrTemplate() {
    OcrTemplateConfig t{QStringLiteral("O1"), QSizeF(320, 200), {}};
    t.regions = {{1, QRectF(10, 10, 60, 20), OcrBoxType::text, OcrBoxRole::standalone, {}, 0}};
    return t;
  }
  // The template goes first because the golden is pushed under its name, O1. The helper returns
  // nothing since the ASSERT macros need a void function.
  void holdOcrWithGolden() {
    ASSERT_TRUE(run(controller.uploadOcrTemplate(ocrTemplate()), 10000));
    ASSERT_EQ(run(controller.pushGoldenSnapshot(
                      GoldenSnapshot::fromPng(GoldenFeature::ocr, 32, 16, greyPng(32, 16, 120)),
                      QStringLiteral("O1")),
                  60000),
              GoldenPushOutcome::verified);
  }
  // A reference into the simulator's live state: what a test sets here holds for the next save.
  printer_sim::SimVisualCommands &printerConfig() { return sim->state().visualCommands(); }
  // The progress list is optional: with a null pointer the callback is still passed but drops what
  // it gets. The pointer is captured by value, so the list it names must live until the save has
  // ended.
  ProductConfigSaveResult save(const QString &name, QList<ProductConfigProgress> *progress = nullptr) {
    return run(controller.saveCurrentProductConfig(
                   [progress](ProductConfigProgress p) {
                     if (progress)
                       *progress << p;
                   },
                   name),
               120000);
  }
  // The time of the first debug line that begins so, or -1.
  qint64 debugAt(const QString &start) const {
    // The lines are searched from the oldest on and the first match wins, so after two saves in
    // one test this still gives the time of the first.
    for (const auto &[at, line] : debugLines)
      if (line.startsWith(start))
        return at;
    return -1;
  }
  // Takes the name as it stands in the file name, already made safe: for the product "Line A" the
  // caller passes "Line_A".
  QString productFile(const QString &safeName) const {
    return QDir(documents.path())
        .filePath(QStringLiteral("visual_check_products/") + safeName + QStringLiteral(".zntv"));
  }
  // Reads the file through the archive store and not by product name, so a test sees the stored
  // JSON and goldens themselves. The result is empty when the file can't be read; callers assert
  // on it before they use it.
  std::optional<ProductConfigReadResult> readBack(const QString &file) {
    return run(controller._archiveStore().read(file), 20000);
  }

  QList<std::pair<qint64, QString>> debugLines;
  core::MemoryPreferences prefs;
  // Must stay below prefs: members are destroyed in reverse order, so this one goes while the
  // preferences it was given still exist.
  core::ScopedPreferences scoped{prefs};
};

TEST_P(ProductConfigSimTest, SaveFetchesAFreshConfigFileAndStoresEverything) {
  holdOcrWithGolden();
  // The half in 40.5 is there on purpose: the archive must keep the fraction, which the check of
  // no_verify below looks for.
  ASSERT_TRUE(run(controller.addNoVerifyRectToPrinter(QRectF(40.5, 40, 20, 20)), 20000));
  // An older file of the same name is already there. A save that took the first file it found
  // would store this text, which isn't even JSON, and the comparison of config_base64 would fail.
  sim->state().putFile(3, QStringLiteral("config.json"), "old printer config",
                       QStringLiteral("2024-01-01 00:00:00"));
  printerConfig().setConfiguration(printer_sim::Json::parse(R"({"visual":{"exposure":12}})"));
  printerConfig().setConfigVisibleFromInquiry(3);
  // The download folder is a global that other pages use too. It is set to a path the save has no
  // reason to choose, so the check after the save shows whether it was left as it was.
  sdk_func::downloadFolder = QStringLiteral("/the/other/pages/folder");

  QList<ProductConfigProgress> progress;
  EXPECT_EQ(save(QStringLiteral("Line A"), &progress), ProductConfigSaveResult::success);
  // The file showed at the third poll, 500 ms apart.
  const qint64 fetchTook = debugAt(QStringLiteral("[ProductConfig] fetchLatestPrinterConfigBytes success")) -
                           debugAt(QStringLiteral("[ProductConfig] fetchLatestPrinterConfigBytes start"));
  // Three polls of 500 ms make at least 1500 ms, and staying under 2000 ms means no fourth poll
  // was waited for. If neither debug line had come, both times would be -1, the difference 0, and
  // this check would fail.
  EXPECT_GE(fetchTook, 1500);
  EXPECT_LT(fetchTook, 2000);
  EXPECT_EQ(sdk_func::downloadFolder, QStringLiteral("/the/other/pages/folder"));
  EXPECT_TRUE(sim->state().rawRecording().contains("#VISUALY"));
  ASSERT_GE(progress.size(), 2);
  // The first and last reports are fixed by position, while the golden report in between need only
  // occur somewhere, so other stages may report around it.
  EXPECT_EQ(progress.first(), (ProductConfigProgress{ProductConfigStage::readPrinterConfig, 0, 0}));
  EXPECT_TRUE(progress.contains(ProductConfigProgress{ProductConfigStage::writeGolden, 0, 1}));
  EXPECT_EQ(progress.last(), (ProductConfigProgress{ProductConfigStage::write, 0, 0}));

  const std::optional<ProductConfigReadResult> read = readBack(productFile(QStringLiteral("Line_A")));
  ASSERT_TRUE(read);
  QStringList keys;
  for (auto it = read->json.begin(); it != read->json.end(); ++it)
    keys << QString::fromStdString(it.key());
  // Lists are compared, so the order of the keys counts as well as their presence. The printer
  // holds an OCR template alone, and the other template kinds must therefore have no key at all,
  // not an empty one.
  EXPECT_EQ(keys, (QStringList{"formatVersion", "product_name", "saved_at", "config_base64", "regions",
                               "ocr_template", "goldens"}));
  // The printer's file as it wrote it, compared as JSON (its layout is the printer's).
  EXPECT_EQ(ordered_json::parse(QByteArray::fromBase64(
                                    QByteArray::fromStdString(read->json["config_base64"].get<std::string>()))
                                    .toStdString()),
            ordered_json::parse(R"({"visual":{"exposure":12}})"));
  // The rectangle drawn in this test was added last, so it is the last entry.
  EXPECT_EQ(read->json["regions"]["no_verify"].back(),
            (ordered_json{{"x", 40.5}, {"y", 40.0}, {"width", 20.0}, {"height", 20.0}}));
  // An ASSERT, since the next line dereferences the golden.
  ASSERT_TRUE(read->goldens[GoldenFeature::ocr]);
  // The PNG must come back byte for byte as it was pushed, not just as an equal picture.
  EXPECT_EQ(read->goldens[GoldenFeature::ocr]->pngBytes, greyPng(32, 16, 120));
  EXPECT_EQ(OcrTemplateConfig::fromJson(read->json["ocr_template"]), ocrTemplate());
}

TEST_P(ProductConfigSimTest, ASaveThatCannotGatherItsDataWritesNothing) {
  struct Case {
    const char *name;
    std::function<void()> arrange;
    ProductConfigSaveResult result;
  };
  // All cases share one simulator and run in this order. The status override is not taken back in
  // the loop, so its case stands last. Visibility from inquiry 7 is one poll more than the six a
  // save makes, so that file never shows in time.
  const Case cases[] = {
      {"not connected", [] { globals::isConnected = false; }, ProductConfigSaveResult::notConnected},
      {"six empty polls", [this] { printerConfig().setConfigVisibleFromInquiry(7); },
       ProductConfigSaveResult::configFetchFailed},
      {"print-check template unreadable", [this] { vision().overrideStatus(0x403, -2); },
       ProductConfigSaveResult::templateReadFailed},
  };
  for (const Case &c : cases) {
    c.arrange();
    // Counted after the case is arranged, so that the difference is what the save itself asked
    // for.
    const auto inquiriesBefore = sim->state().fileCommands().size();
    const qint64 startedAt = clock.nowMs();
    EXPECT_EQ(save(QStringLiteral("P"), nullptr), c.result) << c.name;
    // The printer is given six polls of 500 ms before the save gives up.
    if (c.result == ProductConfigSaveResult::configFetchFailed)
      EXPECT_GE(clock.nowMs() - startedAt, 3000) << c.name;
    // The connection flag is global and would make the following cases end as notConnected too.
    // Both settings are put back before the next case arranges its own.
    globals::isConnected = true;
    printerConfig().setConfigVisibleFromInquiry(1);
    EXPECT_FALSE(QFile::exists(productFile(QStringLiteral("P")))) << c.name;
    // Without a connection the save must stop before its first file command. The other cases do
    // send some, so the count is compared for this one alone.
    if (c.result == ProductConfigSaveResult::notConnected)
      EXPECT_EQ(sim->state().fileCommands().size(), inquiriesBefore) << c.name;
  }
}

TEST_P(ProductConfigSimTest, AnEmptyTemplateAnswerSavesWithoutItAndAMissingGoldenIsNamed) {
  // The local copy of a print-check template the vision PC no longer holds.
  controller.currentPrintCheckTemplate =
      PrintCheckTemplate{QStringLiteral("P1"), {QRectF(0, 0, 40, 40)}, 500};
  // A content-shift template without a golden on the vision PC.
  ASSERT_TRUE(run(controller.uploadOffsetTemplate(OffsetTemplate{QStringLiteral("S1"), QRectF(10, 10, 40, 20),
                                                                 QRectF(60, 40, 100, 50), 6, 6}),
                  10000));
  // A missing golden does not stop the save: the archive is written and the result has a value of
  // its own for it.
  EXPECT_EQ(save(QStringLiteral("Shift only")), ProductConfigSaveResult::successWithoutGolden);
  // The printer's empty answer outweighs the local copy, which is dropped and so can't reach the
  // archive either.
  EXPECT_FALSE(controller.currentPrintCheckTemplate);
  EXPECT_EQ(controller.lastCaptureMissingGoldenFeatures, QList<GoldenFeature>{GoldenFeature::contentShift});
  const auto read = readBack(productFile(QStringLiteral("Shift_only")));
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->json.contains("print_check_template"));
  EXPECT_TRUE(read->json.contains("offset_template"));
  // With no golden captured the key is left out altogether; it is not written as an empty object.
  EXPECT_FALSE(read->json.contains("goldens"));
}

TEST_P(ProductConfigSimTest, NamesThatShareAFileAreToldApart) {
  // The spaces at both ends are replaced like the one in the middle, not trimmed.
  EXPECT_EQ(VisualCheckController::productConfigSafeName(QStringLiteral(" Line A/1 ")),
            QStringLiteral("_Line_A_1_"));
  // Nine separators, the last a tab, each become one underscore, so different names can end in the
  // same file name. The rest of this test is about that case.
  EXPECT_EQ(VisualCheckController::productConfigSafeName(QStringLiteral("a\\b:c*d?e\"f<g>h|i\tj")),
            QStringLiteral("a_b_c_d_e_f_g_h_i_j"));
  // Saves the given data directly, without gathering from the printer, and returns the path of the
  // file written.
  const auto saveDirect = [this](const char *name) {
    return run(controller.saveProductConfig({}, "cfg", {}, {}, std::nullopt, std::nullopt, std::nullopt, {},
                                            QString::fromUtf8(name)),
               20000);
  };
  const QString file = saveDirect("A:B");
  EXPECT_EQ(file, productFile(QStringLiteral("A_B")));
  std::string clash;
  // The text stays empty if nothing is thrown, and then the comparison below fails.
  try {
    saveDirect("A/B");
  } catch (const std::logic_error &e) {
    clash = e.what();
  }
  // The message names the product already stored, A:B, by its real name, which the file name A_B
  // alone could not give.
  EXPECT_EQ(QString::fromStdString(clash),
            QStringLiteral("产品配置文件名冲突：A/B 与已保存产品 A:B 映射到同一个文件"));
  EXPECT_EQ(saveDirect("A:B"), file);  // its own file is overwritten
  // Both names lead to A_B.zntv, so finding the file is not enough: the stored product name must
  // match as well.
  EXPECT_FALSE(run(controller.loadProductConfigArchive(QStringLiteral("A/B")), 20000));
  EXPECT_TRUE(run(controller.loadProductConfigArchive(QStringLiteral("A:B")), 20000));

  const QList<QVariantMap> listed = run(controller.listProductConfigFiles(), 20000);
  ASSERT_EQ(listed.size(), 1);
  // The list shows the name as the operator gave it, not the one made safe for the file.
  EXPECT_EQ(listed[0].value(QStringLiteral("name")).toString(), QStringLiteral("A:B"));
  EXPECT_TRUE(listed[0].value(QStringLiteral("savedAt")).toDateTime().isValid());

  // Deleting checks the stored name in the same way; otherwise A/B would remove the archive of
  // A:B.
  EXPECT_FALSE(run(controller.deleteProductConfig(QStringLiteral("A/B")), 20000));
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_FALSE(run(controller.deleteProductConfig(QStringLiteral("nothing saved")), 20000));
  EXPECT_TRUE(run(controller.deleteProductConfig(QStringLiteral("A:B")), 20000));
  EXPECT_FALSE(QFile::exists(file));
  // The .meta file beside the archive has to go with it.
  EXPECT_FALSE(QFile::exists(file + QStringLiteral(".meta")));
}

// A deployment without the archives' secret: nothing is saved (the key would be the
// digest of an empty text, known to anyone), the reason is logged, and of the saved
// archives only plain ones are read.
TEST_P(ProductConfigSimTest, WithoutTheSecretNothingIsSavedAndOnlyPlainArchivesAreRead) {
  // An archive saved under the secret before it was taken away.
  const QString encrypted = run(controller.saveProductConfig({}, "cfg", {}, {}, std::nullopt, std::nullopt,
                                                             std::nullopt, {}, QStringLiteral("Sealed")),
                                20000);
  // Makes sure the file is there, so that the failed load of "Sealed" at the end can't come from a
  // missing file.
  ASSERT_TRUE(QFile::exists(encrypted));
  test_secrets::ScopedConfigSecret::set(std::nullopt);
  controller._productConfigArchive.reset();  // as at the next start
  const QString plain = productFile(QStringLiteral("Plain"));
  {
    // The inner block closes the file, so its content is on disk before the controller reads it.
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"formatVersion":2,"product_name":"Plain","regions":{"accepted":[],"no_verify":[]}})");
  }

  const auto requestsBefore = sim->state().fileCommands().size();
  EXPECT_EQ(save(QStringLiteral("P")), ProductConfigSaveResult::noSecret);
  EXPECT_EQ(sim->state().fileCommands().size(), requestsBefore);  // refused before the printer is asked
  EXPECT_FALSE(QFile::exists(productFile(QStringLiteral("P"))));
  std::string refused;
  try {
    run(controller.saveProductConfig({}, "cfg", {}, {}, std::nullopt, std::nullopt, std::nullopt, {},
                                     QStringLiteral("Q")),
        20000);
  } catch (const std::exception &e) {
    refused = e.what();
  }
  EXPECT_EQ(refused, product_config_archive::kNoSecretError);
  // The pattern Q* would also find a side file or a partly written one, not just the finished
  // archive.
  EXPECT_TRUE(QDir(QFileInfo(plain).absolutePath()).entryList({QStringLiteral("Q*")}).isEmpty());
  QFile log(sdk_func::getLogFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // Long lines go on in indented lines of their own.
  const QString logText =
      QString::fromUtf8(log.readAll()).remove(QRegularExpression(QStringLiteral("\r\n {4,}")));
  EXPECT_TRUE(logText.contains(QStringLiteral("[ProductConfig] 未设置产品配置密钥 configEncryptSecret")));
  EXPECT_TRUE(
      logText.contains(QStringLiteral("[ProductConfig] saveCurrentProductConfig refused: no "
                                      "product-configuration secret is set (configEncryptSecret)")));

  EXPECT_TRUE(run(controller.loadProductConfigArchive(QStringLiteral("Plain")), 20000));
  EXPECT_FALSE(run(controller.loadProductConfigArchive(QStringLiteral("Sealed")), 20000));
}

// A TEST_P runs only when its suite is instantiated. There is one value, false, and the name
// function answers "Plain" whatever the value, so a second value would need a name of its own:
// names within a suite must differ.
INSTANTIATE_TEST_SUITE_P(Channel, ProductConfigSimTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
}  // namespace vision_sim
