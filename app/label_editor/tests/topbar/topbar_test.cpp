// The editor's top bar: its width rule, the compatible-printer icon following the
// printer list, Print & Preview's enabled states and press, the icon row's delete and
// help icons, and the open and save icons, with real clicks on the offscreen platform.
#include "topbar/chrome_fixture.h"

#include "label_editor/views/topbar/editor_tab_bar.h"
#include "label_editor/views/topbar/label_editor_function_icons.h"
#include "label_editor/views/topbar/label_editor_top_bar.h"
#include "printers/printer_entry.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/function_icon.h"
#include "shell/widgets/label_editor_function_icon.h"
#include "shell/widgets/ui_style.h"

namespace {

using label_editor::FunctionIcons;
using label_editor::Topbar;

// Mounts a real top bar on the fixture's window, with the printer flags in a known state, so that
// tests can click its icons.
class TopbarTest : public ChromeFixture {
 protected:
  TopbarTest() {
    // These flags are global to the process, so a value left by an earlier test would decide how
    // the bar is first built. They are reset before it is created.
    globals::isConnected = false;
    globals::isOldPrinter = false;
    globals::compatibilityMode = false;
    bar = mount(new Topbar(&editor));
    bar->setFixedHeight(49);
    // The stretch takes up the space below, which keeps the bar at the top of the window.
    static_cast<QVBoxLayout *>(window->layout())->addStretch(1);
    settle();
  }
  // The page's start-up installed the real opener; a test that swaps it gets it back.
  ~TopbarTest() override { FunctionIcons::setHelpOpener(installedOpener); }

