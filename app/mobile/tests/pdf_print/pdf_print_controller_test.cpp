// The phone's PDF print controller over an engine the test scripts: how a page lies on
// the label, and a print that can fail at each of its steps without counting anything
// printed that was not sent, one print at a time.
#include "mobile/pdf_print_controller.h"
#include "core/completion.h"
#include "core/service_locator.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/pdf_page_fit.h"
#include "testing/event_pump.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kMmPerPt = 25.4 / 72;

bool settled(const std::function<bool()> &done) {
  return testing_support::processEventsUntil(done, 5000, QEventLoop::AllEvents);
}

QSizeF pt(double wMm, double hMm) {
  return {wMm / kMmPerPt, hMm / kMmPerPt};
}

TEST(PdfPageFit, APageFitsAtItsOwnSizeOrIsScaledDownWhole) {
  struct Case {
    const char *what;
    QSizeF page;  // mm
    QSizeF onLabel;
    bool scaled;
  };
  const PdfPrintLabel label{100, 50};
  const Case cases[] = {
      {"smaller", {60, 40}, {60, 40}, false},
      {"the label's size", {100, 50}, {100, 50}, false},
      {"a hair over, from rounding", {100.05, 50.05}, {100, 50}, false},
      {"too wide", {200, 50}, {100, 25}, true},
      {"too high", {50, 100}, {25, 50}, true},
      {"A4 portrait", {210, 297}, {210 * 50 / 297.0, 50}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const pdf_page_fit::Fit fit = pdf_page_fit::fit(pt(c.page.width(), c.page.height()), label);
    EXPECT_EQ(fit.scaled, c.scaled);
    EXPECT_NEAR(fit.sizeMm.width(), c.onLabel.width(), 1e-6);
    EXPECT_NEAR(fit.sizeMm.height(), c.onLabel.height(), 1e-6);
  }
  EXPECT_TRUE(pdf_page_fit::fit(QSizeF(), label).sizeMm.isEmpty()) << "a page without a size";
}

TEST(PdfPageFit, ThePageIsCentredOnAWhiteLabelAtThePrintResolution) {
  QImage page(100, 40, QImage::Format_RGB32);
  page.fill(Qt::black);
  // 20 x 10 mm at 254 dpi: 200 x 100 dots.
  const QImage label = pdf_page_fit::onLabel(page, PdfPrintLabel{20, 10}, 254);
  ASSERT_EQ(label.size(), QSize(200, 100));
  EXPECT_EQ(label.pixelColor(49, 50), QColor(Qt::white));
  EXPECT_EQ(label.pixelColor(50, 30), QColor(Qt::black));
  EXPECT_EQ(label.pixelColor(149, 69), QColor(Qt::black));
  EXPECT_EQ(label.pixelColor(150, 50), QColor(Qt::white));
  EXPECT_EQ(label.pixelColor(100, 29), QColor(Qt::white));
}

class ScriptedDocument final : public PdfPrintDocument {
 public:
  std::vector<QSizeF> pages;
  int failingPage = 0;
  PdfPrintFailure failure = PdfPrintFailure::unreadable;
  // Pages drawn larger than a thumbnail.
  int printRenders = 0;
  int pageCount() const override { return int(pages.size()); }
  QSizeF pageSizePt(int page) const override { return pages[size_t(page - 1)]; }
  QCoro::Task<QImage> render(int page, QSize pixels) override {
    if (page == failingPage)
      throw PdfPrintError(failure, QStringLiteral("page %1 is broken").arg(page));
    if (pixels.width() > PdfPrintController::kThumbnailWidthPx * 2)
      ++printRenders;
    QImage picture(pixels, QImage::Format_RGB32);
    picture.fill(Qt::black);
    co_return picture;
  }
};

class ScriptedEngine final : public PdfPrintEngine {
 public:
  std::shared_ptr<ScriptedDocument> document = std::make_shared<ScriptedDocument>();
  std::optional<PdfPrintFailure> dpiFailure;
  // Labels the printer takes before the link drops; all when none.
  std::optional<int> dropAfter;
  core::Completion *hold = nullptr;
  int prints = 0;
  std::vector<QImage> printedLabels;
  int printedDpi = 0;

  QCoro::Task<std::optional<QString>> pickPdf() override { co_return QStringLiteral("/picked.pdf"); }
  QCoro::Task<std::shared_ptr<PdfPrintDocument>> open(QString) override {
    std::shared_ptr<PdfPrintDocument> opened = document;
    co_return opened;
  }
  PdfPrintLabel currentLabel() override { return {50, 30}; }
  QCoro::Task<int> printerDpi() override {
    if (dpiFailure)
      throw PdfPrintError(*dpiFailure, QStringLiteral("scripted"));
    co_return 203;
  }
  // Pages the document had drawn for the print when each label was asked for.
  std::vector<int> drawnWhenAsked;
  QCoro::Task<PdfPrintSent> print(int labelCount, LabelSource source, PdfPrintLabel, int dpi,
                                  std::function<void(int, int)> progress) override {
    ++prints;
    printedDpi = dpi;
    printedLabels.clear();
    drawnWhenAsked.clear();
    document->printRenders = 0;  // the preview's drawings came before
    if (hold)
      co_await *hold;
    PdfPrintSent sent;
    sent.totalLabels = labelCount;
    const int taken = dropAfter ? *dropAfter : labelCount;
    // As the phone's print path does: a label's picture is asked for just before it is sent.
    for (int i = 0; i < taken; ++i) {
      auto drawing = source(i);
      printedLabels.push_back(co_await std::move(drawing));
      drawnWhenAsked.push_back(document->printRenders);
      sent.sentLabels = i + 1;
      progress(sent.sentLabels, sent.totalLabels);
    }
    if (dropAfter)
      sent.message = QStringLiteral("link lost");
    co_return sent;
  }
};

class PdfPrintControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    globals::isConnected = true;
    auto owned = std::make_unique<ScriptedEngine>();
    engine = owned.get();
    engine->document->pages = {pt(40, 20), pt(80, 60), pt(30, 30)};
    controller = std::make_unique<PdfPrintController>(std::move(owned));
    RunningTask<bool> opened(controller->open(QStringLiteral("/three.pdf")));
    ASSERT_TRUE(settled([&] { return opened.done(); }));
    ASSERT_TRUE(opened.take()) << controller->message().toStdString();
  }
  void TearDown() override { globals::isConnected = false; }
  bool print() {
    RunningTask<bool> printing(controller->print());
    EXPECT_TRUE(settled([&] { return printing.done(); }));
    return printing.done() && printing.take();
  }

  ScriptedEngine *engine = nullptr;
  std::unique_ptr<PdfPrintController> controller;
};

