#include "mobile_pages/phone_page_slide.h"
#include "mobile_pages/phone_shell.h"
#include "support/phone_window_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

namespace {

// A page with a full-width button across its upper part and a text field, counting
// the button's clicks.
struct TestPage {
  QWidget *page = nullptr;
  QPushButton *button = nullptr;
  QLineEdit *field = nullptr;
  int clicks = 0;
};

class PhonePageSlides : public PhoneWindowFixture {
 protected:
  PhonePageSlides() {
    phone_shell_parts::clear();
    phone_shell_parts::setTabPage(MobileTab::dashboard, [this] { return makePage(QStringLiteral("tab")); });
    phone_shell_parts::setRoute(QStringLiteral("/details"),
                                [this] { return makePage(QStringLiteral("details")); });
    shell = new PhoneShell(&controller);
    window->setCentralWidget(shell);
    flush();
  }

  QWidget *makePage(const QString &name) {
    auto &made = pages.emplace_back(std::make_unique<TestPage>());
    TestPage *page = made.get();
    page->page = new QWidget;
    page->page->setObjectName(name);
    page->page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(page->page);
    page->button = new QPushButton(name);
    page->button->setMinimumHeight(200);
    page->field = new QLineEdit;
    layout->addWidget(page->button);
    layout->addWidget(page->field);
    layout->addStretch();
    QObject::connect(page->button, &QPushButton::clicked, [page] { ++page->clicks; });
    return page->page;
  }
  TestPage &tab() { return *pages.front(); }
  TestPage &top() { return *pages.back(); }

  // The snapshots of pages that are going away, as the shell holds them now.
  QList<QWidget *> snapshots() const {
    QList<QWidget *> shown;
    for (QWidget *child : shell->findChildren<QWidget *>(QStringLiteral("phonePageSlideSnapshot"))) {
      shown.append(child);
    }
    return shown;
  }
  QWidget *snapshot() const {
    const auto all = snapshots();
    return all.size() == 1 ? all.front() : nullptr;
  }
  // A tap as the user gives it: at a point of the window, to whatever is painted there.
  void tapWindowAt(QPoint at) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    flush();
  }
  QPoint centreInWindow(QWidget *widget) const {
    return widget->mapTo(window.get(), widget->rect().center());
  }

  MobileController controller;
  std::vector<std::unique_ptr<TestPage>> pages;
  PhoneShell *shell = nullptr;
};

// Where the live page (the current one) and the snapshot of the page going away stand,
// sampled on the clock from the first frame to the end.
TEST_F(PhonePageSlides, PushAndPopSlideOnTheClockAndTheStackChangesAtOnce) {
  const int width = shell->width();
  ASSERT_EQ(width, 390);
  struct Case {
    const char *name;
    bool push;
    int liveFrom;      // the current page's x on the first frame
    int snapshotFrom;  // the going page's x on the first frame
    int snapshotTo;    // ... and where it heads
  };
  const Case cases[] = {
      {"push: the new page comes in from the right, the covered one moves a third left", true, width, 0,
       -width / 3},
      {"pop: the top page leaves to the right, the one beneath comes back from a third left", false,
       -width / 3, 0, width},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);  // the pop takes back the push before it
    QPointer<QWidget> under = shell->currentPage();
    ASSERT_TRUE(c.push ? shell->pushNamed(QStringLiteral("/details")) : shell->pop());
    QWidget *live = shell->currentPage();
    EXPECT_EQ(shell->depth(), c.push ? 2 : 1);
    EXPECT_EQ(live, c.push ? top().page : tab().page);
    EXPECT_TRUE(live->isVisible());
    if (c.push) {
      EXPECT_FALSE(under->isVisible()) << "the covered page is a snapshot from the first frame";
    }
    EXPECT_TRUE(shell->isSliding());
    ASSERT_NE(snapshot(), nullptr);
    EXPECT_EQ(live->x(), c.liveFrom);
    EXPECT_EQ(snapshot()->x(), c.snapshotFrom);
    EXPECT_EQ(live->size(), shell->size()) << "pages slide at their full size";

    int lastLive = live->x();
    int lastSnapshot = snapshot()->x();
    for (int ms : {100, 100, 100, 100}) {
      advance(ms);
      ASSERT_TRUE(shell->isSliding());
      ASSERT_NE(snapshot(), nullptr);
      EXPECT_LT(std::abs(live->x()), std::abs(lastLive)) << "the live page heads for its place";
      EXPECT_LT(std::abs(snapshot()->x() - c.snapshotTo), std::abs(lastSnapshot - c.snapshotTo));
      lastLive = live->x();
      lastSnapshot = snapshot()->x();
    }
    advance(100);  // 500 ms in all
    EXPECT_FALSE(shell->isSliding());
    EXPECT_EQ(live->geometry(), shell->rect());
    EXPECT_TRUE(snapshots().isEmpty());
    auto *shade = shell->findChild<QWidget *>(QStringLiteral("phonePageSlideShade"));
    EXPECT_TRUE(!shade || !shade->isVisible());
  }
}

