// The template editor on screen: its defaults, the cards and their menus, the footer's
// results (and what closing without one leaves), the keys wherever the focus is, and
// the zoomed canvas with its reset link.
#include "visual_check_pages/ocr_area_dialog.h"
#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "shell/notification_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/popup_notification_card.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/ocr_area_canvas.h"
#include "visual_check_pages/ocr_area_dropdown.h"
#include "visual_check_pages/ocr_area_state.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

using namespace ocr_area_dialog;

// Runs the real editor as a task: open() starts it and keeps the task in running, the test works
// the widgets, and closedWith() takes the result. The editor and the test share the controller
// through the service locator. Time is a manual clock, so fades, tooltips and tap counts move on
// when a test advances it.
class OcrAreaDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    auto &locator = core::ServiceLocator::instance();
    // The locator owns the controller. This pointer is borrowed and ends with the remove() in
    // TearDown.
    controller = &locator.put<VisualCheckController>(std::make_unique<VisualCheckController>());
    controller->setDocumentsFolder(dir.path());
    // A label-like camera image: grey with dark bars.
    QImage image(2000, 1000, QImage::Format_RGB32);
    image.fill(QColor(200, 200, 200));
    QPainter p(&image);
    for (int x = 300; x < 900; x += 60)
      p.fillRect(x, 200, 30, 600, QColor(30, 30, 30));
    p.end();
    const QString path = QDir(dir.path()).filePath(QStringLiteral("ocr_cc_1.png"));
    ASSERT_TRUE(image.save(path));
    // The controller is given the picture by its path, with the size set beside it so that the two
    // agree.
    controller->ccImagePath = path;
    controller->ccImageSize = image.size();
  }
  void TearDown() override {
    // A test may end with the editor still open. Finishing it lets its task end before the task
    // object, the window and the controller are removed, in that order.
    if (OcrAreaDialog *d = openDialog())
      d->finish(std::nullopt);
    QApplication::processEvents();
    running.reset();
    window.reset();
    core::ServiceLocator::instance().remove<VisualCheckController>();
  }
  // Replaces the window and the task of an earlier call, so a test that opens twice must finish
  // the first editor before. Returns null when no editor came up.
  OcrAreaDialog *open(QSize size = {1920, 1080}) {
    window = std::make_unique<QWidget>();
    window->resize(size);
    window->show();
    running.emplace(showOcrAreaDialog(window.get()));
    settle();
    return openDialog();
  }
  static void settle() {
    // Handling one event can post another, so a single pass may stop short of the final layout;
    // three passes let such follow-ups run.
    for (int i = 0; i < 3; ++i)
      QApplication::processEvents();
  }
  std::optional<OcrAreaDialogResult> closedWith() {
    settle();
    EXPECT_TRUE(running->done());
    // Takes the result out of the task, so it is called once for each editor. An empty result
    // means the editor closed without one.
    return running->take();
  }
  // The points are canvas pixels, not pixels of the camera image.
  static void drawBox(OcrAreaCanvas *canvas, QPoint from, QPoint to) {
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    settle();
  }
  // Three boxes of 80 x 60 in a row, 120 apart: x runs from 100 to 180, 220 to 300 and 340 to 420,
  // so they do not overlap and each press starts on free canvas.
  void drawThree(OcrAreaDialog *d) {
    for (int i = 0; i < 3; ++i)
      drawBox(d->canvas(), QPoint(100 + i * 120, 200), QPoint(180 + i * 120, 260));
  }
  static QStringList labels(const QList<DropdownEntry> &entries) {
    QStringList out;
    for (const DropdownEntry &e : entries)
      out << e.label;
    return out;
  }
  // The window with an open popup drawn where it stands.
  void saveScreen(const QString &name, QWidget *popup = nullptr) {
    settle();
    QImage shot = window->grab().toImage();
    // A popup is a window of its own and is missing from the grab of the main one. Its global
    // position is mapped back to place it.
    if (popup) {
      QPainter p(&shot);
      p.drawImage(window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab().toImage());
    }
    EXPECT_TRUE(testing_support::saveScreenImage(shot, name));
  }

  core::ManualClock clock;
  // Declared after the clock it installs and so destroyed before it; the preferences below follow
  // the same order.
  core::ScopedClock scopedClock{clock};
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  QTemporaryDir dir;
  VisualCheckController *controller = nullptr;
  std::unique_ptr<QWidget> window;
  std::optional<RunningTask<std::optional<OcrAreaDialogResult>>> running;
};

