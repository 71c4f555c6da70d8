// A USB printer plugged out and straight back in while the program holds its link,
// through the real start-up on the test clock: wherever in an exchange the link goes,
// the program ends with a working link again (or, with the printer gone, asks the
// user), never "connected" over a link the printer no longer knows.

#include "command/cmd_info.h"
#include "link/globals.h"
#include "printer_sim/printer_simulator.h"
#include "printers/connection_status_holder.h"
#include "printers/printers_controller.h"
#include "printers/startup_connection.h"
#include "settings/utility_function_controller.h"
#include "settings_pages/utility_menus.h"
#include "shell/dialog_tips.h"
#include "shell/lower_dialog_tips.h"
#include "shell/menu_page_controller.h"
#include "shell/my_home_page.h"
#include "shell/show_dialog_tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons.h"
#include "support/one_printer_startup.h"
#include "testing/event_pump.h"
#include "testing/saved_screens.h"
#include "transport/usb_send_data.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QByteArray kReplugChannelKey = QByteArrayLiteral("usb-replug-key16");

// Where in an exchange the link goes.
enum class ReplugPoint {
  PollGap,  // the device is away for a status poll
  Send,     // a command is sent while the device is away
  Answer,   // after so many bytes of the answer to a request
};

struct ReplugCase {
  const char *name;
  ReplugPoint point;
  const char *request = "";
  qint64 afterBytes = 0;
};

void PrintTo(const ReplugCase &c, std::ostream *os) {
  *os << c.name;
}

class UsbReplug : public OnePrinterStartupTest, public ::testing::WithParamInterface<ReplugCase> {
 protected:
  UsbReplug() : OnePrinterStartupTest(kReplugChannelKey) {}

  void startPrinter() { (void)OnePrinterStartupTest::startPrinter(true, kReplugChannelKey); }

  StartupConnection *startup() const { return home() ? home()->startupConnection() : nullptr; }
  ConnectionStatusHolder &holder() { return *ConnectionStatusHolder::find("test"); }

  // Time passes in steps of 250 ms, with the printer's answers in between. The
  // worker threads answer in real time (a USB read for an answer that never comes, a
  // frame built by the frame worker): the test clock moves on once they have answered,
  // as a real clock would only have moved by as much meanwhile. On a loaded machine
  // a frame took longer than a few turns of the event loop, and the clock ran its
  // time limit out under a connect that had nothing wrong with it.
  void pass(qint64 ms) {
    for (qint64 waited = 0; waited < ms; waited += 250) {
      step(250);
    }
  }
  void step(qint64 ms) {
    settleWorkers();
    clock().advance(ms);
    testing_support::processEventsFor(2);
    sim->sync();
    testing_support::processEventsFor(2);
  }
  // Runs a command to its end while the clock moves on.
  bool run(QCoro::Task<bool> task) {
    bool done = false;
    bool result = false;
    auto wrapper = [](QCoro::Task<bool> t, bool &d, bool &r) -> QCoro::Task<> {
      r = co_await std::move(t);
      d = true;
    }(std::move(task), done, result);
    for (int round = 0; round < 400 && !done; ++round) {
      pass(250);
    }
    EXPECT_TRUE(done) << "the command did not end";
    return result;
  }
  bool lossPromptShown() {
    auto &slot = shell::ShowDialogTips::overlayControllers();
    return slot.shown() && slot.entry() && slot.entry()->isVisible();
  }
};

