/*
 * Tests a label's shared variables through the picker sheet, the create and edit dialogs and the
 * controller's codes(), which holds the list. A test starts a picker or dialog and gets a handle,
 * then works the widgets on screen and calls flush() so that they can react. The handle is done
 * once the sheet or dialog has ended; a picker or create dialog answers with a variable or null.
 * The outcome is then checked in the list, in the barcodes that use the variable or in the undo
 * stack.
 */
#include "mobile_label_editor_pages/panels/shared_variable_picker.h"
#include "data_panels/data_panels_support.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/panels/shared_variable_config_form.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "mobile_pages/mobile_bottom_sheet.h"
#include "mobile_pages/mobile_functional_dialog.h"
#include "panels/panel_gallery.h"
#include "shell/widgets/design_units.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace shared_variable_picker;

namespace {

// Keeps no pointer to a dialog or sheet: the helpers look up what is on screen at each call. Those
// that work on a dialog use dialog() without a null check, so one must be open.
class SharedVariables : public PanelGallery {
 protected:
  SharedVariables() : controller(editor()) { endColumn(); }
  // A test may end with a dialog or sheet still open. Both are found through static calls, so a
  // leftover could be picked up by the next test. The dialog goes before the sheet it may lie on,
  // and the flush lets the closing finish.
  ~SharedVariables() override {
    if (MobileFunctionalDialog::shown()) {
      MobileFunctionalDialog::closeTopmost();
    }
    if (MobileBottomSheet *sheet = MobileBottomSheet::shown()) {
      sheet->dismiss();
    }
    flush();
  }

  // The fixture builds the label: it keeps the variable it registers writable.
  MobileSharedVariableLinkerPtr variable(const QString &name, MobileDataLinkerPtr source) {
    auto made = std::make_shared<MobileSharedVariableLinker>(name, std::move(source));
    // The list must take in this very object, since tests later compare it by pointer with picked
    // results and barcode segments.
    EXPECT_EQ(controller.codes().addSharedLinker(made), made);
    return made;
  }
  // A linear barcode whose one segment is the given source.
  MobileShapePtr barcodeWith(const MobileDataLinkerPtr &segment) {
    auto shape = std::make_shared<MobileShape>(MobileShapeType::barcode, 30, 20, 40, 15);
    shape->dataLinkers = {segment};
    // The shapes are taken out as a list, extended and set again as a whole. Earlier barcodes stay
    // in, so a second call with the same variable gives it a second user.
    MobileShapeList shapes = writableShapesOf(controller.document());
    shapes.push_back(shape);
    controller.document().setShapes(shapes);
    return shape;
  }
  QStringList names() const {
    QStringList result;
    for (const auto &v : controller.codes().sharedLinkers()) {
      result.append(v->name);
    }
    return result;
  }

  // The dialog on screen and its parts.
  MobileFunctionalDialog *dialog() const { return MobileFunctionalDialog::shown(); }
  QLineEdit *nameEditor() const {
    auto *field = dialog()->findChild<DialogTextField *>(QStringLiteral("sharedVariableNameField"));
    return field ? field->editor() : nullptr;
  }
  QString nameError() const {
    auto *field = dialog()->findChild<DialogTextField *>(QStringLiteral("sharedVariableNameField"));
    return field && field->errorLabel() ? field->errorLabel()->text() : QString();
  }
  // Replaces the whole name by key clicks; an empty text only clears the field. Nothing is
  // confirmed here, so a test can look at an earlier error before it presses again.
  void typeName(const QString &text) {
    QLineEdit *editor = nameEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
  }
  // The dialog closes only if the name is accepted; after a refused one it stays open and can be
  // typed into again.
  void pressConfirm() {
    QTest::mouseClick(dialog()->findChild<QPushButton *>(QStringLiteral("sharedVariableConfirm")),
                      Qt::LeftButton);
    flush();
  }
  // The kind is the position in sharedInternalTypeNames() and ends the chip's object name: 3 is
  // Input Variable, found as shared_var_type_chip_3.
  void tapChip(int kind) {
    auto *chip =
        dialog()->findChild<QPushButton *>(QStringLiteral("shared_var_type_chip_") + QString::number(kind));
    ASSERT_NE(chip, nullptr) << kind;
    QTest::mouseClick(chip, Qt::LeftButton);
    flush();
  }
  // Creates a variable through the dialog, as the user does.
  MobileConstSharedVariableLinkerPtr createThroughDialog(const QString &name) {
    // A refused name leaves the handle unfinished and the dialog open; the answer is then null,
    // because get() is called only on a finished handle.
    auto created = start(showCreateSharedVariableDialog(&controller.codes()));
    flush();
    typeName(name);
    pressConfirm();
    flush();
    return created.done() ? created.get() : nullptr;
  }
  SharedVariablePickerSheet *pickerSheet() const {
    MobileBottomSheet *sheet = MobileBottomSheet::shown();
    return sheet ? sheet->findChild<SharedVariablePickerSheet *>() : nullptr;
  }

