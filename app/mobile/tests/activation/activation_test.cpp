// Activation of a phone printer for an action, against two simulated printers.
#include "connect/connect_fixture.h"

#include "i18n/app_localization.h"

namespace {

class PrinterActivation : public PhoneConnectFixture {
 protected:
  // Connects the printer by a tap and waits for the link.
  void connect(const Entry &printer) {
    RunningTask<bool> tap(dashboard->connectPrinter(printer));
    ASSERT_TRUE(finishTask(tap));
    notices->shown.clear();
  }
};

TEST_F(PrinterActivation, ATapOnAnotherPrinterSwitchesOver) {
  const Entry a = startPrinter(QStringLiteral("SN-A"));
  const Entry b = startPrinter(QStringLiteral("SN-B"));
  connect(a);
  RunningTask<bool> tap(dashboard->connectPrinter(b));
  EXPECT_TRUE(finishTask(tap));
  EXPECT_EQ(globals::currentMobilePrinter["uid"], "SN-B");
}

}  // namespace
