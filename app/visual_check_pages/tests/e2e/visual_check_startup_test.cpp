// The real program (its start-up in-process, offscreen, on the test clock) with a
// simulated camera printer on a loopback address of its own: page 7 is the visual
// check, its fetch button brings the inspection result, says so, and the canvas draws
// the result's regions.
#include "i18n/app_localization.h"
#include "printer_files/ui/admin_login.h"
#include "printer_files/ui/user_login_gate.h"
#include "printer_sim/printer_simulator.h"
#include "printer_sim/printer_state.h"
#include "printer_sim/sim_accounts.h"
#include "printer_sim/sim_visual_commands.h"
#include "printer_sim/vision_pc.h"
#include "shell/dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/popup_notification_card.h"
#include "shell/show_dialog_tips.h"
#include "shell/tests/support/in_process_startup.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/responsive_function_button.h"
#include "sidebar/page_selector.h"
#include "sidebar/sidebar_install.h"
#include "testing/drawn_texts.h"
#include "testing/saved_screens.h"
#include "testing/source_dir.h"
#include "testing/task_wait.h"
#include "transport/raw_command_client.h"
#include "visual_check/plc_service.h"
#include "visual_check/tests/support/config_secret.h"
#include "visual_check/tests/support/grey_png.h"
#include "visual_check/tests/support/modbus_peer.h"
#include "visual_check/tests/support/switch_http_client.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/settings_menu.h"
#include "visual_check_pages/storage_settings_dialog.h"
#include "visual_check_pages/tests/support/result_server.h"
#include "visual_check_pages/visual_area.h"
#include "visual_check_pages/visual_check_failed_dialog.h"
#include "visual_check_pages/visual_check_pages_install.h"
#include "visual_check_pages/visual_check_top_bar.h"
#include "visual_check_pages/visual_verification_page.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kVisualStartupKey = QByteArrayLiteral("visual-check-k16");

class VisualCheckOnStartup : public InProcessStartupTest {
 protected:
  VisualCheckOnStartup() : InProcessStartupTest(kVisualStartupKey) {}

  void syncPrinters() override {
    if (sim)
      sim->sync();
  }
  void stopPrinters() override {
    if (sim)
      sim->stop();
  }

  // Until done, with time passing 50 ms a round.
  bool runWithTime(const std::function<bool()> &done, int rounds = 800) {
    for (int i = 0; i < rounds && !done(); ++i) {
      clock().advance(50);
      testing_support::processEventsFor(2);
      sim->sync();
      testing_support::processEventsFor(2);
    }
    return done();
  }

  visual_check::visualcheckPage *page() const {
    auto *found = window->findChild<visual_check::visualcheckPage *>();
    return found && found->isVisible() ? found : nullptr;
  }

  // A camera printer on its own loopback address, connected through the start-up.
  void startWithCameraPrinter(const std::function<printer_sim::Persona(printer_sim::Persona)> &change = {}) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::load(
        testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/camera_printer.json"));
    if (change)
      options.persona = change(options.persona);
    options.persona.statusIntervalMs = 0;
    options.persona.camera["labels"] = printer_sim::Json::array();
    options.channelKey = kVisualStartupKey;
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    const QString ip = options.address.toString();
    globals::saveConnectPrinterInfo(nlohmann::ordered_json{{"name", "Camera"}, {"IP", ip.toStdString()}});
    startApplication();
    ASSERT_TRUE(runUntil([] { return app_main::startupZnteOpenGate().isReady(); }))
        << log.text().toStdString();
    ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
  }
  void openPageSeven() {
    auto selecting = core::ServiceLocator::instance().find<MenuPageController>().update_mainMenuSelect(7);
    Q_UNUSED(selecting);
    window->resize(1920, 1080);
    window->show();
    ASSERT_TRUE(runUntil([this] { return page() != nullptr; }));
  }

