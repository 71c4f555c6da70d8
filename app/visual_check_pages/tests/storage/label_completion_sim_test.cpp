// Each inspected label completed by the top bar against the simulated camera printer:
// the backlog rule, the fetch-less path, the voided inspection, the log row corrected
// with the label's own barcodes, the image files, the result server's posts and the
// PLC's status codes, all on loopback peers of the test's own.
#include "command/cmd_info.h"
#include "core/app_config.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/repositories/xlsx_reader.h"
#include "link/app_secrets.h"
#include "link/globals.h"
#include "printer_sim/sim_label.h"
#include "shell/dialog_tips.h"
#include "testing/task_wait.h"
#include "visual_check/tests/support/modbus_peer.h"
#include "visual_check/tests/support/switch_http_client.h"
#include "visual_check_pages/tests/page/page_beside_camera_fixture.h"
#include "visual_check_pages/tests/support/result_server.h"
#include "visual_check_pages/visual_check_top_bar.h"
#include "visual_check_pages/visual_check_top_bar_state.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryFile>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using visual_check::TopbarState;

// Drives a TopbarState of its own, so a test decides when work starts: report() leaves a request
// in the controller, complete() hands the pending ones to the state and pumps until its queue is
// done. The outcome is then read back from the production log, the log file, the image folder, the
// two peers and the tip overlay.
class LabelCompletionTest : public PageBesideCameraFixture {
 protected:
  void SetUp() override {
    PageBesideCameraFixture::SetUp();
    ASSERT_TRUE(logDir.isValid());
    ASSERT_TRUE(images.isValid());
    // Points the log at a temporary folder before the rest of the setup runs, so logText() finds
    // lines of this test and not of an earlier one.
    sdk_func::setLogDirectory(logDir.path());
    ASSERT_TRUE(run(sdk_func::getAllproperty()));
    plc = core::ServiceLocator::instance().tryFind<PlcService>();
    QString error;
    ASSERT_TRUE(peer.start(&error)) << error.toStdString();
    ASSERT_TRUE(server.start());
    // The test's own peers are set before sending is switched on.
    plc->plcIp = peer.address();
    plc->plcPort = peer.port();
    // plcStatuses() reads every recorded request that carries values and the tests compare whole
    // lists, so no heartbeat may mix in.
    plc->plcHeartbeatEnabled = false;
    plc->plcEnabled = true;
    // No widget stands behind this state, so the mounted flag and the settings a built bar would
    // load are filled in by hand.
    state = std::make_unique<TopbarState>();
    state->mounted = true;
    state->_printerId = QStringLiteral("P-01");
    state->_eqId = QStringLiteral("EQ-7");
    // Read after start(): the server listens on port 0, so the system picks the port and url() can
    // name it from then on.
    state->_sendAddress = server.url();
    state->_imageStoragePath = images.path();
    state->_productName = QStringLiteral("Cap");
    // debugLines is declared after state and so would be destroyed before it. TearDown resets
    // state first, while the list this listener writes to still exists.
    state->debugListener = [this](const QString &line) { debugLines << line; };
    tipHost.resize(800, 600);
    shell::overlay_host::setRoot(&tipHost);
  }
  void TearDown() override {
    // A completion still in the queue uses the state, the PLC peer and the server, so it is let
    // run out, for up to 30 s, before they go. A test that has reset the state itself skips the
    // wait.
    if (state)
      pumpUntil([this] { return state->_imageStorageQueue.done(); }, 30000);
    state.reset();
    peer.stop();
    // A global that outlives the fixture, emptied so that the next test does not start with this
    // one's properties.
    globals::allProperty = nlohmann::ordered_json::object();
    PageBesideCameraFixture::TearDown();
    // Put back last, so that whatever the base fixture logs while closing still goes to the
    // temporary folder.
    sdk_func::setLogDirectory({});
  }

