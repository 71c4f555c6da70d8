// The desktop's overlay windows over the real start-up's main window on a real X
// server (scripts/test runs this suite once under Xvfb; elsewhere it skips): the
// server must show what the widgets draw, as the offscreen screen tests see them.

#include "testing/real_display.h"
#include "firmware/ui/upgrade_firmware_page.h"
#include "firmware/ui/upgrade_firmware_window.h"
#include "printer_files/ui/delete_select.h"
#include "printer_files/ui/user_account_dialogs.h"
#include "printer_files/ui/users_login.h"
#include "printers_page/about_software.h"
#include "printers_page/ip_input_page.h"
#include "printers_page/overlay_batch_send.h"
#include "printers_page/overlays_popup_window.h"
#include "printers_page/release_notes.h"
#include "printers_page/report_issue.h"
#include "settings_pages/communication_page/wifi_windows.h"
#include "shell/overlay_dialog.h"
#include "shell/printer_overlay_frame.h"
#include "shell/show_dialog_tips.h"
#include "shell/tests/support/in_process_startup.h"
#include "shell/tips.h"
#include "shell/update_dialog_tips.h"
#include "shell/widgets/button_custom.h"
#include "sidebar/sidebar_install.h"
#include "testing/event_pump.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScopeGuard>
#include <QWindow>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// One overlay window of the desktop and how the user opens it.
struct OverlayCase {
  // Also becomes part of the test's name and of the picture's name, so it has to be unique in the
  // table and keep to letters, digits and underscores.
  const char *name;
  // Called once the main window is exposed. The window is passed in for cases that must look up
  // something they have just opened, as report_issue does.
  std::function<void(QMainWindow &)> open;
};

// GoogleTest finds this by argument-dependent lookup and prints the name; without it a failure
// would show the struct's raw bytes.
void PrintTo(const OverlayCase &c, std::ostream *os) {
  *os << c.name;
}

// The main window's sizes the windows are shown at: the smallest usual screen and a
// larger one, where a card placed for the first would show its faults.
struct WindowSize {
  const char *name;
  QSize size;
};

void PrintTo(const WindowSize &s, std::ostream *os) {
  *os << s.name;
}

const WindowSize kWindowSizes[] = {{"1280x720", QSize(1280, 720)}, {"1590x990", QSize(1590, 990)}};

// Several About windows may exist as children, so the first one on screen is taken, not just the
// first found. Null when none is shown; the caller has to check.
AboutSoftware *shownAbout(QMainWindow &window) {
  for (AboutSoftware *found : window.findChildren<AboutSoftware *>())
    if (found->isOnScreen())
      return found;
  return nullptr;
}

// The card of the topmost overlay window shown, in the window's coordinates.
QRect shownCard(QMainWindow &window) {
  // Stays a null rectangle when no overlay is visible, which the caller's isEmpty() check turns
  // into a failure.
  QRect card;
  auto take = [&window, &card](QWidget *overlay, const QRectF &rect) {
    if (overlay->isVisible()) {
      // The rectangle comes in the overlay's own coordinates. With the overlay's origin at (200,
      // 0) in the window, a card at (300, 100) becomes (500, 100).
      card = rect.toRect().translated(overlay->mapTo(&window, QPoint()));
    }
  };
  // Four families of overlay are asked in turn and each visible one overwrites the last. With two
  // open at once the later in this order wins, whatever their stacking; a new family needs a loop
  // of its own here.
  for (auto *frame : window.findChildren<shell::PrinterOverlayFrame *>())
    take(frame, frame->cardRect());
  for (auto *dialog : window.findChildren<shell::OverlayDialog *>())
    take(dialog, dialog->cardRect());
  // These last two families give their card as a child widget's geometry, which Qt counts from
  // that child's parent. The result is right only while the panel or page sits directly in its
  // overlay.
  for (auto *wifi : window.findChildren<settings_pages::WifiWindowFrame *>())
    take(wifi, QRectF(wifi->panel()->geometry()));
  for (auto *firmware : window.findChildren<UpgradeFirmwareWindow *>())
    take(firmware, QRectF(firmware->page()->geometry()));
  return card;
}