TEST_P(UsbReplug, TheLinkWorksAgainAfterARePlug) {
  const ReplugCase &c = GetParam();
  startPrinter();
  startApplication();
  ASSERT_TRUE(runUntil([this] { return startup() && startup()->isSearching(); }));
  pass(3000);
  ASSERT_TRUE(runUntil([this] { return !pc().connectedPrinterList.isEmpty(); })) << log.text().toStdString();
  ASSERT_TRUE(globals::isConnected);
  ASSERT_EQ(globals::connectType, 0);
  pass(2000);
  ASSERT_TRUE(commandsIdle());
  ASSERT_TRUE(holder().isPolling());
  const int connectsBefore = sim->state().connectRequests();

  if (c.point == ReplugPoint::PollGap) {
    // Away for a status poll but back before the next USB search: a new device that
    // the search never saw gone. The search runs every 3 s, the poll every second.
    int searches = 0;
    QObject counter;
    QObject::connect(startup(), &StartupConnection::changed, &counter, [&searches] { ++searches; });
    for (int round = 0; round < 40 && searches == 0; ++round) {
      settleWorkers();
      clock().advance(100);
      testing_support::processEventsFor(2);
    }
    ASSERT_GT(searches, 0);
    const int searchesBefore = searches;
    sim->unplugUsb();
    const QString polledGone = QStringLiteral("打印机上报3003");
    for (int round = 0; round < 25 && !log.contains(polledGone); ++round) {
      step(100);
    }
    ASSERT_TRUE(log.contains(polledGone)) << log.text().toStdString();
    ASSERT_EQ(searches, searchesBefore);
    QString error;
    ASSERT_TRUE(sim->plugUsb(usbDir.path(), &error)) << error.toStdString();
  } else if (c.point == ReplugPoint::Send) {
    // A command sent while the device is away, which then comes back as a new one.
    // The clock stands still meanwhile: no status poll sees the gap, only the send.
    sim->unplugUsb();
    bool done = false;
    auto sending = [](bool &d) -> QCoro::Task<> {
      (void)co_await sdk_func::getAllproperty();
      d = true;
    }(done);
    ASSERT_TRUE(runUntil([&done] { return done; })) << log.text().toStdString();
    QString error;
    ASSERT_TRUE(sim->plugUsbAsNewDevice(usbDir.path(), &error)) << error.toStdString();
  } else {
    sim->faults().update([&c](printer_sim::Faults &f) {
      f.usbReplugOn = c.request;
      f.usbReplugAfterBytes = c.afterBytes;
    });
    sim->sync();
    // The command of the settings read; it may fail with the link.
    (void)run(sdk_func::getAllproperty());
    // The device comes back as a new one once the host has closed the link of that
    // answer; whole answers leave the printer with a link that knows no session, and
    // the next command is to meet that.
    ASSERT_TRUE(runUntil([this] {
      return log.contains(QStringLiteral("USB device plugged out and back in"));
    })) << log.text().toStdString();
    (void)run(sdk_func::getAllproperty());
  }
  pass(10000);
  ASSERT_TRUE(commandsIdle());

  // A working reconnect: a new handshake, the poll running again, commands answered.
  EXPECT_FALSE(lossPromptShown());
  EXPECT_TRUE(globals::isConnected);
  EXPECT_GT(sim->state().connectRequests(), connectsBefore);
  EXPECT_TRUE(holder().isPolling());
  EXPECT_TRUE(run(sdk_func::getAllproperty()));
  pass(2000);
  ASSERT_EQ(pc().connectedPrinterList.size(), 1);
  EXPECT_FALSE(pc().connectedPrinterList.first().text("currentStatus").isEmpty());
}

const ReplugCase kReplugCases[] = {
    {"pollGap", ReplugPoint::PollGap},
    {"sendWhileAway", ReplugPoint::Send},
    {"answerNotStarted", ReplugPoint::Answer, "getAllProperty", 0},
    {"answerHeaderCut", ReplugPoint::Answer, "getAllProperty", 20},
    {"answerBodyCut", ReplugPoint::Answer, "getAllProperty", 200},
    {"answerWhole", ReplugPoint::Answer, "getAllProperty", 1 << 20},
};

INSTANTIATE_TEST_SUITE_P(Points, UsbReplug, ::testing::ValuesIn(kReplugCases),
                         [](const ::testing::TestParamInfo<ReplugCase> &info) {
                           return std::string(info.param.name);
                         });