  // The settings menu on screen, and the row of its entry `value` (-1 when it has none).
  visual_check::SettingsMenu *shownSettingsMenu() const {
    for (auto *menu : window->findChildren<visual_check::SettingsMenu *>())
      if (menu->isVisible())
        return menu;
    return nullptr;
  }
  static int menuRow(const visual_check::SettingsMenu &menu, const QString &value) {
    for (int i = 0; i < menu.entries().size(); ++i)
      if (menu.entries()[i].value == value)
        return i;
    return -1;
  }
  // Chooses the settings menu's light calibration with the mouse.
  void chooseLightCalibration() {
    QTest::mouseClick(page()->topbar()->settingsButton(), Qt::LeftButton);
    auto *menu = shownSettingsMenu();
    ASSERT_NE(menu, nullptr);
    const int row = menuRow(*menu, QStringLiteral("light_calibration"));
    ASSERT_GE(row, 0);
    ASSERT_TRUE(menu->entries()[row].enabled);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(row).center());
  }
  shell::DialogTipsWithCancel *question() const {
    return qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  }
  printer_files_ui::AdminLogin *adminLogin() const {
    for (auto *dialog : window->findChildren<printer_files_ui::AdminLogin *>())
      if (dialog->isVisible())
        return dialog;
    return nullptr;
  }

  std::unique_ptr<printer_sim::PrinterSimulator> sim;
};

