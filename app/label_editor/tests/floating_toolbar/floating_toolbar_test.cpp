/*
 * Checks the floating toolbar from the arithmetic of its placement up to the elements its buttons
 * put into the document. Most tests click a button by its index in a real design area and then
 * read the result from the editor's element list, the undo history or the overlay shown. Time
 * stands on a manual clock, so focus pauses, menu growth, tooltips and the file dialog move on
 * only when a test steps it. File dialogs are replaced through static hooks, which have to be set
 * after the element views have registered their own and emptied again afterwards.
 */
#include "label_editor/views/design_area/floating_toolbar.h"
#include "core/manual_clock.h"
#include "label_editor/canvas/element_view_factory.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/elements/support/media_picking_hooks.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/utils/const/const_editor.h"
#include "label_editor/views/design_area/design_area.h"
#include "label_editor/views/elements/table_size_picker_view.h"
#include "label_editor/views/sidebar/controls/center_drop_down.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "support/test_elements.h"
#include "testing/clock_steps.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace floating_toolbar_test {

// The bar keeps 188 px free on its left and 8 px on its right, 196 in all. It is centred where it
// can be, pushed right to the left inset where it must be, and scaled down only when it is wider
// than the room left.
TEST(ClampedCenterDelegateTest, CentresTheBarBetweenItsInsetsAndScalesItDownToFit) {
  struct Case {
    double strip;
    double bar;
    double x;
    double width;
    bool scaled;
  };
  // For a strip of 600 the room is 404, so a bar of 500 shrinks to that width. For 700, centring
  // would give x = 110, which is raised to 188; 480 still fits in 504, so it is not scaled. For
  // 100 the room would be negative and counts as 0.
  const Case cases[] = {
      {600, 500, 188, 404, true},                                 // limited to 600 - 196
      {1400, 480, 460, 480, false},                               // centred
      {900, 480, 210, 480, false},  {700, 480, 188, 480, false},  // 480 fits within 700 - 196
      {100, 480, 188, 0, true},                                   // no room at all
  };
  for (const Case &c : cases) {
    const auto at = ClampedCenterDelegate::place(c.strip, 40, c.bar, 40);
    EXPECT_DOUBLE_EQ(at.x, c.x) << c.strip;
    EXPECT_DOUBLE_EQ(at.width, c.width) << c.strip;
    EXPECT_EQ(at.scale < 1, c.scaled) << c.strip;
    // Scaled as a whole, centred in the strip's height.
    EXPECT_DOUBLE_EQ(at.height, 40 * at.scale) << c.strip;
    // At a strip of 600 the scale is 404 / 500 = 0.808, so the height is 32.32 and y is 3.84.
    EXPECT_DOUBLE_EQ(at.y, (40 - at.height) / 2) << c.strip;
  }
}

// The constructor shows an area 1200 px wide, enough for the bar; tests that need another width
// call showArea() again, which replaces the area but keeps the editor and its elements.
class FloatingToolbarTest : public ::testing::Test {
 protected:
  FloatingToolbarTest() {
    editor().settingsManager()->laidOutDesignAreaSize = QSizeF(10000, 10000);
    showArea(1200);
  }
  ~FloatingToolbarTest() override {
    area.reset();
    // A test's dialog may refer to the test's own variables, so it must not stay in the static
    // hook after the test.
    media_picking::setOpenFile({});
  }

  void showArea(int width, int height = 700) {
    area.reset();
    area = std::make_unique<EditableArea>(&editor());
    area->resize(width, height);
    area->show();
    QApplication::setActiveWindow(area.get());
    shell::overlay_host::setRoot(area.get());
    // A step of 0 runs what is already due without moving the time.
    testing_support::stepClock(clock, 0);
  }