// The printer stays away: the user is asked, and the printer is not shown connected.
TEST_F(UsbReplug, APrinterThatStaysAwayEndsInTheLossPrompt) {
  startPrinter();
  startApplication();
  ASSERT_TRUE(runUntil([this] { return startup() && startup()->isSearching(); }));
  pass(3000);
  ASSERT_TRUE(runUntil([this] { return !pc().connectedPrinterList.isEmpty(); })) << log.text().toStdString();
  pass(2000);
  ASSERT_TRUE(commandsIdle());
  sim->faults().update([](printer_sim::Faults &f) {
    f.usbReplugOn = "getAllProperty";
    f.usbReplugAfterBytes = 20;
  });
  sim->sync();
  // The device goes for good once the cut answer is out.
  (void)run(sdk_func::getAllproperty());
  sim->unplugUsb();
  pass(10000);
  EXPECT_FALSE(globals::isConnected) << log.text().toStdString();
  EXPECT_TRUE(lossPromptShown() || pc().connectedPrinterList.isEmpty()) << log.text().toStdString();
}

// The user is on File Management when the printer is unplugged for good: the search
// drops it, the loss prompt's Cancel drops it, and the page stays the one the user is on.
TEST_F(UsbReplug, AnUnpluggedPrinterLeavesThePageTheUserIsOn) {
  startPrinter();
  startApplication();
  ASSERT_TRUE(runUntil([this] { return startup() && startup()->isSearching(); }));
  pass(3000);
  ASSERT_TRUE(runUntil([this] { return !pc().connectedPrinterList.isEmpty(); })) << log.text().toStdString();
  MenuPageController &menu = core::ServiceLocator::instance().find<MenuPageController>();
  auto opening = menu.update_mainMenuSelect(1);
  Q_UNUSED(opening);
  pass(2000);
  ASSERT_TRUE(commandsIdle());
  ASSERT_EQ(menu.selectedMainMenu, 1);
  sim->unplugUsb();
  pass(10000);
  // The loss prompt is answered with Cancel; a tip the page shows is closed.
  for (int round = 0; round < 4 && lossPromptShown(); ++round) {
    QWidget *shown = shell::ShowDialogTips::overlayControllers().entry();
    if (auto *prompt = qobject_cast<shell::DialogTipsWithCancel *>(shown)) {
      QTest::mouseClick(prompt->cancelButton(), Qt::LeftButton);
    } else if (auto *tip = qobject_cast<shell::DialogTips *>(shown)) {
      QTest::mouseClick(tip->confirmButton(), Qt::LeftButton);
    }
    pass(2000);
  }
  EXPECT_FALSE(globals::isConnected) << log.text().toStdString();
  EXPECT_TRUE(pc().connectedPrinterList.isEmpty());
  EXPECT_EQ(menu.selectedMainMenu, 1) << log.text().toStdString();
}

// The user on Utility -> Advanced with an edit not yet sent when the USB cable is pulled
// and put back. The same printer on the same port: the page and the edit stay (still
// marked, not sent). Another printer on the port: the edit goes, and the user is told.
class UsbReplugKeepsTheWork : public UsbReplug {
 protected:
  settings::UtilityFunctionController &settings() { return *settings::controller(); }
  MenuPageController &menu() { return core::ServiceLocator::instance().find<MenuPageController>(); }

  // Connected over USB, an edit by a click on General (Direct thermal), then the
  // Advanced page by a click in the settings menu.
  void connectEditAndOpenAdvanced() {
    startPrinter();
    startApplication();
    window->show();
    ASSERT_TRUE(runUntil([this] { return startup() && startup()->isSearching(); }));
    pass(3000);
    ASSERT_TRUE(runUntil([this] { return !pc().connectedPrinterList.isEmpty(); }))
        << log.text().toStdString();
    pass(2000);
    ASSERT_TRUE(commandsIdle());
    ui_widgets::WidgetButton *direct = nullptr;
    for (auto *button : window->findChildren<ui_widgets::WidgetButton *>()) {
      if (button->isVisible() && button->params().label == QStringLiteral("Direct thermal")) {
        direct = button;
      }
    }
    ASSERT_NE(direct, nullptr);
    QTest::mouseClick(direct, Qt::LeftButton, Qt::NoModifier, direct->rect().center());
    pass(250);
    ASSERT_EQ(settings().changedSectionCount, 1);
    auto *selector = window->findChild<settings_pages::UtilityMenuSelector *>();
    ASSERT_NE(selector, nullptr);
    QTest::mouseClick(selector->entry(4), Qt::LeftButton, Qt::NoModifier,
                      selector->entry(4)->rect().center());
    pass(1000);
    ASSERT_EQ(menu().selectedUtilityMenu, 3);
    printModeBefore = sim->state().allProperty()["printMode"];
  }
  // Answers the loss prompt on screen (Reconnect, or Cancel: the user gives the printer
  // up) and closes a tip.
  void answerPrompts(bool reconnect) {
    for (int round = 0; round < 4 && lossPromptShown(); ++round) {
      QWidget *shown = shell::ShowDialogTips::overlayControllers().entry();
      if (auto *prompt = qobject_cast<shell::DialogTipsWithCancel *>(shown)) {
        QTest::mouseClick(reconnect ? prompt->confirmButton() : prompt->cancelButton(), Qt::LeftButton);
      } else if (auto *tip = qobject_cast<shell::DialogTips *>(shown)) {
        QTest::mouseClick(tip->confirmButton(), Qt::LeftButton);
      }
      pass(1000);
      noteNotices();
    }
  }
  void waitForTheLinkAgain() {
    for (int round = 0; round < 40 && !(globals::isConnected && commandsAtRest()); ++round) {
      pass(500);
      noteNotices();
    }
    for (int round = 0; round < 12; ++round) {
      pass(250);
      noteNotices();
    }
    ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
    ASSERT_TRUE(commandsIdle());
  }