TEST_F(VisualCheckOnStartup, PageSevenFetchesTheInspectionDataAndDrawsItsRegions) {
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = printer_sim::Persona::load(
      testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/camera_printer.json"));
  options.persona.statusIntervalMs = 0;
  options.persona.camera["labels"] = printer_sim::Json::array();
  options.channelKey = kVisualStartupKey;
  sim = std::make_unique<printer_sim::PrinterSimulator>(options);
  QString error;
  ASSERT_TRUE(sim->start(&error)) << error.toStdString();
  const QString ip = options.address.toString();
  globals::saveConnectPrinterInfo(nlohmann::ordered_json{{"name", "Camera"}, {"IP", ip.toStdString()}});
  startApplication();
  ASSERT_TRUE(runUntil([] { return app_main::startupZnteOpenGate().isReady(); })) << log.text().toStdString();
  ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
  ASSERT_TRUE(commandsIdle());

  auto selecting = core::ServiceLocator::instance().find<MenuPageController>().update_mainMenuSelect(7);
  Q_UNUSED(selecting);
  window->resize(1920, 1080);
  window->show();
  ASSERT_TRUE(runUntil([this] { return page() != nullptr; }));
  // Beside the sidebar of a window wider than 1200 (240 with the home page's divider):
  // the bar, its line and the canvas.
  testing_support::processEventsFor(3);
  EXPECT_EQ(page()->width(), window->width() - 240);
  EXPECT_EQ(page()->pictureArea()->width(), page()->width());
  EXPECT_EQ(page()->pictureArea()->height(), page()->height() - 50);
  auto &controller = core::ServiceLocator::instance().find<VisualCheckController>();
  ASSERT_TRUE(runWithTime([&] { return controller.pendingVisualCommands == 0; }));

  sim->queueLabel(printer_sim::SimLabel::fromJson(nlohmann::ordered_json::parse(R"({
    "pass": false,
    "adhesion": [[200, 40, 12, 10]],
    "printError": [[60, 90, 10, 6]],
    "details": [[60, 50, 10, 24]],
    "barcode": [[40, 50, 80, 100]],
    "barcodeTexts": ["ABC123"]
  })")));
  sim->inspectLabel();
  ui_widgets::ResponsiveFunctionBtn *fetch = page()->topbar()->fetchButton();
  ASSERT_TRUE(runWithTime([&] { return fetch->isUsable(); }));
  const QPointF at(fetch->width() / 2.0, fetch->height() / 2.0);
  QMouseEvent down(QEvent::MouseButtonPress, at, fetch->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(fetch, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, at, fetch->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(fetch, &up);

  // The notice shows its outcome a moment after the fetch.
  ASSERT_TRUE(runWithTime(
      [&] {
        return testing_support::drawnTexts(window.get()).contains(QStringLiteral("Inspection data fetched"));
      },
      200))
      << log.text().toStdString();
  ASSERT_TRUE(controller.resultImageBytes.has_value());
  EXPECT_FALSE(controller.errorRects.isEmpty());
  EXPECT_FALSE(controller.selectableRects.isEmpty());
  EXPECT_FALSE(page()->pictureArea()->showsNoImage());
  // The failed label's status push fetches the frame on its own as well, a moment after
  // it came, and that fetch starts the regions afresh: it ends before the operator acts,
  // so it cannot cross the region sent below.
  runWithTime([] { return false; }, 1 + int(VisualCheckController::AutoFetchFailedLabelDelayMs / 50));
  ASSERT_TRUE(runWithTime([&] {
    return !controller.autoFrameFetchInFlight && !controller.visualDataInFlight &&
           controller.pendingVisualCommands == 0;
  })) << log.text().toStdString();
  ASSERT_FALSE(controller.selectableRects.isEmpty());
  // The regions are drawn in their colours.
  controller.jumpToRect(controller.errorRects[0].rect, 4);
  testing_support::processEventsFor(3);
  const QImage drawn = page()->pictureArea()->grab().toImage();
  bool red = false;
  for (int y = 0; y < drawn.height() && !red; y += 1)
    for (int x = 0; x < drawn.width() && !red; x += 1)
      red = drawn.pixel(x, y) == visual_area::RedRgb;
  EXPECT_TRUE(red);
  EXPECT_TRUE(
      testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("visual_check_startup")));

  // A right click on the green region, confirmed: the printer takes it as accepted and
  // the bottom panel says so.
  PictureArea1 *canvas = page()->pictureArea();
  const QPointF camera = controller.selectableRects[0].rect.center();
  const QPointF onCanvas = controller.transformationController->value().toTransform().map(
      controller.originalToDisplayRect(QRectF(camera, QSizeF(0, 0))).topLeft());
  QMouseEvent right(QEvent::MouseButtonPress, onCanvas, canvas->mapToGlobal(onCanvas), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(canvas, &right);
  testing_support::processEventsFor(3);
  auto *question =
      qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(question, nullptr);
  runWithTime([] { return false; }, 10);
  QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(runWithTime([&] { return sim->visionPc().userAdhesionBoxes().size() == 1; }))
      << log.text().toStdString();
  EXPECT_EQ(sim->visionPc().userAdhesionBoxes()[0], QRect(200, 40, 12, 10));
  EXPECT_TRUE(runWithTime(
      [&] { return testing_support::drawnTexts(window.get()).contains(QStringLiteral("sent")); }, 200));
  EXPECT_TRUE(controller.selectableRects[0].isAccepted);
}

// The page's bar installs its re-judgement on the controller: the operator's decision
// reaches the result server and the line's PLC, both on loopback addresses of their own.
TEST_F(VisualCheckOnStartup, AReJudgementReachesTheResultServerAndThePlc) {
  ModbusPeer plcPeer(clock());
  QString error;
  ASSERT_TRUE(plcPeer.start(&error)) << error.toStdString();
  ResultServer server;
  ASSERT_TRUE(server.start());
  prefs.setString(PlcService::PlcIpKey, plcPeer.address());
  prefs.setInt(PlcService::PlcPortKey, plcPeer.port());
  prefs.setBool(PlcService::HeartbeatEnabledKey, false);
  prefs.setString(QStringLiteral("visual_check_send_printer_id"), QStringLiteral(" Line-3 "));
  prefs.setString(QStringLiteral("visual_check_send_eq_id"), QStringLiteral("EQ-9"));
  prefs.setString(QStringLiteral("visual_check_send_address"), server.url());
  prefs.setBool(PlcService::SendEnabledKey, true);
  startWithCameraPrinter();
  openPageSeven();
  auto &controller = core::ServiceLocator::instance().find<VisualCheckController>();
  ASSERT_TRUE(
      runWithTime([&] { return controller.pendingVisualCommands == 0 && bool(controller.onRejudgment); }));
  ASSERT_TRUE(runWithTime([&] { return page()->topbar()->state()._sendAddress == server.url(); }));

  // Reprint: a failed label confirmed NG.
  RunningTask<void> rejudging(controller.onRejudgment(true, 1));
  ASSERT_TRUE(runWithTime([&] { return rejudging.done(); })) << log.text().toStdString();
  rejudging.take();
  ASSERT_EQ(server.requests.size(), 1);
  const auto body = nlohmann::ordered_json::parse(server.requests[0].body.toStdString());
  EXPECT_EQ(body["reJresult"], "Y");
  EXPECT_EQ(body["printorId"], "Line-3");
  EXPECT_EQ(body["result"], 1);
  EXPECT_EQ(body["isNg"], 1);
  // The PLC write goes out on the service's own connection, not as part of the task.
  EXPECT_TRUE(runWithTime([&] { return plcPeer.registerValue(6) == 230; })) << plcPeer.registerValue(6);
  plcPeer.stop();
}

// A failed label on the printer: its status lines reach the controller through the
// hooks the start-up registers, the label is logged and its data fetched.
TEST_F(VisualCheckOnStartup, AFailedLabelReachesTheControllerThroughTheStatusDispatch) {
  startWithCameraPrinter();
  auto &controller = core::ServiceLocator::instance().find<VisualCheckController>();
  ASSERT_TRUE(runWithTime([&] { return controller.pendingVisualCommands == 0; }));
  ASSERT_EQ(globals::allProperty.value("visualVerificationSwitch", false), true);
  sim->queueLabel(printer_sim::SimLabel::fromJson(nlohmann::ordered_json::parse(R"({
    "pass": false,
    "printError": [[60, 90, 10, 6]],
    "barcode": [[40, 50, 80, 100]],
    "barcodeTexts": ["ABC123"],
    "errorGroups": [[5, 60, 90, 10, 6], [7, 10, 10, 4, 4]]
  })")));
  const int fullResults = sim->visionPc().requestCount(0x201);
  sim->inspectLabel();
  ASSERT_TRUE(runWithTime([&] { return controller.productionLog.size() == 1; })) << log.text().toStdString();
  EXPECT_EQ(controller.productionLog[0].result, "NG");
  EXPECT_TRUE(controller.hasPendingImageStorageRequests);
  ASSERT_TRUE(runWithTime([&] {
    return controller.postInfoErrorCodes == QList<int>{5, 7};
  })) << log.text().toStdString();
  // The automatic fetch of the label's data follows.
  EXPECT_TRUE(runWithTime([&] { return sim->visionPc().requestCount(0x201) > fullResults; }))
      << log.text().toStdString();
}

// A failed label pauses the printer: the card rises over the image; Accept passes the
// login gate (accounts off), the printer takes "printerPrintNext" and leaves the pause,
// and the label's entry holds the operator's "OK".
TEST_F(VisualCheckOnStartup, AcceptOnTheFailedCardReleasesThePrinterAndRecordsOk) {
  startWithCameraPrinter();
  openPageSeven();
  auto &controller = core::ServiceLocator::instance().find<VisualCheckController>();
  ASSERT_TRUE(runWithTime([&] { return controller.pendingVisualCommands == 0; }));
  sim->visionPc().setReleaseDelayMs(2000);
  sim->queueLabel(printer_sim::SimLabel::fromJson(nlohmann::ordered_json::parse(R"({
    "pass": false,
    "printError": [[60, 90, 10, 6]],
    "errorGroups": [[5, 60, 90, 10, 6]]
  })")));
  sim->inspectLabel();
  PictureArea1 *canvas = page()->pictureArea();
  ASSERT_TRUE(runWithTime([&] { return canvas->failedCard() != nullptr; })) << log.text().toStdString();
  VisualCheckFailedDialog *card = canvas->failedCard();
  EXPECT_EQ(card->heading()->text(), "Label Inspection Failed");
  EXPECT_EQ(card->messageLine()->text(), "Error code: 33072");
  ASSERT_EQ(controller.productionLog.size(), 1);
  EXPECT_EQ(canvas->_failedDialogLogIndex, 0);
  clock().advance(VisualCheckFailedDialog::SlideInMs);
  testing_support::processEventsFor(3);
  EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(),
                                               QStringLiteral("visual_check_failed_card_startup")));

  QTest::mouseClick(card->acceptButton(), Qt::LeftButton);
  EXPECT_EQ(canvas->failedCard(), nullptr);  // lowered at once
  ASSERT_TRUE(runWithTime([&] { return !sim->state().controls().empty(); })) << log.text().toStdString();
  EXPECT_EQ(sim->state().controls().back(), (nlohmann::ordered_json{{"key", "printerPrintNext"}}));
  EXPECT_EQ(controller.productionLog[0].manualResult, "OK");
  // The printer leaves the pause 2 s later; the card stays down.
  ASSERT_TRUE(runWithTime([&] {
    return canvas->_currentPrinterErrorCode() != PictureArea1::VisualPauseCode;
  })) << log.text().toStdString();
  EXPECT_EQ(canvas->failedCard(), nullptr);
  EXPECT_FALSE(canvas->_failedDialogDismissed);
}

// In a 1280 x 720 window the printer's "Visual check failed" pop-up rises beside the
// failed-label card: it sits where it covers none of the card's buttons, and a click on
// Discard reaches Discard.
TEST_F(VisualCheckOnStartup, TheFailedLabelPopUpLeavesTheCardsButtonsUncovered) {
  startWithCameraPrinter();
  openPageSeven();
  window->resize(1280, 720);
  auto &controller = core::ServiceLocator::instance().find<VisualCheckController>();
  ASSERT_TRUE(runWithTime([&] { return controller.pendingVisualCommands == 0; }));
  sim->queueLabel(printer_sim::SimLabel::fromJson(nlohmann::ordered_json::parse(R"({"pass": false})")));
  sim->inspectLabel();
  PictureArea1 *canvas = page()->pictureArea();
  ASSERT_TRUE(runWithTime([&] {
    return canvas->failedCard() && window->findChild<PopupNotificationCard *>() != nullptr;
  })) << log.text().toStdString();
  runWithTime([] { return false; }, 20);  // the card and the pop-up slide in
  VisualCheckFailedDialog *card = canvas->failedCard();
  auto *popup = window->findChild<PopupNotificationCard *>();
  const QRectF shown = QRectF(popup->mapTo(window.get(), QPoint(0, 0)), popup->cardRect().size())
                           .translated(popup->cardRect().topLeft());
  EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(),
                                               QStringLiteral("visual_check_failed_card_and_popup_1280")));
  for (QPushButton *button : {card->acceptButton(), card->discardButton()}) {
    const QRect at(button->mapTo(window.get(), QPoint(0, 0)), button->size());
    EXPECT_FALSE(shown.intersects(at)) << button->text().toStdString();
  }
  const QPoint discard = card->discardButton()->mapTo(window.get(), card->discardButton()->rect().center());
  EXPECT_EQ(window->childAt(discard), card->discardButton());
}

// The settings menu's light calibration in the assembled program: the printer has its
// accounts off, so the program's own login gate lets it through without a dialog; after
// the confirmation the printer's raw port receives "#VISUALJ" alone.
TEST_F(VisualCheckOnStartup, LightCalibrationPassesTheRealGateAndSendsTheCommandAlone) {
  startWithCameraPrinter();
  openPageSeven();
  auto &controller = core::ServiceLocator::instance().find<VisualCheckController>();
  ASSERT_TRUE(runWithTime([&] { return controller.pendingVisualCommands == 0; }));
  ASSERT_EQ(sim->state().allProperty().value("isEnableAccount", true), false);
  sim->state().setRawEcho(false);
  sim->state().clearRawRecording();
  visual_check::Topbar *bar = page()->topbar();
  chooseLightCalibration();
  shell::DialogTipsWithCancel *question = nullptr;
  ASSERT_TRUE(runWithTime([&] {
    question = this->question();
    return question != nullptr;
  })) << log.text().toStdString();
  EXPECT_EQ(adminLogin(), nullptr);  // accounts off: no login
  EXPECT_TRUE(
      question->showMessage().startsWith(QStringLiteral("Make sure a blank label is under the camera")));
  QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(runWithTime([&] { return !sim->state().visualCommands().commands().isEmpty(); }))
      << log.text().toStdString();
  EXPECT_TRUE(runWithTime([&] { return !bar->state()._isOperating; }));
  EXPECT_EQ(sim->state().rawRecording(), QByteArray("#VISUALJ"));
  EXPECT_TRUE(runWithTime(
      [&] {
        return testing_support::drawnTexts(window.get())
            .contains(QStringLiteral("Light calibration succeeded"));
      },
      200));
}

// With accounts on, the calibration asks for the printer's administrator first: a
// cancelled login ends it with nothing sent, the right password leads to the question
// and the command.
TEST_F(VisualCheckOnStartup, WithAccountsOnCalibrationWaitsForTheAdministrator) {
  startWithCameraPrinter([](printer_sim::Persona persona) {
    return printer_sim::withPrinterAccounts(std::move(persona), true, QStringLiteral("adm1n"));
  });
  openPageSeven();
  auto &controller = core::ServiceLocator::instance().find<VisualCheckController>();
  ASSERT_TRUE(runWithTime([&] { return controller.pendingVisualCommands == 0; }));
  sim->state().setRawEcho(false);
  sim->state().clearRawRecording();

  chooseLightCalibration();
  ASSERT_TRUE(runWithTime([&] { return adminLogin() != nullptr; })) << log.text().toStdString();
  QTest::mouseClick(adminLogin()->secondButton(), Qt::LeftButton);  // "Cancel"
  ASSERT_TRUE(runWithTime([&] { return adminLogin() == nullptr; }, 100));
  runWithTime([] { return false; }, 20);
  EXPECT_EQ(question(), nullptr);
  EXPECT_TRUE(sim->state().rawRecording().isEmpty());
  EXPECT_FALSE(page()->topbar()->state()._isOperating);

  chooseLightCalibration();
  ASSERT_TRUE(runWithTime([&] { return adminLogin() != nullptr; })) << log.text().toStdString();
  // Typed into the focused field, as the operator does (digits included: the page's
  // view keys leave a text field alone).
  QLineEdit *field = adminLogin()->passwordField();
  window->activateWindow();
  field->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), field);
  QTest::keyClicks(field, QStringLiteral("adm1n"));
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(runWithTime([&] { return question() != nullptr; })) << log.text().toStdString();
  QTest::mouseClick(question()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(runWithTime([&] { return !sim->state().visualCommands().commands().isEmpty(); }))
      << log.text().toStdString();
  EXPECT_EQ(sim->state().rawRecording(), QByteArray("#VISUALJ"));
  SendCommandData::resetForTest();
}

// The line controller switches the product through the server the start-up opened: the
// saved configuration reaches the printer and its camera, the statistics restart under the
// new name and order, and a failure report reaches the PLC.
TEST_F(VisualCheckOnStartup, TheLineControllerSwitchesTheProductOverHttp) {
  ModbusPeer plcPeer(clock());
  QString error;
  ASSERT_TRUE(plcPeer.start(&error)) << error.toStdString();
  prefs.setString(PlcService::PlcIpKey, plcPeer.address());
  prefs.setInt(PlcService::PlcPortKey, plcPeer.port());
  prefs.setBool(PlcService::HeartbeatEnabledKey, false);
  prefs.setBool(PlcService::SendEnabledKey, true);
  // The server on an address of its own, serving the line controller's.
  const QHostAddress listen = printer_sim::pickLoopbackAddress();
  QHostAddress line = printer_sim::pickLoopbackAddress();
  while (line == listen)
    line = printer_sim::pickLoopbackAddress();
  quint16 port = 0;
  {
    QTcpServer probe;
    probe.listen(listen, 0);
    port = probe.serverPort();
  }
  prefs.setInt(VisualCheckController::ProductSwitchPortKey, port);
  const test_secrets::ScopedConfigSecret secret;  // the archives' secret, as a deployment sets it
  qputenv("ZANTOR_PRODUCT_SWITCH_LISTEN", listen.toString().toUtf8());
  qputenv("ZANTOR_PRODUCT_SWITCH_ALLOWED_PEERS", line.toString().toUtf8());
  startWithCameraPrinter();
  auto &controller = core::ServiceLocator::instance().find<VisualCheckController>();
  ASSERT_TRUE(runWithTime([&] {
    return controller._productSwitchServer && bool(controller.onPlcSwitchFailed);
  })) << log.text().toStdString();
  openPageSeven();  // its top bar files the images: it must follow the switch
  ASSERT_TRUE(runWithTime([&] { return controller.pendingVisualCommands == 0; }));

  // A product saved earlier: a configuration file, a region, three templates and goldens.
  GoldenBundle goldens;
  goldens.insert(GoldenSnapshot::fromPng(GoldenFeature::ocr, 32, 16, greyPng(32, 16, 70)));
  goldens.insert(GoldenSnapshot::fromPng(GoldenFeature::contentShift, 32, 16, greyPng(32, 16, 90)));
  goldens.insert(GoldenSnapshot::fromPng(GoldenFeature::pixelDiff, 32, 16, greyPng(32, 16, 110)));
  OcrTemplateConfig ocr{QStringLiteral("O9"), QSizeF(320, 200), {}};
  ocr.regions = {{1, QRectF(10, 10, 60, 20), OcrBoxType::text, OcrBoxRole::standalone, {}, 0}};
  const OffsetTemplate shift{QStringLiteral("S9"), QRectF(10, 10, 40, 20), QRectF(60, 40, 100, 50), 6, 6};
  const PrintCheckTemplate check{QStringLiteral("P9"), {QRectF(0, 0, 40, 40)}, 500};
  const QVariantMap region{{"x", 100.0}, {"y", 100.0}, {"width", 30.0}, {"height", 20.0}};
  RunningTask<QString> saving(controller.saveProductConfig({region}, R"({"visual":{"exposure":77}})", goldens,
                                                           {}, ocr.toJson(), shift.toJson(), check.toJson(),
                                                           {}, QStringLiteral("Line B")));
  ASSERT_TRUE(runWithTime([&] { return saving.done(); }));
  saving.take();
  controller.passCount = 9;

  const auto pump = [this](const std::function<bool()> &done) { ASSERT_TRUE(runWithTime(done, 4000)); };
  const switch_http::Answer switched = switch_http::exchange(
      listen, port,
      switch_http::post("/switch_product", R"({"product_name":"Line B","product_order":"ORD-42"})"), line,
      pump);
  EXPECT_EQ(switched.status, 200) << log.text().toStdString();
  EXPECT_EQ(switched.body, QByteArray(R"({"status":true,"message":"切换成功"})"));
  EXPECT_EQ(sim->state().visualCommands().configurationsTaken(),
            QList<printer_sim::Json>{printer_sim::Json::parse(R"({"visual":{"exposure":77}})")});
  EXPECT_TRUE(sim->state().rawRecording().contains("#VISUALU"));
  EXPECT_EQ(sim->visionPc().userAdhesionBoxes(), QList<QRect>{QRect(100, 100, 30, 20)});
  ASSERT_TRUE(sim->visionPc().ocrTemplate() && sim->visionPc().offsetTemplate() &&
              sim->visionPc().printCheckTemplate());
  for (int feature : {1, 2, 3}) {
    ASSERT_TRUE(sim->visionPc().golden(feature)) << feature;
    EXPECT_EQ(sim->visionPc().golden(feature)->png, goldens.items()[feature - 1].pngBytes) << feature;
  }
  EXPECT_EQ(controller.currentProductName, QStringLiteral("Line B"));
  EXPECT_EQ(controller.currentProductOrder, QStringLiteral("ORD-42"));
  EXPECT_EQ(controller.passCount, 0);
  // The next labels' images are filed under the new product.
  EXPECT_EQ(page()->topbar()->state()._productName, QStringLiteral("Line B"));

  // A failure report from the line: the PLC's period alarm registers.
  const switch_http::Answer period = switch_http::exchange(
      listen, port, switch_http::post("/period_fail", R"({"minute":30,"fail_num":5})"), line, pump);
  EXPECT_EQ(period.status, 200);
  EXPECT_TRUE(runWithTime([&] {
    return plcPeer.registerValue(18) == 270 && plcPeer.registerValue(19) == 30 &&
           plcPeer.registerValue(20) == 5;
  })) << plcPeer.registerValue(18)
      << " " << plcPeer.registerValue(19) << " " << plcPeer.registerValue(20);
  qunsetenv("ZANTOR_PRODUCT_SWITCH_LISTEN");
  qunsetenv("ZANTOR_PRODUCT_SWITCH_ALLOWED_PEERS");
  plcPeer.stop();
}

// Image storage on, its folder missing (a fresh home with no downloads folder), and a
// label every 300 ms: the missing folder is told once, not per label, and the
// operator's clicks reach the dialog's Cancel and Confirm & Enable and the sidebar
// while the line runs. "On" is kept only once the folder exists.
class ImageStorageOnALine : public VisualCheckOnStartup {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    previousHome = qgetenv("HOME");
    previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    // The switch was left on in an earlier run.
    prefs.setBool(visual_check::TopbarState::ImageStorageEnabledKey, true);
  }
  void TearDown() override {
    VisualCheckOnStartup::TearDown();
    qputenv("HOME", previousHome);
    if (previousConfig.isEmpty())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", previousConfig);
  }

  // Time runs on in 50-ms steps with a label inspected every 300 ms; every tip that
  // rises on the way is noted.
  void runLine(qint64 ms) {
    for (qint64 at = 0; at < ms; at += 50) {
      if ((lineClock += 50) % 300 == 0) {
        sim->queueLabel(printer_sim::SimLabel::fromJson(nlohmann::ordered_json::parse(R"({"pass": true})")));
        sim->inspectLabel();
      }
      clock().advance(50);
      testing_support::processEventsFor(2);
      sim->sync();
      testing_support::processEventsFor(2);
      noteTip();
    }
  }
  void noteTip() {
    auto &slot = shell::ShowDialogTips::overlayControllers();
    if (slot.generation() == tipGeneration)
      return;
    tipGeneration = slot.generation();
    if (auto *tip = qobject_cast<shell::DialogTips *>(slot.entry()))
      tips << tip->showMessage();
  }
  // A click where the operator sees the control: the widget under its middle must be
  // it (or a part of it), not a tip or a backdrop in front of it.
  void clickWhereShown(QWidget *target) {
    ASSERT_NE(target, nullptr);
    const QPoint inWindow = target->mapTo(window.get(), target->rect().center());
    QWidget *hit = window->childAt(inWindow);
    ASSERT_TRUE(hit == target || target->isAncestorOf(hit))
        << "covered by " << (hit ? hit->metaObject()->className() : "nothing");
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window.get(), inWindow));
  }
  visual_check::StorageSettingsDialog *storageDialog() {
    return qobject_cast<visual_check::StorageSettingsDialog *>(page()->topbar()->state().openDialog.data());
  }
  void openStorageDialog() {
    clickWhereShown(page()->topbar()->settingsButton());
    runLine(100);
    auto *menu = shownSettingsMenu();
    ASSERT_NE(menu, nullptr);
    const int row = menuRow(*menu, QStringLiteral("image_storage"));
    ASSERT_GE(row, 0);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(row).center());
    runLine(300);
    ASSERT_NE(storageDialog(), nullptr);
  }
  int tipsSaying(const char *key) const { return int(tips.count(i18n::tr(QString::fromLatin1(key)))); }

  QTemporaryDir home;
  QByteArray previousHome;
  QByteArray previousConfig;
  qint64 lineClock = 0;
  qint64 tipGeneration = -1;
  QStringList tips;
};

