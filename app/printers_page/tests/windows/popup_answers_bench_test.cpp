// What 500 printers answering one search cost the printer list window: the answers
// arrive one by one as the search hands them over (each merged into the list, time
// passing between them), against laying out the same 500 rows once and letting the
// same second pass. The window folds
// the changes of a frame into one rebuild and keeps its rows, so the two stay close;
// and no step of the interface thread while they arrive takes much longer than
// answering a click on the full list with nothing arriving.
#include "link/globals.h"
#include "printers_page/overlays_popup_window.h"
#include "shell/overlay_controllers.h"
#include "support/page_fixture.h"
#include "testing/bench_timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kAnswers = 500;
constexpr qint64 kAnswerGapMs = 2;  // 500 answers within a second

class PopupAnswersBench : public PageFixture {
 protected:
  PopupAnswersBench() {
    OverlayPopupWindowState::setNetworkSearch([]() -> QCoro::Task<bool> { co_return true; });
    for (int i = 0; i < kAnswers; ++i) {
      Printer printer;
      printer.IP = QStringLiteral("10.77.%1.%2").arg(i / 200).arg(i % 200 + 1);
      printer.name = QStringLiteral("QV420-%1").arg(i, 3, 10, QLatin1Char('0'));
      printer.uid = QStringLiteral("QV4205%1").arg(i, 6, 10, QLatin1Char('0'));
      printer.model = QStringLiteral("QV-420");
      answers << printer;
    }
  }
  ~PopupAnswersBench() override { OverlayPopupWindowState::setNetworkSearch({}); }

  OverlayPopupWindow *open() {
    controllers = std::make_unique<shell::OverlayControllers>();
    controllers->showOverlay(std::make_unique<OverlayPopupWindow>(*controllers));
    advance(600);  // the pass has started its search
    return qobject_cast<OverlayPopupWindow *>(controllers->entry());
  }
  // An empty list again, its rows gone (not timed).
  void empty() {
    pc->discoveredPrinters.clear();
    pc->selectionFlags.clear();
    globals::printerList.clear();
    pc->notify();
    clock().advance(40);
    settle(3);
  }
  // Runs what is due now, the layout included.
  static void runDue() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
  // The answers as the search hands them over: each joins the search's list, which is
  // merged into the window's list, with time passing in between. The longest step is kept.
  qint64 answersArrive(qint64 *longestStepNs) {
    QElapsedTimer all;
    QElapsedTimer step;
    all.start();
    *longestStepNs = 0;
    for (const Printer &printer : answers) {
      step.start();
      globals::printerList.append(printer);
      pc->addPrinterToList(globals::printerList);
      clock().advance(kAnswerGapMs);
      runDue();
      *longestStepNs = std::max(*longestStepNs, step.nsecsElapsed());
    }
    clock().advance(40);
    runDue();
    return all.nsecsElapsed();
  }
  // The same rows laid out once, and the same second of the window's frames passing
  // as the answers take (the rows grow in, the spinner turns, as they do while the
  // answers arrive).
  qint64 layOutOnce() {
    QElapsedTimer timer;
    timer.start();
    for (const Printer &printer : answers) {
      globals::printerList.append(printer);
    }
    pc->addPrinterToList(globals::printerList);
    runDue();
    for (int i = 0; i < kAnswers; ++i) {
      clock().advance(kAnswerGapMs);
      runDue();
    }
    clock().advance(40);
    runDue();
    return timer.nsecsElapsed();
  }
  // A tick of a row of the full list, with nothing arriving.
  qint64 click(OverlayPopupWindow *window, int row) {
    QWidget *target = window->discoveredRows()[size_t(row)];
    QElapsedTimer timer;
    timer.start();
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    runDue();
    const qint64 ns = timer.nsecsElapsed();
    clock().advance(40);
    settle(2);
    return ns;
  }

  QList<Printer> answers;
  std::unique_ptr<shell::OverlayControllers> controllers;
};

TEST_F(PopupAnswersBench, FiveHundredAnswersCostAtMostTwiceOneLayoutAndLeaveClicksQuick) {
  OverlayPopupWindow *window = open();
  ASSERT_NE(window, nullptr);
  constexpr int kWarmUps = testing_support::kAlikeWarmUps;
  constexpr int kRounds = testing_support::kAlikeRuns;
  std::vector<qint64> arriving, once, clicks;
  std::vector<double> longestMs;
  testing_support::ReferenceWorkTurns reference;
  for (int round = 0; round < kWarmUps + kRounds; ++round) {
    empty();
    qint64 longestStep = 0;
    const qint64 a = answersArrive(&longestStep);
    if (round >= kWarmUps) {
      reference.take();
    }
    ASSERT_EQ(window->discoveredRows().size(), size_t(kAnswers));
    const qint64 c = click(window, round % kAnswers);
    empty();
    const qint64 o = layOutOnce();
    ASSERT_EQ(window->discoveredRows().size(), size_t(kAnswers));
    if (round >= kWarmUps) {
      arriving.push_back(a);
      once.push_back(o);
      longestMs.push_back(double(longestStep) / 1e6);
      clicks.push_back(c);
    }
  }
  const testing_support::PairedTiming answersTimed = testing_support::pairedTimingOf(arriving, once);
  std::printf(
      "[ benchmark ] %d answers arriving %.1f ms, laid out once %.1f ms, ratio %.2f; longest step "
      "while arriving %.2f ms (a frame is %lld ms), a click with none arriving %.2f ms (medians)\n",
      kAnswers, answersTimed.subjectMs(), answersTimed.floorMs(), answersTimed.ratioMedian,
      testing_support::medianOf(longestMs), ui_widgets::ClockAnimation::FrameMs,
      double(testing_support::medianOf(clicks)) / 1e6);
  testing_support::reportSpeedBound(testing_support::pairedBound(
      "PopupAnswersBench: 500 answers arriving against laying out 500 rows once", answersTimed, 2.0));
  // A click waits at most for the step running when it comes: no step longer than a frame.
  testing_support::reportSpeedBound(testing_support::pairedWaitBound(
      "PopupAnswersBench: longest step while 500 answers arrive against the reference work", longestMs,
      reference, double(ui_widgets::ClockAnimation::FrameMs)));
}

}  // namespace