  // The bottom notices on screen now, kept.
  void noteNotices() {
    for (auto *helper : window->findChildren<shell::LowerDialogTipsHelper *>()) {
      if (helper->model() && !shownNotices.contains(helper->model()->message)) {
        shownNotices << helper->model()->message;
      }
    }
  }

  void plugAnotherPrinter(bool promptCancelled);

  nlohmann::ordered_json printModeBefore;
  QStringList shownNotices;
};

TEST_F(UsbReplugKeepsTheWork, TheSamePrinterOnTheSamePortKeepsThePageAndTheEdit) {
  connectEditAndOpenAdvanced();
  if (HasFatalFailure()) {
    return;
  }
  sim->unplugUsb();
  pass(8000);
  EXPECT_EQ(settings().changedSectionCount, 1) << "the loss dropped the edit";
  EXPECT_EQ(menu().selectedUtilityMenu, 3);
  ASSERT_TRUE(lossPromptShown()) << "the loss was not put to the user";
  QString error;
  ASSERT_TRUE(sim->plugUsbAsNewDevice(usbDir.path(), &error)) << error.toStdString();
  waitForTheLinkAgain();
  // The printer is back: the prompt about its loss has nothing left to ask.
  EXPECT_FALSE(lossPromptShown()) << "the loss prompt stayed on screen with the printer back";
  answerPrompts(true);
  pass(6000);
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("usb_replug_same_printer"));
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(menu().selectedMainMenu, 0);
  EXPECT_EQ(menu().selectedUtilityMenu, 3) << "the re-plug moved the user to another page";
  EXPECT_EQ(settings().changedSectionCount, 1) << "the re-plug dropped the edit";
  EXPECT_EQ(settings().btns_PrintMode, (QList<bool>{true, false, false}));
  EXPECT_EQ(globals::setProperty.value("printMode", -1), 0);
  EXPECT_EQ(sim->state().allProperty()["printMode"], printModeBefore) << "the edit was sent";
}

// Another printer on the port; the user gave the first printer up in the loss prompt
// before, or left the prompt alone.
void UsbReplugKeepsTheWork::plugAnotherPrinter(bool promptCancelled) {
  connectEditAndOpenAdvanced();
  if (HasFatalFailure()) {
    return;
  }
  sim->unplugUsb();
  pass(8000);
  ASSERT_TRUE(lossPromptShown()) << "the loss was not put to the user";
  if (promptCancelled) {
    answerPrompts(false);
  }
  // Another printer, with a serial of its own, on the same port.
  printer_sim::Persona other = printer_sim::Persona::current(true);
  other.setIdentity(QStringLiteral("QV420-OTHER"), QStringLiteral("QV42000OTHER"));
  sim->stop();
  (void)OnePrinterStartupTest::startPrinter(other, kReplugChannelKey, true);
  waitForTheLinkAgain();
  pass(6000);
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("usb_replug_other_printer"));
  EXPECT_EQ(settings().changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_TRUE(sim->state().setPropertyLog().empty()) << "the other printer got the first one's edit";
  EXPECT_TRUE(shownNotices.contains(
      QStringLiteral("Another printer is on this port: the changes not sent were discarded")))
      << shownNotices.join(QStringLiteral(" | ")).toStdString();
  // The prompt about the first printer is gone: its Cancel would drop the printer now on the port.
  EXPECT_FALSE(lossPromptShown()) << "the loss prompt of the first printer stayed on screen";
  ASSERT_EQ(pc().connectedPrinterList.size(), 1);
  EXPECT_EQ(pc().connectedPrinterList.first().text("name"), QStringLiteral("QV420-OTHER"));
}