  MobileLabelContentEditorController &controller;
};

}  // namespace

// Where the seed text goes depends on the kind: a serial takes it as its data, an input as its
// default value and a constant as its text, while an Excel source starts without a file. Indexes
// with no kind of their own, such as 5 and -1, fall back to a constant.
TEST_F(SharedVariables, KindsSeedTheirNewSources) {
  EXPECT_EQ(sharedInternalTypeNames(),
            (QStringList{"Constant Data", "Serial", "Date/Time", "Input Variable", "Excel"}));
  const auto serial = std::dynamic_pointer_cast<MobileSerialLinker>(createSharedInternalLinker(1, "0042"));
  ASSERT_TRUE(serial);
  EXPECT_EQ(serial->serialData, QStringLiteral("0042"));
  EXPECT_EQ(serial->step, MobileSerialLinker().step);
  EXPECT_TRUE(std::dynamic_pointer_cast<MobileDateTimeLinker>(createSharedInternalLinker(2, "x")));
  const auto input = std::dynamic_pointer_cast<MobileInputLinker>(createSharedInternalLinker(3, "12345678"));
  ASSERT_TRUE(input);
  EXPECT_TRUE(input->varName.isEmpty());
  EXPECT_EQ(input->defaultValue, QStringLiteral("12345678"));
  EXPECT_TRUE(input->requiredInput);
  EXPECT_EQ(input->minLength, std::nullopt);
  EXPECT_EQ(input->maxLength, std::nullopt);
  EXPECT_TRUE(input->validationPattern.isEmpty());
  const auto excel = std::dynamic_pointer_cast<MobileExcelLinker>(createSharedInternalLinker(4, "x"));
  ASSERT_TRUE(excel);
  EXPECT_TRUE(excel->filePath.isEmpty());
  for (int other : {0, 5, -1}) {
    const auto constant =
        std::dynamic_pointer_cast<MobileConstLinker>(createSharedInternalLinker(other, "seed"));
    ASSERT_TRUE(constant) << other;
    EXPECT_EQ(constant->constData, QStringLiteral("seed"));
  }
  // The way back from a source to its kind. A shared variable is none of the five kinds and maps
  // to 0, the same as a constant.
  const struct {
    MobileDataLinkerPtr source;
    int kind;
  } kinds[] = {{std::make_shared<MobileConstLinker>(), 0},
               {std::make_shared<MobileSerialLinker>(), 1},
               {std::make_shared<MobileDateTimeLinker>(1, 1), 2},
               {std::make_shared<MobileInputLinker>(QString(), QString()), 3},
               {std::make_shared<MobileExcelLinker>(), 4},
               {std::make_shared<MobileSharedVariableLinker>("v", nullptr), 0}};
  for (const auto &k : kinds) {
    EXPECT_EQ(internalKindIndex(k.source.get()), k.kind) << k.source->type().toStdString();
  }
}

// With no variable to list, the picker asks first instead of opening an empty sheet. Declining
// finishes the handle with null. Confirming leads on to the create dialog, and the picker's own
// handle then answers with the new variable.
TEST_F(SharedVariables, WithoutVariablesThePromptComesAndDecliningGivesNothing) {
  const auto constant = std::make_shared<MobileConstLinker>(QStringLiteral("kept"));
  const auto code = barcodeWith(constant);
  auto picked = start(showSharedVariablePicker(window.get()));
  flush();
  ASSERT_NE(ShowMobileDialogTips::shownDialog(), nullptr);
  EXPECT_EQ(MobileBottomSheet::shown(), nullptr);
  saveScreen(QStringLiteral("shared_variable_picker_first_prompt"));
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::cancel);
  flush();
  ASSERT_TRUE(picked.done());
  EXPECT_EQ(picked.get(), nullptr);
  EXPECT_TRUE(controller.codes().sharedLinkers().empty());
  EXPECT_EQ(code->dataLinkers.front(), constant);

  // Confirmed: the create dialog, whose variable is the answer.
  auto created = start(showSharedVariablePicker(window.get()));
  flush();
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::confirm);
  flush();
  ASSERT_NE(dialog(), nullptr);
  typeName(QStringLiteral("Lot"));
  pressConfirm();
  ASSERT_TRUE(created.done());
  ASSERT_NE(created.get(), nullptr);
  EXPECT_EQ(created.get()->name, QStringLiteral("Lot"));
  EXPECT_EQ(names(), QStringList{"Lot"});
}

