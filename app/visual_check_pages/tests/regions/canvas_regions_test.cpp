// The canvas's region actions: the selection preview and what a finished selection
// asks, the right-click rules, and the administrator login in front of the changes.
#include "page/page_fixture.h"

#include "shell/menu_page_controller.h"
#include "shell/show_dialog_tips.h"
#include "support/fake_login_gate.h"
#include "visual_check_pages/visual_area_toolbar.h"

#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace visual_check_page_test {
namespace {

// Gestures are given in camera coordinates, sent to the visual area as mouse events, and judged by
// the questions the area hands to its onConfirm hook. SetUp puts a FakeLoginGate in the service
// locator, and a test picks its answer before the gesture. openWithResult loads the fixture's
// regions and records a question without running its action, so a test that wants to go past a
// confirmation has to call pendingAction itself. The connection flag in globals::isConnected
// decides whether the login is reached at all, so tests that depend on it set it first.
class CanvasRegionsTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    auto fake = std::make_unique<FakeLoginGate>();
    // Taken before the move below, since fake is null afterwards. The locator owns the gate; this
    // pointer only lets the tests steer and read it.
    gate = fake.get();
    core::ServiceLocator::instance().put<AdminLoginGate>(std::move(fake));
  }
  void openWithResult() {
    openPage();
    fillResult();
    // Takes the place of the confirmation dialog: the text is kept and the action held back, so
    // the test decides whether the operator confirms. A later question replaces the held action,
    // while the texts pile up until cleared.
    area().onConfirm = [this](const QString &message, std::function<void()> action) {
      questions << message;
      pendingAction = std::move(action);
    };
  }
  // Goes through the midpoint so that the area sees movement before the end point. With release
  // false the selection stays open, which is the state the preview is drawn in, and the caller has
  // to send the release itself.
  void drag(const QPointF &fromCamera, const QPointF &toCamera, bool release = true) {
    mouse(QEvent::MouseButtonPress, onCanvas(fromCamera), Qt::LeftButton);
    mouse(QEvent::MouseMove, onCanvas((fromCamera + toCamera) / 2), Qt::LeftButton);
    mouse(QEvent::MouseMove, onCanvas(toCamera), Qt::LeftButton);
    if (release)
      mouse(QEvent::MouseButtonRelease, onCanvas(toCamera), Qt::NoButton);
    QApplication::processEvents();
  }
  void rightClick(const QPointF &camera) {
    // Right is given both as the button that caused the event and as the one held down. Only a
    // press is sent, so the right-click rules must answer without waiting for a release.
    QMouseEvent event(QEvent::MouseButtonPress, onCanvas(camera), area().mapToGlobal(onCanvas(camera)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&area(), &event);
    QApplication::processEvents();
  }

  FakeLoginGate *gate = nullptr;
  QStringList questions;
  std::function<void()> pendingAction;
};

TEST_F(CanvasRegionsTest, TheSelectionPreviewLooksByMouseMode) {
  struct Case {
    MouseMode mode;
    QRgb border;
    QRgb fill;
    double alpha;
    // Null for a mode that is checked through the function alone, without a drag or a picture.
    const char *screen;
  };
  const Case cases[] = {
      {MouseMode::markAccepted, visual_area::BlackRgb, visual_area::GreyRgb, 0.3, "mark_accepted"},
      {MouseMode::addAccepted, visual_area::GreyRgb, visual_area::GreyRgb, 0.3, "add_accepted"},
      {MouseMode::addNoVerify, visual_area::BlackRgb, visual_area::BlackRgb, 0.4, "add_skip_check"},
      {MouseMode::normal, visual_area::GreyRgb, visual_area::GreyRgb, 0.3, nullptr},
  };
  openWithResult();
  // Each release asks the login, refused here: no tip covers the next screen.
  globals::isConnected = true;
  gate->answer = FakeLoginGate::Answer::refused;
  for (const Case &c : cases) {
    const visual_area::SelectionLook look = visual_area::selectionPreviewDecoration(c.mode);
    EXPECT_EQ(look.border.rgba(), c.border);
    // rgb() drops the alpha on both sides, so a see-through fill compares by colour here and by
    // opacity in the next check. The tolerance there covers alpha rounding: 0.3 in 8 bits is
    // 76/255 or 77/255, about 0.298 or 0.302.
    EXPECT_EQ(look.fill.rgb(), QColor::fromRgba(c.fill).rgb());
    EXPECT_NEAR(look.fill.alphaF(), c.alpha, 0.01);
    if (!c.screen)
      continue;
    controller->mouseMode = c.mode;
    drag({560, 420}, {820, 600}, /*release=*/false);
    ASSERT_TRUE(area().isSelecting());
    // The events carry widget points, yet the rectangle is expected in camera coordinates, so the
    // area must map both corners back.
    EXPECT_EQ(*area().selectionRect(), QRectF(QPointF(560, 420), QPointF(820, 600)));
    saveScreen(QStringLiteral("visual_check_selection_") + QLatin1String(c.screen));
    mouse(QEvent::MouseButtonRelease, onCanvas({820, 600}), Qt::NoButton);
    EXPECT_FALSE(area().isSelecting());
  }
}