TEST_F(OcrAreaDialogTest, ANewEditorShowsItsDefaultsWithoutClearTemplate) {
  OcrAreaDialog *d = open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->panel()->size(), QSize(1300, 760));
  EXPECT_EQ(d->emptyLabel()->text(), "No regions added yet");
  EXPECT_EQ(d->statusLabel()->text(), "Boxes: 0; 0 anchor + 0 compare");
  // All three controls depend on content: there is no template to clear, no box to remove and no
  // zoom to reset.
  EXPECT_FALSE(d->clearTemplateButton()->isVisible());
  EXPECT_FALSE(d->clearAllButton()->isVisible());
  EXPECT_FALSE(d->resetLink()->isVisible());
  d->tab(DrawMode::offset)->click();
  settle();
  EXPECT_EQ(d->tolXField()->text(), "0.5");
  EXPECT_EQ(d->tolYField()->text(), "0.5");
  d->tab(DrawMode::printCheck)->click();
  settle();
  EXPECT_EQ(d->thresholdField()->text(), "50");
  EXPECT_EQ(d->listTitle()->text(), "Check regions");
  saveScreen(QStringLiteral("visual_check_template_editor_empty"));
}

TEST_F(OcrAreaDialogTest, ThePanelFollowsTheWindowSize) {
  // The sizes fit 85% of the window's width up to 1300 and 88% of its height up to 760. A width of
  // 1000 gives 850, 850 gives 722.5 cut to 722, and a height of 700 gives 616; 1920 x 1080 meets
  // both limits.
  const struct {
    QSize window;
    QSize panel;
  } cases[] = {{{1920, 1080}, {1300, 760}}, {{1000, 700}, {850, 616}}, {{850, 700}, {722, 616}}};
  for (const auto &c : cases) {
    OcrAreaDialog *d = open(c.window);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->panel()->size(), c.panel) << c.window.width();
    drawThree(d);
    saveScreen(
        QStringLiteral("visual_check_template_editor_%1x%2").arg(c.window.width()).arg(c.window.height()));
    // The next open() replaces the window and the task, so this editor has to end first.
    d->finish(std::nullopt);
    settle();
  }
}