  LabelEditorController &editor() { return scoped.editor(); }
  FloatingToolbar &toolbar() { return *area->floatingToolbar(); }
  void clickButton(int index) {
    ToolbarButton *button = toolbar().button(index);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // Handles posted events but leaves the clock alone, so work that waits for time is still
    // pending when this returns.
    QApplication::processEvents();
  }
  // Lists the kinds in the editor's display order; a newly added element comes last.
  QList<LabelWidgetType::Value> kinds() {
    QList<LabelWidgetType::Value> out;
    for (const auto &element : editor().widgetManager()->labelItemsDisplay)
      out.append(element->labelWidgetType().value());
    return out;
  }
  template <class T>
  T *shownOverlay() {
    // Gives null when no overlay is shown or when it is of another kind, so callers check the
    // result before using it.
    return qobject_cast<T *>(area->overlayControllers().entry());
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  ScopedInterfaceLanguage english{false};
  ScopedLabelEditor scoped;
  std::unique_ptr<EditableArea> area;
};

TEST_F(FloatingToolbarTest, TheBarSitsInItsStripAboveTheBottomOfTheArea) {
  for (int width : {600, 900, 1400}) {
    showArea(width, 700);
    const QRect bar = toolbar().geometry();
    // The expected place comes from the same delegate, whose arithmetic has its own test. What is
    // checked here is that the toolbar passes it the right sizes and follows the answer.
    const auto at = ClampedCenterDelegate::place(width, 40, toolbar().naturalWidth(), 40);
    EXPECT_EQ(bar.x(), qRound(at.x)) << width;
    EXPECT_EQ(bar.width(), qRound(at.width)) << width;
    // The strip's bottom is 55 px above the area's.
    EXPECT_EQ(700 - 55 - 40 + qRound(at.y), bar.y()) << width;
    EXPECT_GE(bar.x(), 188) << width;
    // QRect::right() is x + width - 1: at a width of 600 the bar ends at 188 + 404 - 1 = 591,
    // within the limit of 592.
    EXPECT_LE(bar.right(), width - 8) << width;
  }
}

TEST_F(FloatingToolbarTest, TheButtonsCarryTheirTooltipsAndIcons) {
  // The order of this list is the button index used throughout these tests, from 0 for Text to 9
  // for Redo. Undo and Redo share one picture, so only the tooltip tells them apart here.
  const std::vector<std::pair<QString, QString>> expected = {
      {"Text", "assets/pages/lab_editor/clickable_icon_text.svg"},
      {"Line", "assets/pages/lab_editor/icon_biasline.svg"},
      {"Rectangle", "assets/pages/lab_editor/icon_rectangle.svg"},
      {"Media", "assets/pages/lab_editor/icon_media.svg"},
      {"Table", "assets/pages/lab_editor/icon_table.svg"},
      {"Barcode", "assets/pages/lab_editor/icon_barCode.svg"},
      {"2D Barcode", "assets/pages/lab_editor/icon_qrCode.svg"},
      {"RFID", "assets/label_editor/rfid_active.svg"},
      {"Undo", "assets/label_editor/redo_arrow.svg"},
      {"Redo", "assets/label_editor/redo_arrow.svg"},
  };
  ASSERT_EQ(toolbar().buttons().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(toolbar().button(int(i))->tooltipText(), expected[i].first) << i;
    EXPECT_EQ(toolbar().button(int(i))->iconAsset(), expected[i].second) << i;
    // A misspelt asset path would only leave an empty button, so the picture is looked up in the
    // compiled resources as well.
    EXPECT_TRUE(QFile::exists(":/" + expected[i].second)) << expected[i].second.toStdString();
  }
  EXPECT_EQ(toolbar().button(3)->objectName(), "floating-toolbar-media");
  EXPECT_EQ(const_editor::barcodeKey().target(), toolbar().button(5));
  EXPECT_EQ(const_editor::qrCodeKey().target(), toolbar().button(6));
}

TEST_F(FloatingToolbarTest, TheShapeButtonsAndRfidAddTheirKind) {
  clickButton(0);
  clickButton(1);
  clickButton(2);
  clickButton(7);
  EXPECT_EQ(kinds(), (QList<LabelWidgetType::Value>{LabelWidgetType::text, LabelWidgetType::line,
                                                    LabelWidgetType::unfilledBox, LabelWidgetType::rfid}));
  // Each is one step of the history, recorded after its focus pause.
  testing_support::stepClock(clock, 100);
  // The history entries wait for the pause, so counting them right after the clicks would be too
  // early.
  EXPECT_EQ(editor().undoRedoController()->undoList().size(), 4);
}

TEST_F(FloatingToolbarTest, TheTableButtonOpensThePickerThatInsertsATable) {
  clickButton(4);
  auto *picker = shownOverlay<TableSizePicker>();
  ASSERT_NE(picker, nullptr);
  // Calls the picker's insertion directly with a size of 2 by 3, without moving over its cells.
  picker->_insert(2, 3);
  EXPECT_EQ(kinds(), QList<LabelWidgetType::Value>{LabelWidgetType::sheet});
}

TEST_F(FloatingToolbarTest, TheBarcodeMenusOfferTheirSymbologiesAndInsertThePickedOne) {
  struct Case {
    int button;
    QStringList names;
    // Runs parallel to `names`: the entry at row i must insert the kind at made[i].
    std::vector<LabelWidgetType::Value> made;
  };
  const Case cases[] = {
      {5,
       {"Code 128", "Code 39", "Code 93", "Interleaved 2 of 5", "ITF-14", "EAN8", "EAN13", "UPCA", "UPCE",
        "Codebar", "Code 25"},
       {LabelWidgetType::code128, LabelWidgetType::code39, LabelWidgetType::code93, LabelWidgetType::itf,
        LabelWidgetType::itf14, LabelWidgetType::ean8, LabelWidgetType::ean13, LabelWidgetType::upca,
        LabelWidgetType::upce, LabelWidgetType::codabar, LabelWidgetType::matrix25}},
      {6,
       {"QR Code", "PDF 417", "Data Matrix", "Hanxin Code"},
       {LabelWidgetType::qrCode, LabelWidgetType::pdf417, LabelWidgetType::dataMatrix,
        LabelWidgetType::hanxinCode}},
  };
  for (const Case &c : cases) {
    for (int i = 0; i < c.names.size(); ++i) {
      // Picking a row closes the menu, so it is opened again for each symbology. The elements add
      // up over the loops, which is why only the last kind is compared.
      clickButton(c.button);
      auto *menu = shownOverlay<CenterDropDown>();
      ASSERT_NE(menu, nullptr) << c.button;
      testing_support::stepClock(clock, CenterDropDown::OpenAfterMs + CenterDropDown::GrowMs);
      ASSERT_NE(menu->row(i), nullptr);
      EXPECT_EQ(menu->row(i)->text(), c.names[i]);
      // The row after the last expected one must not exist, so an additional entry in the menu
      // fails the test.
      EXPECT_EQ(menu->row(c.names.size()), nullptr) << c.button;
      menu->pick(i);
      // The pick takes effect within the short pause before the menu hides, so the result is read
      // after it.
      testing_support::stepClock(clock, CenterDropDown::HideAfterPickMs);
      ASSERT_FALSE(kinds().isEmpty());
      EXPECT_EQ(kinds().back(), c.made[i]) << c.names[i].toStdString();
    }
  }
  EXPECT_FALSE(const_editor::linearBarcodeMenu().contains("ISBN"));
}

TEST_F(FloatingToolbarTest, TheBarcodeMenusAreSizedAndOpenUpwardOverTheirButton) {
  struct Case {
    int button;
    int width;
    int rowHeight;
  };
  for (const Case &c : {Case{5, 125, 28}, Case{6, 100, 26}}) {
    clickButton(c.button);
    auto *menu = shownOverlay<CenterDropDown>();
    ASSERT_NE(menu, nullptr);
    testing_support::stepClock(clock, CenterDropDown::OpenAfterMs + CenterDropDown::GrowMs);
    const QRect list = menu->listGeometry();
    const QRect button(toolbar().button(c.button)->mapTo(area.get(), QPoint(0, 0)),
                       toolbar().button(c.button)->size());
    EXPECT_EQ(list.width(), c.width);
    EXPECT_EQ(menu->row(0)->height(), c.rowHeight);
    EXPECT_LE(list.bottom(), button.top());
    // The list's left edge lies at the middle of the button, not at its left side. The tolerance
    // of 1 px covers the half pixel of an odd width.
    EXPECT_NEAR(list.left(), button.x() + button.width() / 2.0, 1);
    area->overlayControllers().hideOverlay();
  }
}

TEST_F(FloatingToolbarTest, TheRfidButtonAddsOneElementAndSelectsItTheSecondTime) {
  clickButton(7);
  clickButton(0);
  // The new text is focused after its pause; it and the RFID element are selected.
  testing_support::stepClock(clock, 100);
  RfidWidgetController *rfid = editor().rfidWidget();
  ASSERT_NE(rfid, nullptr);
  // The text must be the current element at this point, or the later check that RFID is selected
  // would prove nothing.
  ASSERT_NE(editor().currentWidgetController(), rfid);
  // Marks both elements as selected, so the second click has a selection to clear.
  editor().widgetManager()->collidingWidgets = editor().widgetManager()->labelItems.keys();
  int focusCalls = 0;
  // The original callback is kept and called from the counting one, so the focus still does its
  // work and the element really becomes current.
  const auto focus = rfid->requestFocus;
  rfid->requestFocus = [&] {
    ++focusCalls;
    focus();
  };
  clickButton(7);
  EXPECT_EQ(kinds().count(LabelWidgetType::rfid), 1);
  EXPECT_EQ(focusCalls, 1);
  EXPECT_TRUE(editor().collidingWidgets().isEmpty());
  EXPECT_EQ(editor().currentWidgetController(), rfid);
}

TEST_F(FloatingToolbarTest, AQuickSecondClickOnTheMediaButtonOpensNoSecondDialog) {
  QTemporaryDir dir;
  const QString picture = dir.filePath("p.png");
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  ASSERT_TRUE(image.save(picture));
  int dialogs = 0;
  // The element views install the desktop file dialog when their kinds are first
  // registered: that happens before the test's dialog goes in, not in the middle.
  ElementViewFactory::registerBuiltInKinds();
  media_picking::setOpenFile(
      [&](QList<media_picking::PickerTypeGroup>) -> QCoro::Task<std::optional<QString>> {
        ++dialogs;
        // The dialog stays open for 1000 ms of manual time. Both clicks happen with the clock
        // standing still, so the second one meets a pick still under way.
        co_await core::clock().delay(1000);
        co_return picture;
      });
  clickButton(3);
  clickButton(3);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(toolbar().isPickingMedia());
  testing_support::stepClock(clock, 1000);
  // After the dialog answers, the picture still has to be taken in, which may need more steps; the
  // loop allows 20 of 50 ms and stops early when the pick is done.
  for (int i = 0; i < 20 && toolbar().isPickingMedia(); ++i)
    testing_support::stepClock(clock, 50);
  EXPECT_FALSE(toolbar().isPickingMedia());
  EXPECT_EQ(kinds(), QList<LabelWidgetType::Value>{LabelWidgetType::media});
  // Ready for the next pick.
  clickButton(3);
  EXPECT_EQ(dialogs, 2);
}

// The desktop's file dialog answers this picture and counts its questions.
class PictureFileDialog final : public ui_widgets::NativeFileDialog {
 public:
  explicit PictureFileDialog(QString picture) : _picture(std::move(picture)) {}
  int calls = 0;
  // Ignores the file types and answers with the same picture, so the count of calls shows whether
  // the media button came this far.
  QCoro::Task<std::optional<QStringList>> pickFiles(QList<ui_widgets::FileTypeGroup>, QString,
                                                    bool) override {
    ++calls;
    co_return QStringList{_picture};
  }
  QCoro::Task<std::optional<QString>> pickSaveLocation(QString, QList<ui_widgets::FileTypeGroup>) override {
    // No value stands for a save dialog closed without a choice; these tests do not save.
    co_return std::nullopt;
  }