TEST_F(CanvasRegionsTest, TheMarkAcceptedCountTakesCentresInsideLeftAndTopIncluded) {
  openWithResult();
  // Selection 100..200 both ways; centres on the left, top, right, bottom edge and inside.
  controller->selectableRects = {
      region(0, {90, 140, 20, 20}, RectType::normal), region(1, {140, 90, 20, 20}, RectType::normal),
      region(2, {190, 140, 20, 20}, RectType::normal), region(3, {140, 190, 20, 20}, RectType::normal),
      region(4, {150, 150, 10, 10}, RectType::normal, /*accepted=*/true)};
  // Centres are (100,150), (150,100), (200,150), (150,200) and (155,155). The first two lie on the
  // left and top edges and count; the next two lie on the right and bottom edges and do not. The
  // last is inside but already accepted, so the result is 2.
  EXPECT_EQ(visual_area::markAcceptedCount(*controller, QRectF(100, 100, 100, 100)), 2);
  struct Case {
    MouseMode mode;
    QRectF selection;
    const char *key;
    // Empty when the message carries no number. A mark selection without a match gives a different
    // key and no count, not a count of 0: the one at 400..410 holds none of the centres above.
    std::optional<int> count;
  };
  const Case cases[] = {
      {MouseMode::markAccepted, {100, 100, 100, 100}, "visualCheckMarkAdhesionAcceptedConfirm", 2},
      {MouseMode::markAccepted, {400, 400, 10, 10}, "visualCheckNoAdhesionInSelection", std::nullopt},
      {MouseMode::addAccepted, {1, 1, 5, 5}, "visualCheckAddSelectionAcceptedConfirm", std::nullopt},
      {MouseMode::addNoVerify, {1, 1, 5, 5}, "visualCheckAddSelectionSkipCheckConfirm", std::nullopt},
  };
  for (const Case &c : cases) {
    const auto q = visual_area::selectionQuestion(*controller, c.mode, c.selection);
    ASSERT_TRUE(q.has_value()) << c.key;
    EXPECT_EQ(q->messageKey, QLatin1String(c.key));
    EXPECT_EQ(q->count, c.count) << c.key;
  }
  EXPECT_FALSE(visual_area::selectionQuestion(*controller, MouseMode::normal, {1, 1, 5, 5}).has_value());
}

TEST_F(CanvasRegionsTest, ASelectionAsksAfterTheLoginAndAnEmptyOneStillAsks) {
  openWithResult();
  globals::isConnected = true;
  controller->mouseMode = MouseMode::markAccepted;
  // The region's centre is (240,130), inside 150..300 x 50..200, so the message counts 1.
  drag({150, 50}, {300, 200});  // around the green region 200..280 x 100..160
  EXPECT_EQ(gate->asked, 1);
  EXPECT_EQ(gate->lockWaitMs, 3000);
  EXPECT_EQ(questions,
            QStringList{QStringLiteral("Mark the 1 adhesion region(s) in the selection as accepted?")});
  drag({10, 10}, {60, 60});
  // The list still holds the first question, hence last(). The notice about an empty selection
  // arrives through the same hook as a real question.
  EXPECT_EQ(questions.last(), QStringLiteral("No adhesion regions to mark in the selection"));
}

