// The real start-up in-process (offscreen, on the test clock) with a simulated camera
// printer on a loopback address of its own whose camera inspects a label every 5 s, and
// fails every other one: its failure is told by one pop-up card, wherever the user has
// been (the visual check page opened and left by clicks on the sidebar), a new card
// comes only when the cause changes, and no card rises over the data-link dialog.
#include "shell/tests/support/one_printer_startup.h"
#include "support/print_support.h"

#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/label_editor_page.h"
#include "label_editor/views/data_linking/data_linker_overlay.h"
#include "link/globals_printer_records.h"
#include "printer_sim/printer_simulator.h"
#include "printer_sim/sim_label.h"
#include "shell/notification_controller.h"
#include "shell/popup_notification_card.h"
#include "sidebar/page_selector.h"
#include "sidebar/sidebar.h"
#include "testing/saved_screens.h"
#include "testing/source_dir.h"
#include "visual_check_pages/visual_verification_page.h"

#include <QApplication>
#include <QTest>

#include <set>

namespace {

const QByteArray kCameraChannelKey = QByteArrayLiteral("camera-note-k16!");

class CameraNoticeOnStartup : public OnePrinterStartupTest {
 protected:
  CameraNoticeOnStartup() : OnePrinterStartupTest(kCameraChannelKey) {
    qputenv("ZANTOR_VISUAL_CHECK_PAGE", "true");
  }
  ~CameraNoticeOnStartup() override { qunsetenv("ZANTOR_VISUAL_CHECK_PAGE"); }

  // The camera printer stored as the last one, a label of one text opened as a
  // second start, in a window wide enough for the sidebar's titles.
  void start() {
    printer_sim::Persona persona = printer_sim::Persona::load(
        testing_support::sourceDir() + QStringLiteral("/tools/printer_sim/personas/camera_printer.json"));
    address = startPrinter(std::move(persona), kCameraChannelKey);
    const QString document = files.filePath(QStringLiteral("one text.znte"));
    {
      LabelEditorController editor;
      setUpSimulatorLabel(editor, 1);
      auto text = std::make_shared<TextWidgetController>(&editor, QStringLiteral("name"));
      editor.addLabelItem(text, text->returnCopyValues());
      const QPointF label = editor.settingsManager()->getLabelPosition();
      text->setXPos(label.x() + 2 * canvas_units::perMm);
      text->setYPos(label.y() + 2 * canvas_units::perMm);
      editor.computerFiles()->currentFilePath = document;
      finishOnClock(clock(), editor.computerFiles()->saveFile());
    }
    globals::saveConnectPrinterInfo(
        nlohmann::ordered_json{{"name", "Camera"}, {"IP", address.toStdString()}});
    window->resize(1600, 1000);
    window->show();
    startApplication();
    ASSERT_TRUE(runUntil([] { return app_main::startupZnteOpenGate().isReady(); }))
        << log.text().toStdString();
    ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
    ASSERT_TRUE(commandsIdle());
    RunningTask<void> opening(app_main::onSecondWindow({document}));
    ASSERT_TRUE(passUntil([&] {
      auto *page = window->findChild<LabelEditor *>();
      return opening.done() && page && !page->showsWelcome();
    }));
  }

  // The test clock moves in steps, the printer answering in between; the camera
  // inspects a label every 5 s of it. Every card that rose is counted once.
  void pass(qint64 ms) {
    for (qint64 waited = 0; waited < ms; waited += 50) {
      clock().advance(50);
      sinceInspection += 50;
      if (sinceInspection >= 5000) {
        sinceInspection = 0;
        sim->inspectLabel();
      }
      testing_support::processEventsFor(2);
      sim->sync();
      testing_support::processEventsFor(2);
      if (PopupNotificationCard *shown = card())
        cardsSeen.insert(shown);
    }
  }
  bool passUntil(const std::function<bool()> &done, qint64 ms = 20000) {
    for (qint64 waited = 0; waited < ms && !done(); waited += 50)
      pass(50);
    return done();
  }

