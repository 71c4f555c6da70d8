// Light calibration and the hidden configuration update beside a simulated camera
// printer: the raw command goes out alone, the bar is busy meanwhile, and the bottom
// notice tells how the send went.
#include "page/page_beside_camera_fixture.h"
#include "printer_sim/sim_visual_commands.h"
#include "shell/dialog_tips.h"
#include "shell/lower_dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/show_dialog_tips.h"
#include "support/fake_login_gate.h"
#include "testing/drawn_texts.h"
#include "testing/saved_screens.h"
#include "transport/raw_command_client.h"
#include "visual_check_pages/settings_menu_entries.h"
#include "visual_check_pages/visual_check_top_bar.h"

#include <QTest>

namespace {

namespace menu = visual_check::settings_menu;

class PrinterActionsBesideCamera : public PageBesideCameraFixture {
 protected:
  void SetUp() override {
    PageBesideCameraFixture::SetUp();
    auto owned = std::make_unique<FakeLoginGate>();
    gate = owned.get();
    core::ServiceLocator::instance().put<AdminLoginGate>(std::move(owned));
    openPage({1000, 700});
    pumpUntil([this] { return !controller->_refreshViewsInFlight; }, 20000);
    sim->state().setRawEcho(false);
    sim->state().clearRawRecording();
  }
  void TearDown() override {
    SendCommandData::resetForTest();
    core::ServiceLocator::instance().remove<AdminLoginGate>();
    PageBesideCameraFixture::TearDown();
  }
  visual_check::TopbarState &state() { return page->topbar()->state(); }
  shell::DialogTipsWithCancel *question() {
    return qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  }
  QString menuLabel(const QString &value) {
    for (const auto &entry : menu::entries(state(), globals::isConnected))
      if (entry.value == value)
        return entry.label;
    return {};
  }
  void shoot(const QString &name) {
    QApplication::processEvents();
    EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(), name));
  }
  bool noticeSays(const QString &text) { return testing_support::drawnTexts(window.get()).contains(text); }
  FakeLoginGate *gate = nullptr;
};

TEST_P(PrinterActionsBesideCamera, CalibrationSendsTheCommandAloneAndSaysItSucceeded) {
  RunningTask<void> running(state()._onSettingsMenuSelected(QStringLiteral("light_calibration")));
  pumpUntil([&] { return question() != nullptr; });
  ASSERT_NE(question(), nullptr);
  EXPECT_EQ(gate->asked, 1);
  EXPECT_EQ(question()->showMessage(),
            "Make sure a blank label is under the camera, then click Confirm to send the auto "
            "light-calibration command to the printer");
  EXPECT_FALSE(state()._isOperating);  // not before the confirmation
  shoot(QStringLiteral("visual_check_light_calibration_confirm"));
  QTest::mouseClick(question()->confirmButton(), Qt::LeftButton);
  // Busy as the calibration: its entry says so and the long actions wait.
  EXPECT_TRUE(state()._isOperating);
  EXPECT_EQ(state()._operationMessage, "Light Calibration");
  EXPECT_EQ(menuLabel(menu::LightCalibration), "Calibrating...");
  pumpUntil([&] { return running.done(); }, 5000);
  running.take();
  pumpUntil([&] { return !sim->state().visualCommands().commands().isEmpty(); }, 5000);
  EXPECT_EQ(sim->state().rawRecording(), QByteArray("#VISUALJ"));  // no line end
  EXPECT_EQ(sim->state().visualCommands().commands(), QList<QByteArray>{"#VISUALJ"});
  EXPECT_FALSE(state()._isOperating);
  EXPECT_TRUE(state()._operationMessage.isEmpty());
  EXPECT_EQ(menuLabel(menu::LightCalibration), "Light Calibration");
  stepClockSettled(shell::LowerDialogTips::ResultDelayMs + 50);
  EXPECT_TRUE(noticeSays("Light calibration succeeded"));
  stepClockSettled(500);  // the notice has faded in
  shoot(QStringLiteral("visual_check_light_calibration_succeeded"));
}

TEST_P(PrinterActionsBesideCamera, ACancelledQuestionSendsNothingAndAFailedSendSaysSo) {
  RunningTask<void> cancelled(state()._handleLightCalibration());
  pumpUntil([&] { return question() != nullptr; });
  ASSERT_NE(question(), nullptr);
  QTest::mouseClick(question()->cancelButton(), Qt::LeftButton);
  pumpUntil([&] { return cancelled.done(); });
  cancelled.take();
  EXPECT_FALSE(state()._isOperating);

  // The raw port refuses: the notice fails and the bar is free again.
  ASSERT_TRUE(sim->setRawPortOpen(false));
  RunningTask<void> refused(state()._handleLightCalibration());
  pumpUntil([&] { return question() != nullptr; });
  QTest::mouseClick(question()->confirmButton(), Qt::LeftButton);
  pumpUntil([&] { return refused.done(); }, 10000);
  refused.take();
  EXPECT_TRUE(sim->state().rawRecording().isEmpty());
  EXPECT_FALSE(state()._isOperating);
  stepClockSettled(shell::LowerDialogTips::ResultDelayMs + 50);
  EXPECT_TRUE(noticeSays("Light calibration failed"));
}

TEST_P(PrinterActionsBesideCamera, FiveTitleTapsUpdateTheConfigurationFromTheUserFile) {
  // The operator has put the edited configuration into the user area.
  const printer_sim::Json edited{{"version", 9}, {"lightLevel", 40}};
  sim->state().putFile(printer_sim::SimVisualCommands::ConfigFileType,
                       printer_sim::SimVisualCommands::ConfigFileName,
                       QByteArray::fromStdString(edited.dump()), {});
  for (int i = 0; i < 4; ++i)
    state()._handleVisionOsrClick();
  QApplication::processEvents();
  EXPECT_EQ(question(), nullptr);
  state()._handleVisionOsrClick();
  pumpUntil([&] { return question() != nullptr; });
  ASSERT_NE(question(), nullptr);
  EXPECT_EQ(question()->showMessage(),
            "First use File Manager to drag the config file named config.json into File Manager -> User Area "
            "to download it to the printer, then update the config via command");
  QTest::mouseClick(question()->confirmButton(), Qt::LeftButton);
  EXPECT_EQ(state()._operationMessage, QStringLiteral("更新配置"));
  // Another operation runs: the calibration entry is disabled and keeps its own label.
  EXPECT_EQ(menuLabel(menu::LightCalibration), "Light Calibration");
  pumpUntil([&] { return !state()._isOperating; }, 5000);
  pumpUntil([&] { return !sim->state().visualCommands().configurationsTaken().isEmpty(); }, 5000);
  EXPECT_EQ(sim->state().rawRecording(), QByteArray("#VISUALU"));
  EXPECT_EQ(sim->state().visualCommands().configuration(), edited);
  stepClockSettled(shell::LowerDialogTips::ResultDelayMs + 50);
  EXPECT_TRUE(noticeSays("Config updated"));
  EXPECT_EQ(gate->asked, 1);
}

INSTANTIATE_TEST_SUITE_P(Channels, PrinterActionsBesideCamera, ::testing::Values(false),
                         [](const auto &) { return "plain"; });

}  // namespace
