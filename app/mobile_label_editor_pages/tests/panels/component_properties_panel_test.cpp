/*
 * Exercises the panel that edits a component's name, description and visibility, from opening it
 * to confirming or leaving. The panel holds its own copies of the three values, and the document
 * sees them only when the panel saves, as a single undo step. Leaving by any of the tested ways
 * brings the editor from panel mode 3, the properties, back to mode 2, the list. The tests
 * therefore look at three places: the panel's texts, the shape in the document and the undo stack
 * with the unsaved mark.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/chrome/mobile_keyboard_editing_sheet.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/mobile_component_properties_panel.h"
#include "panels/panel_gallery.h"
#include "shell/widgets/switch_widget.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Two shapes in the editor, the component list open on the second one's properties.
class ComponentProperties : public PanelGallery {
 protected:
  ComponentProperties() : controller(editor()) {
    MobileShapeFields named;
    named.znteName = QStringLiteral("Logo");
    named.znteDescription = QStringLiteral("top left");
    // Index 0 is a rectangle without a name and index 1 an image with name and description; the
    // tests choose by index which of them they open.
    controller.document().setShapes(
        {std::make_shared<MobileShape>(MobileShapeType::rect, 10, 10, 20, 5),
         std::make_shared<MobileShape>(MobileShapeType::image, 30, 20, 10, 10, named)});
    controller.editing().setPanelMode(3);
    controller.editing().setSelectedShapeIndex(1);
    // Cleared last, after the shapes are set, so that a mark seen later comes from the action
    // under test and not from this setup.
    controller.document().setHasUnsavedChanges(false);
  }
  // Creates the panel for the shape at that index and puts it in the gallery's window, where it
  // can be clicked.
  MobileComponentPropertiesPanel *build(int index) {
    auto *built = addRow(QString(), new MobileComponentPropertiesPanel(index));
    endColumn();
    return built;
  }
  // Looks the shape up at each call, so it gives whatever stands at that index now, also after the
  // list was replaced.
  MobileShape &shape(int index) { return *writableShapesOf(controller.document())[std::size_t(index)]; }

  MobileLabelContentEditorController &controller;
};

}  // namespace

TEST_F(ComponentProperties, ConfirmWithoutAChangeRecordsNothingAndReturnsToTheList) {
  MobileComponentPropertiesPanel *panel = build(1);
  EXPECT_EQ(panel->nameField()->shownText(), QStringLiteral("Logo"));
  EXPECT_EQ(panel->descriptionField()->shownText(), QStringLiteral("top left"));
  // All three values are still as loaded, so confirming skips the undo step and the unsaved mark
  // but still goes back to the list.
  QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
  EXPECT_TRUE(controller.document().undoStack().empty());
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
  EXPECT_EQ(controller.editing().panelMode(), 2);
}

TEST_F(ComponentProperties, ConfirmWritesAllThreeAsOneStepAndBlanksAreNoName) {
  MobileComponentPropertiesPanel *panel = build(1);
  // Texts are trimmed on saving: three blanks leave nothing and store no name at all, and "
  // bottom  " is stored as "bottom".
  panel->nameController().setText(QStringLiteral("   "));
  panel->descriptionController().setText(QStringLiteral("  bottom  "));
  QTest::mouseClick(panel->visibilitySwitch(), Qt::LeftButton);
  EXPECT_FALSE(panel->isVisibleValue());
  EXPECT_TRUE(shape(1).isVisible);  // nothing reaches the shape before Confirm
  panel->_save();
  EXPECT_EQ(shape(1).znteName, std::nullopt);
  EXPECT_EQ(shape(1).znteDescription, std::optional<QString>(QStringLiteral("bottom")));
  EXPECT_FALSE(shape(1).isVisible);
  // Name, description and visibility changed together, yet one undo has to bring all of them back.
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 1);
  EXPECT_EQ(controller.editing().panelMode(), 2);
  controller.document().undo();
  // Read from the document again, since an undo may put other shape objects in the list.
  EXPECT_EQ(controller.document().shapes()[1]->znteName, std::optional<QString>(QStringLiteral("Logo")));
}

TEST_F(ComponentProperties, BackAndCancelDropTheEdits) {
  for (const bool useBack : {true, false}) {
    // The previous pass ended in mode 2, so the properties mode is set again; otherwise the check
    // for mode 2 would pass without the button doing anything.
    controller.editing().setPanelMode(3);
    MobileComponentPropertiesPanel *panel = build(1);
    QTest::mouseClick(panel->visibilitySwitch(), Qt::LeftButton);
    panel->nameController().setText(QStringLiteral("Changed"));
    if (useBack) {
      QTest::mouseClick(panel->backButton(), Qt::LeftButton);
    } else {
      QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
    }
    EXPECT_EQ(controller.editing().panelMode(), 2);
    EXPECT_TRUE(shape(1).isVisible);
    EXPECT_EQ(shape(1).znteName, std::optional<QString>(QStringLiteral("Logo")));
    EXPECT_TRUE(controller.document().undoStack().empty());
    // Removes this pass's panel before the next one is built, so two panels never edit the same
    // shape at once.
    delete panel;
  }
}

TEST_F(ComponentProperties, ConfirmAfterAnotherShapeTookTheIndexWritesNothing) {
  // The panel belongs to the shape it was opened for, not to the index. It opens on the image at 1
  // and must not write when something else stands there at the time of saving.
  MobileComponentPropertiesPanel *panel = build(1);
  panel->nameController().setText(QStringLiteral("Renamed"));
  // A delete on the canvas that leaves the selection number alone: another shape is at 1.
  const MobileShapePtr other = std::make_shared<MobileShape>(MobileShapeType::text, 5, 5, 20, 5);
  controller.document().setShapes({writableShapesOf(controller.document())[0], other});
  panel->_save();
  EXPECT_EQ(other->znteName, std::nullopt);
  EXPECT_TRUE(controller.document().undoStack().empty());
  // Nothing was written, but the panel still closes, so the user is not left on the properties of
  // a shape that is gone.
  EXPECT_EQ(controller.editing().panelMode(), 2);

  // The same after an undo that brings back copies of the shapes.
  controller.editing().setPanelMode(3);
  MobileComponentPropertiesPanel *again = build(1);
  again->nameController().setText(QStringLiteral("Renamed"));
  // Push and undo leave the contents alike but exchange the shape objects, so the shape at 1 looks
  // the same and is still no longer the one the panel was opened for.
  controller.document().pushUndoState();
  controller.document().undo();
  again->_save();
  EXPECT_NE(controller.document().shapes()[1]->znteName, std::optional<QString>(QStringLiteral("Renamed")));
}

TEST_F(ComponentProperties, TheSheetsTakeAtMost120And500Characters) {
  // The sheet sits in the gallery's own panel and shares the editing state with the fields: a tap
  // on a field opens it, and keys typed into it reach that field's text.
  auto *sheet = new MobileKeyboardEditingSheet(panel);
  MobileComponentPropertiesPanel *properties = build(0);
  QTest::mouseClick(properties->nameField(), Qt::LeftButton);
  ASSERT_TRUE(controller.editing().isTextSheetOpen());
  EXPECT_EQ(controller.editing().keyboardType(), MobileKeyboardType::text);
  EXPECT_EQ(controller.editing().textSheetHint(), QStringLiteral("Component Name"));
  // One key more than allowed: of 121 characters the last is refused and 120 remain.
  QTest::keyClicks(sheet->field(), QString(121, QLatin1Char('n')));
  EXPECT_EQ(properties->nameController().text().size(), 120);
  EXPECT_EQ(properties->nameField()->shownText().size(), 120);  // the field follows at once
  // Closes the sheet for the name, so that the next tap opens it for the description.
  QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);

  QTest::mouseClick(properties->descriptionField(), Qt::LeftButton);
  ASSERT_TRUE(controller.editing().isTextSheetOpen());
  EXPECT_EQ(controller.editing().keyboardType(), MobileKeyboardType::multiline);
  // The same bound check for the longer text: 501 keys leave 500 characters.
  QTest::keyClicks(sheet->field(), QString(501, QLatin1Char('d')));
  EXPECT_EQ(properties->descriptionController().text().size(), 500);
  // Typing edits the panel's texts, not the document: no undo step, nothing to save.
  EXPECT_TRUE(controller.document().undoStack().empty());
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
}

TEST_F(ComponentProperties, Screens) {
  MobileComponentPropertiesPanel *properties = build(1);
  // A text of this length shows in the picture how the description field treats content longer
  // than a short label.
  properties->descriptionController().setText(
      QStringLiteral("The maker's logo at the top left of the label, printed from the picture file"));
  saveScreen(QStringLiteral("component_properties"));
}
