// The printer list window against a scripted printer link: what it shows during a
// discovery pass, the connect of ticked rows, compatibility mode and "Add manually".
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/localization.h"
#include "printers_page/ip_input_page.h"
#include "printers_page/overlays_popup_window.h"
#include "printers_page/popup_window_parts.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_single.h"
#include "shell/widgets/ui_style.h"
#include "support/page_fixture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>

namespace {

// Opens the printer list window over a replaced network search and checks what it shows and what
// it writes to the shared state. The search hook merely counts its calls, so printers arrive
// either through found(), which fills the controller's lists directly, or through
// globals::printerList, which a discovery pass merges later. Time moves when a test advances the
// clock, so the delays of a pass, a rebuild or a closing can be checked from both sides. Connect
// attempts go to the fixture's scripted link, which records them in order.
class PopupWindow : public PageFixture {
 protected:
  PopupWindow() {
    OverlayPopupWindowState::setNetworkSearch([this]() -> QCoro::Task<bool> {
      ++searches;
      co_return true;
    });
  }
  // The hook is static and captures this fixture, so it has to be cleared before the fixture goes;
  // otherwise a later pass would count into a dead object.
  ~PopupWindow() override { OverlayPopupWindowState::setNetworkSearch({}); }

  OverlayPopupWindow *open() {
    controllers = std::make_unique<shell::OverlayControllers>();
    controllers->showOverlay(std::make_unique<OverlayPopupWindow>(*controllers));
    // No time passes here, so a test's own advances count from the start of the pass.
    advance(0);
    return popup();
  }
  // Null before open() and once another overlay, or none, is the entry, which is how the tests see
  // that the window has closed.
  OverlayPopupWindow *popup() const {
    return controllers ? qobject_cast<OverlayPopupWindow *>(controllers->entry()) : nullptr;
  }
  // Appends a flag with each printer, so that selectionFlags stays as long as discoveredPrinters,
  // and notifies once at the end: one call is one change, however many printers it brings.
  void found(const QList<PrinterEntry> &entries) {
    for (const PrinterEntry &e : entries) {
      pc->discoveredPrinters.append(e);
      pc->selectionFlags.append(false);
    }
    pc->notify();
  }
  // Sent straight to the widget's centre, whatever lies above it. sendEvent() returns after the
  // handlers have run, so the effects of the press are in place before the release follows.
  void press(QWidget *widget) {
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(widget->width() / 2.0, widget->height() / 2.0),
                     widget->mapToGlobal(QPointF(widget->width() / 2.0, widget->height() / 2.0)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, down.position(), down.globalPosition(), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
    settle(2);
  }
  // Aims at the middle of the link's first rectangle, because a press elsewhere on the text may
  // miss the link. The text must have been laid out with a link, as first() needs a non-empty
  // list. No release is sent: the link acts on the press.
  void pressLink(popup_window_parts::LinkedText *text) {
    const QPointF at = text->linkRects().first().center();
    QMouseEvent down(QEvent::MouseButtonPress, at, text->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(text, &down);
    settle(2);
  }

  int searches = 0;
  std::unique_ptr<shell::OverlayControllers> controllers;
};

TEST_F(PopupWindow, AnEmptyPassShowsTheGapsAndTheSpinnerFor7500Ms) {
  OverlayPopupWindow *window = open();
  ASSERT_NE(window, nullptr);
  // The logged text says that there are 0 saved printers; it must appear exactly once for one
  // opening.
  EXPECT_EQ(log.text().count(QStringLiteral("已保存的打印机：0")), 1) << log.text().toStdString();
  EXPECT_TRUE(pc->isLoading);
  EXPECT_EQ(window->listGaps(), QList<int>({5, 15, 135}));
  EXPECT_TRUE(window->showsSpinner());
  EXPECT_FALSE(window->showsConnectedHeading());
  EXPECT_FALSE(window->connectButton()->isUsable());
  EXPECT_EQ(window->connectButton()->cursor().shape(), Qt::ForbiddenCursor);
  advance(450);
  grab(QStringLiteral("popup_empty_spinner"));
  // The clock reads 450 + 49 = 499 here and 501 after the next step, on either side of the
  // search's start at 500 ms.
  advance(49);
  EXPECT_EQ(searches, 0);
  advance(2);
  EXPECT_EQ(searches, 1);
  // 501 + 6990 = 7491, just before the pass ends at 7500; the 20 ms after it lead to 7511.
  advance(6990);
  EXPECT_TRUE(window->showsSpinner());
  advance(20);
  EXPECT_FALSE(pc->isLoading);
  EXPECT_FALSE(window->showsSpinner());
}

// Answers coming in faster than frames: the changes of one frame make one rebuild at
// its end, and the rows already shown stay the same widgets.
TEST_F(PopupWindow, ChangesWithinAFrameMakeOneRebuildAndTheRowsStay) {
  OverlayPopupWindow *window = open();
  ASSERT_NE(window, nullptr);
  // Past the search's start at 500 ms, so that it does not fall among the rebuilds counted below.
  advance(600);
  found({discovered("P0", "SN0", "10.0.0.10")});
  advance(ui_widgets::ClockAnimation::FrameMs);
  ASSERT_EQ(window->discoveredRows().size(), 1u);
  // Kept to compare addresses later: the same pointer means that the row was reused and not built
  // anew.
  QWidget *first = window->discoveredRows()[0];
  const int before = window->rebuilds();
  for (int i = 1; i <= 50; ++i) {
    // One printer per call, so the loop makes 50 separate notifications while the clock stands
    // still.
    found({discovered(QStringLiteral("P%1").arg(i), QStringLiteral("SN%1").arg(i),
                      QStringLiteral("10.0.1.%1").arg(i))});
  }
  EXPECT_LE(window->rebuilds() - before, 1) << "a rebuild for every change of the frame";
  advance(ui_widgets::ClockAnimation::FrameMs);
  EXPECT_LE(window->rebuilds() - before, 2);
  // The rows beyond a frame's share follow in the frames after.
  for (int frame = 0; frame < 4 && window->discoveredRows().size() < 51u; ++frame) {
    advance(ui_widgets::ClockAnimation::FrameMs);
  }
  // Besides the two rebuilds allowed so far, one more is granted for each full share of the 50 new
  // rows, since the rows are made in batches over several frames.
  EXPECT_LE(window->rebuilds() - before, 2 + 50 / OverlayPopupWindow::RowsMadePerFrame);
  ASSERT_EQ(window->discoveredRows().size(), 51u);
  EXPECT_EQ(window->discoveredRows()[0], first) << "a row shown was made again";
  // A tick of a row is shown within the frame.
  press(window->discoveredRows()[3]);
  advance(ui_widgets::ClockAnimation::FrameMs);
  EXPECT_TRUE(window->discoveredRows()[3]->isTicked());
  EXPECT_TRUE(window->connectButton()->isUsable());
}

// A refresh of a crowded network: the list empties and hundreds of answers come back in
// one hand-over. The rows are made a few a frame, so that no frame waits for all of
// them; the rows made stay the same widgets while the others follow.
TEST_F(PopupWindow, HundredsOfAnswersInOneChangeAreMadeAFewRowsAFrame) {
  OverlayPopupWindow *window = open();
  ASSERT_NE(window, nullptr);
  advance(600);
  QList<PrinterEntry> crowd;
  for (int i = 0; i < 500; ++i) {
    crowd << discovered(QStringLiteral("F%1").arg(i), QStringLiteral("QV4200F%1").arg(i),
                        QStringLiteral("10.77.%1.%2").arg(1 + i / 250).arg(1 + i % 250));
  }
  found(crowd);
  // Read before the clock moves, so this is what the change itself made: at least one row, at most
  // one share.
  const size_t firstFrame = window->discoveredRows().size();
  EXPECT_GE(firstFrame, 1u);
  EXPECT_LE(firstFrame, static_cast<size_t>(OverlayPopupWindow::RowsMadePerFrame))
      << "every row made within one frame";
  QWidget *first = window->discoveredRows()[0];
  // The limit of 60 frames ends the loop if rows stop coming. With the first share that makes 61
  // shares, so 8 rows a frame would reach just 488 and fail the size check below.
  for (int frame = 0; frame < 60 && window->discoveredRows().size() < 500; ++frame) {
    const size_t before = window->discoveredRows().size();
    advance(ui_widgets::ClockAnimation::FrameMs);
    // The sizes are unsigned, so a list that shrank would wrap to a huge difference and fail here
    // as well.
    EXPECT_LE(window->discoveredRows().size() - before,
              static_cast<size_t>(OverlayPopupWindow::RowsMadePerFrame));
  }
  ASSERT_EQ(window->discoveredRows().size(), 500u);
  EXPECT_EQ(window->discoveredRows()[0], first) << "a row shown was made again";
  // The last row holds the last answer, so making the rows in batches has kept the list's order.
  EXPECT_EQ(window->discoveredRows()[499]->originalItem().text("name"), QStringLiteral("F499"));
}

TEST_F(PopupWindow, AnOlderPassLeavesTheNewerOneAlone) {
  OverlayPopupWindow *window = open();
  advance(3000);
  press(window->refreshButton());  // pass 2 starts at 3000
  advance(1000);
  // Put in by hand because the replaced search finds nothing. The pass started at 3000 ran its
  // search at 3500, so at 4000 this stands for its result, waiting to be merged.
  globals::printerList.append(Printer());  // what the search of pass 2 found
  globals::printerList.last().IP = QStringLiteral("10.1.0.9");
  globals::printerList.last().name = QStringLiteral("Late");
  globals::printerList.last().uid = QStringLiteral("LATE1");
  advance(1600);  // 5600: the first pass's late merge time has gone by
  // Had the first pass still merged, the printer would be listed by now, ahead of the pass it
  // belongs to.
  EXPECT_TRUE(pc->discoveredPrinters.isEmpty());
  advance(2000);  // 7600: the first pass's spinner time has gone by
  EXPECT_TRUE(pc->isLoading);
  EXPECT_TRUE(window->showsSpinner());
  advance(1000);  // 8600: the second pass merges late
  ASSERT_EQ(pc->discoveredPrinters.size(), 1);
  // The second pass began at 3000 and lasts 7500 ms, so it ends at 10500.
  advance(2000);  // 10600: the second pass ends
  EXPECT_FALSE(pc->isLoading);
  EXPECT_EQ(searches, 2);
}

struct OverlapCase {
  const char *name;
  QStringList connected;
  QStringList found;
  // True when the two lists hold different addresses, whatever the word suggests: the case
  // "another" shares no address and expects true, while the same two in another order expect
  // false.
  bool overlap;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const OverlapCase &c, std::ostream *os) {
  *os << c.name;
}

class PopupOverlap : public PopupWindow, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(PopupOverlap, TheAvailableHeadingShowsWhenTheListsDiffer) {
  OverlayPopupWindow *window = open();
  advance(600);
  QList<PrinterEntry> connected;
  for (const QString &ip : GetParam().connected) {
    // The uid is built from the address on both sides, so an address in both lists is the same
    // printer; the names differ on purpose, with C here and F below.
    connected << discovered("C" + ip, "U" + ip, ip);
  }
  pc->update_connectedPrinterList(connected);
  QList<PrinterEntry> entries;
  for (const QString &ip : GetParam().found) {
    entries << discovered("F" + ip, "U" + ip, ip);
  }
  found(entries);
  advance(ui_widgets::ClockAnimation::FrameMs);  // the window shows a frame's changes at its end
  EXPECT_EQ(window->state().checkPrinterOverlap(), GetParam().overlap);
  EXPECT_EQ(window->showsAvailableHeading(), GetParam().overlap);
  // Without the heading the list has one gap more, the 15 between the 5 and the 30.
  EXPECT_EQ(window->listGaps(), GetParam().overlap ? QList<int>({5, 30}) : QList<int>({5, 15, 30}));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PopupOverlap,
    ::testing::Values(
        OverlapCase{"sameInAnotherOrder", {"10.0.0.1", "10.0.0.2"}, {"10.0.0.2", "10.0.0.1"}, false},
        OverlapCase{"oneMore", {"10.0.0.1", "10.0.0.2"}, {"10.0.0.2", "10.0.0.1", "10.0.0.3"}, true},
        OverlapCase{"oneFewer", {"10.0.0.1", "10.0.0.2"}, {"10.0.0.2"}, true},
        OverlapCase{"another", {"10.0.0.1"}, {"10.0.0.4"}, true}),
    [](const ::testing::TestParamInfo<OverlapCase> &info) { return std::string(info.param.name); });

// Ticks the first and third of three rows, so that the order of the connects, the skipped middle
// row and the choice of the last as primary can be told apart.
TEST_F(PopupWindow, TickedRowsConnectInListOrderAndTheLastIsPrimaryAndSaved) {
  OverlayPopupWindow *window = open();
  advance(600);
  found({discovered("P0", "SN0", "10.0.0.10"), discovered("P1", "SN1", "10.0.0.11"),
         discovered("P2", "SN2", "10.0.0.12")});
  advance(300);
  ASSERT_EQ(window->discoveredRows().size(), 3u);
  press(window->discoveredRows()[0]);
  press(window->discoveredRows()[2]);
  EXPECT_EQ(pc->selectionFlags, QList<bool>({true, false, true}));
  EXPECT_TRUE(window->discoveredRows()[0]->isTicked());
  EXPECT_TRUE(window->connectButton()->isUsable());
  grab(QStringLiteral("popup_ticked"));
  // Has to be set before the connect button is pressed, because connecting reads it back; the
  // version given here turns up in the connected entry below.
  readBackInfo = {{"deviceSN", "SN-READ"}, {"appQvVersion", "1.7.3.5"}};
  press(window->connectButton());
  advance(10);
  // The middle row was not ticked and is not tried. The 1 is the network connect type, the value
  // globals::connectType has for a printer reached by address.
  EXPECT_EQ(link->calls, QStringList({"connect:1:10.0.0.10", "connect:1:10.0.0.12"}));
  ASSERT_EQ(pc->connectedPrinterList.size(), 2);
  EXPECT_EQ(pc->connectedPrinterList[0].text("name"), "P0");
  EXPECT_EQ(pc->connectedPrinterList[1].text("name"), "P2");
  // Index 1 is P2, the last one connected; the current address and the saved record name the same
  // printer.
  EXPECT_EQ(pc->getMainPrinterIndex(), 1);
  EXPECT_EQ(pc->connectedPrinterList[1].text("appQvVersion"), "1.7.3.5");
  EXPECT_TRUE(globals::isConnected);
  EXPECT_FALSE(globals::isConnecting);
  EXPECT_EQ(globals::currentIp, "10.0.0.12");
  const auto saved = globals::readConnectPrinterInfo();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ((*saved)["IP"], "10.0.0.12");
  EXPECT_EQ(hookCalls.count("retrieve"), 2);
  EXPECT_EQ(hookCalls.count("maintenance"), 2);
  EXPECT_EQ(tipsShown(), 0);
  EXPECT_TRUE(window->isOnScreen());
  // The window is still there 10 ms after the press and gone at 470, so it closes after a delay
  // and not with the connect itself.
  advance(460);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(hookCalls.count("updatePW:"), 1);
}

struct RefusedCase {
  const char *name;
  bool previousOnUsb;
  // Chooses how the link fails: by an exception when true, by returning false otherwise. Both must
  // end the same way for the user.
  bool throws;
};

void PrintTo(const RefusedCase &c, std::ostream *os) {
  *os << c.name;
}

class PopupRefused : public PopupWindow, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(PopupRefused, AFailedRowStopsTheLoopRestoresTheTargetAndSavesNothing) {
  // An earlier printer is current and stays connected.
  if (GetParam().previousOnUsb) {
    pc->update_connectedPrinterList({usbEntry("Usb", "SNU", 3)});
    globals::connectType = 0;
    globals::currentUsbPort = 3;
    globals::currentIp = QString();
  } else {
    pc->update_connectedPrinterList({discovered("Old", "SNO", "10.0.0.99")});
    globals::connectType = 1;
    globals::currentIp = QStringLiteral("10.0.0.99");
  }
  // The earlier connection is in place before the window opens, so there is a target to fall back
  // to when the new connect fails.
  globals::isConnected = true;
  OverlayPopupWindow *window = open();
  advance(600);
  found({discovered("P0", "SN0", "10.0.0.10"), discovered("P1", "SN1", "10.0.0.11")});
  advance(ui_widgets::ClockAnimation::FrameMs);  // the window shows a frame's changes at its end
  if (GetParam().throws) {
    link->throwingIps << QStringLiteral("10.0.0.10");
  } else {
    link->connectResults[QStringLiteral("10.0.0.10")] = false;
  }
  // Taken after the setup and before the attempt. In the USB cases the type is 0 while the attempt
  // uses 1, so a target left unrestored would show.
  const int previousType = globals::connectType;
  const QString previousIp = globals::currentIp;
  press(window->discoveredRows()[0]);
  press(window->discoveredRows()[1]);
  press(window->connectButton());
  advance(10);
  // The second row is ticked as well, but the failure of the first ends the loop before it is
  // tried.
  EXPECT_EQ(link->calls, QStringList({"connect:1:10.0.0.10"}));
  EXPECT_EQ(globals::connectType, previousType);
  EXPECT_EQ(globals::currentIp, previousIp);
  EXPECT_TRUE(globals::isConnected);
  EXPECT_FALSE(globals::isConnecting);
  EXPECT_EQ(pc->connectedPrinterList.size(), 1);
  EXPECT_FALSE(globals::readConnectPrinterInfo().has_value());
  EXPECT_EQ(tipsShown(), 1);
  EXPECT_EQ(lastTipCode(), "0x001");
  // The ticks outlast the failure, so the same choice can be tried again without ticking anew.
  EXPECT_EQ(pc->selectionFlags, QList<bool>({true, true}));
  // Longer than the 470 ms within which a successful connect has closed the window, so it really
  // stays open.
  advance(500);
  EXPECT_EQ(popup(), window);
}

// The four cases cross both kinds of earlier connection with both kinds of failure. The names
// become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Previous, PopupRefused,
    ::testing::Values(RefusedCase{"networkRefused", false, false}, RefusedCase{"usbRefused", true, false},
                      RefusedCase{"networkThrows", false, true}, RefusedCase{"usbThrows", true, true}),
    [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

TEST_F(PopupWindow, RowsComeIn30MsApartAndGrowToFullSize) {
  OverlayPopupWindow *window = open();
  advance(600);
  found({discovered("P0", "SN0", "10.0.0.10"), discovered("P1", "SN1", "10.0.0.11"),
         discovered("", "SN2", "10.0.0.12")});
  // The third printer has an empty name. Its row is still made, with a fallback, and the log notes
  // this once together with the entry's fields.
  EXPECT_EQ(log.count("INFO", QStringLiteral("[SinglePrinter] 条目缺 name，兜底渲染；字段: [name, hostname, "
                                             "driverName, message, IP, model, uid, status, usbport, icon, "
                                             "connectType, wifiIP, currentStatus]")),
            1);
  const auto &rows = window->discoveredRows();
  ASSERT_EQ(rows.size(), 3u);
  advance(1);
  EXPECT_TRUE(rows[0]->appeared());
  EXPECT_FALSE(rows[1]->appeared());
  // At 31 ms the second row has begun and the third, due at 60, has not; the first is still
  // growing.
  advance(30);
  EXPECT_TRUE(rows[1]->appeared());
  EXPECT_FALSE(rows[2]->appeared());
  EXPECT_LT(rows[0]->scale(), 1.0);
  advance(300);
  EXPECT_TRUE(rows[2]->appeared());
  EXPECT_DOUBLE_EQ(rows[0]->scale(), 1.0);
  EXPECT_TRUE(rows[0]->marker()->isVisible());
}

TEST_F(PopupWindow, CompatibilityModeTurnsOnAndTheWindowStaysOpen) {
  OverlayPopupWindow *window = open();
  advance(500);
  // The cast is unchecked, so it relies on the window making its compatibility button of this
  // type.
  auto *compat = static_cast<popup_window_parts::CompatModeButton *>(window->compatButton());
  EXPECT_EQ(compat->text(), "Compatibility Mode");
  press(compat);
  EXPECT_TRUE(globals::compatibilityMode);
  EXPECT_EQ(compat->text(), "Compatibility Mode (On)");
  EXPECT_EQ(popup(), window);
  grab(QStringLiteral("popup_compat_on"));
  // The same button also turns the mode off, which leaves the global flag as it was at the start.
  press(compat);
  EXPECT_FALSE(globals::compatibilityMode);
}

TEST_F(PopupWindow, TheConnectHintShowsAfterThePointerRests300Ms) {
  OverlayPopupWindow *window = open();
  advance(500);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  // The enter event is sent by hand, so the hint does not depend on where the real pointer is. 290
  // ms is just short of the delay and 310 just past it.
  QApplication::sendEvent(window->connectButton(), &enter);
  advance(290);
  EXPECT_FALSE(window->connectTooltip()->isShowing());
  advance(20);
  ASSERT_TRUE(window->connectTooltip()->isShowing());
  grab(QStringLiteral("popup_dark_tooltip"));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(window->connectButton(), &leave);
  // Checked without moving the clock: leaving hides the hint at once, with no delay like the one
  // before showing it.
  EXPECT_FALSE(window->connectTooltip()->isShowing());
}

TEST_F(PopupWindow, AddManuallyReplacesTheWindowOnceByTheAddressWindow) {
  OverlayPopupWindow *window = open();
  advance(500);
  // This local hides the fixture's printer link, just as the local window hides the host window,
  // hence this->window further down.
  auto *link = static_cast<popup_window_parts::LinkedText *>(window->manualAddLink());
  pressLink(link);
  pressLink(link);  // while the replacement runs
  EXPECT_TRUE(window->state().isReplacing());
  // The address window exists while the old one is still on its way out; a second press that got
  // through would have made a second one.
  const auto pages = this->window->findChildren<IPInputPage *>();
  EXPECT_EQ(pages.size(), 1);
  advance(300);
  EXPECT_EQ(popup(), nullptr);
  settle(3);
  EXPECT_EQ(this->window->findChildren<IPInputPage *>().size(), 1);
  EXPECT_EQ(log.count("ERROR", QStringLiteral("[OverlayPopupWindow/manualAdd] 替换弹层失败")), 0);
}

TEST_F(PopupWindow, TwoConnectedAndThreeAvailableShowBothHeadings) {
  pc->update_connectedPrinterList(
      {discovered("Line 1 printer", "SNA", "10.0.0.1"), discovered("Packing station", "SNB", "10.0.0.2")});
  pc->addPrimary2ConnectedList(1);
  globals::isConnected = true;
  OverlayPopupWindow *window = open();
  advance(600);
  found({discovered("Warehouse QV", "SN3", "10.0.0.3"), discovered("Dock printer", "SN4", "10.0.0.4"),
         discovered("Lab", "SN5", "10.0.0.5")});
  // Ticks the middle available row, so that the flags compared below are not all false and a
  // change made by the connected row would stand out.
  press(window->discoveredRows()[1]);
  advance(400);
  EXPECT_TRUE(window->showsConnectedHeading());
  EXPECT_TRUE(window->showsAvailableHeading());
  EXPECT_EQ(window->connectedRows().size(), 2u);
  // A connected row shows selected and ignores presses.
  press(window->connectedRows()[0]);
  EXPECT_EQ(pc->selectionFlags, QList<bool>({false, true, false}));
  EXPECT_TRUE(window->connectedRows()[0]->marker()->isSelected());
  grab(QStringLiteral("popup_two_connected_three_available"));
}

// The list in Spanish: the headings, the connect button and the two help lines with their
// links, which must keep to their one and two lines.
TEST_F(PopupWindow, TheListInSpanishKeepsItsHelpLinesWhole) {
  // Installed before the window is opened, so that its texts are built in Spanish.
  core::ServiceLocator::instance().put<Localization>(
      std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("es"))));
  pc->update_connectedPrinterList({discovered("Línea 1", "SNA", "10.0.0.1")});
  pc->addPrimary2ConnectedList(0);
  globals::isConnected = true;
  OverlayPopupWindow *window = open();
  advance(600);
  found({discovered("Almacén QV", "SN3", "10.0.0.3"), discovered("Muelle", "SN4", "10.0.0.4")});
  advance(400);
  EXPECT_EQ(window->connectButton()->params().label, "Conectar");
  auto *manual = static_cast<popup_window_parts::LinkedText *>(window->manualAddLink());
  EXPECT_EQ(manual->text(), "¿No encuentra su impresora?");
  // The leading space belongs to the link's own text, so it counts in the width measured below.
  EXPECT_EQ(manual->link(), " Añadir manualmente");
  // The whole link is drawn within the one line the text has.
  qreal drawn = 0;
  for (const QRectF &box : manual->linkRects())
    drawn += box.width();
  // The widths of the link's rectangles must add up to the full text's width in the 12 font. A
  // link cut short would come out narrower; one pixel is left for rounding.
  EXPECT_NEAR(drawn, QFontMetricsF(ui_widgets::uiFont(12)).horizontalAdvance(manual->link()), 1.0);
  grab(QStringLiteral("es_printer_list"));
}

}  // namespace
