// What a long answer costs the window: the one-line answer of a mebibyte shown, and an
// answer of many short lines shown line by line into a chat list, each against its
// floor (laying the same text out once with QTextLayout; one line's view alone).
#include "assistant/chat_item.h"
#include "assistant_pages/enhanced_text_reveal_effect.h"
#include "assistant_pages/omi_chat_text_area.h"
#include "assistant_pages/omi_fonts.h"
#include "assistant_pages/omi_text_entries.h"
#include "support/long_lines.h"
#include "support/pieces_fixture.h"
#include "testing/bench_timing.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

using LongAnswerBench = PiecesFixture;

// A long one-line answer in a script of its own, its bound's name, and how often it is
// timed (the floor and the subject each, after one warm-up).
struct LongLine {
  const char *boundName;
  QString text;
};

class LongLineBench : public LongAnswerBench {
 protected:
  // The answer's bubble made, and its reveal drawn frame by frame to the end in a
  // phone-sized view, as the chat list shows it, in turns with one layout of the text.
  // What the user waits (goal: a second) is the figure, judged only through its ratio
  // to the layout timed beside it.
  void expectShownNearOneLayout(const LongLine &line) {
    const QFont font = omiAssistantFont(omiSp(host.get(), 15));
    QImage frame(360, 690, QImage::Format_ARGB32_Premultiplied);
    const auto showRevealed = [&] {
      auto *bubble = new OmiSystemText(line.text, host.get());
      bubble->resize(bubble->sizeHint());
      for (int step = 0; step <= 10; ++step) {
        QPainter painter(&frame);
        bubble->render(&painter, QPoint(), QRegion(0, 0, 360, 690));
        painter.end();
        advance(80);
      }
      delete bubble;
    };
    const testing_support::PairedTiming timed = testing_support::timePaired(
        showRevealed, [&] { long_lines::layOutOnce(line.text, font, omiFitWidth(host.get(), 380)); }, 1, 3);
    std::printf("%s: floor (one QTextLayout) %.1f ms, shown and revealed %.1f ms, ratio %.2f\n",
                line.boundName, timed.floorMs(), timed.subjectMs(), timed.ratioMedian);
    testing_support::reportSpeedBound({.name = line.boundName,
                                       .figure = timed.subjectMs(),
                                       .floor = timed.floorMs(),
                                       .unit = "ms",
                                       .bound = 3,
                                       .ratio = timed.ratioMedian});
  }
};

TEST_F(LongLineBench, AMebibyteLineShowsAboutAsFastAsOneLayoutOfIt) {
  expectShownNearOneLayout(
      {"LongAnswerBench: a 1 MiB line shown and revealed against one layout", long_lines::latin()});
}

// Scripts whose characters the primary font may lack: each character's measure must not
// send the font fallback search round again.
TEST_F(LongLineBench, AMebibyteLineOfChineseShowsAboutAsFastAsOneLayoutOfIt) {
  expectShownNearOneLayout(
      {"LongAnswerBench: a 1 MiB Chinese line shown and revealed against one layout", long_lines::chinese()});
}

TEST_F(LongLineBench, ALineOfEmojiShowsAboutAsFastAsOneLayoutOfIt) {
  expectShownNearOneLayout(
      {"LongAnswerBench: 300000 emoji shown and revealed against one layout", long_lines::emoji()});
}

TEST_F(LongLineBench, AMebibyteLineOfArabicShowsAboutAsFastAsOneLayoutOfIt) {
  expectShownNearOneLayout(
      {"LongAnswerBench: a 1 MiB Arabic line shown and revealed against one layout", long_lines::arabic()});
}