 private:
  QString _picture;
};

// A new document has no element yet, so no element view has been made: the media button
// still opens the desktop's file dialog (the program's first pick found none installed).
TEST_F(FloatingToolbarTest, TheMediaButtonOfAnEmptyDocumentOpensTheFileDialog) {
  QTemporaryDir dir;
  const QString picture = dir.filePath("p.png");
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  ASSERT_TRUE(image.save(picture));
  auto dialog = std::make_shared<PictureFileDialog>(picture);
  ui_widgets::DesktopFileDialog::setNativeFileDialog(dialog);
  // As in a program just started: no picking dialogs until an editor area exists.
  area.reset();
  // Both hooks are emptied after the old area is gone and before the new one is built, so a dialog
  // found by the click can only have been installed along with the new area.
  media_picking::setOpenFile({});
  media_picking::setImportPdfPages({});
  showArea(1200);
  ASSERT_TRUE(kinds().isEmpty());
  clickButton(3);
  for (int i = 0; i < 20 && toolbar().isPickingMedia(); ++i)
    testing_support::stepClock(clock, 50);
  EXPECT_EQ(dialog->calls, 1);
  EXPECT_EQ(kinds(), QList<LabelWidgetType::Value>{LabelWidgetType::media});
  // The dialog is held in static state, so it is taken out again for the tests that follow.
  ui_widgets::DesktopFileDialog::setNativeFileDialog(nullptr);
}

TEST_F(FloatingToolbarTest, AnEmptyHistoryDimsUndoAndItsClickDoesNothing) {
  ToolbarButton *undo = toolbar().button(8);
  ToolbarButton *redo = toolbar().button(9);
  // 80 is the dimmed strength and 255 the full one. With nothing to undo or redo, both buttons
  // start dimmed.
  EXPECT_EQ(undo->iconAlpha(), 80);
  EXPECT_EQ(redo->iconAlpha(), 80);
  clickButton(8);
  EXPECT_TRUE(editor().undoRedoController()->undoList().isEmpty());
  EXPECT_TRUE(editor().undoRedoController()->redoList().isEmpty());
  clickButton(0);
  testing_support::stepClock(clock, 100);
  // The strength is taken again when the pointer comes onto the button.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  // Adding the text has filled the history, but the button takes its strength anew only on this
  // event, not when the history changes.
  QApplication::sendEvent(undo, &enter);
  EXPECT_EQ(undo->iconAlpha(), 255);
  clickButton(8);
  EXPECT_TRUE(kinds().isEmpty());
  // Undoing the only step swaps the two: undo has nothing left and dims, redo has one step and
  // shows in full. Here the click itself brings both up to date.
  EXPECT_EQ(undo->iconAlpha(), 80);
  EXPECT_EQ(redo->iconAlpha(), 255);
  clickButton(9);
  EXPECT_EQ(kinds().size(), 1);
}

TEST_F(FloatingToolbarTest, TheTooltipShowsAfterTheButtonIsRestedOnFor400Ms) {
  ToolbarButton *button = toolbar().button(0);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(button, &enter);
  EXPECT_TRUE(button->isHovered());
  // Stops 1 ms short of the 400 ms, so the next step of 1 ms pins the delay exactly.
  testing_support::stepClock(clock, 399);
  EXPECT_EQ(button->tooltip()->shownLabel(), nullptr);
  testing_support::stepClock(clock, 1);
  ASSERT_NE(button->tooltip()->shownLabel(), nullptr);
  EXPECT_EQ(button->tooltip()->shownLabel()->text(), "Text");
  QEvent leave(QEvent::Leave);
  // Leaving hides the tooltip at once: the clock is not stepped between this event and the check.
  QApplication::sendEvent(button, &leave);
  EXPECT_FALSE(button->isHovered());
  EXPECT_EQ(button->tooltip()->shownLabel(), nullptr);
}

}  // namespace floating_toolbar_test