TEST_F(PdfPrintControllerTest, TheChosenPagesPrintEachCopiesTimesAsLabelsInPageOrder) {
  EXPECT_EQ(controller->chosenPages(), (std::vector<int>{1, 2, 3})) << "every page at first";
  EXPECT_FALSE(controller->thumbnail(3).isNull());
  controller->setPageChosen(1, false);
  controller->setCopies(2);
  ASSERT_EQ(controller->firstChosenPage(), 2);
  EXPECT_TRUE(controller->firstChosenFit()->scaled) << "80 x 60 mm on the 50 x 30 mm label";
  ASSERT_TRUE(print()) << controller->message().toStdString();
  EXPECT_EQ(controller->state(), PdfPrintController::State::done);
  EXPECT_EQ(controller->sentLabels(), 4);
  ASSERT_EQ(engine->printedLabels.size(), 4u);
  EXPECT_EQ(engine->printedDpi, 203);
  // Page 2 (scaled: 40 x 30 mm) twice, then page 3 (30 x 30 mm) twice, on 50 x 30 mm at 203 dpi.
  const auto blackWidth = [](const QImage &label) {
    int w = 0;
    for (int x = 0; x < label.width(); ++x)
      w += label.pixelColor(x, label.height() / 2) == QColor(Qt::black) ? 1 : 0;
    return w;
  };
  EXPECT_EQ(engine->printedLabels[0].size(), QSize(400, 240));
  EXPECT_EQ(blackWidth(engine->printedLabels[0]), 320);
  EXPECT_EQ(blackWidth(engine->printedLabels[1]), 320);
  EXPECT_EQ(blackWidth(engine->printedLabels[2]), 240);
  EXPECT_EQ(blackWidth(engine->printedLabels[3]), 240);
}