namespace {
// The shown buttons of a dialog whose text does not fit them.
QStringList clippedButtons(QWidget *dialog) {
  // A button needs its text width plus 8 pixels: a text 60 pixels wide counts as clipped in a
  // button of 67 and as whole in one of 68. Hidden buttons and those without text are passed over.
  // The result gives each button's text and width, so a failed comparison with the empty list
  // tells which one is too narrow.
  QStringList clipped;
  for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
    const int text = QFontMetrics(button->font()).horizontalAdvance(button->text());
    if (button->isVisible() && !button->text().isEmpty() && button->width() < text + 8) {
      clipped << button->text() + QStringLiteral(" in ") + QString::number(button->width()) +
                     QStringLiteral(" px");
    }
  }
  return clipped;
}
}  // namespace

// One path covers both dialogs, since confirming the prompt opens the create dialog. That one is
// left open here for the fixture's destructor to close.
TEST_F(SharedVariables, ThePromptAndTheCreateDialogShowTheirButtonsWhole) {
  auto created = start(showSharedVariablePicker(window.get()));
  flush();
  QWidget *prompt = ShowMobileDialogTips::shownDialog();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(clippedButtons(prompt), QStringList());
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::confirm);
  flush();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(clippedButtons(dialog()), QStringList());
  saveScreen(QStringLiteral("shared_variable_create_dialog_buttons"));
}

// Names are trimmed before they are compared and stored, so " Lot " becomes "Lot", while "lot"
// differs in case and is a name of its own.
TEST_F(SharedVariables, NamesAreTrimmedUniqueAndCaseSensitive) {
  const auto lot = createThroughDialog(QStringLiteral(" Lot "));
  ASSERT_NE(lot, nullptr);
  EXPECT_EQ(lot->name, QStringLiteral("Lot"));
  EXPECT_NE(createThroughDialog(QStringLiteral("lot")), nullptr);
  EXPECT_EQ(names(), (QStringList{"Lot", "lot"}));

  // " Lot " again clashes with "Lot"; the error stays while typing, goes on the next press.
  auto again = start(showCreateSharedVariableDialog(&controller.codes()));
  flush();
  typeName(QStringLiteral(" Lot "));
  pressConfirm();
  EXPECT_EQ(nameError(), QStringLiteral("A variable with this name already exists"));
  saveScreen(QStringLiteral("shared_variable_picker_create_duplicate"));
  // The name is judged at the press, not at a key: the cleared field still shows the duplicate
  // message, and only the next press replaces it with the one for an empty name.
  typeName(QString());
  EXPECT_EQ(nameError(), QStringLiteral("A variable with this name already exists"));
  pressConfirm();
  EXPECT_EQ(nameError(), QStringLiteral("Please Enter Variable Name"));
  typeName(QStringLiteral("Batch"));
  EXPECT_EQ(nameError(), QStringLiteral("Please Enter Variable Name"));
  pressConfirm();
  ASSERT_TRUE(again.done());
  EXPECT_EQ(names(), (QStringList{"Lot", "lot", "Batch"}));
  // Created with the constant "12345678", no undo step.
  EXPECT_EQ(again.get()->getDisplayData(0), QStringLiteral("12345678"));
  EXPECT_TRUE(controller.document().undoStack().empty());
}

