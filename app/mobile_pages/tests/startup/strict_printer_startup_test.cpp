// The real program (its start-up in-process, offscreen, on the test clock) in the phone
// layout with a network printer that keeps one channel state for all its connections
// (it takes a frame only in the form of its last answer, whichever connection that went
// to), an update server offering a newer firmware: the firmware notice that follows the
// connect reads the printer's identity without breaking the link.
#include "link/globals.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/tests/support/phone_sims_startup.h"
#include "mobile_pages/toast_manager.h"
#include "shell/tests/support/newer_firmware_server.h"
#include "transport/report_listener.h"

namespace {

const char kNewerFirmware[] = "9.9.9";

class StrictPrinterOnPhoneStartup : public PhoneSimsStartupTest {
 protected:
  StrictPrinterOnPhoneStartup() : PhoneSimsStartupTest(QByteArrayLiteral("strict-phone-k16")) {}
  void TearDown() override {
    ShowMobileDialogTips::dismissCurrentDialog();
    ToastManager::instance().dismiss();
    PhoneSimsStartupTest::TearDown();
  }
  ReportListener *listener() const { return core::ServiceLocator::instance().tryFind<ReportListener>(); }

  NewerFirmwareServer updates{QString::fromLatin1(kNewerFirmware)};
};

TEST_F(StrictPrinterOnPhoneStartup, StaysLinkedForAMinuteWhileItsFirmwareNoticeReadsItsIdentity) {
  printer_sim::Persona persona = printer_sim::Persona::current(true);
  persona.name = QStringLiteral("QV420-Strict");
  persona.strictRequestForm = true;
  printer_sim::PrinterSimulator &sim = addSimulator(persona);
  startPhone();
  window->show();
  ASSERT_TRUE(connectFromHome(sim, "QV420-Strict")) << log.text().toStdString();
  const int dials = sim.state().connectRequests();

  // A minute on the test clock: the post-connect work (10 s after the connect), the
  // status port and the firmware check that follows it, the link's own checks.
  for (int second = 0; second < 60; ++second) {
    runWithTime([] { return false; }, 20);
    ASSERT_TRUE(globals::isConnected) << "lost at " << second << " s\n" << log.text().toStdString();
  }
  EXPECT_FALSE(log.contains(QStringLiteral("strict:"))) << log.text().toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("3003"))) << log.text().toStdString();
  EXPECT_EQ(sim.state().connectRequests(), dials) << "no new dial";
  // The notice was made, from the version the printer's identity reports.
  ASSERT_NE(listener(), nullptr);
  EXPECT_EQ(listener()->qvVersion, QString::fromLatin1(kNewerFirmware)) << log.text().toStdString();
  EXPECT_EQ(listener()->appQvVersion, QStringLiteral("2.4.1")) << log.text().toStdString();
  EXPECT_TRUE(sim.state().commands().contains(QStringLiteral("#OM>UF")));
}

}  // namespace