  static printer_sim::SimLabel label(bool pass, const QString &barcode) {
    printer_sim::SimLabel l;
    l.pass = pass;
    l.barcodeTexts = {barcode};
    // The pass flag and the error list are separate fields; a failed label gets one error
    // rectangle so that the two agree.
    if (!pass)
      l.printErrors = {QRect(60, 90, 10, 6)};
    return l;
  }
  // The printer inspects a label and reports it, as the status dispatch hands it over.
  void report(const printer_sim::SimLabel &l) {
    sim->queueLabel(l);
    sim->inspectLabel();
    // The argument means "failed", so it is the inverse of pass. After this call the row is in the
    // production log and a request is pending; images, barcodes and posts follow when the request
    // is taken.
    controller->handleImageStorageRequest(!l.pass);
  }
  // An OCR template of one text region, on the camera.
  void useOcrTemplate() {
    OcrTemplateConfig templ{QStringLiteral("T1"), QSizeF(320, 200), {}};
    templ.regions = {
        OcrRegionConfig{1, QRectF(10, 10, 60, 20), OcrBoxType::text, OcrBoxRole::standalone, {}, 0}};
    // A failed ASSERT in a helper returns from the helper only; the test that called it goes on
    // with its failure recorded.
    ASSERT_TRUE(run(controller->uploadOcrTemplate(templ), 5000));
  }
  // The label is completed with sending and image storage on, while the production log
  // is reset under its frame fetch: the row it had is gone.
  void completeWithAResetDuringTheFetch(const printer_sim::SimLabel &l) {
    plc->setSendEnabled(true);
    state->_imageStorageEnabled = true;
    state->_saveOcrImages = true;
    report(l);
    // Not complete(), which would pump until the queue is done and leave no moment for a reset in
    // between.
    state->_onImageStorageRequestsTaken(controller->takeImageStorageRequests());
    // Stops at the point where the frame fetch is under way. A reset before it would find nothing
    // in flight, and one after it would come when the row had already been filled in.
    pumpUntil([this] { return controller->autoFrameFetchInFlight.has_value(); }, 5000);
    controller->resetProductionStats(QStringLiteral("Lid"), QString());
    pumpUntil([this] { return state->_imageStorageQueue.done(); }, 30000);
    // The late fetch result must not bring a row back into the emptied log; the debug line checked
    // next tells that the write-back was skipped because the row had changed.
    EXPECT_TRUE(controller->productionLog.isEmpty());
    EXPECT_TRUE(debugLines.contains(QStringLiteral("条码/OCR回填跳过：日志行已变化，避免写错行")));
  }
  // Takes all pending requests in one call. Several report() calls before one complete() therefore
  // make a backlog, while report() and complete() in turn keep each label on the full path.
  void complete() {
    state->_onImageStorageRequestsTaken(controller->takeImageStorageRequests());
    pumpUntil([this] { return state->_imageStorageQueue.done(); }, 30000);
  }
  // The first value of each request the PLC peer received, in order of arrival. Requests without
  // values are left out.
  QList<int> plcStatuses() const {
    QList<int> out;
    for (const ModbusPeer::Request &r : peer.requests())
      if (!r.values.isEmpty())
        out << r.values.first();
    return out;
  }
  // An index past the end gives an empty request, whose empty body makes parse() throw, so tests
  // assert the number of requests before they read one.
  nlohmann::ordered_json post(int i) const {
    return nlohmann::ordered_json::parse(server.requests.value(i).body.toStdString());
  }
  QString logText() const {
    QFile file(sdk_func::getLogFile());
    // A line break followed by four or more spaces is a wrapped log line. Removing it joins the
    // parts, so "ab", break, four spaces, "cd" reads "abcd" and a long message can be found with
    // contains(). An unreadable file gives an empty text, which fails such a check.
    return file.open(QIODevice::ReadOnly)
               ? QString::fromUtf8(file.readAll()).remove(QRegularExpression(QStringLiteral("\r\n {4,}")))
               : QString();
  }
  // Paths relative to the image folder; the extra 1 drops the slash after it. QDirIterator
  // promises no order, so the list is sorted to let two calls be compared. Tests that put the
  // workbooks under "logs" find those files here too.
  QStringList imageFiles() const {
    QStringList out;
    QDirIterator it(images.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
      out << it.next().mid(images.path().size() + 1);
    out.sort();
    return out;
  }
  QString shownTip() const {
    // The cast gives null for no overlay as well as for an overlay of another type, and both read
    // as an empty text.
    auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
    return tip ? tip->showMessage() : QString();
  }

  QTemporaryDir logDir;
  QTemporaryDir images;
  QWidget tipHost;
  ModbusPeer peer{clock};
  ResultServer server;
  PlcService *plc = nullptr;
  std::unique_ptr<TopbarState> state;
  QStringList debugLines;
};

TEST_P(LabelCompletionTest, ABacklogOfThreeReportsTheOlderTwoAndCompletesTheNewest) {
  plc->setSendEnabled(true);
  report(label(false, "A1"));
  report(label(true, "A2"));
  report(label(true, "A3"));
  // Counted after the three reports and before the completion, so the difference checked below is
  // made up of the completion's own fetches.
  const int fullResults = sim->visionPc().requestCount(0x201);
  complete();
  EXPECT_TRUE(logText().contains(
      QStringLiteral("图片存储请求积压 3 条：仅最新一条完整处理，其余 2 条发\"仅结果\"上报")));
  // In the posts 1 stands for a failed label and 0 for a passed one: A1 gives 1, A2 gives 0.
  ASSERT_EQ(server.requests.size(), 3);
  // The older two: their printer verdicts, no error text even for the failed one.
  EXPECT_EQ(post(0)["result"], 1);
  EXPECT_EQ(post(0)["errorMsg"], "");
  EXPECT_EQ(post(1)["result"], 0);
  // One fetch, for the newest label only.
  EXPECT_EQ(sim->visionPc().requestCount(0x201), fullResults + 1);
  ASSERT_EQ(controller->productionLog.size(), 3);
  // Only the newest row gets its own barcodes; the older keep what was recorded.
  EXPECT_EQ(controller->productionLog[2].barcode, "A3");
  EXPECT_EQ(controller->productionLog[2].result, "OK");
}

TEST_P(LabelCompletionTest, OnlyFailedFetchesWithSendingOffSkipThePassedLabelsFetch) {
  // The bar's state and the controller each hold this setting, so the test sets both to the same
  // value.
  state->_onlyFetchErrorImages = true;
  controller->onlyFetchErrorImages = true;
  report(label(true, "B1"));
  const int before = sim->visionPc().requestCount(0x201);
  complete();
  // B1 passed and sending is off, so neither a failure nor a report needs its images, and the
  // request count stays where it was.
  EXPECT_EQ(sim->visionPc().requestCount(0x201), before);
  EXPECT_TRUE(debugLines.contains(
      QStringLiteral("仅获取错误图片功能已开启，跳过非错误图片的获取，但继续发送校验结果")));
  EXPECT_TRUE(logText().contains(QStringLiteral("发送设置未开启，跳过发送校验结果")));
  // The debug line speaks of still sending the result, but the send step then finds sending off,
  // so neither the server nor the PLC hears of B1.
  EXPECT_TRUE(server.requests.isEmpty());
  EXPECT_TRUE(plcStatuses().isEmpty());

  // With sending on the fetch is forced.
  plc->setSendEnabled(true);
  report(label(true, "B2"));
  complete();
  // Still measured from the count taken before B1, which fetched nothing; the one extra request is
  // B2's.
  EXPECT_EQ(sim->visionPc().requestCount(0x201), before + 1);
  EXPECT_EQ(server.requests.size(), 1);
}

TEST_P(LabelCompletionTest, AnOcrTemplateWithoutAResultVoidsTheInspection) {
  plc->setSendEnabled(true);
  useOcrTemplate();
  report(label(true, "C1"));
  report(label(true, "C2"));
  // Drops the two real requests, so that the one built by hand below is the only one the state
  // gets.
  controller->takeImageStorageRequests();
  // The first of two rows is completed while the camera has no OCR result for it.
  sim->visionPc().sendEmptyPayload(0x105, 10);
  state->_onImageStorageRequestsTaken({{false, 0, 1}});
  pumpUntil([this] { return state->_imageStorageQueue.done(); }, 30000);
  // C1's row is withdrawn and one row is left, although two labels were recorded.
  ASSERT_EQ(controller->productionLog.size(), 1);
  EXPECT_EQ(controller->productionLog[0].index, 1);
  EXPECT_TRUE(server.requests.isEmpty());
  // A void inspection is told to the PLC alone: one write of 240 and no post to the result server.
  EXPECT_EQ(plcStatuses(), QList<int>{240});
  EXPECT_EQ(shownTip(), i18n::tr(QStringLiteral("visualCheckOcrResultUnavailableInvalid")));
  EXPECT_TRUE(
      logText().contains(QStringLiteral("OCR结果获取失败，本次校验无效，已撤销生产记录: discarded=true, "
                                        "ocrStatus=OcrResultFetchStatus.noResultYet")));
}

// Labels of one OCR template voided one after another raise the tip once; a new template
// is a new cause, and its first voided label raises it again.
TEST_P(LabelCompletionTest, VoidedLabelsOfOneTemplateRaiseTheTipOnce) {
  plc->setSendEnabled(true);
  useOcrTemplate();
  sim->visionPc().sendEmptyPayload(0x105, 100);
  auto &tips = shell::ShowDialogTips::overlayControllers();
  // The generation is compared because a tip raised again with the same words would look the same
  // by its text.
  const qint64 before = tips.generation();
  const auto voidOne = [this](const char *barcode) {
    report(label(true, barcode));
    controller->takeImageStorageRequests();
    // Row 0 fits every round: the voided row is withdrawn, so the next label is the first in the
    // log again.
    state->_onImageStorageRequestsTaken({{false, 0, 1}});
    pumpUntil([this] { return state->_imageStorageQueue.done(); }, 30000);
  };
  voidOne("D1");
  voidOne("D2");
  voidOne("D3");
  // Each voided label still gets its own PLC status; it is the tip alone that is held back for
  // repeats.
  EXPECT_EQ(plcStatuses(), (QList<int>{240, 240, 240}));
  EXPECT_EQ(tips.generation(), before + 1);
  EXPECT_EQ(shownTip(), i18n::tr(QStringLiteral("visualCheckOcrResultUnavailableInvalid")));

  OcrTemplateConfig other{QStringLiteral("T2"), QSizeF(320, 200), {}};
  other.regions = {
      OcrRegionConfig{1, QRectF(20, 20, 60, 20), OcrBoxType::text, OcrBoxRole::standalone, {}, 0}};
  ASSERT_TRUE(run(controller->uploadOcrTemplate(other), 5000));
  voidOne("D4");
  EXPECT_EQ(tips.generation(), before + 2);
}

TEST_P(LabelCompletionTest, AMissingOcrGoldenEndsNgWithAManualDecisionForAPassedLabel) {
  plc->setSendEnabled(true);
  useOcrTemplate();
  // Region 1 is the single region of the template, so without its golden there is nothing for the
  // OCR check to compare with. The flag stays set for both labels below; they differ in the
  // printer's verdict.
  sim->visionPc().setFeatureHasNoGolden(1, true);
  report(label(true, "D1"));
  complete();
  ASSERT_EQ(controller->productionLog.size(), 1);
  // The printer passed D1, yet the row ends NG and the post carries 1. The overruled pass is what
  // puts a manual decision in the list.
  EXPECT_EQ(controller->productionLog[0].result, "NG");
  ASSERT_EQ(server.requests.size(), 1);
  EXPECT_EQ(post(0)["result"], 1);
  EXPECT_EQ(controller->pendingManualDecisions.size(), 1);
  // A failure the printer reported gets no decision.
  report(label(false, "D2"));
  // D2 lacks the golden as well, but the printer had already failed it, so the count stays at the
  // one from D1.
  complete();
  EXPECT_EQ(controller->pendingManualDecisions.size(), 1);
}

TEST_P(LabelCompletionTest, ImagesAreStoredUnderProductDateAndVerdict) {
  plc->setSendEnabled(true);
  state->_imageStorageEnabled = true;
  // As with the other shared settings, the bar and the controller each have a flag for the OCR
  // images, and both are switched on.
  state->_saveOcrImages = true;
  controller->saveOcrImages = true;
  // Folder names follow the fixture's clock, so the expected date is taken from it and not from
  // the system.
  const QString date = clock.now().toString(QStringLiteral("yyyyMMdd"));
  report(label(false, "E1"));
  complete();
  const QStringList first = imageFiles();
  // One actual image and one template image. OCR images are on, but without an OCR template there
  // are no boxes to draw and no third file. The count is asserted because first() further down
  // needs a file in the list.
  ASSERT_EQ(first.size(), 2) << first.join(", ").toStdString();
  for (const QString &file : first)
    EXPECT_TRUE(file.startsWith(QStringLiteral("Cap/%1/error/").arg(date))) << file.toStdString();
  EXPECT_TRUE(logText().contains(
      QStringLiteral("跳过保存OCR图片：未配置OCR区域模板（工控机未下发或本机未读到模板），无框可画")));
  const qsizetype actualFiles = first.filter(QStringLiteral("/actual/error_")).size();
  EXPECT_EQ(actualFiles, 1);
  EXPECT_EQ(first.filter(QStringLiteral("/Template/Template_error_")).size(), 1);
  // The actual image is the result image's size, a PNG.
  QImage actual(images.filePath(first.filter(QStringLiteral("/actual/error_")).first()));
  // With no result image held the expected size is QSize(), that is -1 x -1. A null QImage
  // measures 0 x 0, so a missing result fails the test even when the stored file cannot be read
  // either.
  EXPECT_EQ(
      actual.size(),
      QSize(controller->resultImageBytes ? QImage::fromData(*controller->resultImageBytes).size() : QSize()));

  // Only failed images kept: a passed label writes nothing, the report still goes out.
  state->_onlySaveErrorImages = true;
  report(label(true, "E2"));
  complete();
  // Compares the whole sorted list: E2 added no file and E1's two files are still there.
  EXPECT_EQ(imageFiles(), first);
  EXPECT_TRUE(debugLines.contains(QStringLiteral("仅保存错误图片功能已开启，跳过非错误图片落盘")));
  EXPECT_EQ(server.requests.size(), 2);
}

TEST_P(LabelCompletionTest, AnInvalidStorageFolderShowsTheTipAndStillReports) {
  plc->setSendEnabled(true);
  state->_imageStorageEnabled = true;
  // A folder name under the temporary directory that nothing has created.
  state->_imageStoragePath = images.filePath(QStringLiteral("gone"));
  report(label(false, "F1"));
  complete();
  EXPECT_EQ(shownTip(), i18n::tr(QStringLiteral("visualCheckCurrentStoragePathInvalid")));
  EXPECT_EQ(server.requests.size(), 1);
  // imageFiles() searches the parent directory, so a file written after creating the missing
  // folder would show up here.
  EXPECT_TRUE(imageFiles().isEmpty());
}

TEST_P(LabelCompletionTest, RequestsOfAClosedPageAreTakenAtTheBarsFirstBuild) {
  plc->setSendEnabled(true);
  // With no bar alive, the requests of the two labels stay pending in the controller until a page
  // is opened.
  state.reset();
  report(label(true, "G1"));
  report(label(true, "G2"));
  // The bar loads its settings from the preferences.
  prefs.setString(TopbarState::PrinterIdKey, QStringLiteral("P-01"));
  prefs.setString(TopbarState::EqIdKey, QStringLiteral("EQ-7"));
  prefs.setString(TopbarState::SendAddressKey, server.url());
  prefs.setBool(PlcService::SendEnabledKey, true);
  prefs.setString(PlcService::PlcIpKey, peer.address());
  prefs.setInt(PlcService::PlcPortKey, peer.port());
  prefs.setBool(PlcService::HeartbeatEnabledKey, false);
  openPage();
  TopbarState &bar = page->topbar()->state();
  // Checked before the event loop is pumped again: opening the page has already taken the
  // requests.
  EXPECT_FALSE(controller->hasPendingImageStorageRequests);
  // Waits for both posts to arrive at the server and for the queue to end; either alone could be
  // true while the other is still open.
  pumpUntil([&] { return server.requests.size() >= 2 && bar._imageStorageQueue.done(); }, 30000);
  EXPECT_EQ(server.requests.size(), 2);
  // Both labels were taken together, so the backlog rule applies to them: G1 goes out as a bare
  // result and G2 is completed in full.
  EXPECT_TRUE(logText().contains(QStringLiteral("图片存储请求积压 2 条")));
}

TEST_P(LabelCompletionTest, TheRowGetsTheBarcodesOfItsOwnFetchAlsoInTheWorkbook) {
  plc->setSendEnabled(true);
  controller->logStorageEnabled = true;
  controller->logStoragePath = images.filePath(QStringLiteral("logs"));
  report(label(true, "H1"));
  complete();
  report(label(true, "H2"));
  // Recorded with the barcodes held at the report: those of the label before.
  EXPECT_EQ(controller->productionLog[1].barcode, "H1");
  complete();
  // Workbook writes are deferred, so the file is read after the pending ones have been written.
  run(controller->flushPendingLogWrites());
  EXPECT_EQ(controller->productionLog[1].barcode, "H2");
  QFile file(controller->productionLog[1].excelFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const xlsx_reader::Workbook book = xlsx_reader::read(file.readAll());
  ASSERT_EQ(book.tables.size(), 1u);
  // Labels start at row 1, with the barcode in column 3 and the verdict in column 4. Row 2 was
  // recorded with H1 and must have been corrected in the file as well as in memory.
  EXPECT_EQ(book.tables[0].cell(1, 3), "H1");
  EXPECT_EQ(book.tables[0].cell(2, 3), "H2");
  EXPECT_EQ(book.tables[0].cell(2, 4), "OK");
}

TEST_P(LabelCompletionTest, ALogResetDuringTheFetchTakesNoOcrResultButStillReports) {
  completeWithAResetDuringTheFetch(label(false, "K1"));
  EXPECT_TRUE(logText().contains(QStringLiteral(
      "跳过保存OCR图片：本次取图后已有新标签落账，快照不再属于该行，放弃写OCR图片避免张冠李戴")));
  // Without an OCR template the printer's verdict is enough, so the failed label is reported with
  // 1 although its row is gone.
  ASSERT_EQ(server.requests.size(), 1);
  EXPECT_EQ(post(0)["result"], 1);
  EXPECT_TRUE(controller->pendingManualDecisions.isEmpty());
}

// With an OCR template the verdict needs this label's OCR result: the reset leaves none
// for its row, so the inspection is void instead of reported.
TEST_P(LabelCompletionTest, ALogResetDuringTheFetchWithAnOcrTemplateVoidsTheInspection) {
  useOcrTemplate();
  completeWithAResetDuringTheFetch(label(true, "K2"));
  // discarded=false, where a voided label with its row in place logs true: the reset had already
  // removed the row, so there was nothing to withdraw.
  EXPECT_TRUE(
      logText().contains(QStringLiteral("OCR结果获取失败，本次校验无效，已撤销生产记录: discarded=false")))
      << logText().toStdString();
  EXPECT_TRUE(server.requests.isEmpty());
  EXPECT_EQ(plcStatuses(), QList<int>{240});
  EXPECT_EQ(shownTip(), i18n::tr(QStringLiteral("visualCheckOcrResultUnavailableInvalid")));
  // Image storage is on in this helper, so an empty folder shows that a void inspection stores no
  // pictures.
  EXPECT_TRUE(imageFiles().isEmpty());
  EXPECT_TRUE(controller->pendingManualDecisions.isEmpty());
}

// Five labels in a row with image and log storage on: pass; fail; pass with an OCR
// mismatch; fail without golden; pass.
TEST_P(LabelCompletionTest, FiveLabelsEndToEnd) {
  plc->setSendEnabled(true);
  state->_imageStorageEnabled = true;
  controller->logStorageEnabled = true;
  controller->logStoragePath = images.filePath(QStringLiteral("logs"));
  OcrTemplateConfig templ{QStringLiteral("T5"), QSizeF(320, 200), {}};
  // Region 1 is the anchor and region 2 is compared with it; the 1 after the compare role is the
  // id of that anchor.
  templ.regions = {OcrRegionConfig{1, QRectF(10, 10, 60, 20), OcrBoxType::text, OcrBoxRole::baseline, {}, 0},
                   OcrRegionConfig{2, QRectF(10, 40, 60, 20), OcrBoxType::text, OcrBoxRole::compare, 1, 0}};
  ASSERT_TRUE(run(controller->uploadOcrTemplate(templ), 5000));
  struct Step {
    bool pass;
    const char *compareText;
    bool noGolden;
  };
  // The anchor reads LOT1 on each label, so L0T9 on the third is a mismatch that the printer
  // itself does not report.
  const Step steps[] = {{true, "LOT1", false},
                        {false, "LOT1", false},
                        {true, "L0T9", false},
                        {false, "LOT1", true},
                        {true, "LOT1", false}};
  int n = 0;
  for (const Step &step : steps) {
    SCOPED_TRACE(n);
    // n is raised here, after the trace has taken it: the first round is traced as 0 and has the
    // barcode BC1.
    printer_sim::SimLabel l = label(step.pass, QStringLiteral("BC%1").arg(++n));
    l.ocrTexts = {{1, QStringLiteral("LOT1")}, {2, QString::fromUtf8(step.compareText)}};
    // Set in every round, so the missing golden of the fourth label is back for the fifth.
    sim->visionPc().setFeatureHasNoGolden(1, step.noGolden);
    report(l);
    // Completed before the next label is reported; otherwise the backlog rule would cut the older
    // labels down to a bare result.
    complete();
  }
  run(controller->flushPendingLogWrites());
  QStringList results, ocr, barcodes;
  for (const ProductionLogEntry &e : controller->productionLog) {
    results << e.result;
    ocr << e.ocrResult;
    barcodes << e.barcode;
  }
  // A row is OK when the printer passed the label and the OCR check agreed. The third is NG from
  // the OCR check alone, the second from the printer alone.
  EXPECT_EQ(results, (QStringList{"OK", "NG", "NG", "NG", "OK"}));
  // The second label's texts match although its print failed, so its OCR result is OK. Without a
  // golden the fourth has no OCR result, and the field stays empty.
  EXPECT_EQ(ocr, (QStringList{"OK", "OK", "NG", "", "OK"}));
  EXPECT_EQ(barcodes, (QStringList{"BC1", "BC2", "BC3", "BC4", "BC5"}));
  QList<int> posted;
  for (int i = 0; i < server.requests.size(); ++i)
    posted << post(i)["result"].get<int>();
  EXPECT_EQ(posted, (QList<int>{0, 1, 1, 1, 0}));
  // Only the OCR mismatch of a label the printer passed waits for the operator.
  ASSERT_EQ(controller->pendingManualDecisions.size(), 1);
  // Log indexes count from zero: 2 is the third label.
  EXPECT_EQ(controller->pendingManualDecisions[0].logIndex, 2);
  // One write of 220 for each of the three NG rows.
  EXPECT_EQ(plcStatuses().count(220), 3);
  const QString date = clock.now().toString(QStringLiteral("yyyyMMdd"));
  // The workbooks lie under the same folder, so the checks below filter by path and do not count
  // the whole list.
  const QStringList files = imageFiles();
  EXPECT_EQ(
      files.filter(QRegularExpression(QStringLiteral("^Cap/%1/error/actual/error_Cap_").arg(date))).size(), 3)
      << files.join(", ").toStdString();
  EXPECT_EQ(files.filter(QRegularExpression(QStringLiteral("^Cap/%1/correct/actual/correct_Cap_").arg(date)))
                .size(),
            2);
  EXPECT_EQ(files.filter(QStringLiteral("/Template/Template_")).size(), 5);
  QFile file(controller->productionLog[0].excelFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const xlsx_reader::Table sheet = xlsx_reader::read(file.readAll()).tables.at(0);
  // Five labels after row 0 make six rows. Asserted, because the loop below reads rows 1 to 5.
  ASSERT_EQ(sheet.rowCount, 6);
  QStringList vision, ocrColumn;
  for (int r = 1; r < 6; ++r) {
    vision << sheet.cell(r, 4);
    ocrColumn << sheet.cell(r, 8);
  }
  EXPECT_EQ(vision, results);
  // Column 8 carries the OCR result. The fourth cell is empty, and Qt compares a null string and
  // an empty one as equal.
  EXPECT_EQ(ocrColumn, (QStringList{"OK", "OK", "NG", QString(), "OK"}));
  EXPECT_EQ(sheet.cell(3, 3), "BC3");
}

// A product switch by the line controller over HTTP: the next label's images are
// filed and named under the new product, as after a switch from the dialog.
TEST_P(LabelCompletionTest, AProductSwitchOverHttpNamesTheNextImages) {
  const QHostAddress line = printer_sim::pickLoopbackAddress();
  QTemporaryFile config;  // private to its owner, so its secret counts
  ASSERT_TRUE(config.open());
  // The switch server listens on the test's loopback address, and that same address is the one
  // allowed to call it.
  config.write(nlohmann::ordered_json{{"productSwitchListen", line.toString().toStdString()},
                                      {"productSwitchAllowedPeers", line.toString().toStdString()},
                                      {"configEncryptSecret", test_secrets::kDevelopmentConfigSecret}}
                   .dump()
                   .c_str());
  // AppConfig opens the file by its name, so the text has to be out of this object's buffer first.
  config.flush();
  // Restores the global configuration and secrets on every way out, including a failed ASSERT. The
  // configuration is cleared before the reload so that the secrets are not read from it again. The
  // scope is declared after the temporary file and so ends before that file is removed.
  struct ConfigScope {
    ~ConfigScope() {
      core::AppConfig::setCurrent(nullptr);
      app_secrets::reload();
    }
  } scope;
  core::AppConfig::setCurrent(
      std::make_shared<const core::AppConfig>(core::AppConfig::Sources{config.fileName(), QString(), false}));
  // The secrets are read again after the new configuration is in place, so that the one written
  // above takes effect.
  app_secrets::reload();
  // Binding to port 0 lets the system name a free port; the probe closes before the switch server
  // is told to use it.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(line, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  // The server moves to the address and port of this test.
  run(controller->updateProductSwitchPort(port));
  ASSERT_TRUE(controller->_productSwitchServer);
  QVariantMap region{{"x", 100.0}, {"y", 100.0}, {"width", 30.0}, {"height", 20.0}};
  run(controller->saveProductConfig({region}, R"({"visual":{"exposure":44}})", GoldenBundle{}, {}, {}, {}, {},
                                    {}, QStringLiteral("Lid")),
      20000);

  // The client waits through pumpUntil, which keeps this thread's event loop running so that the
  // controller can answer while the test waits.
  const switch_http::Answer answer = switch_http::exchange(
      line, quint16(controller->productSwitchPort),
      switch_http::post("/switch_product", R"({"product_name":"Lid","product_order":"ORD-1"})"), line,
      [this](const std::function<bool()> &done) { pumpUntil(done, 300000); });
  // Closed before the asserts, so a failed one does not leave the listener open.
  controller->_closeProductSwitchServer();
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  EXPECT_EQ(controller->currentProductName, QStringLiteral("Lid"));

  state->_imageStorageEnabled = true;
  report(label(false, "L1"));
  complete();
  const QString date = clock.now().toString(QStringLiteral("yyyyMMdd"));
  const QStringList files = imageFiles();
  ASSERT_FALSE(files.isEmpty());
  // SetUp named the product Cap and this test does not set the bar's name again, so Lid in the
  // folder and in the file name comes from the switch. Six digits follow the name.
  EXPECT_EQ(files
                .filter(QRegularExpression(
                    QStringLiteral("^Lid/%1/error/actual/error_Lid_\\d{6}\\.png$").arg(date)))
                .size(),
            1)
      << files.join(", ").toStdString();
  EXPECT_TRUE(files.filter(QStringLiteral("Cap")).isEmpty()) << files.join(", ").toStdString();
}

// One instance, with the parameter false; its name is shown as Plain in the test list.
INSTANTIATE_TEST_SUITE_P(Channel, LabelCompletionTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