TEST_F(OcrAreaDialogTest, CardsRenumberAndTheRoleMenuNeverOffersTheBoxItself) {
  OcrAreaDialog *d = open();
  drawThree(d);
  ASSERT_EQ(d->cards().size(), 3);
  // With no anchor set there is nothing to compare with, so the menu has two entries.
  EXPECT_EQ(labels(d->cardMenu(0, QStringLiteral("role"))->entries()),
            (QStringList{"Recognize only", "Use as anchor"}));
  // The role is applied by box id, which starts at 1, while cards and their menus are counted from
  // 0.
  d->state().applyRoleChoice(1, {OcrBoxRole::baseline, {}});
  settle();
  // Box 1 is the only anchor: it is offered to the others only.
  EXPECT_EQ(labels(d->cardMenu(0, QStringLiteral("role"))->entries()),
            (QStringList{"Recognize only", "Use as anchor"}));
  EXPECT_EQ(labels(d->cardMenu(2, QStringLiteral("role"))->entries()),
            (QStringList{"Recognize only", "Use as anchor", "Compare with Box 1"}));
  EXPECT_TRUE(d->cardMenu(0, QStringLiteral("role"))->highlighted());
  QTest::mouseClick(d->cardRemoveButton(1), Qt::LeftButton);
  settle();
  ASSERT_EQ(d->cards().size(), 2);
  // The title follows the card's position and the id stays with the box: after box 2 is removed,
  // the card titled "Box 2" holds id 3.
  EXPECT_EQ(d->cardTitle(1)->text(), "Box 2");
  EXPECT_EQ(d->state().boxes()[1].id, 3);
  drawBox(d->canvas(), {500, 400}, {600, 460});
  // The freed id 2 is not given out again, so a compare role that names an id cannot end up at
  // another box.
  EXPECT_EQ(d->state().boxes().last().id, 4);
  // Clear All in one mode leaves the others.
  d->tab(DrawMode::offset)->click();
  settle();
  drawBox(d->canvas(), {500, 400}, {600, 460});
  QTest::mouseClick(d->clearAllButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(d->emptyLabel()->text(), "No regions added yet");
  // Three drawn, one removed and one added leaves three OCR boxes, untouched by clearing the
  // offset mode.
  EXPECT_EQ(d->state().boxesOf(DrawMode::ocr).size(), 3);
}

TEST_F(OcrAreaDialogTest, ARestoredBarcodeBoxOffersOnlyTextAndCannotGoBack) {
  // Set before open(), since the editor takes up the held template when it is shown.
  controller->currentOcrTemplate = OcrTemplateConfig{
      QStringLiteral("t"),
      QSizeF(2000, 1000),
      {OcrRegionConfig{4, QRectF(300, 200, 400, 100), OcrBoxType::barcode, OcrBoxRole::standalone, {}, 0}}};
  OcrAreaDialog *d = open();
  ASSERT_EQ(d->cards().size(), 1);
  DropdownTrigger *type = d->cardMenu(0, QStringLiteral("type"));
  EXPECT_EQ(type->label(), "Barcode");
  EXPECT_EQ(labels(type->entries()), QStringList{"Text"});
  EXPECT_TRUE(d->clearTemplateButton()->isVisible());
  QFrame *menu = type->openMenu();
  saveScreen(QStringLiteral("visual_check_template_editor_type_menu"), menu);
  // The menu has a single entry, so the first button is "Text".
  menu->findChildren<QPushButton *>()[0]->click();
  settle();
  EXPECT_EQ(d->state().boxes()[0].type, OcrBoxType::text);
  EXPECT_EQ(d->cardMenu(0, QStringLiteral("type"))->label(), "Text");
  // Once the box is text, "Barcode" is not in the menu, so the change cannot be undone from here.
  EXPECT_EQ(labels(d->cardMenu(0, QStringLiteral("type"))->entries()), QStringList{"Text"});
}

TEST_F(OcrAreaDialogTest, ClosingWithoutAResultLeavesTheTemplatesAsTheyWere) {
  const OffsetTemplate stored{QStringLiteral("offset"), QRectF(10, 10, 50, 50), QRectF(600, 300, 100, 80), 6,
                              6};
  // The barrier case clicks the dialog itself at (5, 5), which lies outside the panel.
  const struct {
    const char *how;
    std::function<void(OcrAreaDialog *)> close;
  } cases[] = {
      {"cancel", [](OcrAreaDialog *d) { QTest::mouseClick(d->cancelButton(), Qt::LeftButton); }},
      {"close", [](OcrAreaDialog *d) { QTest::mouseClick(d->closeButton(), Qt::LeftButton); }},
      {"barrier", [](OcrAreaDialog *d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5)); }},
  };
  for (const auto &c : cases) {
    // The rounds share one controller, so the starting templates are set anew for each of them.
    controller->currentOffsetTemplate = stored;
    controller->currentPrintCheckTemplate.reset();
    OcrAreaDialog *d = open();
    d->tab(DrawMode::offset)->click();
    settle();
    // One offset box is removed and a print check box is drawn below, so writing back either mode
    // would show in the checks.
    QTest::mouseClick(d->cardRemoveButton(0), Qt::LeftButton);
    settle();
    d->tab(DrawMode::printCheck)->click();
    settle();
    drawBox(d->canvas(), {100, 100}, {300, 300});
    c.close(d);
    EXPECT_FALSE(closedWith().has_value()) << c.how;
    EXPECT_EQ(controller->currentOffsetTemplate, stored) << c.how;
    EXPECT_FALSE(controller->currentPrintCheckTemplate.has_value()) << c.how;
    EXPECT_EQ(openDialog(), nullptr);
  }
}