TEST_F(ImageStorageOnALine, TheMissingFolderIsToldOnceAndTheOperatorReachesConfirmCancelAndTheSidebar) {
  const QString downloads = home.path() + QStringLiteral("/Downloads");
  startWithCameraPrinter();
  openPageSeven();
  auto &controller = core::ServiceLocator::instance().find<VisualCheckController>();
  ASSERT_TRUE(runWithTime([&] { return controller.pendingVisualCommands == 0; }));
  visual_check::TopbarState &bar = page()->topbar()->state();
  ASSERT_TRUE(bar._imageStorageEnabled);
  ASSERT_EQ(bar._imageStoragePath, downloads);
  noteTip();
  tips.clear();

  runLine(3000);
  ASSERT_GE(controller.productionLog.size(), 5) << log.text().toStdString();
  EXPECT_EQ(tipsSaying("visualCheckCurrentStoragePathInvalid"), 1) << tips.join(" | ").toStdString();
  EXPECT_FALSE(prefs.getBool(visual_check::TopbarState::ImageStorageEnabledKey, true))
      << "on is not kept for a folder that does not exist";

  // The operator closes the tip, and the line goes on.
  auto *tip = qobject_cast<shell::DialogTips *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_NE(tip, nullptr);
  clickWhereShown(tip->confirmButton());
  // Cancel, while labels keep coming.
  ASSERT_NO_FATAL_FAILURE(openStorageDialog());
  runLine(1200);
  ASSERT_NE(storageDialog(), nullptr);
  clickWhereShown(storageDialog()->cancelButton());
  runLine(600);
  EXPECT_EQ(storageDialog(), nullptr);
  // Confirm & Enable makes the proposed folder and stores "on".
  ASSERT_NO_FATAL_FAILURE(openStorageDialog());
  runLine(1200);
  ASSERT_NE(storageDialog(), nullptr);
  clickWhereShown(storageDialog()->confirmButton());
  runLine(1500);
  EXPECT_TRUE(QFileInfo(downloads).isDir());
  EXPECT_TRUE(prefs.getBool(visual_check::TopbarState::ImageStorageEnabledKey, false));
  EXPECT_EQ(tipsSaying("visualCheckCurrentStoragePathInvalid"), 1) << tips.join(" | ").toStdString();
  EXPECT_TRUE(runWithTime(
      [&] { return !QDir(downloads).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty(); }, 100))
      << "the next labels' images are saved";
  EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(),
                                               QStringLiteral("visual_check_storage_on_a_line")));

  // The sidebar: the dashboard opens while the line runs.
  SidebarMenuItem *dashboard = nullptr;
  for (auto *item : window->findChildren<SidebarMenuItem *>())
    if (item->isVisible() && item->params().index == 3)
      dashboard = item;
  clickWhereShown(dashboard);
  runLine(600);
  EXPECT_EQ(core::ServiceLocator::instance().find<MenuPageController>().selectedMainMenu, 3);
}

}  // namespace