class ProgramOnRealDisplay : public InProcessStartupTest,
                             public ::testing::WithParamInterface<std::tuple<OverlayCase, WindowSize>> {
 protected:
  // The sidebar is installed in the constructor, so it is in place before SetUp() starts the
  // application.
  ProgramOnRealDisplay() : InProcessStartupTest(QByteArrayLiteral("real-display-k16")) { sidebar::install(); }
  void SetUp() override {
    // The skip leaves SetUp() at once and the test body is not run, but GoogleTest still calls
    // TearDown(), which therefore has to cope with an application that was never started.
    if (!testing_support::onRealDisplay()) {
      GTEST_SKIP() << "needs a real X server: scripts/test runs this suite under Xvfb";
    }
    // The printer list window's search finds nothing here: no datagram leaves the machine.
    OverlayPopupWindowState::setNetworkSearch([]() -> QCoro::Task<bool> { co_return true; });
    startApplication();
    ASSERT_TRUE(commandsIdle());
    window->resize(std::get<1>(GetParam()).size);
    // The native handle is null until the window is created, and exposure comes later, when the
    // server reports it. A picture taken earlier could hold nothing of the window. The wait gives
    // up after 5000 ms.
    ASSERT_TRUE(testing_support::processEventsUntil(
        [this] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 5000));
    pass(100);
  }
  const OverlayCase &overlay() const { return std::get<0>(GetParam()); }
  // For example "tip_1280x720", so each overlay and size pair has a picture name of its own.
  QString shotName() const {
    return QString::fromUtf8(overlay().name) + QLatin1Char('_') +
           QString::fromUtf8(std::get<1>(GetParam()).name);
  }
  void TearDown() override {
    // The search is set outside this fixture object and would outlast it, so the empty function
    // replaces it before the base class tears the program down.
    OverlayPopupWindowState::setNetworkSearch({});
    InProcessStartupTest::TearDown();
  }

  // The test clock moves on in small steps, with the events in between; then the
  // server is given every repaint.
  void pass(qint64 ms) {
    // The clock moves in whole steps of 20 ms: pass(600) makes 30 steps, and pass(50) would make 3
    // and end at 60. Events run after each step, so a timer that starts another gets its turn.
    for (qint64 done = 0; done < ms; done += 20) {
      clock().advance(20);
      testing_support::processEventsFor(2);
    }
    // The test clock stands still here. These rounds spend real time, because the X server works
    // in its own process, and sync() makes the requests sent so far reach it.
    for (int i = 0; i < 10; ++i) {
      testing_support::processEventsFor(3);
      QGuiApplication::sync();
    }
  }

  // The colour shows only on a widget that fills its own background, since just the palette's
  // Window role changes.
  void paintBeneath(QWidget &beneath, const QColor &colour) {
    QPalette palette = beneath.palette();
    palette.setColor(QPalette::Window, colour);
    beneath.setPalette(palette);
    beneath.update();
    pass(100);
  }

  void expectShownAsDrawn(const QString &name) {
    pass(600);
    const double share = testing_support::shownAgainstDrawn(*window, name);
    // The share is a fraction from 0 to 1, multiplied by 100 only for the message. The check is
    // not fatal, so the repaint is still compared after a first mismatch.
    EXPECT_LE(share, testing_support::kScreenAllowedShare)
        << name.toStdString() << ": " << share * 100
        << " % of the pixels on the X server differ from the drawing";
  }
};

TEST_P(ProgramOnRealDisplay, TheServerShowsWhatTheWindowDraws) {
  overlay().open(*window);
  expectShownAsDrawn(shotName());
  // A repaint of the whole window draws the same again.
  window->update();
  expectShownAsDrawn(shotName() + QStringLiteral("_repainted"));
}

// An opaque card looks the same over red as over green. Pixels of the card that change between the
// two pictures let the surface below through.
TEST_P(ProgramOnRealDisplay, TheCardHidesWhatLiesBeneath) {
  // A caret that blinks between the two pictures is no show-through.
  const int flashTime = QApplication::cursorFlashTime();
  // Zero stops the blinking. The setting belongs to the whole application, so the guard puts it
  // back even when a failed assertion leaves the test early.
  QApplication::setCursorFlashTime(0);
  const auto restoreFlash = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
  // A plain surface over the program's pages, under the overlay window.
  QWidget beneath(window.get());
  // A plain child widget does not paint its background unless told to; without this the red and
  // green would not appear and the test would pass for nothing.
  beneath.setAutoFillBackground(true);
  beneath.setGeometry(window->rect());
  // A child added to a window already on screen stays hidden until it is shown. It is a local
  // object, so it leaves its parent when the body ends, before TearDown().
  beneath.show();
  paintBeneath(beneath, Qt::red);
  overlay().open(*window);
  pass(600);
  const QRect card = shownCard(*window);
  // An empty card would leave no pixels to compare, so the test stops here.
  ASSERT_FALSE(card.isEmpty());
  // Reads the window's pixels from the screen; rendering the widgets to an image would bypass the
  // server under test.
  const auto shownPixels = [this] { return window->screen()->grabWindow(window->winId()).toImage(); };
  const QImage overRed = shownPixels();
  paintBeneath(beneath, Qt::green);
  const double through = testing_support::seeThroughShare(overRed, shownPixels(), card);
  EXPECT_LE(through, testing_support::kScreenAllowedShare)
      << through * 100 << " % of the card's pixels show the window beneath";
}