TEST_F(OcrAreaDialogTest, ClearTemplateNamesTheModeShownAndPersistsNothing) {
  controller->currentOffsetTemplate =
      OffsetTemplate{QStringLiteral("offset"), QRectF(10, 10, 50, 50), QRectF(600, 300, 100, 80), 6, 6};
  const auto stored = controller->currentOffsetTemplate;
  OcrAreaDialog *d = open();
  EXPECT_FALSE(d->clearTemplateButton()->isVisible());  // no OCR template held
  d->tab(DrawMode::offset)->click();
  settle();
  ASSERT_TRUE(d->clearTemplateButton()->isVisible());
  // An unsaved box on top of the restored ones: it must appear neither in the result nor in the
  // stored template.
  drawBox(d->canvas(), {100, 100}, {300, 300});
  saveScreen(QStringLiteral("visual_check_template_editor_offset_restored"));
  QTest::mouseClick(d->clearTemplateButton(), Qt::LeftButton);
  const auto result = closedWith();
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->clearRequested);
  EXPECT_EQ(result->clearMode, InspectionViewMode::offset);
  // A request to clear carries the mode and nothing else; the boxes are empty and the canvas size
  // is the default one.
  EXPECT_TRUE(result->boxes.isEmpty());
  EXPECT_EQ(result->canvasSize, QSizeF());
  // The editor reports the wish and leaves the stored template alone, so the clearing is up to its
  // caller.
  EXPECT_EQ(controller->currentOffsetTemplate, stored);
}

TEST_F(OcrAreaDialogTest, ConfirmedReturnsTheOcrBoxesAndStoresTheOtherTwo) {
  OcrAreaDialog *d = open();
  drawBox(d->canvas(), {100, 100}, {200, 160});
  d->tab(DrawMode::printCheck)->click();
  settle();
  drawBox(d->canvas(), {100, 100}, {200, 160});
  QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
  const auto result = closedWith();
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->clearRequested);
  EXPECT_EQ(result->clearMode, std::nullopt);
  // Two boxes were drawn, but the result carries the OCR one. The print check box goes straight
  // into the controller as its template.
  ASSERT_EQ(result->boxes.size(), 1);
  EXPECT_GT(result->canvasSize.width(), 0);
  ASSERT_TRUE(controller->currentPrintCheckTemplate.has_value());
  // The threshold field shows 50 by default and the template counts in ten-thousandths: 50% is
  // 5000.
  EXPECT_EQ(controller->currentPrintCheckTemplate->diffThreshX10000, 5000);
  // Nothing was drawn in the offset mode, so confirming stores no template for it.
  EXPECT_FALSE(controller->currentOffsetTemplate.has_value());
}

TEST_F(OcrAreaDialogTest, KeysActWhileAToleranceFieldHasFocusAndZoomShowsReset) {
  OcrAreaDialog *d = open();
  d->tab(DrawMode::offset)->click();
  settle();
  // The field would normally take the typed keys. The checks below show that the editor acts on
  // them and that the text stays as it was.
  d->tolXField()->setFocus();
  settle();
  QTest::keyClick(d->tolXField(), Qt::Key_Plus, Qt::NoModifier);
  QTest::keyClick(d->tolXField(), Qt::Key_Plus, Qt::NoModifier);
  settle();
  // Each press multiplies the zoom by 1.25, so two give 1.5625, which the label shows as 156%.
  EXPECT_DOUBLE_EQ(d->state().zoom(), 1.5625);
  EXPECT_EQ(d->tolXField()->text(), "0.5");
  ASSERT_TRUE(d->resetLink()->isVisible());
  EXPECT_EQ(d->zoomLabel()->text(), "156%");
  QTest::keyClick(d->tolXField(), Qt::Key_H);
  settle();
  EXPECT_TRUE(d->state().handMode());
  drawBox(d->canvas(), {300, 300}, {100, 100});  // pans, draws nothing
  EXPECT_TRUE(d->state().boxes().isEmpty());
  // The same key leaves hand mode again, so the next drag draws a box.
  QTest::keyClick(d->tolXField(), Qt::Key_H);
  drawBox(d->canvas(), {300, 300}, {420, 400});
  settle();
  saveScreen(QStringLiteral("visual_check_template_editor_zoomed"));
  QTest::mouseClick(d->resetLink(), Qt::LeftButton);
  settle();
  EXPECT_EQ(d->state().zoom(), 1.0);
  EXPECT_EQ(d->state().pan(), QPointF(0, 0));
  EXPECT_FALSE(d->resetLink()->isVisible());
}