// Two passes over the same variable, first with the cancel button, then with the close button. The
// second starts from what the first left, so a change that slipped through would show there too.
TEST_F(SharedVariables, CancelAndCloseChangeNothing) {
  const auto lot = variable(QStringLiteral("Lot"), std::make_shared<MobileConstLinker>(QStringLiteral("A1")));
  const auto code = barcodeWith(lot);
  for (const bool useClose : {false, true}) {
    auto editing = startVoid(showEditSharedVariableDialog(&controller.codes(), lot));
    flush();
    typeName(QStringLiteral("Renamed"));
    auto *form = dialog()->findChild<SharedVariableConfigForm *>();
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->constValueField()->editor(), QStringLiteral("ZZ"));
    // Typing in the form changes nothing in the label before Save.
    EXPECT_EQ(lot->getDisplayData(0), QStringLiteral("A1"));
    if (useClose) {
      QTest::mouseClick(dialog()->closeButton(), Qt::LeftButton);
    } else {
      // Cancel is found by its place as the first of the dialog's actions; a new order there would
      // make this press another button.
      QTest::mouseClick(qobject_cast<QPushButton *>(dialog()->actions().first()), Qt::LeftButton);
    }
    flush();
    EXPECT_TRUE(editing.done()) << useClose;
    EXPECT_EQ(names(), QStringList{"Lot"});
    EXPECT_EQ(controller.codes().sharedLinkers().front(), lot);
    EXPECT_EQ(code->dataLinkers.front(), lot);
    EXPECT_EQ(lot->getDisplayData(0), QStringLiteral("A1"));
  }
  EXPECT_TRUE(controller.document().undoStack().empty());
}

// The clash check leaves out the variable being edited, so Lot may keep its name but may not
// become Other. A new name and a new value saved together make one undo step, and the refused
// press before that makes none.
TEST_F(SharedVariables, EditingRenamesForEveryUserAndSavingUnchangedRecordsNothing) {
  const auto lot = variable(QStringLiteral("Lot"), std::make_shared<MobileConstLinker>(QStringLiteral("A1")));
  variable(QStringLiteral("Other"), std::make_shared<MobileConstLinker>(QStringLiteral("B")));
  const auto first = barcodeWith(lot);
  const auto second = barcodeWith(lot);

  auto unchanged = startVoid(showEditSharedVariableDialog(&controller.codes(), lot));
  flush();
  pressConfirm();  // its own name is no clash
  ASSERT_TRUE(unchanged.done());
  EXPECT_TRUE(controller.document().undoStack().empty());

  auto clash = startVoid(showEditSharedVariableDialog(&controller.codes(), lot));
  flush();
  typeName(QStringLiteral("Other"));
  pressConfirm();
  EXPECT_EQ(nameError(), QStringLiteral("A variable with this name already exists"));
  typeName(QStringLiteral("Batch"));
  auto *form = dialog()->findChild<SharedVariableConfigForm *>();
  form->constValueField()->editor()->selectAll();
  QTest::keyClicks(form->constValueField()->editor(), QStringLiteral("C9"));
  pressConfirm();
  ASSERT_TRUE(clash.done());
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  EXPECT_EQ(names(), (QStringList{"Batch", "Other"}));
  for (const auto &shape : {first, second}) {
    const auto segment =
        std::dynamic_pointer_cast<const MobileSharedVariableLinker>(shape->dataLinkers.front());
    ASSERT_TRUE(segment);
    // Both barcodes must hold the listed variable itself, not a copy with the same name. The
    // comparison is with the list rather than with lot, so it also holds if saving puts a new
    // object in lot's place. The barcode's own text has to follow as well, from A1 to C9.
    EXPECT_EQ(segment, controller.codes().sharedLinkers().front());
    EXPECT_EQ(segment->name, QStringLiteral("Batch"));
    EXPECT_EQ(shape->barcodeData, QStringLiteral("C9"));
  }
}

// A chip seeds the new source with the text the old one displays. 12345678 passes from the
// constant to the input's default value; the date/time source shows a text of its own instead, and
// the constant made from it takes over that text, so 12345678 is gone.
TEST_F(SharedVariables, TheKindChipMakesANewSourceFromTheValue) {
  auto creating = start(showCreateSharedVariableDialog(&controller.codes()));
  flush();
  // This name has to outlast the changes of kind: an empty one would be refused at the last press
  // and the handle would not finish.
  typeName(QStringLiteral("Kinds"));
  tapChip(3);
  auto *form = dialog()->findChild<SharedVariableConfigForm *>();
  ASSERT_NE(form, nullptr);
  const auto input = std::dynamic_pointer_cast<MobileInputLinker>(form->source());
  ASSERT_TRUE(input);
  EXPECT_EQ(input->defaultValue, QStringLiteral("12345678"));
  EXPECT_EQ(form->inputDefaultField()->text(), QStringLiteral("12345678"));
  EXPECT_EQ(form->constValueField(), nullptr);
  saveScreen(QStringLiteral("shared_variable_config_form_input"));
  // The selected chip again: nothing new.
  tapChip(3);
  EXPECT_EQ(dialog()->findChild<SharedVariableConfigForm *>()->source(), input);
  tapChip(2);
  // Looked up again after the tap, so the test does not depend on the old form surviving a change
  // of kind.
  form = dialog()->findChild<SharedVariableConfigForm *>();
  const auto date = std::dynamic_pointer_cast<MobileDateTimeLinker>(form->source());
  ASSERT_TRUE(date);
  tapChip(0);
  const auto back = std::dynamic_pointer_cast<MobileConstLinker>(
      dialog()->findChild<SharedVariableConfigForm *>()->source());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->constData, date->getDisplayData(0));  // the text was dropped for the date's
  EXPECT_NE(back->constData, QStringLiteral("12345678"));
  pressConfirm();
  ASSERT_TRUE(creating.done());
}