  // Initialised before the constructor body runs, so it holds the opener that was installed before
  // the test could swap it.
  const FunctionIcons::HelpOpener installedOpener = FunctionIcons::helpOpener();
  int previewsShown = 0;
  Topbar *bar = nullptr;
};

// The column takes 53 pixels up to a window width of 1200 and 240 above it: 1200 gives 1147, while
// 1201 gives 961. The bar therefore gets narrower when the window passes that limit by a single
// pixel.
TEST(TopbarWidth, IsTheWindowLessTheNavigationColumn) {
  struct Case {
    int window, bar;
  };
  for (const Case c : {Case{1200, 1147}, Case{1201, 961}, Case{800, 747}, Case{1920, 1680}})
    EXPECT_EQ(Topbar::widthFor(c.window), c.bar) << c.window;
}

TEST_F(TopbarTest, TheCompatIconAppearsAfterThePrinterListUpdatesAndStandsBeforeOpen) {
  EXPECT_EQ(bar->compatIcon(), nullptr);
  // Open follows the tab bar directly.
  const int openLeft = bar->openIcon()->mapTo(bar, QPoint()).x();
  // QRect::right() is the last pixel inside the rectangle, so one is added to get the tab bar's
  // real edge. Open may start at most 9 pixels after it.
  EXPECT_LE(openLeft - (bar->tabBar()->geometry().right() + 1), 8 + 1);
  globals::compatibilityMode = true;
  settle();
  EXPECT_EQ(bar->compatIcon(), nullptr) << "only the printer list's update rebuilds the bar";
  printers->notify();
  settle();
  ASSERT_NE(bar->compatIcon(), nullptr);
  EXPECT_LT(bar->compatIcon()->mapTo(bar, QPoint()).x(), bar->openIcon()->mapTo(bar, QPoint()).x());
  EXPECT_GT(bar->compatIcon()->mapTo(bar, QPoint()).x(), bar->tabBar()->geometry().right());
  saveScreen(QStringLiteral("topbar_compat_icon"), bar);
  // An older printer alone shows it too; neither takes it away again.
  globals::compatibilityMode = false;
  globals::isOldPrinter = true;
  printers->notify();
  EXPECT_NE(bar->compatIcon(), nullptr);
  globals::isOldPrinter = false;
  printers->notify();
  settle();
  EXPECT_EQ(bar->compatIcon(), nullptr);
}

TEST_F(TopbarTest, TheCompatIconOpensTheCompatiblePrinterDialog) {
  globals::compatibilityMode = true;
  printers->notify();
  settle();
  click(bar->compatIcon());
  settle(50);
  EXPECT_NE(window->findChild<QWidget *>(QStringLiteral("compatPrinterSettingsDialog")), nullptr);
}

// Enabled and previewShown are separate because a usable button need not open the preview: without
// a listed printer the press only shows a tip. An empty tip means that none is shown.
struct PrintCase {
  const char *name;
  bool connected, compatibility;
  int printers;
  bool enabled;
  bool previewShown;
  const char *tip;
};

TEST_F(TopbarTest, PrintAndPreviewFollowsTheLinkAndCompatibilityAndNeedsAListedPrinter) {
  // Replaces the overlay with a counter, so a press can be checked without opening the real
  // preview.
  editor.printAndPreview()->showOverlay = [this](PrintAndPreviewController &) { ++previewsShown; };
  const PrintCase cases[] = {
      {"no link, no compatibility", false, false, 0, false, false, ""},
      {"compatibility without printers", false, true, 0, true, false, "No Printer Connected"},
      {"linked with a listed printer", true, false, 1, true, true, ""},
      {"compatibility with a listed printer", false, true, 1, true, true, ""},
      {"linked but the list is empty", true, false, 0, true, false, "No Printer Connected"},
  };
  // The button is usable when either flag is set, and the preview also needs a printer in the
  // list. For the last case, linked with no printer listed, that means a usable button, no preview
  // and the tip.
  for (const PrintCase &c : cases) {
    SCOPED_TRACE(c.name);
    globals::isConnected = c.connected;
    globals::compatibilityMode = c.compatibility;
    printers->connectedPrinterList.clear();
    for (int i = 0; i < c.printers; ++i)
      printers->connectedPrinterList.append(PrinterEntry{});
    printers->notify();
    settle();
    EXPECT_EQ(bar->printButton()->isUsable(), c.enabled);
    previewsShown = 0;
    editor.printAndPreview()->onDismiss();
    click(bar->printButton());
    settle(50);
    EXPECT_EQ(previewsShown, c.previewShown ? 1 : 0);
    EXPECT_EQ(shownTip(), QString::fromLatin1(c.tip));
    // Takes the tip down and waits for it to go, since the following case may expect no tip at
    // all.
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    settle(400);
  }
  globals::isConnected = false;
  globals::compatibilityMode = false;
  printers->notify();
  saveScreen(QStringLiteral("topbar_print_disabled_delete_off"), bar);
}

TEST_F(TopbarTest, DeleteFollowsTheSelectionAndDeletes) {
  label_editor::FunctionIconsHelper *trash = bar->functionIcons()->deleteIcon();
  EXPECT_EQ(trash->iconColor(), QColor::fromRgba(ui_widgets::colors::iconDisabled));
  click(trash);  // nothing selected: no action
  WidgetSpecificController *a = addText("a");
  addText("b");
  // Checks the disabled colour with elements present but none selected, so the icon is shown to
  // follow the selection and not the element count.
  editor.clearSelection();
  settle();
  EXPECT_EQ(trash->iconColor(), QColor::fromRgba(ui_widgets::colors::iconDisabled));
  editor.setCurrentWidgetController(a);
  EXPECT_EQ(trash->iconColor(), QColor::fromRgba(ui_widgets::colors::iconGrey));
  saveScreen(QStringLiteral("topbar_delete_on"), bar);
  click(trash);
  settle(100);
  EXPECT_EQ(editor.widgetManager()->element("a"), nullptr);
  EXPECT_NE(editor.widgetManager()->element("b"), nullptr);
  EXPECT_EQ(trash->iconColor(), QColor::fromRgba(ui_widgets::colors::iconDisabled));
  // A multi-selection without a current element enables it too.
  editor.widgetManager()->addCollidingWidget("b");
  EXPECT_EQ(trash->iconColor(), QColor::fromRgba(ui_widgets::colors::iconGrey));
}

// The opener is a setting shared by all icon rows, so this test swaps it twice: once for none,
// which only logs, and once for one that records what it is given.
TEST_F(TopbarTest, HelpUsesTheRowsOwnOverlaySlotsAndWithoutAnOpenerOnlyLogs) {
  label_editor::FunctionIconsHelper *help = bar->functionIcons()->helpIcon();
  // Drawn lighter than the bar's other icons.
  EXPECT_GT(help->iconColor().lightness(), bar->openIcon()->iconColor().lightness());
  // The page's start-up sets the real opener when the page is linked in: take it out
  // for the test and put it back after.
  const FunctionIcons::HelpOpener installed = FunctionIcons::helpOpener();
  FunctionIcons::setHelpOpener({});
  click(help);
  EXPECT_TRUE(logged(QStringLiteral("[label editor] help: no user manual to open")));
  shell::OverlayControllers *given = nullptr;
  FunctionIcons::setHelpOpener([&](shell::OverlayControllers &own) { given = &own; });
  click(help);
  ASSERT_NE(given, nullptr);
  // Addresses are compared, because the opener must get this row's own overlay object and not
  // merely an equal one.
  EXPECT_EQ(given, &bar->functionIcons()->overlayControllers());
  EXPECT_NE(given, &editor_overlays::of(editor));
  // The recording opener refers to a local variable, so it must not stay installed after the test.
  // If the assertion above leaves early, the fixture's destructor puts the old one back.
  FunctionIcons::setHelpOpener(installed);
}

TEST_F(TopbarTest, OpenAsksForAFileWithTheRetrievingNoticeAndSaveAsksForAnUntitledOne) {
  tabs()->addTab();
  settle();
  click(bar->openIcon());
  settle(400);
  EXPECT_EQ(dialogs->opens, 1);
  EXPECT_EQ(noticeKeys, QStringList{"retrievingFile"});
  editor.saveNotice = [this]() -> std::shared_ptr<label_editor::FileOperationTips> { return tips; };
  click(bar->saveIcon());
  settle(400);
  // An untitled tab has no path to write to, so saving has to go through the dialog, even with no
  // elements on the canvas.
  EXPECT_EQ(dialogs->saves, 1);
  editor.saveNotice = nullptr;
}

TEST_F(TopbarTest, SaveDoesNothingWhileTheTabBarGivesNoScreen) {
  tabs()->addTab();
  editor.saveNotice = [this]() -> std::shared_ptr<label_editor::FileOperationTips> { return tips; };
  // The set-up is otherwise that of a save that does reach the dialog, so the zero below comes
  // from the missing context alone.
  tabs()->setContextGetter({});
  click(bar->saveIcon());
  settle(400);
  EXPECT_EQ(dialogs->saves, 0);
  editor.saveNotice = nullptr;
}

// The shared icon button of the settings pages: the flag sets only the pointer.
TEST_F(TopbarTest, TheSharedIconButtonPressesWheneverACallbackIsGiven) {
  struct Case {
    bool enabled;
    bool callback;
    Qt::CursorShape cursor;
    int presses;
  };
  // The first case is the telling one: the flag is off, the pointer shows forbidden, and the press
  // still counts. With the flag on but an empty callback, the click must do nothing, since calling
  // an empty std::function throws.
  for (const Case c :
       {Case{false, true, Qt::ForbiddenCursor, 1}, Case{true, false, Qt::PointingHandCursor, 0},
        Case{true, true, Qt::PointingHandCursor, 1}}) {
    int presses = 0;
    auto *icon = new ui_widgets::FunctionIconsHelper(
        {.padding = QMarginsF(6, 6, 6, 6),
         .iconAsset = "assets/pages/topbar/trash.svg",
         .onPressed = c.callback ? std::function<void()>([&] { ++presses; }) : std::function<void()>(),
         .enabled = c.enabled},
        window.get());
    icon->move(0, 0);
    icon->show();
    // The pointer first goes elsewhere, so moving onto the icon is a real entry. The icons of the
    // three cases share one place, and without this the hover state might not be set again.
    QTest::mouseMove(window.get(), QPoint(300, 300));
    QTest::mouseMove(icon, QPoint(10, 10));
    settle();
    EXPECT_EQ(icon->cursor().shape(), c.cursor);
    EXPECT_TRUE(icon->isHovered()) << "hover shows whatever the flag";
    click(icon);
    EXPECT_EQ(presses, c.presses);
    // The window would keep the icon as its child until the end, and the next case puts its own at
    // the same position.
    delete icon;
  }
}

}  // namespace
