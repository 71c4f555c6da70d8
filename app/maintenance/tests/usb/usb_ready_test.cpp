/*
 * Checks the loop that waits for a USB printer to become ready, with the printer's status and the
 * user's answers both scripted. A fake link hands out statuses and notes the port of each read,
 * and a recording UI answers the retry question from its queue. Both are registered in the service
 * locator before the service's coroutine runs, and each test compares the result with the number
 * of reads and questions.
 */
#include "maintenance/maintenance_service.h"
#include "maintenance/maintenance_ui_hooks.h"
#include "support/recording_maintenance_ui.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/tests/support/plain_printer_link.h"
#include "testing/task_wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <deque>

namespace {

// A USB printer whose status reads come from a list (ready once it runs out).
class UsbReadyPrinterLink : public PlainPrinterLink {
 public:
  // Consumed from the front, one per read, so a list of 3, 3, 0 means two refusals and then ready.
  std::deque<int> statuses;
  QList<int> portsRead;
  QCoro::Task<int> getPrinterStatus(int port) override {
    portsRead.append(port);
    if (statuses.empty()) {
      co_return 0;
    }
    const int status = statuses.front();
    statuses.pop_front();
    co_return status;
  }
};

using UsbReadyUi = maintenance_test::RecordingMaintenanceUi;

class UsbReadyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto &locator = core::ServiceLocator::instance();
    auto ownLink = std::make_unique<UsbReadyPrinterLink>();
    // The raw pointer is taken before the move, since the locator owns the link afterwards; it is
    // valid until TearDown removes it.
    link = ownLink.get();
    locator.put<PrinterLink>(std::move(ownLink));
    auto ownUi = std::make_unique<UsbReadyUi>();
    ui = ownUi.get();
    locator.put<MaintenanceUiHooks>(std::move(ownUi));
    globals::connectType = 0;
    // A port other than the default 0, so the test can tell that the configured port is the one
    // read.
    globals::currentUsbPort = 3;
  }
  void TearDown() override {
    auto &locator = core::ServiceLocator::instance();
    locator.remove<PrinterLink>(QString(), true);
    locator.remove<MaintenanceUiHooks>(QString(), true);
    globals::connectType = 1;
    globals::currentUsbPort = 0;
  }
  bool ensureReady() {
    RunningTask<bool> running(MaintenanceService::instance()._ensureUsbPrinterReady());
    // Runs the event loop until the coroutine ends, but for at most 100 rounds, so a wait that
    // never ends cannot spin here forever.
    for (int i = 0; i < 100 && !running.done(); ++i) {
      QCoreApplication::processEvents();
    }
    return running.take();
  }

  UsbReadyPrinterLink *link = nullptr;
  UsbReadyUi *ui = nullptr;
};

TEST_F(UsbReadyTest, AReadyPrinterIsNotAskedAbout) {
  EXPECT_TRUE(ensureReady());
  EXPECT_TRUE(ui->questions.isEmpty());
  EXPECT_EQ(link->portsRead, QList<int>{3});
}

TEST_F(UsbReadyTest, RetryAsksAgainUntilThePrinterIsReady) {
  // Each 3 leads to one question and each yes to another read: three reads, two questions.
  link->statuses = {3, 3, 0};
  ui->answers = {true, true};
  EXPECT_TRUE(ensureReady());
  ASSERT_EQ(ui->questions.size(), 2);
  EXPECT_EQ(ui->questions[0], i18n::tr(QStringLiteral("usbNotReadyRetryTips")));
  EXPECT_EQ(link->portsRead.size(), 3);
}

TEST_F(UsbReadyTest, GivingUpOrLosingTheDialogEndsTheWait) {
  // The first 3 is answered with yes, the second with no, so the wait ends after two questions and
  // the third status is not needed.
  link->statuses = {3, 3, 3};
  ui->answers = {true, false};
  EXPECT_FALSE(ensureReady());
  EXPECT_EQ(ui->questions.size(), 2);

  link->statuses = {3};
  ui->answers = {};  // the dialog was replaced: no answer
  EXPECT_FALSE(ensureReady());
}

}  // namespace