// Rows follow the order in which the variables were added, so row 0 is Lot and row 1 is Counter.
// Three pickers are opened in turn: the first two end with their answer, the third stays open
// through a delete.
TEST_F(SharedVariables, TheSheetListsChoosesCreatesAndDeletes) {
  variable(QStringLiteral("Lot"), std::make_shared<MobileConstLinker>(QStringLiteral("L-100")));
  auto serial = std::make_shared<MobileSerialLinker>();
  serial->serialData = QStringLiteral("0001");
  const auto counter = variable(QStringLiteral("Counter"), serial);
  variable(QStringLiteral("Operator"),
           std::make_shared<MobileInputLinker>(QStringLiteral("Who"), QStringLiteral("Ann")));

  // A row tap answers with its variable.
  auto picked = start(showSharedVariablePicker(window.get()));
  flush();
  ASSERT_NE(pickerSheet(), nullptr);
  const QList<QWidget *> rows = pickerSheet()->rows();
  ASSERT_EQ(rows.size(), 3);
  // The labels are read in child order: the name first, then the kind with a preview of the
  // current text.
  const QStringList details = [&] {
    QStringList texts;
    for (QLabel *label : rows[1]->findChildren<QLabel *>()) {
      texts.append(label->text());
    }
    return texts;
  }();
  EXPECT_EQ(details, (QStringList{"Counter", "Serial · Preview: 0001"}));
  EXPECT_EQ(rows[0]->findChild<QToolButton *>(QStringLiteral("sharedVariableEdit"))->toolTip(),
            QStringLiteral("Edit"));
  EXPECT_EQ(rows[0]->findChild<QToolButton *>(QStringLiteral("sharedVariableDelete"))->toolTip(),
            QStringLiteral("Delete"));
  saveScreen(QStringLiteral("shared_variable_picker"));
  QTest::mouseClick(rows[1], Qt::LeftButton, {}, QPoint(10, 10));
  flush();
  ASSERT_TRUE(picked.done());
  EXPECT_EQ(picked.get(), counter);

  // "New Shared Variable" answers with the new one.
  auto fresh = start(showSharedVariablePicker(window.get()));
  flush();
  QTest::mouseClick(pickerSheet()->findChild<QPushButton *>(QStringLiteral("sharedVariableNew")),
                    Qt::LeftButton);
  flush();
  typeName(QStringLiteral("Fresh"));
  pressConfirm();
  flush();
  ASSERT_TRUE(fresh.done());
  ASSERT_NE(fresh.get(), nullptr);
  EXPECT_EQ(fresh.get()->name, QStringLiteral("Fresh"));

  // A confirmed delete removes it; the open sheet's list follows; the sheet stays.
  auto staying = start(showSharedVariablePicker(window.get()));
  flush();
  QTest::mouseClick(
      pickerSheet()->rows()[0]->findChild<QToolButton *>(QStringLiteral("sharedVariableDelete")),
      Qt::LeftButton);
  flush();
  ASSERT_NE(ShowMobileDialogTips::shownDialog(), nullptr);
  saveScreen(QStringLiteral("shared_variable_picker_delete_confirm"));
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::confirm);
  flush();
  // Four variables less Lot, the first row, leave three. A delete is not an answer, so the handle
  // stays unfinished until the sheet itself is dismissed.
  EXPECT_EQ(names(), (QStringList{"Counter", "Operator", "Fresh"}));
  ASSERT_NE(pickerSheet(), nullptr);
  EXPECT_EQ(pickerSheet()->rows().size(), 3);
  EXPECT_FALSE(staying.done());
  // The scrim dismisses with nothing.
  QTest::mouseClick(MobileBottomSheet::shown(), Qt::LeftButton, {}, QPoint(20, 20));
  flush();
  ASSERT_TRUE(staying.done());
  EXPECT_EQ(staying.get(), nullptr);
}

