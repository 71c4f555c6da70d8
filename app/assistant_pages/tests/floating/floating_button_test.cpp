#include "assistant/connectivity_controller.h"
#include "assistant/omi_icon_controller.h"
#include "assistant_pages/omi_floating_button.h"
#include "assistant_pages/omi_floating_button_clearance.h"
#include "assistant_pages/omi_window.h"
#include "cloud/auth_controller.h"
#include "cloud/tests/support/answering_resolver.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile_pages/toast_manager.h"
#include "shell/lower_dialog_tips.h"
#include "shell/overlay_controllers.h"
#include "support/pieces_fixture.h"
#include "testing/saved_screens.h"

#include <QAbstractButton>
#include <QTest>

namespace {

using Answer = AnsweringResolver::Answer;

// The floating button over a 720 x 690 window (120 units are 240 pixels wide and 120
// high: the ball is 120), with the reachability watch on a stand-in resolver.
class FloatingButtonTest : public PiecesFixture {
 protected:
  void SetUp() override {
    PiecesFixture::SetUp();
    qputenv("ZANTOR_INTERNET_PROBE_HOSTS", "probe-a.test");
    auto stub = std::make_unique<AnsweringResolver>();
    resolver = stub.get();
    internet_check::setResolver(std::move(stub));
    auto &locator = core::ServiceLocator::instance();
    connectivity = &locator.put(std::make_unique<ConnectivityController>());
    auth = &locator.put(std::make_unique<AuthController>());
    host->resize(720, 690);
    drain();
  }
  void TearDown() override {
    button.reset();
    PiecesFixture::TearDown();
    internet_check::setResolver(nullptr);
    qunsetenv("ZANTOR_INTERNET_PROBE_HOSTS");
  }
  DraggableFloatingButton *make() {
    button = std::make_unique<DraggableFloatingButton>(host.get());
    button->show();
    advance(0);
    return button.get();
  }
  // Mouse events with fractional positions, as a trackpad gives them.
  void mouse(QWidget *target, QEvent::Type type, QPointF global) {
    const QPointF local = target->mapFromGlobal(global);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, local, global, Qt::LeftButton, held, {});
    QCoreApplication::sendEvent(target, &event);
  }
  void signIn() {
    AppUser user;
    user.name = QStringLiteral("Ada");
    auth->setSignedIn(user);
  }
  QString blockedMessage() const {
    auto panel = FloatingButton::blockedPanel().lock();
    return panel ? panel->message : QString();
  }

  AnsweringResolver *resolver = nullptr;
  ConnectivityController *connectivity = nullptr;
  AuthController *auth = nullptr;
  std::unique_ptr<DraggableFloatingButton> button;
};

// The resting spot: the anchor when it is clear, else the nearest clear corner up or
// to the left in 10 px steps, within the right half (only up for the tab on the right
// edge).
TEST(FloatingButtonClearSpot, TheNearestCornerThatCoversNoControl) {
  const QPointF anchor(580, 550);
  const struct {
    const char *name;
    QList<QRect> controls;
    bool fixedX;
    QPointF spot;
  } cases[] = {
      {"nothing under the anchor", {QRect(0, 0, 100, 100)}, false, anchor},
      {"a row of fields along the bottom: up", {QRect(0, 600, 720, 40)}, false, {580, 480}},
      {"a column on the right: left", {QRect(660, 0, 60, 690)}, false, {540, 550}},
      {"the tab moves up only", {QRect(660, 600, 60, 90)}, true, {580, 480}},
      {"no clear corner: the anchor", {QRect(0, 0, 720, 690)}, false, anchor},
      {"clear only in the left half: the anchor", {QRect(360, 0, 360, 690)}, false, anchor},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(omi_floating_button::clearSpot(anchor, QSizeF(120, 120), c.fixedX, 360, c.controls), c.spot)
        << c.name;
  }
}