  PopupNotificationCard *card() const {
    for (auto *found : window->findChildren<PopupNotificationCard *>())
      if (found->isVisible())
        return found;
    return nullptr;
  }
  // The close button of the card, clicked once it has slid in.
  void closeCard() {
    PopupNotificationCard *shown = card();
    ASSERT_NE(shown, nullptr);
    pass(500);
    const QRectF box = shown->cardRect();
    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(int(box.right() - 20), int(box.top() + 14)));
    ASSERT_TRUE(passUntil([&] { return card() != shown; }, 2000));
  }
  void clickEntry(int index) {
    auto *bar = window->findChild<Sidebar *>();
    ASSERT_NE(bar, nullptr);
    for (SidebarMenuItem *item : bar->pageSelector()->items())
      if (item->params().index == index) {
        QTest::mouseClick(item, Qt::LeftButton);
        pass(300);
        return;
      }
    FAIL() << "no sidebar entry " << index;
  }
  bool onVisualCheckPage() const {
    auto *page = window->findChild<visual_check::visualcheckPage *>();
    return page && page->isVisible();
  }
  size_t queued() const {
    return core::ServiceLocator::instance().find<NotificationController>().queue().size();
  }

  QTemporaryDir files;
  QString address;
  qint64 sinceInspection = 0;
  std::set<PopupNotificationCard *> cardsSeen;
};

// The camera fails every other label. One card tells it; on the page (opened and left
// by the sidebar) no card is added for the same failure, and after the page no card
// comes back when the one shown is closed, over 80 s.
TEST_F(CameraNoticeOnStartup, OneCardForTheCameraFailureWhereverThePageHasBeen) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(passUntil([&] { return card() != nullptr; }, 12000)) << log.text().toStdString();
  pass(1000);
  closeCard();

  ASSERT_NO_FATAL_FAILURE(clickEntry(7));
  ASSERT_TRUE(onVisualCheckPage());
  pass(30000);  // six more failed labels on the page
  ASSERT_NO_FATAL_FAILURE(clickEntry(6));
  ASSERT_FALSE(onVisualCheckPage());
  EXPECT_EQ(queued(), 0u) << "notices left waiting from the page";

  int returned = 0;
  for (qint64 waited = 0; waited < 80000; waited += 100) {
    pass(100);
    if (card()) {
      ++returned;
      closeCard();
    }
  }
  EXPECT_EQ(returned, 0) << "cards that came back after the page was left";
  EXPECT_EQ(cardsSeen.size(), 1u);
}

// Another error of the printer is another cause: told once, while the camera goes on
// failing; while the data-link dialog is open that card waits, and it rises once the
// dialog has closed.
TEST_F(CameraNoticeOnStartup, ANewCauseIsToldOnceAndWaitsForAnOpenDialog) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(passUntil([&] { return card() != nullptr; }, 12000)) << log.text().toStdString();
  closeCard();

  LabelEditorController &editor = LabelEditorController::instance();
  WidgetSpecificController *text = editor.widgetManager()->element(QStringLiteral("name"));
  ASSERT_NE(text, nullptr);
  editor.setCurrentWidgetController(text);
  pass(300);
  editor.dataLinker()->openExisitingLinker(text->dataLinkers().front(), text);
  pass(800);
  auto *dialog = window->findChild<DataLinkerOverlay *>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());

  // The ribbon runs out while the dialog is up (and again), the camera failing on.
  sim->sendStatusReport("req;error;4,0,213");
  pass(6000);
  sim->sendStatusReport("req;error;4,0,213");
  pass(6000);
  EXPECT_EQ(card(), nullptr) << "a card over the data-link dialog";
  EXPECT_EQ(queued(), 1u);
  EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(),
                                               QStringLiteral("camera_notice_data_link_dialog")));

  dialog->handleCancel();
  ASSERT_TRUE(passUntil([&] { return card() != nullptr; }, 3000));
  pass(1000);
  EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(),
                                               QStringLiteral("camera_notice_after_dialog")));
  closeCard();
  pass(20000);
  EXPECT_EQ(card(), nullptr);
  EXPECT_EQ(cardsSeen.size(), 2u);
}

}  // namespace