// Removal puts a constant in the variable's place in each barcode. Both constants hold A1 but must
// be separate objects, or an edit of the first barcode would change the second. Taking the
// variable off the list and replacing it in two barcodes is one undo step.
TEST_F(SharedVariables, DeletingLeavesEachUserItsOwnSource) {
  const auto lot = variable(QStringLiteral("Lot"), std::make_shared<MobileConstLinker>(QStringLiteral("A1")));
  const auto first = barcodeWith(lot);
  const auto second = barcodeWith(lot);
  controller.codes().removeSharedLinker(lot);
  EXPECT_TRUE(controller.codes().sharedLinkers().empty());
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  const auto one = heldCast<MobileConstLinker>(first->dataLinkers.front());
  const auto two = std::dynamic_pointer_cast<const MobileConstLinker>(second->dataLinkers.front());
  ASSERT_TRUE(one && two);
  EXPECT_NE(one, two);
  EXPECT_EQ(one->constData, QStringLiteral("A1"));
  EXPECT_EQ(two->constData, QStringLiteral("A1"));
  one->constData = QStringLiteral("changed");
  EXPECT_EQ(two->constData, QStringLiteral("A1"));
  // A variable no longer listed is ignored.
  controller.codes().removeSharedLinker(lot);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
}

TEST_F(SharedVariables, TheEmptyListAndALongListScrolling) {
  // The sheet has to be opened while the label has a variable, because with none the picker would
  // show its prompt instead. Removing the variable under the open sheet brings up the hint, and
  // the twelve added afterwards appear without reopening it.
  const auto only =
      variable(QStringLiteral("Only"), std::make_shared<MobileConstLinker>(QStringLiteral("1")));
  auto picked = start(showSharedVariablePicker(window.get()));
  flush();
  controller.codes().removeSharedLinker(only);
  flush();
  ASSERT_NE(pickerSheet()->emptyHint(), nullptr);
  EXPECT_EQ(qobject_cast<QLabel *>(pickerSheet()->emptyHint())->text(),
            QStringLiteral("No shared variables in this label yet. Tap \"New\" below to create one."));
  saveScreen(QStringLiteral("shared_variable_picker_empty"));
  for (int i = 1; i <= 12; ++i) {
    variable(QStringLiteral("Var %1").arg(i), std::make_shared<MobileConstLinker>(QString::number(i)));
  }
  flush();
  auto *list = qobject_cast<QScrollArea *>(pickerSheet()->listArea());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(pickerSheet()->rows().size(), 12);
  // Twelve rows need more room than the list may take, so its height stops at 360 block units,
  // rounded to pixels, and the scroll bar gets a range to move in.
  EXPECT_EQ(list->height(), qRound(source_editor_blocks::blockUnits().h(360)));
  EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
  // Escape dismisses.
  QTest::keyClick(MobileBottomSheet::shown(), Qt::Key_Escape);
  flush();
  ASSERT_TRUE(picked.done());
  EXPECT_EQ(picked.get(), nullptr);
}

TEST_F(SharedVariables, ScreenOfTheEditDialogOfAnInputVariable) {
  // Two names are in play: Operator is the variable's own, while the form's name field shows the
  // one given to the input source.
  const auto who =
      variable(QStringLiteral("Operator"),
               std::make_shared<MobileInputLinker>(QStringLiteral("Who printed it?"), QStringLiteral("Ann")));
  auto editing = startVoid(showEditSharedVariableDialog(&controller.codes(), who));
  flush();
  auto *form = dialog()->findChild<SharedVariableConfigForm *>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->inputNameField()->text(), QStringLiteral("Who printed it?"));
  EXPECT_EQ(form->inputDefaultField()->text(), QStringLiteral("Ann"));
  EXPECT_EQ(form->inputNameField()->objectName(), QStringLiteral("shared_cfg_input_name"));
  saveScreen(QStringLiteral("shared_variable_picker_edit_input"));
  // Closing the dialog from outside, with none of its buttons pressed, must finish the handle too.
  MobileFunctionalDialog::closeTopmost();
  flush();
  EXPECT_TRUE(editing.done());
}