TEST_F(FloatingButtonTest, AnchorsKeepTheButtonInsideTheWindow) {
  const struct {
    QSizeF window;
    bool snapped;
    QPointF anchor;
  } cases[] = {
      {{720, 690}, false, {580, 550}}, {{720, 690}, true, {705, 590}},
      {{130, 690}, false, {0, 550}},  // narrower than the ball and its margin
      {{720, 130}, false, {580, 0}},  // lower than the ball and its margin
      {{10, 50}, true, {0, 0}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(DraggableFloatingButton::_anchor(c.window, c.snapped, 120), c.anchor) << c.window.width();
  }
  DraggableFloatingButton *b = make();
  EXPECT_EQ(b->position(), QPointF(580, 550));
  EXPECT_EQ(b->geometry(), QRect(580, 550, 120, 120));
}

TEST_F(FloatingButtonTest, ARightwardDragBeyondFiftyPixelsCollapsesWhileThePointerIsDown) {
  DraggableFloatingButton *b = make();
  QWidget *hit = b->ball()->hitArea();
  const QPointF start = hit->mapToGlobal(QPointF(hit->rect().center()));
  mouse(hit, QEvent::MouseButtonPress, start);
  mouse(hit, QEvent::MouseMove, start + QPointF(30, 3));
  mouse(hit, QEvent::MouseMove, start + QPointF(50, 6));
  EXPECT_FALSE(b->snapped());  // exactly 50 stays
  // Pointer positions reach the button in whole pixels: the next one is past the line.
  mouse(hit, QEvent::MouseMove, start + QPointF(51, 6));
  EXPECT_TRUE(b->snapped());
  mouse(hit, QEvent::MouseMove, start + QPointF(-150, 6));  // the rest of the drag does nothing
  mouse(hit, QEvent::MouseButtonRelease, start + QPointF(-150, 6));
  EXPECT_TRUE(b->snapped());
  advance(250);
  EXPECT_EQ(b->position(), QPointF(705, 590));
  EXPECT_EQ(b->geometry(), QRect(705, 590, 15, 80));
  EXPECT_TRUE(FloatingButton::blockedPanel().expired()) << "a drag is no click";

  // A drag on the tab never expands it; a click does.
  QAbstractButton *tab = b->expandTab();
  const QPointF onTab = tab->mapToGlobal(QPointF(tab->rect().center()));
  mouse(tab, QEvent::MouseButtonPress, onTab);
  mouse(tab, QEvent::MouseMove, onTab + QPointF(-80, 0));
  mouse(tab, QEvent::MouseButtonRelease, onTab + QPointF(-80, 0));
  advance(300);
  EXPECT_TRUE(b->snapped());
  QTest::mouseClick(tab, Qt::LeftButton);
  EXPECT_FALSE(b->snapped());
  advance(250);
  EXPECT_EQ(b->position(), QPointF(580, 550));
}

TEST_F(FloatingButtonTest, TheHoverControlCollapsesAndAResizeMidMoveGoesToTheNewAnchor) {
  DraggableFloatingButton *b = make();
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(b, &leave);
  EXPECT_FALSE(b->collapseControl()->isVisible());
  QEnterEvent enter(QPointF(60, 60), QPointF(60, 60), b->mapToGlobal(QPointF(60, 60)));
  QCoreApplication::sendEvent(b, &enter);
  EXPECT_TRUE(b->hovering());
  EXPECT_TRUE(b->collapseControl()->isVisible());
  EXPECT_EQ(b->collapseControl()->objectName(), QStringLiteral("omi.collapse"));
  EXPECT_EQ(b->collapseControl()->toolTip(), QStringLiteral("Collapse OMI"));
  EXPECT_EQ(b->expandTab()->toolTip(), QStringLiteral("Expand OMI"));
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("floating_button_hovered"));
  QTest::mouseClick(b->collapseControl(), Qt::LeftButton);
  EXPECT_TRUE(b->snapped());
  EXPECT_FALSE(b->hovering());
  advance(100);
  host->resize(500, 600);
  advance(0);
  EXPECT_EQ(b->position(), QPointF(485, 500));
  advance(300);
  EXPECT_EQ(b->position(), QPointF(485, 500));
  EXPECT_TRUE(b->snapped());
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("floating_button_collapsed"));
}