const OverlayCase kOverlayCases[] = {
    {"about_window", [](QMainWindow &) { AboutSoftware::open(); }},
    {"report_issue",
     [](QMainWindow &window) {
       // The report is reached through the About window, so that is opened first and given a few
       // milliseconds of events before it is looked up.
       AboutSoftware::open();
       testing_support::processEventsFor(3);
       if (AboutSoftware *about = shownAbout(window))
         about->reportButton()->params().onPressed();
       else
         ADD_FAILURE() << "no about window";
     }},
    {"printer_list", [](QMainWindow &) { OverlayPopupWindow::open(); }},
    {"address_window",
     [](QMainWindow &) {
       shell::showInOwnSlot(
           [](shell::OverlayControllers &controllers) { return std::make_unique<IPInputPage>(controllers); });
     }},
    {"batch_send_picker",
     [](QMainWindow &) { printers_page::showBatchSendPicker(QStringLiteral("Send"), [] {}); }},
    {"tip",
     [](QMainWindow &) {
       shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x001"), false,
                                                     QStringLiteral("Printer connection error")),
                             QStringLiteral("tips"))
           .show();
     }},
    {"confirmation",
     [](QMainWindow &) {
       // Two callbacks are given here, where the tip above has none. Both are empty, so a press
       // would disconnect nothing.
       shell::ShowDialogTips(
           shell::Tips::customTips(QStringLiteral("0x0000"), false,
                                   QStringLiteral("Disconnect this printer?")),
           QStringLiteral("confirm"), [] {}, [] {})
           .show();
     }},
    {"release_notes",
     [](QMainWindow &) {
       shell::showInOwnSlot([](shell::OverlayControllers &controllers) {
         return std::make_unique<ReleaseNotes>(controllers);
       });
     }},
    // The windows of the settings, files, users and firmware pages.
    {"firmware_window", [](QMainWindow &) { upgrade_firmware_window::openUpgradeFirmwareWindow(); }},
    {"firmware_confirmation",
     [](QMainWindow &) {
       // The text runs over five lines, one of them blank, and holds an arrow outside ASCII.
       shell::UpdateDialogTips(
           true,
           QStringLiteral("Firmware will be upgraded on the following printers:\nPlease do "
                          "not disconnect the power supply\nduring firmware upgrade.\n\n"
                          "QV420-Demo (USB : 001): Qv 2.4.1→2.5.0"),
           QStringLiteral("0x000"), QStringLiteral("Confirm firmware upgrade"), [] {})
           .show();
     }},
    {"users_login",
     [](QMainWindow &) {
       shell::showInOwnSlot([](shell::OverlayControllers &controllers) {
         return std::make_unique<printer_files_ui::UsersLogin>(controllers);
       });
     }},
    {"add_account",
     [](QMainWindow &) {
       shell::showInOwnSlot([](shell::OverlayControllers &controllers) {
         return std::make_unique<printer_files_ui::AddNewUser>(controllers);
       });
     }},
    {"change_password",
     [](QMainWindow &) {
       shell::showInOwnSlot([](shell::OverlayControllers &controllers) {
         return std::make_unique<printer_files_ui::ChangeUserPWD>(controllers, QStringLiteral("op1"));
       });
     }},
    {"batch_delete_files", [](QMainWindow &) { printer_files_ui::showDeleteSelect({}); }},
    {"wifi_join",
     [](QMainWindow &) {
       shell::showInOwnSlot([](shell::OverlayControllers &controllers) {
         return std::make_unique<settings_pages::ConnectWiFiWindow>(controllers, QStringLiteral("Warehouse"),
                                                                    1);
       });
     }},
};

// 15 overlays by 2 sizes give 30 parameters, and with two test bodies 60 tests. A row added to
// either table is picked up by both.
INSTANTIATE_TEST_SUITE_P(Overlays, ProgramOnRealDisplay,
                         ::testing::Combine(::testing::ValuesIn(kOverlayCases),
                                            ::testing::ValuesIn(kWindowSizes)),
                         [](const ::testing::TestParamInfo<std::tuple<OverlayCase, WindowSize>> &info) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // wants no duplicates, for example "wifi_join_1590x990".
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::string(std::get<1>(info.param).name);
                         });

}  // namespace
