// The maintenance centre's windows on a real X server (scripts/test runs this suite under
// Xvfb; elsewhere it skips): each is shown as its widgets draw it, and its card draws
// its own background, so nothing of the window beneath shows through it.

#include "support/maintenance_page_fixture.h"

#include "maintenance/ui/maintenance_action_button.h"
#include "maintenance/ui/maintenance_details_page.h"
#include "maintenance/ui/maintenance_forms.h"

#include "testing/event_pump.h"
#include "testing/real_display.h"

#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using maintenance_ui::MaintenanceActionButton;
using maintenance_ui::MaintenanceDetailsPage;
using maintenance_ui::MaintenanceFormOverlay;
using maintenance_ui::ViewLogPage;

// One window of the maintenance centre: how it is opened, and where its card is.
struct WindowCase {
  const char *name;
  std::function<QRect(class MaintenanceWindowsOnRealDisplay &)> open;
};

class MaintenanceWindowsOnRealDisplay : public maintenance_page_test::MaintenancePageTest {
 public:
  using MaintenancePageTest::controller;
  using MaintenancePageTest::window;

  void SetUp() override {
    if (!testing_support::onRealDisplay()) {
      GTEST_SKIP() << "needs a real X server: scripts/test runs this suite under Xvfb";
    }
    MaintenancePageTest::SetUp();
    connectPagePrinter();
    globals::isConnected = true;
    ASSERT_TRUE(run(controller->updateMaintenanceData(), 5000));
    ASSERT_TRUE(run(controller->retrieveMaintenanceLog(), 5000));
    // A plain surface under the windows whose colour the test changes.
    beneath = new QWidget(window.get());
    beneath->setAutoFillBackground(true);
    beneath->setGeometry(window->rect());
    paintBeneath(Qt::red);
    beneath->show();
    ASSERT_TRUE(testing_support::processEventsUntil(
        [this] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 5000));
  }
  void TearDown() override {
    if (!testing_support::onRealDisplay()) {
      return;
    }
    controllers.hideOverlay1();
    controllers.hideOverlay();
    MaintenancePageTest::TearDown();
  }

  void paintBeneath(const QColor &colour) {
    QPalette palette = beneath->palette();
    palette.setColor(QPalette::Window, colour);
    beneath->setPalette(palette);
    beneath->update();
  }
  // The clock moves on over the fades, then the server is given every repaint.
  void settle(qint64 ms) {
    step(ms);
    for (int i = 0; i < 10; ++i) {
      testing_support::processEventsFor(3);
      QGuiApplication::sync();
    }
  }
  QImage shown() { return window->screen()->grabWindow(window->winId()).toImage(); }

  MaintenanceDetailsPage *openDetails() {
    (void)controllers.showOverlay(
        std::make_unique<MaintenanceDetailsPage>(controller->routineTasks(), 0, controllers, false));
    settle(600);
    return qobject_cast<MaintenanceDetailsPage *>(controllers.entry());
  }
  // The details page's action opens its form in the second slot.
  QRect openForm(MaintenanceActionButton *(MaintenanceDetailsPage::*button)() const) {
    MaintenanceDetailsPage *page = openDetails();
    if (!page) {
      ADD_FAILURE() << "no details page";
      return {};
    }
    (page->*button)()->press();
    settle(600);
    auto *form =
        controllers.shown1() ? qobject_cast<MaintenanceFormOverlay *>(controllers.entry1()) : nullptr;
    if (!form) {
      ADD_FAILURE() << "no form";
      return {};
    }
    return QRect(form->mapTo(window.get(), form->cardRect().topLeft()), form->cardRect().size());
  }

  shell::OverlayControllers controllers;
  QWidget *beneath = nullptr;
};

// Each window over the printer of the plain channel, closed again before the next, at
// the smallest usual window size and a larger one.
TEST_P(MaintenanceWindowsOnRealDisplay, ShownAsDrawnAndOpaqueOverAnyBackground) {
  const WindowCase cases[] = {
      {"maintenance_details",
       [](MaintenanceWindowsOnRealDisplay &t) {
         MaintenanceDetailsPage *page = t.openDetails();
         return page ? page->cardRect().toRect().translated(page->mapTo(t.window.get(), QPoint())) : QRect();
       }},
      {"maintenance_interval",
       [](MaintenanceWindowsOnRealDisplay &t) {
         return t.openForm(&MaintenanceDetailsPage::intervalButton);
       }},
      {"maintenance_record",
       [](MaintenanceWindowsOnRealDisplay &t) { return t.openForm(&MaintenanceDetailsPage::recordButton); }},
      {"maintenance_view_log",
       [](MaintenanceWindowsOnRealDisplay &t) {
         (void)t.controllers.showOverlay(
             std::make_unique<ViewLogPage>(t.controllers, t.controller->maintenanceLog()));
         t.settle(600);
         auto *page = qobject_cast<ViewLogPage *>(t.controllers.entry());
         return page ? page->panelRect().translated(page->mapTo(t.window.get(), QPoint())) : QRect();
       }},
  };
  for (const QSize size : {QSize(1280, 720), QSize(1590, 990)}) {
    window->resize(size);
    beneath->setGeometry(window->rect());
    settle(100);
    for (const WindowCase &c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(size.width());
      paintBeneath(Qt::red);
      const QRect card = c.open(*this);
      ASSERT_FALSE(card.isEmpty());
      EXPECT_TRUE(window->rect().contains(card)) << "the card lies inside the window";
      const double share = testing_support::shownAgainstDrawn(
          *window,
          QStringLiteral("%1_%2x%3").arg(QString::fromUtf8(c.name)).arg(size.width()).arg(size.height()));
      EXPECT_LE(share, testing_support::kScreenAllowedShare)
          << share * 100 << " % of the pixels on the X server differ from the drawing";

      // What lies beneath changes colour: the card's pixels stay as they were.
      const QImage overRed = shown();
      paintBeneath(Qt::green);
      settle(100);
      const double through = testing_support::seeThroughShare(overRed, shown(), card);
      EXPECT_LE(through, testing_support::kScreenAllowedShare)
          << through * 100 << " % of the card's pixels show the window beneath";
      controllers.hideOverlay1();
      controllers.hideOverlay();
      settle(600);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Plain, MaintenanceWindowsOnRealDisplay, ::testing::Values(false));

}  // namespace