TEST_F(FloatingButtonTest, AConnectedPrinterWithInternetOpensTheChatWindow) {
  resolver->answers = {{QStringLiteral("probe-a.test"), Answer::address}};
  globals::isConnected = true;
  DraggableFloatingButton *b = make();  // its icon controller starts the watch
  advance(300);
  EXPECT_TRUE(connectivity->hasInternet);
  EXPECT_DOUBLE_EQ(b->ball()->greyValue(), 0);  // in colour
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("floating_button_expanded"));
  QTest::mouseClick(b->ball()->hitArea(), Qt::LeftButton);
  advance(0);
  ASSERT_NE(controller->overlayControllers, nullptr);
  EXPECT_NE(qobject_cast<OMIWindow *>(controller->overlayControllers->entry()), nullptr);
  EXPECT_EQ(resolver->lookups.size(), 3);  // the start, the re-check and the check after it
  EXPECT_NE(core::ServiceLocator::instance().tryFind<OmiIconController>(), nullptr);
}

TEST_F(FloatingButtonTest, BlockedEntriesSayWhatIsMissing) {
  DraggableFloatingButton *b = make();
  FloatingButton *ball = b->ball();
  // Neither signed in nor connected.
  advance(300);
  EXPECT_DOUBLE_EQ(ball->greyValue(), 1);
  QTest::mouseClick(ball->hitArea(), Qt::LeftButton);
  advance(0);
  EXPECT_EQ(blockedMessage(), QStringLiteral("Please login or connect to the printer first"));
  advance(3000);

  // Signed in without internet: grey, and no re-check before the message.
  signIn();
  advance(300);
  EXPECT_DOUBLE_EQ(ball->greyValue(), 1);
  const qsizetype asked = resolver->lookups.size();
  QTest::mouseClick(ball->hitArea(), Qt::LeftButton);
  advance(0);
  EXPECT_EQ(blockedMessage(), QStringLiteral("Network Disconnected, Please Check the Network Settings"));
  EXPECT_EQ(resolver->lookups.size(), asked);
  advance(600);  // the bottom panel has faded in
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("floating_button_blocked"));
  advance(3000);

  // Open by the last verdict, but the loss is told while the re-check runs (a failed
  // pass of its own only schedules retries): the message, no window.
  connectivity->hasInternet = true;
  emit connectivity->updated();
  advance(300);
  EXPECT_DOUBLE_EQ(ball->greyValue(), 0);
  QTest::mouseClick(ball->hitArea(), Qt::LeftButton);  // probe-a never answers
  advance(1000);
  connectivity->hasInternet = false;
  emit connectivity->updated();
  advance(2000);
  EXPECT_EQ(blockedMessage(), QStringLiteral("Network Disconnected, Please Check the Network Settings"));
  EXPECT_EQ(controller->overlayControllers, nullptr);
  advance(300);
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("floating_button_greyed"));
}

TEST_F(FloatingButtonTest, ASecondClickWhileTheFirstRunsOnlySaysItIsBusy) {
  connectivity->hasInternet = true;
  globals::isConnected = true;
  DraggableFloatingButton *b = make();
  const qsizetype asked = resolver->lookups.size();
  // The re-check's look-up never answers: the first click waits for its 3 s limit.
  QTest::mouseClick(b->ball()->hitArea(), Qt::LeftButton);
  advance(1000);
  QTest::mouseClick(b->ball()->hitArea(), Qt::LeftButton);
  advance(0);
  EXPECT_EQ(ToastManager::instance().text(), QStringLiteral("Working, please wait."));
  EXPECT_EQ(resolver->lookups.size(), asked + 1);
  advance(2000);
  ASSERT_NE(controller->overlayControllers, nullptr);
  EXPECT_NE(qobject_cast<OMIWindow *>(controller->overlayControllers->entry()), nullptr);
}

}  // namespace