TEST_F(CanvasRegionsTest, TheLoginGateStopsEveryChangeItDoesNotPass) {
  struct Case {
    const char *name;
    bool connected;
    FakeLoginGate::Answer answer;
    // Passing means that the question appears; its action is still only held in pendingAction.
    bool passes;
    int asked;
  };
  // The first row would be let in by the gate, yet asked stays 0: the connection is checked before
  // the login. A login that throws ends like a refused one, with no question shown.
  const Case cases[] = {
      {"disconnected", false, FakeLoginGate::Answer::loggedIn, false, 0},
      {"accounts off or logged in", true, FakeLoginGate::Answer::loggedIn, true, 1},
      {"login refused", true, FakeLoginGate::Answer::refused, false, 1},
      {"login failed", true, FakeLoginGate::Answer::throws, false, 1},
  };
  openWithResult();
  controller->mouseMode = MouseMode::addNoVerify;
  for (const Case &c : cases) {
    // The list and the gate's counter outlive a case, so both start from zero before the next
    // drag.
    questions.clear();
    gate->asked = 0;
    gate->answer = c.answer;
    globals::isConnected = c.connected;
    drag({560, 420}, {820, 600});
    EXPECT_EQ(gate->asked, c.asked) << c.name;
    EXPECT_EQ(questions.size(), c.passes ? 1 : 0) << c.name;
    if (!c.passes) {
      // The one entry is the skip-check region that came with the fixture's result.
      EXPECT_EQ(controller->noVerifyRects.size(), 1) << c.name;  // nothing sent
    }
  }
}

TEST_F(CanvasRegionsTest, ARightClickOffersTheFirstRuleThatHits) {
  openWithResult();
  // Adds a hand-drawn region at 1000..1100 x 300..400, so that the click at (1050,350) lands in
  // its middle.
  controller->userAdhesionRects = {region(0, {1000, 300, 100, 100}, RectType::userAdhesion)};
  struct Case {
    QPointF at;
    const char *message;  // none: nothing offered
  };
  const Case cases[] = {
      {{425, 305}, "Restore this region to checked-adhesion state? (It will rejoin adhesion inspection.)"},
      {{110, 710}, "Remove this skip-check region? (It will rejoin inspection.)"},
      {{1050, 350},
       "Restore this region to checked-adhesion state? (It will return to a green checked region.)"},
      {{210, 110}, "Accept the print defect in this region? (Later inspections will ignore it.)"},
      {{950, 640}, nullptr},  // an error region: no right-click rule
  };
  for (const Case &c : cases) {
    questions.clear();
    rightClick(c.at);
    // The cases have no names; their x values all differ, so x tells which one failed.
    EXPECT_EQ(questions, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{}) << c.at.x();
  }
  // With "accepted" hidden, the accepted region offers nothing.
  controller->toggleRectVisibility(QStringLiteral("accepted"));
  questions.clear();
  rightClick({425, 305});
  EXPECT_TRUE(questions.isEmpty());
}

TEST_F(CanvasRegionsTest, WithdrawalsNeedNoLoginAcceptingADefectDoes) {
  openWithResult();
  globals::isConnected = true;
  gate->answer = FakeLoginGate::Answer::refused;
  rightClick({110, 710});  // skip-check region
  // Stops the test here if no question came, since calling an empty std::function throws.
  ASSERT_TRUE(pendingAction);
  EXPECT_EQ(gate->asked, 0);
  rightClick({210, 110});  // a green region: accept the defect
  ASSERT_TRUE(pendingAction);
  EXPECT_EQ(gate->asked, 0);  // the question comes first
  // Moves the action out and leaves the member empty before running it, so a question raised
  // during the run can store its own action without overwriting the one being executed.
  std::exchange(pendingAction, {})();
  QApplication::processEvents();
  EXPECT_EQ(gate->asked, 1);
  EXPECT_FALSE(controller->selectableRects[0].isAccepted);  // refused: nothing sent
}

TEST_F(CanvasRegionsTest, TheConfirmationOnScreen) {
  // Opened without openWithResult, so onConfirm is not replaced and the real dialog comes up.
  openPage();
  fillResult();
  rightClick({210, 110});  // the app's own confirmation dialog
  clock.advance(600);
  QApplication::processEvents();
  saveScreen(QStringLiteral("visual_check_confirm_accept_defect"));
}

}  // namespace
}  // namespace visual_check_page_test
