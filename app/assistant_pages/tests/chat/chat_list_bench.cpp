/*
 * Times one more reply in a chat of 1000 items against building a single reply view alone. Each
 * round measures both right after one another, so that the two readings share the machine's state.
 * The medians are printed, and the bound of 10 is reported with a ratio taken from the paired
 * rounds, which depends less on the machine's speed than a time would.
 */
#include "assistant/chat_item.h"
#include "assistant_pages/omi_chat_text_area.h"
#include "assistant_pages/omi_text_entries.h"
#include "support/pieces_fixture.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>
#include "testing/bench_timing.h"

namespace {

using ChatListBench = PiecesFixture;

// Sorts its own copy, so the caller's lists keep their pairing by round. The list must not be
// empty; of 9 runs it takes the fifth smallest.
qint64 medianOf(std::vector<qint64> runs) {
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

// One more reply in a chat of 1000 items costs about what one reply view costs alone.
TEST_F(ChatListBench, AppendingToALongChatCostsAboutOneView) {
  controller->animateChat = false;
  OmiChatTextArea list(host.get());
  list.setGeometry(0, 0, 360, 690);
  list.show();
  advance(0);
  for (int i = 0; i < 1000; ++i) {
    controller->chatItems.append(ChatItem(i % 2 ? QStringLiteral("system") : QStringLiteral("user"),
                                          QStringLiteral("Line %1 of the chat.").arg(i)));
  }
  controller->refresh();
  // Lays the 1000 items out before any timing, so the first append does not pay for them.
  list.widget()->layout()->activate();
  constexpr int kRuns = 9;
  std::vector<qint64> floor;
  std::vector<qint64> subject;
  QWidget column;
  auto *layout = new QVBoxLayout(&column);
  for (int run = 0; run < kRuns + 2; ++run) {  // the first two warm up
    QElapsedTimer timer;
    timer.start();
    auto *alone = new OmiSystemText(QStringLiteral("Reply %1.").arg(run), &column);
    layout->addWidget(alone);
    // Forces the layout inside the timed span instead of leaving it to a later event.
    layout->activate();
    const qint64 floorNs = timer.nsecsElapsed();
    timer.restart();
    // The same text as the view alone, so the difference is the cost of the list around it.
    controller->chatItems.append(ChatItem(QStringLiteral("system"), QStringLiteral("Reply %1.").arg(run)));
    controller->refresh();
    list.widget()->layout()->activate();
    const qint64 subjectNs = timer.nsecsElapsed();
    // Outside both timed spans; it leaves the column empty, so each floor is measured with one
    // view.
    delete alone;
    if (run >= 2) {
      floor.push_back(floorNs);
      subject.push_back(subjectNs);
    }
  }
  const qint64 floorMedian = medianOf(floor);
  const qint64 subjectMedian = medianOf(subject);
  std::printf("floor (one system text alone): %lld ns, append to 1000 items: %lld ns, ratio %.2f\n",
              static_cast<long long>(floorMedian), static_cast<long long>(subjectMedian),
              double(subjectMedian) / double(std::max<qint64>(1, floorMedian)));
  testing_support::reportSpeedBound({.name = "ChatListBench: append to 1000 items against one text alone",
                                     .figure = double(subjectMedian),
                                     .floor = double(floorMedian),
                                     .unit = "ns",
                                     .bound = 10,
                                     // each append against the text made just before it
                                     .ratio = testing_support::medianRatioOf(subject, floor)});
}

}  // namespace