// Another printer on the port before the USB search saw the first one go: the status
// poll's new handshake meets it first. It is not taken for the first printer.
TEST_F(UsbReplugKeepsTheWork, AnotherPrinterWithinOneStatusPollIsToldApart) {
  connectEditAndOpenAdvanced();
  if (HasFatalFailure()) {
    return;
  }
  // Just after a USB search: the next one is 3 s away, the status poll 1 s.
  int searches = 0;
  QObject counter;
  QObject::connect(startup(), &StartupConnection::changed, &counter, [&searches] { ++searches; });
  for (int round = 0; round < 40 && searches == 0; ++round) {
    step(100);
  }
  ASSERT_GT(searches, 0);
  const int searchesBefore = searches;
  sim->unplugUsb();
  const QString polledGone = QStringLiteral("打印机上报3003");
  for (int round = 0; round < 25 && !log.contains(polledGone); ++round) {
    step(100);
  }
  ASSERT_TRUE(log.contains(polledGone)) << log.text().toStdString();
  ASSERT_EQ(searches, searchesBefore);
  printer_sim::Persona other = printer_sim::Persona::current(true);
  other.setIdentity(QStringLiteral("QV420-OTHER"), QStringLiteral("QV42000OTHER"));
  sim->stop();
  const QString firstName = pc().connectedPrinterList.first().text("name");
  (void)OnePrinterStartupTest::startPrinter(other, kReplugChannelKey, true);
  // The poll's handshake and the next search both meet the other printer; whichever
  // comes first, no moment shows it connected as the first printer, with its edit.
  const QString handshake = QStringLiteral("[Desktop.usb] port 1 link made anew");
  bool posedAsTheFirst = false;
  for (int round = 0; round < 60; ++round) {
    step(100);
    noteNotices();
    const bool first =
        !pc().connectedPrinterList.isEmpty() && pc().connectedPrinterList.first().text("name") == firstName;
    posedAsTheFirst = posedAsTheFirst || (globals::isConnected && first &&
                                          settings().changedSectionCount > 0 && log.contains(handshake));
  }
  EXPECT_TRUE(log.contains(handshake)) << log.text().toStdString();
  EXPECT_FALSE(posedAsTheFirst) << "the other printer was shown connected as the first one, with its edit";
  waitForTheLinkAgain();
  pass(6000);
  noteNotices();
  EXPECT_EQ(settings().changedSectionCount, 0) << "the first printer's edit stayed for the other printer";
  EXPECT_TRUE(sim->state().setPropertyLog().empty()) << "the other printer got the first one's edit";
  EXPECT_TRUE(shownNotices.contains(
      QStringLiteral("Another printer is on this port: the changes not sent were discarded")))
      << shownNotices.join(QStringLiteral(" | ")).toStdString();
  ASSERT_EQ(pc().connectedPrinterList.size(), 1);
  EXPECT_EQ(pc().connectedPrinterList.first().text("name"), QStringLiteral("QV420-OTHER"));
  EXPECT_FALSE(lossPromptShown());
}

TEST_F(UsbReplugKeepsTheWork, AnotherPrinterOnThePortResetsTheEditWithAWord) {
  plugAnotherPrinter(true);
}

TEST_F(UsbReplugKeepsTheWork, AnotherPrinterOnThePortClosesTheLossPromptLeftOnScreen) {
  plugAnotherPrinter(false);
}

}  // namespace
