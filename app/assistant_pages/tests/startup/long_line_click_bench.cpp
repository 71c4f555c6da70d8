// The started program on both layouts, its assistant's routes answered by the fake
// cloud with one long line in each script: a click on the send button (Stop while the
// reply comes in) that comes while the answer is laid out is answered soon after. How
// soon, against one layout of the same line timed beside it, is a bound line that
// scripts/bench judges; the suite asserts only that the click is answered. It runs offscreen with the
// suite and once on a real X server (scripts/test runs "*OnRealDisplay*" under Xvfb),
// where the window is shown and its picture taken from the server mid-answer.
#include "assistant/chat_item.h"
#include "assistant_pages/omi_fonts.h"
#include "assistant_pages/omi_text_entries.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/show_printer_dialog.h"
#include "support/assistant_startup_fixture.h"
#include "support/long_lines.h"
#include "testing/bench_timing.h"
#include "testing/real_display.h"
#include "testing/saved_screens.h"

#include <nlohmann/json.hpp>

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Clicks a button the way a user does while the window is busy: from outside the
// interface thread, once that thread has been inside one step of its event loop for a
// while; the click waits in the queue and is handled when the step ends. Meanwhile it
// keeps the longest step of the interface thread: the longest any click has to wait.
class ClickWhileBusy {
 public:
  ClickWhileBusy() {
    auto *dispatcher = QAbstractEventDispatcher::instance();
    const auto beat = [this] { _beats.fetch_add(1, std::memory_order_relaxed); };
    _connections << QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, beat)
                 << QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, beat);
    since.start();
    _watcher = std::thread([this] { watch(); });
  }
  ~ClickWhileBusy() {
    _stop = true;
    _watcher.join();
    for (const auto &c : _connections) {
      QObject::disconnect(c);
    }
  }
  // From now on the first step longer than kBusyMs gets the click, and steps are timed.
  void arm(QWidget *button) {
    _button = button;
    _center = QPointF(button->rect().center());
    _global = QPointF(button->mapToGlobal(button->rect().center()));
    _clicked = false;
    _longestNs = 0;
    _timing = true;
    _armed = true;
  }
  // Nothing clicked, nothing armed: a new round.
  void reset() {
    _armed = false;
    _timing = false;
    _clicked = false;
  }
  // Clicks at once, from the interface thread, unless a long step has clicked already.
  void clickNow() {
    if (_armed.exchange(false)) {
      post();
    }
  }
  // The longest step since arm().
  qint64 stopTiming() {
    _timing = false;
    return _longestNs;
  }
  bool clicked() const { return _clicked; }
  bool armed() const { return _armed; }
  // When the click was posted, on the clock of `since`.
  qint64 postedAtNs() const { return _postedAtNs; }
  QElapsedTimer since;

 private:
  static constexpr int kBusyMs = 50;
  void watch() {
    unsigned last = _beats.load();
    qint64 still = since.nsecsElapsed();
    while (!_stop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const unsigned now = _beats.load(std::memory_order_relaxed);
      const qint64 at = since.nsecsElapsed();
      if (now != last) {
        if (_timing) {
          _longestNs = std::max<qint64>(_longestNs, at - still);
        }
        last = now;
        still = at;
      } else if (_armed && at - still > kBusyMs * 1000000LL && _armed.exchange(false)) {
        post();
      }
    }
  }
  void post() {
    _postedAtNs = since.nsecsElapsed();
    _clicked = true;
    QCoreApplication::postEvent(_button, new QMouseEvent(QEvent::MouseButtonPress, _center, _global,
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(_button, new QMouseEvent(QEvent::MouseButtonRelease, _center, _global,
                                                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  }

  std::atomic<unsigned> _beats{0};
  std::atomic<bool> _armed{false};
  std::atomic<bool> _timing{false};
  std::atomic<bool> _stop{false};
  std::atomic<bool> _clicked{false};
  std::atomic<qint64> _postedAtNs{0};
  std::atomic<qint64> _longestNs{0};
  QWidget *_button = nullptr;
  QPointF _center;
  QPointF _global;
  std::thread _watcher;
  QList<QMetaObject::Connection> _connections;
};

class LongLineClickOnRealDisplay : public AssistantStartup {
 protected:
  LongLineClickOnRealDisplay() {
    nlohmann::json script = nlohmann::json::array();
    for (const long_lines::Line &line : lines) {
      script.push_back({{"match", {{"query", line.key}}}, {"answer", line.text.toStdString()}});
    }
    script.push_back({{"match", {{"any", true}}}, {"answer", "Load a new roll."}});
    EXPECT_TRUE(sim.setOmiScript(QByteArray::fromStdString(script.dump())));
  }

  // The answer (its first line, when it has more) is among the chat's items.
  bool answerShown(const QString &text) const {
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    for (const ChatItem &item : chat()->chatItems) {
      if (item.kind() == QLatin1String("system") && item.content().size() == first.size() &&
          item.content().startsWith(first.left(64))) {
        return true;
      }
    }
    return false;
  }

  // Each line asked for, and the send button (Stop while a reply comes in) clicked
  // while its answer comes in and is laid out; the chat begun again through "new chat"
  // and its confirmation, and one layout of the line timed, after each round. Judged:
  // the longer of the click's wait and the longest step of the interface thread while
  // the answer came in (the wait of a click at its worst).
  void probe(OmiChatPage *page, const char *layout) {
    window->show();
    if (testing_support::onRealDisplay()) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    step(500, 4);
    QAbstractButton *send = page->textBox()->sendButton();
    ClickWhileBusy clicker;
    // When the program answered the click: the button's own handler has run (Stop
    // taken, or the note that a reply is on its way shown).
    qint64 answeredAtNs = 0;
    const auto answered = QObject::connect(send, &QAbstractButton::clicked, send, [&] {
      if (clicker.clicked() && answeredAtNs == 0) {
        answeredAtNs = clicker.since.nsecsElapsed();
      }
    });
    const QFont font = omiAssistantFont(omiSp(page, 15));
    const double width = omiFitWidth(page, 380);
    for (const long_lines::Line &line : lines) {
      std::vector<qint64> waits, floors;
      qint64 clickMs = 0;
      for (int round = 0; round < kRounds; ++round) {
        page->textBox()->field()->setPlainText(QString::fromLatin1(line.key));
        step(0);
        answeredAtNs = 0;
        clicker.reset();
        const qsizetype asked = queries().size();
        send->click();
        // The clock moves on in small steps, as the window's own loop would see it. Once
        // the fake cloud has the question (its answer on its way), the click comes from
        // the watcher when a step holds the interface thread.
        int stepsShown = 0;
        ASSERT_TRUE(runUntil([&] {
          step(20);
          if (queries().size() > asked && !clicker.clicked() && !clicker.armed()) {
            clicker.arm(send);
          }
          if (answerShown(line.text)) {
            ++stepsShown;
            clicker.clickNow();
          }
          // The answer shown and drawn, every part of it, or the reply stopped by the
          // click before it came.
          const auto bubbles = page->findChildren<OmiSystemText *>();
          const bool allParts = std::none_of(bubbles.cbegin(), bubbles.cend(),
                                             [](const OmiSystemText *b) { return b->hasPendingParts(); });
          const bool over =
              (stepsShown > 5 && allParts) ||
              (answeredAtNs > 0 && stepsShown == 0 && !chat()->showLoading && !chat()->isRenderingResponse());
          return answeredAtNs > 0 && over;
        })) << layout
            << ", " << line.key << ": the click was not answered (posted " << clicker.clicked()
            << ", the answer in " << answerShown(line.text) << ")";
        const qint64 clickNs = answeredAtNs - clicker.postedAtNs();
        clickMs = std::max<qint64>(clickMs, clickNs / 1000000);
        waits.push_back(std::max(clickNs, clicker.stopTiming()));
        if (round == 0) {
          const QString name =
              QStringLiteral("long_line_click_%1_%2").arg(QLatin1String(layout), QLatin1String(line.key));
          if (testing_support::onRealDisplay()) {
            testing_support::shownAgainstDrawn(*window, name);
          } else {
            testing_support::saveScreenImage(window->grab().toImage(), name);
          }
        }
        newChat(page);
        QElapsedTimer timer;
        timer.start();
        long_lines::layOutOnce(line.text, font, width);
        floors.push_back(timer.nsecsElapsed());
      }
      const testing_support::PairedTiming timed = testing_support::pairedTimingOf(waits, floors);
      std::printf(
          "%s, %s: one layout %.1f ms; a click answered after %lld ms at most, the longest wait %.1f ms "
          "(ratio %.2f)\n",
          layout, line.description, timed.floorMs(), static_cast<long long>(clickMs), timed.subjectMs(),
          timed.ratioMedian);
      const std::string name = std::string("AssistantClickProbe: ") + layout + ", a click while " +
                               line.description + " comes in, against one layout";
      testing_support::reportSpeedBound({.name = name.c_str(),
                                         .figure = timed.subjectMs(),
                                         .floor = timed.floorMs(),
                                         .unit = "ms",
                                         .bound = 1.5,
                                         .ratio = timed.ratioMedian});
    }
    QObject::disconnect(answered);
  }

  // The field left, "new chat" slides back in beside it, and its confirmation begins the
  // chat again.
  void newChat(OmiChatPage *page) {
    page->textBox()->field()->clearFocus();
    step(100, 3);
    startNewChat(page);
  }

  static constexpr int kRounds = 3;
  const std::vector<long_lines::Line> lines = long_lines::all();
};

TEST_F(LongLineClickOnRealDisplay, TheDesktopChatAnswersAClickWhileALongLineIsLaidOut) {
  OmiChatPage *page = openDesktopChat();
  ASSERT_NE(page, nullptr);
  step(500, 20);  // the first question's answer is in
  probe(page, "desktop");
}

TEST_F(LongLineClickOnRealDisplay, ThePhoneChatAnswersAClickWhileALongLineIsLaidOut) {
  OmiChatPage *page = openPhoneChat();
  ASSERT_NE(page, nullptr);
  probe(page, "phone");
}

}  // namespace