TEST_F(PhonePageSlides, ATapMidSlideReachesWhatIsPaintedThereAndNeverTheCoveredPage) {
  ASSERT_TRUE(shell->pushNamed(QStringLiteral("/details")));
  advance(120);
  ASSERT_TRUE(shell->isSliding());
  TestPage &incoming = top();
  ASSERT_GT(incoming.page->x(), 40);
  // The covered page's button shows left of the incoming page; tapping it does nothing.
  tapWindowAt(QPoint(incoming.page->x() / 2, centreInWindow(tab().button).y()));
  EXPECT_EQ(tab().clicks, 0);
  EXPECT_EQ(incoming.clicks, 0);
  // The incoming page's button, where it is painted now.
  tapWindowAt(centreInWindow(incoming.button));
  EXPECT_EQ(incoming.clicks, 1);
  EXPECT_TRUE(shell->isSliding()) << "the tap lands without ending the slide";

  // On the way back the leaving page swallows taps, the page beneath takes them.
  shell->finishTransition();
  ASSERT_TRUE(shell->pop());
  advance(200);
  ASSERT_NE(snapshot(), nullptr);
  const int leavingEdge = snapshot()->x();
  ASSERT_GT(leavingEdge, 40);
  ASSERT_LT(leavingEdge, 350);
  const int buttonY = centreInWindow(tab().button).y();
  tapWindowAt(QPoint(leavingEdge + 20, buttonY));  // on the leaving page, over the button beneath
  EXPECT_EQ(tab().clicks, 0);
  tapWindowAt(QPoint(leavingEdge / 2, buttonY));  // on the uncovered part of the page beneath
  EXPECT_EQ(tab().clicks, 1);
}

TEST_F(PhonePageSlides, KeysGoToTheIncomingPageDuringTheSlide) {
  QApplication::setActiveWindow(window.get());
  tab().field->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), tab().field);
  ASSERT_TRUE(shell->pushNamed(QStringLiteral("/details")));
  ASSERT_TRUE(shell->isSliding());
  QWidget *focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(top().page->isAncestorOf(focus)) << "focus left the covered page at once";
  top().field->setFocus();
  QTest::keyClick(window->windowHandle(), Qt::Key_A);
  EXPECT_EQ(top().field->text(), "a");
  EXPECT_EQ(tab().field->text(), "");
}

TEST_F(PhonePageSlides, ABackMidPushTurnsThePageBackFromWhereItStands) {
  ASSERT_TRUE(shell->pushNamed(QStringLiteral("/details")));
  advance(200);
  QPointer<QWidget> pushed = top().page;
  const int pushedAt = pushed->x();
  const int coveredAt = snapshot()->x();
  ASSERT_TRUE(shell->pop());
  EXPECT_EQ(shell->depth(), 1);
  EXPECT_EQ(shell->currentPage(), tab().page);
  EXPECT_TRUE(tab().page->isVisible());
  ASSERT_NE(snapshot(), nullptr);
  EXPECT_EQ(snapshot()->x(), pushedAt) << "no jump: the leaving page starts where the pushed one stood";
  EXPECT_EQ(tab().page->x(), coveredAt);
  flush();
  EXPECT_TRUE(pushed.isNull()) << "the popped page is gone at once; only its picture slides";
  advance(16);
  EXPECT_GT(snapshot()->x(), pushedAt);
  advance(200 - 16);  // as long as the push had run
  EXPECT_FALSE(shell->isSliding());
  EXPECT_EQ(tab().page->geometry(), shell->rect());
  EXPECT_TRUE(snapshots().isEmpty());
}

TEST_F(PhonePageSlides, APushDuringAPopEndsThePopAndSlidesTheNewPageIn) {
  ASSERT_TRUE(shell->pushNamed(QStringLiteral("/details")));
  shell->finishTransition();
  ASSERT_TRUE(shell->pop());
  advance(100);
  ASSERT_TRUE(shell->isSliding());
  ASSERT_TRUE(shell->pushNamed(QStringLiteral("/details")));
  EXPECT_EQ(shell->depth(), 2);
  EXPECT_EQ(shell->currentPage(), top().page);
  EXPECT_EQ(snapshots().size(), 1) << "the pop's picture went, the covered page's came";
  EXPECT_EQ(top().page->x(), shell->width());
  EXPECT_FALSE(tab().page->isVisible());
  advance(PhonePageSlide::DurationMs);
  EXPECT_FALSE(shell->isSliding());
  EXPECT_EQ(top().page->geometry(), shell->rect());
  EXPECT_FALSE(tab().page->isVisible());
  EXPECT_TRUE(snapshots().isEmpty());
  // Several pops in a row (back to the tab page) leave one settled stack.
  ASSERT_TRUE(shell->pushNamed(QStringLiteral("/details")));
  while (shell->depth() > 1 && shell->pop()) {
  }
  advance(PhonePageSlide::DurationMs);
  EXPECT_EQ(shell->currentPage(), tab().page);
  EXPECT_EQ(tab().page->geometry(), shell->rect());
  EXPECT_TRUE(snapshots().isEmpty());
}

TEST_F(PhonePageSlides, AHiddenShellOrATabChangePlacesPagesAtOnce) {
  PhoneShell hidden(nullptr);
  phone_shell_parts::setRoute(QStringLiteral("/details"), [] { return new QWidget; });
  ASSERT_TRUE(hidden.pushNamed(QStringLiteral("/details")));
  EXPECT_FALSE(hidden.isSliding());

  ASSERT_TRUE(shell->pushNamed(QStringLiteral("/details")));
  advance(100);
  controller.showAccountTab();
  EXPECT_FALSE(shell->isSliding());
  EXPECT_EQ(shell->depth(), 1);
  EXPECT_EQ(shell->currentPage()->geometry(), shell->rect());
  EXPECT_TRUE(snapshots().isEmpty());
}

TEST_F(PhonePageSlides, AResizeMidSlideKeepsThePageOnItsPath) {
  ASSERT_TRUE(shell->pushNamed(QStringLiteral("/details")));
  advance(200);
  const int at = top().page->x();
  window->resize(390, 700);
  flush();  // the stack's layout places its pages again
  EXPECT_EQ(top().page->x(), at);
  EXPECT_EQ(top().page->height(), shell->height());
  advance(PhonePageSlide::DurationMs);
  EXPECT_EQ(top().page->geometry(), shell->rect());
}

}  // namespace