TEST_F(PdfPrintControllerTest, AFailingStepEndsTheJobWithItsReasonAndOnlyWhatWasSentCounted) {
  struct Case {
    const char *what;
    std::function<void(ScriptedEngine &)> script;
    PdfPrintFailure failure;
    int sent;
    int prints;  // the engine's print was reached
  };
  const Case cases[] = {
      {"no printer", [](ScriptedEngine &) { globals::isConnected = false; }, PdfPrintFailure::noPrinter, 0,
       0},
      {"no resolution", [](ScriptedEngine &e) { e.dpiFailure = PdfPrintFailure::noResolution; },
       PdfPrintFailure::noResolution, 0, 0},
      // The labels of the pages before it went, drawn and sent in turn.
      {"a page that cannot be drawn", [](ScriptedEngine &e) { e.document->failingPage = 3; },
       PdfPrintFailure::unreadable, 2, 1},
      {"a page that is not drawn in time",
       [](ScriptedEngine &e) {
         e.document->failingPage = 2;
         e.document->failure = PdfPrintFailure::timedOut;
       },
       PdfPrintFailure::timedOut, 1, 1},
      {"the link drops after one label", [](ScriptedEngine &e) { e.dropAfter = 1; },
       PdfPrintFailure::sendFailed, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    globals::isConnected = true;
    engine->dpiFailure.reset();
    engine->document->failingPage = 0;
    engine->document->failure = PdfPrintFailure::unreadable;
    engine->dropAfter.reset();
    engine->prints = 0;
    c.script(*engine);
    EXPECT_FALSE(print());
    EXPECT_EQ(controller->state(), PdfPrintController::State::failed);
    EXPECT_EQ(controller->failure(), c.failure);
    EXPECT_EQ(controller->sentLabels(), c.sent);
    EXPECT_EQ(controller->totalLabels(), 3);
    EXPECT_EQ(engine->prints, c.prints);
    EXPECT_FALSE(controller->message().isEmpty());
    EXPECT_FALSE(controller->busy()) << "the page may print again";
  }
  EXPECT_EQ(
      controller->message(),
      QStringLiteral("The print stopped. Labels sent: 1 of 3. Check the printer and its connection, then "
                     "print again."));
  // A new choice clears the outcome.
  controller->setCopies(2);
  EXPECT_EQ(controller->state(), PdfPrintController::State::idle);
}

// A long PDF: each page is drawn when its first label is about to go and only then, so
// the print holds one page's picture whatever the count; the copies share that drawing.
TEST_F(PdfPrintControllerTest, PagesAreDrawnAndSentInTurn) {
  engine->document->pages.assign(40, pt(40, 20));
  RunningTask<bool> reopened(controller->open(QStringLiteral("/forty.pdf")));
  ASSERT_TRUE(settled([&] { return reopened.done(); }));
  ASSERT_TRUE(reopened.take());
  controller->setCopies(2);
  ASSERT_TRUE(print()) << controller->message().toStdString();
  EXPECT_EQ(controller->sentLabels(), 80);
  ASSERT_EQ(engine->drawnWhenAsked.size(), 80u);
  for (int label = 0; label < 80; ++label)
    EXPECT_EQ(engine->drawnWhenAsked[size_t(label)], label / 2 + 1) << "label " << label;
  EXPECT_EQ(engine->document->printRenders, 40) << "a page is drawn once for all its copies";
}

// The outcome of a print is the old link's: a switch of printer or a lost link clears it,
// and a lost link no longer names the printer as the one to print to.
TEST_F(PdfPrintControllerTest, APrinterSwitchOrALostLinkLeavesTheLastOutcomeBehind) {
  const nlohmann::ordered_json first{{"name", "QV420 First"}};
  controller->setTarget(first, true);
  ASSERT_TRUE(print());
  ASSERT_EQ(controller->state(), PdfPrintController::State::done);
  controller->setTarget(nlohmann::ordered_json{{"name", "QV420 Second"}}, false);
  EXPECT_EQ(controller->state(), PdfPrintController::State::idle);
  EXPECT_TRUE(controller->message().isEmpty());

  controller->setTarget(first, true);
  ASSERT_TRUE(print());
  auto &locator = core::ServiceLocator::instance();
  PdfPrintController *registered = controller.get();
  locator.put<PdfPrintController>(std::move(controller));
  PdfPrintController::tellLinkState(true);
  EXPECT_TRUE(registered->targetConnected());
  EXPECT_EQ(registered->state(), PdfPrintController::State::done) << "the link still stands";
  PdfPrintController::tellLinkState(false);
  EXPECT_FALSE(registered->targetConnected());
  EXPECT_EQ(registered->state(), PdfPrintController::State::idle);
  PdfPrintController::tellLinkState(true);
  EXPECT_FALSE(registered->targetConnected()) << "a connect tells its target itself";

  // The dashboard tells it whenever it refreshes its screens, whichever step lost the link.
  registered->setTarget(first, true);
  MobileDashboardController dashboard;
  dashboard.update();
  EXPECT_TRUE(registered->targetConnected());
  globals::isConnected = false;
  dashboard.update();
  EXPECT_FALSE(registered->targetConnected());
  locator.remove<PdfPrintController>();
}

// A file whose pages were not read in time: the page says so and Print cannot start.
TEST_F(PdfPrintControllerTest, APdfNotReadInTimeCannotBePrinted) {
  engine->document->failingPage = 2;
  engine->document->failure = PdfPrintFailure::timedOut;
  RunningTask<bool> reopened(controller->open(QStringLiteral("/slow.pdf")));
  ASSERT_TRUE(settled([&] { return reopened.done(); }));
  EXPECT_FALSE(reopened.take());
  EXPECT_EQ(controller->failure(), PdfPrintFailure::timedOut);
  EXPECT_FALSE(controller->canPrint());
  EXPECT_EQ(controller->message(), QStringLiteral("The PDF could not be read in time. Nothing was printed."));
  controller->setCopies(2);  // a new choice does not bring a file back
  EXPECT_FALSE(controller->canPrint());
}

TEST_F(PdfPrintControllerTest, OnePrintAtATimeAndNoChangesWhileItRuns) {
  core::Completion release;
  engine->hold = &release;
  RunningTask<bool> first(controller->print());
  ASSERT_TRUE(settled([&] { return engine->prints == 1; }));
  EXPECT_EQ(controller->state(), PdfPrintController::State::sending);
  RunningTask<bool> second(controller->print());
  ASSERT_TRUE(settled([&] { return second.done(); }));
  EXPECT_FALSE(second.take()) << "refused while the first sends";
  controller->setCopies(5);
  controller->setPageChosen(1, false);
  RunningTask<bool> reopened(controller->open(QStringLiteral("/other.pdf")));
  ASSERT_TRUE(settled([&] { return reopened.done(); }));
  EXPECT_FALSE(reopened.take());
  EXPECT_EQ(controller->copies(), 1);
  EXPECT_EQ(controller->chosenPages().size(), 3u);
  EXPECT_EQ(controller->path(), QStringLiteral("/three.pdf"));
  release.complete();
  ASSERT_TRUE(settled([&] { return first.done(); }));
  EXPECT_TRUE(first.take());
  EXPECT_EQ(engine->prints, 1);
}

TEST(PdfPrintControllerTarget, TheConnectStepsCallGoesToTheRegisteredControllerAndIsIgnoredWithoutOne) {
  auto &locator = core::ServiceLocator::instance();
  ASSERT_FALSE(locator.isRegistered<PdfPrintController>());
  PdfPrintController::tellTarget(nlohmann::ordered_json{{"name", "Nobody listens"}}, true);  // no controller

  PdfPrintController::setEngineFactory([] { return std::make_unique<ScriptedEngine>(); });
  PdfPrintController::registerOnce();
  PdfPrintController *controller = PdfPrintController::registered();
  ASSERT_NE(controller, nullptr);
  PdfPrintController::registerOnce();
  EXPECT_EQ(PdfPrintController::registered(), controller) << "once";
  int changes = 0;
  QObject::connect(controller, &PdfPrintController::changed, [&changes] { ++changes; });
  PdfPrintController::tellTarget(nlohmann::ordered_json{{"name", "QV420 B"}, {"IP", "127.0.0.9"}}, true);
  EXPECT_EQ(controller->targetName(), QStringLiteral("QV420 B"));
  EXPECT_TRUE(controller->targetConnected());
  PdfPrintController::tellCompatTargetLeft();
  EXPECT_FALSE(controller->targetConnected());
  PdfPrintController::tellTarget(nlohmann::ordered_json("not an entry"), false);
  EXPECT_TRUE(controller->targetName().isEmpty());
  EXPECT_EQ(changes, 3);
  locator.remove<PdfPrintController>();
  PdfPrintController::setEngineFactory(nullptr);
}

}  // namespace