TEST_F(OcrAreaDialogTest, TheWheelZoomsAboutThePointer) {
  OcrAreaDialog *d = open();
  OcrAreaCanvas *canvas = d->canvas();
  const QPointF at(200, 150);
  // The content point under the pointer, noted before the zoom so that it can be compared
  // afterwards.
  const QPointF content = d->state().toContent(at);
  QWheelEvent down(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &down);
  // A zoom of 1.0 is the lower limit, so turning the wheel down from there changes nothing.
  EXPECT_EQ(d->state().zoom(), 1.0);
  QWheelEvent up(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &up);
  // One notch of the wheel, a delta of 120, multiplies by 1.15, a smaller step than the 1.25 of
  // the plus key.
  EXPECT_DOUBLE_EQ(d->state().zoom(), 1.15);
  EXPECT_NEAR(d->state().toContent(at).x(), content.x(), 1e-9);
  EXPECT_NEAR(d->state().toContent(at).y(), content.y(), 1e-9);
}

TEST_F(OcrAreaDialogTest, HoveringACompareCardLightsItAndItsAnchorOver120Ms) {
  OcrAreaDialog *d = open();
  drawThree(d);
  d->state().applyRoleChoice(1, {OcrBoxRole::baseline, {}});
  // Box 3 compares with box 1, so hovering card 3 should light both and leave box 2 dark.
  d->state().applyRoleChoice(3, {OcrBoxRole::compare, 1});
  settle();
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(d->cards()[2], &enter);
  EXPECT_EQ(d->state().hoveredId(), 3);
  // 64 of the 120 ms: the fade is under way, so the value lies strictly between 0 and 1. The
  // second 64 ms make 128, past the end.
  clock.advance(64);
  const double half = d->canvas()->highlightOf(3);
  EXPECT_GT(half, 0.0);
  EXPECT_LT(half, 1.0);
  clock.advance(64);
  EXPECT_EQ(d->canvas()->highlightOf(3), 1.0);
  EXPECT_EQ(d->canvas()->highlightOf(1), 1.0);  // its anchor
  EXPECT_EQ(d->canvas()->highlightOf(2), 0.0);
  saveScreen(QStringLiteral("visual_check_template_editor_hover_anchor"));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(d->cards()[2], &leave);
  EXPECT_EQ(d->state().hoveredId(), std::nullopt);
  // The fade back takes its own 120 ms, so another 128 ms are needed before both boxes are dark.
  clock.advance(128);
  EXPECT_EQ(d->canvas()->highlightOf(3), 0.0);
  EXPECT_EQ(d->canvas()->highlightOf(1), 0.0);
}

TEST_F(OcrAreaDialogTest, AWindowClosedUnderTheEditorEndsItWithoutAResult) {
  ASSERT_NE(open(), nullptr);
  // Destroys the editor along with its window. The task waiting for it must still end, with an
  // empty result, and not wait for good.
  window.reset();
  settle();
  EXPECT_EQ(openDialog(), nullptr);
  ASSERT_TRUE(running->done());
  EXPECT_FALSE(running->take().has_value());
}

TEST_F(OcrAreaDialogTest, AnIconButtonsTooltipShowsAfter400Ms) {
  OcrAreaDialog *d = open();
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(d->handButton(), &enter);
  // One millisecond short of the delay; the next step lands exactly on 400 ms.
  clock.advance(399);
  EXPECT_FALSE(QToolTip::isVisible());
  clock.advance(1);
  settle();
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "Hand pan (H)");
}

