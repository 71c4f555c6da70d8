// The release notes window against a controller fed by hand (no server configured, so
// every fetch finds the server unreachable).
#include "link/globals.h"
#include "printers/releasenotes_controller.h"
#include "printers_page/release_notes.h"
#include "printers_page/release_notes_card.h"
#include "shell/widgets/buttons_close.h"
#include "support/page_fixture.h"
#include "update_sim/update_server_simulator.h"

#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

namespace {

class ReleaseNotesWindow : public PageFixture {
 protected:
  ReleaseNotesWindow() : _language(globals::isNonChineseLanguage) {
    globals::isNonChineseLanguage = true;
    notes.setServerUrl(QUrl());
  }
  ~ReleaseNotesWindow() override {
    controllers.reset();
    globals::isNonChineseLanguage = _language;
  }
  ReleaseNotes *open() {
    controllers = std::make_unique<shell::OverlayControllers>();
    controllers->showOverlay(std::make_unique<ReleaseNotes>(*controllers, &notes));
    advance(0);
    return window_();
  }
  ReleaseNotes *window_() const {
    return controllers ? qobject_cast<ReleaseNotes *>(controllers->entry()) : nullptr;
  }
  void shoot(const QString &name) {
    settle(3);
    QDir().mkpath(QStringLiteral("/tmp/d6-screens"));
    window->grab().save(QStringLiteral("/tmp/d6-screens/") + name + QStringLiteral(".png"));
  }

  Releasenotescontroller notes;
  std::unique_ptr<shell::OverlayControllers> controllers;

 private:
  bool _language;
};

TEST_F(ReleaseNotesWindow, ThreeNotesMakeATimelineWithBulletsAndNoSeparatorUnderTheLast) {
  notes.takeResponse(200, update_sim::UpdateServerSimulator::sampleReleaseNotes());
  ReleaseNotes *w = open();
  ASSERT_NE(w, nullptr);
  advance(500);
  EXPECT_EQ(w->cardRect().size(), QSizeF(367, 600));
  EXPECT_EQ(w->scrollArea()->size(), QSize(367, 510));
  EXPECT_EQ(w->title()->text(), "Release Notes");
  const QList<ReleaseNotesCard *> cards = w->cards();
  ASSERT_EQ(cards.size(), 3);
  const QList<int> bullets{3, 2, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cards[i]->width(), ReleaseNotesCard::CardWidth);
    EXPECT_EQ(cards[i]->bulletList()->lineLabels().size(), bullets[i]) << i;
    EXPECT_EQ(cards[i]->separator() != nullptr, i < 2) << i;
    EXPECT_NEAR(cards[i]->opacity(), 1.0, 0.01);
  }
  EXPECT_EQ(cards[0]->versionText(), "V2.3.0");
  EXPECT_EQ(cards[0]->dateText(), "2026-11-20");
  EXPECT_EQ(cards[0]->bulletList()->lineLabels()[1]->text(), "Release notes open from the firmware page");
  EXPECT_EQ(cards[0]->separator()->width(), ReleaseNotesCard::SeparatorWidth);
  // The line runs 29 from the left, as high as the measured column.
  EXPECT_EQ(w->timelineLine()->geometry().x(), ReleaseNotes::TimelineLeft);
  EXPECT_EQ(w->timelineLine()->width(), 1);
  EXPECT_GT(w->notesColumn()->height(), 200);
  EXPECT_EQ(w->timelineLine()->height(), w->notesColumn()->height());
  EXPECT_EQ(notes.measuredHeight(), w->notesColumn()->height());
  shoot(QStringLiteral("release_notes_three_en"));
}

TEST_F(ReleaseNotesWindow, NotesAreDrawnAsPlainText) {
  notes.takeResponse(
      200, R"({"EN": [{"version": "<b>V1</b>", "date": "<i>d</i>", "content": "<a href='x'>l</a>"}]})");
  ReleaseNotes *w = open();
  advance(10);
  ASSERT_EQ(w->cards().size(), 1);
  QLabel *line = w->cards()[0]->bulletList()->lineLabels()[0];
  EXPECT_EQ(line->textFormat(), Qt::PlainText);
  EXPECT_EQ(line->text(), "<a href='x'>l</a>");
  EXPECT_EQ(w->cards()[0]->versionText(), "<b>V1</b>");
}

TEST_F(ReleaseNotesWindow, TheColumnIsMeasuredOncePerHeightChangeNotEveryFrame) {
  notes.takeResponse(200, update_sim::UpdateServerSimulator::sampleReleaseNotes());
  QSignalSpy changed(&notes, &Releasenotescontroller::changed);
  ReleaseNotes *w = open();
  for (int frame = 0; frame < 100; ++frame) {
    advance(16);
    w->rebuild();
  }
  advance(16);
  EXPECT_EQ(changed.count(), 1);  // 0 -> the column's height
  const qreal threeNotes = notes.measuredHeight();

  notes.takeResponse(200, R"({"EN": [{"version": "V1", "date": "d", "content": "one"}]})");
  for (int frame = 0; frame < 100; ++frame) {
    advance(16);
  }
  EXPECT_EQ(changed.count(), 3);  // the notes, then the new height
  EXPECT_LT(notes.measuredHeight(), threeNotes);
  EXPECT_EQ(w->timelineLine()->height(), qRound(notes.measuredHeight()));
}

TEST_F(ReleaseNotesWindow, TheOpeningFetchFailsSilentlyARefreshShowsTip404) {
  notes.takeResponse(200, update_sim::UpdateServerSimulator::sampleReleaseNotes());
  ReleaseNotes *w = open();
  advance(500);
  EXPECT_EQ(tipsShown(), 0);
  EXPECT_EQ(w->cards().size(), 3);  // kept from before
  auto task = w->refresh();
  advance(10);
  EXPECT_EQ(tipsShown(), 1);
  EXPECT_EQ(lastTipCode(), "404");
}

TEST_F(ReleaseNotesWindow, ItFadesInAfterOneMillisecond) {
  ReleaseNotes *w = open();
  EXPECT_FALSE(w->visibleFlag());
  advance(2);
  EXPECT_TRUE(w->visibleFlag());
  advance(460);
  EXPECT_NEAR(w->opacity(), 0.99, 0.001);
}

TEST_F(ReleaseNotesWindow, TheCloseButtonRemovesItAfter450MsWithoutFading) {
  ReleaseNotes *w = open();
  advance(500);
  QTest::mouseClick(w->closeButton(), Qt::LeftButton);
  advance(440);
  EXPECT_EQ(window_(), w);
  EXPECT_TRUE(w->visibleFlag());
  advance(20);
  EXPECT_EQ(window_(), nullptr);
}

TEST_F(ReleaseNotesWindow, APressOnTheBackdropFadesOutThenRemovesIt) {
  ReleaseNotes *w = open();
  advance(500);
  QWidget *backdrop = window->childAt(QPoint(20, 20));
  ASSERT_EQ(backdrop, w);
  QTest::mousePress(backdrop, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(w->visibleFlag());
  advance(440);
  EXPECT_EQ(window_(), w);
  EXPECT_LT(w->opacity(), 0.05);
  advance(20);
  EXPECT_EQ(window_(), nullptr);
}

TEST_F(ReleaseNotesWindow, APressInsideThePanelKeepsItOpen) {
  ReleaseNotes *w = open();
  advance(500);
  QTest::mousePress(w, Qt::LeftButton, {}, w->cardRect().center().toPoint());
  advance(500);
  EXPECT_EQ(window_(), w);
  EXPECT_TRUE(w->visibleFlag());
}

}  // namespace