// A Bluetooth printer is told at its connect under its scan name; the first read after it
// renames the phone's current printer, and the print page names it as its card does.
TEST(PdfPrintControllerTarget, TheCurrentPrinterRenamedByItsFirstReadIsNamedByItsNewName) {
  auto &locator = core::ServiceLocator::instance();
  PdfPrintController::setEngineFactory([] { return std::make_unique<ScriptedEngine>(); });
  PdfPrintController::registerOnce();
  PdfPrintController *controller = PdfPrintController::registered();
  ASSERT_NE(controller, nullptr);
  const nlohmann::ordered_json scanned{
      {"name", "PRINTER-69697C-LE"}, {"IP", "AA:BB:2B:69:69:7C"}, {"connectType", 2}};
  globals::setCurrentMobilePrinter(scanned);
  PdfPrintController::tellTarget(scanned, true);
  EXPECT_EQ(controller->targetName(), QStringLiteral("PRINTER-69697C-LE"));
  globals::setCurrentMobilePrinterValue("name", "QV420-BleOne");
  EXPECT_EQ(controller->targetName(), QStringLiteral("QV420-BleOne"));
  // Another printer made current is not the target's new name.
  globals::setCurrentMobilePrinter(nlohmann::ordered_json{{"name", "QV420-Other"}, {"IP", "10.0.0.8"}});
  EXPECT_EQ(controller->targetName(), QStringLiteral("PRINTER-69697C-LE"));
  globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
  locator.remove<PdfPrintController>();
  PdfPrintController::setEngineFactory(nullptr);
}