// Answers the save dialog with "cancel" and counts the questions.
class CountingFileDialog : public ui_widgets::NativeFileDialog {
 public:
  int asked = 0;
  QCoro::Task<std::optional<QStringList>> pickFiles(QList<ui_widgets::FileTypeGroup>, QString,
                                                    bool) override {
    co_return std::nullopt;
  }
  QCoro::Task<std::optional<QString>> pickSaveLocation(QString, QList<ui_widgets::FileTypeGroup>) override {
    ++asked;
    co_return std::nullopt;
  }
};

TEST_F(OcrAreaDialogTest, FourClicksOnTheCanvasAskWhereToSaveAndDrawNothing) {
  auto files = std::make_shared<CountingFileDialog>();
  // Set for the whole program and not for this test alone, so it is put back at the end.
  ui_widgets::DesktopFileDialog::setNativeFileDialog(files);
  OcrAreaDialog *d = open();
  OcrAreaCanvas *canvas = d->canvas();
  // Round 0 taps three times and then pauses for 300 + 200 = 500 ms. Round 1 taps three times more
  // and adds a fourth. If the pause had not reset the count, the first tap of round 1 would have
  // been the fourth and the check for no question would fail.
  for (const int round : {0, 1}) {
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(200, 200));
      clock.advance(300);
    }
    EXPECT_EQ(files->asked, 0);  // three taps do nothing
    if (round == 0)
      clock.advance(200);  // a pause over 450 ms: the count starts again
    else
      QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(200, 200));
    settle();
  }
  EXPECT_EQ(files->asked, 1);
  // A click without a drag leaves no box, so counting taps does not disturb the drawing.
  EXPECT_TRUE(d->state().boxes().isEmpty());
  // Hand mode counts taps too.
  QTest::keyClick(d, Qt::Key_H);
  for (int i = 0; i < 4; ++i)
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(220, 220));
  settle();
  EXPECT_EQ(files->asked, 2);
  ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
}

}  // namespace

namespace {

// The printer's notice of a failed label while the editor is open: no card rises over
// the editor's footer, a click on "Confirmed" reaches the editor, and the card shows
// once the editor has closed.
TEST_F(OcrAreaDialogTest, AFailedLabelsNoticeWaitsUntilTheEditorCloses) {
  // The program's first window size: the card's corner reaches into the editor's footer.
  OcrAreaDialog *d = open({1280, 720});
  ASSERT_NE(d, nullptr);
  drawBox(d->canvas(), {100, 100}, {200, 160});
  // Makes the test's window the place for overlays, so a card would really rise above the editor.
  shell::overlay_host::setRoot(window.get());
  // A shared check, replaced so that the centre counts as connected; the end of the test sets it
  // to false.
  NotificationController::connectedCheck() = [] { return true; };
  NotificationController centre;
  NotificationRecord notice;
  notice.data = {{"id", "33072"},
                 {"title", "Visual check failed"},
                 {"description", "Check the print"},
                 {"buttonTitle", "Details"},
                 {"errorCode", "33072"},
                 {"uid", "SN-1"},
                 {"isFromPrinter", true}};
  centre.showNotificationOverlay(notice);
  // Gives a delayed card half a second to show up before its absence is checked.
  clock.advance(500);
  settle();
  EXPECT_EQ(centre.overlayControllers().entry(), nullptr);
  // What a click at the middle of the footer's buttons lands on.
  for (QPushButton *button : {d->confirmButton(), d->cancelButton()}) {
    const QPoint middle = button->mapTo(window.get(), button->rect().center());
    // childAt() returns the topmost child at the point, so anything lying over the button would be
    // returned in its place.
    EXPECT_EQ(window->childAt(middle), button) << button->text().toStdString();
  }
  saveScreen(QStringLiteral("visual_check_template_editor_with_notice"));
  QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(running->done());
  // Time does not move; this lets the clock run what is already due, so the held notice can
  // appear.
  clock.advance(0);
  settle();
  auto *card = qobject_cast<PopupNotificationCard *>(centre.overlayControllers().entry());
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isVisible());
  // The card is hidden and the overlay root cleared while the window still exists, as TearDown
  // destroys it.
  centre.overlayControllers().hideOverlay();
  NotificationController::connectedCheck() = [] { return false; };
  shell::overlay_host::setRoot(nullptr);
}

}  // namespace
