// The phone's PDF print controller over an engine the test scripts: how a page lies on
// the label, and a print that can fail at each of its steps without counting anything
// printed that was not sent, one print at a time.
#include "mobile/pdf_print_controller.h"
#include "core/completion.h"
#include "core/service_locator.h"
#include "link/globals.h"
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
  int pageCount() const override { return int(pages.size()); }
  QSizeF pageSizePt(int page) const override { return pages[size_t(page - 1)]; }
  QCoro::Task<QImage> render(int page, QSize pixels) override {
    if (page == failingPage)
      throw PdfPrintError(PdfPrintFailure::unreadable, QStringLiteral("page %1 is broken").arg(page));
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
  QCoro::Task<PdfPrintSent> print(std::vector<QImage> labels, PdfPrintLabel, int dpi,
                                  std::function<void(int, int)> progress) override {
    ++prints;
    printedDpi = dpi;
    if (hold)
      co_await *hold;
    PdfPrintSent sent;
    sent.totalLabels = int(labels.size());
    sent.sentLabels = dropAfter ? *dropAfter : sent.totalLabels;
    for (int i = 1; i <= sent.sentLabels; ++i)
      progress(i, sent.totalLabels);
    if (dropAfter)
      sent.message = QStringLiteral("link lost");
    printedLabels.assign(labels.begin(), labels.begin() + sent.sentLabels);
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
      {"a page that cannot be drawn", [](ScriptedEngine &e) { e.document->failingPage = 3; },
       PdfPrintFailure::unreadable, 0, 0},
      {"the link drops after one label", [](ScriptedEngine &e) { e.dropAfter = 1; },
       PdfPrintFailure::sendFailed, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    globals::isConnected = true;
    engine->dpiFailure.reset();
    engine->document->failingPage = 0;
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