// Each line of a reply is appended as the executor appends it; the longest single step
// (append, the list brought up to date, one frame drawn) is what blocks the window.
TEST_F(LongAnswerBench, ALineAddedToALongReplyBlocksTheWindowBriefly) {
  controller->animateChat = false;
  OmiChatTextArea list(host.get());
  list.setGeometry(0, 0, 360, 690);
  list.show();
  advance(0);
  constexpr int kLines = 20000;
  QElapsedTimer all;
  all.start();
  // Filled a batch at a time, the window's events handled in between as they would be.
  for (int i = 0; i < kLines; ++i) {
    controller->chatItems.append(
        ChatItem(QStringLiteral("system"), QStringLiteral("Line %1 of the reply.").arg(i)));
    controller->chatItems.append(ChatItem(QStringLiteral("space"), {}));
    if (i % 500 == 499) {
      controller->refresh();
      drain();
      std::printf("%d lines: %.1f ms\n", i + 1, double(all.nsecsElapsed()) / 1e6);
      std::fflush(stdout);
    }
  }
  list.widget()->layout()->activate();
  std::printf("20000 lines listed: %.1f ms\n", double(all.nsecsElapsed()) / 1e6);
  const auto step = [&](int i) {
    controller->chatItems.append(ChatItem(QStringLiteral("system"), QStringLiteral("More line %1.").arg(i)));
    controller->chatItems.append(ChatItem(QStringLiteral("space"), {}));
    controller->refresh();
    drain();  // the events the new view posted, as the window's loop handles them
    list.jumpTo(list.maxExtent());
    list.viewport()->repaint();  // the frame the window draws
  };
  int n = 0;
  QWidget column;
  column.resize(360, 690);
  column.show();
  drain();
  // The floor: one more line's view made alone and drawn.
  const auto alone = [&] {
    auto *view = new OmiSystemText(QStringLiteral("More line %1.").arg(n), &column);
    view->show();
    drain();
    column.repaint();
    delete view;
  };
  const testing_support::InTurns timed = testing_support::timedInTurns(
      9, [&] { step(n++); }, alone);
  const double floorMs = double(timed.secondNs) / 1e6;
  const double medianMs = double(timed.firstNs) / 1e6;
  // The longest of many steps is what the user feels (goal: 50 ms); its floor is the
  // longest of as many views made alone, taken in turns with the steps. Judged round by
  // round: each round's longest step against its longest view alone.
  constexpr int kLongestRounds = 10;
  constexpr int kStepsPerRound = 20;
  const std::vector<testing_support::AlikeTiming> steps =
      testing_support::timeAlike({[&] { step(n++); }, alone}, 0, kLongestRounds * kStepsPerRound);
  const std::vector<qint64> &stepsNs = steps[0].roundsNs;
  const std::vector<qint64> &alonesNs = steps[1].roundsNs;
  const testing_support::PairedTiming longest =
      testing_support::pairedLongestOf(stepsNs, alonesNs, kStepsPerRound);
  const double longestMs = double(*std::max_element(stepsNs.begin(), stepsNs.end())) / 1e6;
  const double longestFloorMs = double(*std::max_element(alonesNs.begin(), alonesNs.end())) / 1e6;
  std::printf(
      "one more line after %d: floor (its view alone) %.3f ms, in the list %.3f ms (ratio %.2f), longest of "
      "200 %.3f ms against the longest view alone %.3f ms; the longest of %d, median of %d rounds: %.3f ms "
      "against %.3f ms (ratio %.2f)\n",
      kLines, floorMs, medianMs, medianMs / std::max(0.001, floorMs), longestMs, longestFloorMs,
      kStepsPerRound, kLongestRounds, longest.subjectMs(), longest.floorMs(), longest.ratioMedian);
  testing_support::reportSpeedBound(
      {.name = "LongAnswerBench: one line added to a reply of 20000 against its view alone",
       .figure = medianMs,
       .floor = floorMs,
       .unit = "ms",
       .bound = 10,
       .ratio = timed.ratio});
  testing_support::reportSpeedBound(testing_support::pairedBound(
      "LongAnswerBench: the longest step of a reply of 20000 lines against the longest view alone", longest,
      10));
}

}  // namespace
