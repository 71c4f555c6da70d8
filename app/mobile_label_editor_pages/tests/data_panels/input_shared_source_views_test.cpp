// The input editor and the shared-variable view in the text and code data panels.

#include "data_panels/data_panels_support.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/panels/data_source_config.h"
#include "mobile_label_editor_pages/panels/data_source_hosts.h"
#include "mobile_label_editor_pages/panels/excel_source_config.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/mobile_input_validation_editor.h"
#include "mobile_label_editor_pages/panels/phone_scroll_column.h"
#include "mobile_label_editor_pages/panels/text_data_config_panel.h"
#include "panels/panel_gallery.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The two hosts over the registered controller: the text panel on a selected text, the
// code panel wired as the 2D code panel wires it, on a selected QR code.
class SourceViews : public PanelGallery {
 protected:
  // The cache is reached through static calls and outlives a fixture, so it is cleared on both
  // sides. Otherwise a workbook cached by one test would be found by the next.
  SourceViews() : controller(editor()) { MobileExcelCache::clear(); }
  ~SourceViews() override { MobileExcelCache::clear(); }

  // Makes one shape the whole document and selects it and one of its segments. The tests keep the
  // returned pointer and read later edits through it. The text is resolved before the list is
  // moved into the shape; the other way round it would be resolved from an emptied list.
  MobileShapePtr select(MobileShapeType type, MobileDataLinkerList segments, int segment = 0) {
    auto shape = std::make_shared<MobileShape>(type, 10, 10, 30, 20);
    // The element's own text mirrors its segments, as the editor keeps it.
    shape->textContent = mobile_data_linker::resolveMobileLinkerData(segments, 0);
    shape->qrData = shape->textContent;
    shape->dataLinkers = std::move(segments);
    controller.document().setShapes({shape});
    controller.editing().setSelectedShapeIndex(0);
    controller.codes().setSelectedLinkerIndex(segment);
    return shape;
  }
  // The panel of the shape's kind; its editor is what the tests look into.
  QWidget *open(bool textHost) {
    if (textHost) {
      auto *panel = new TextDataConfigPanel;
      // The text panel takes its picker as a member after it is built, while the code panel gets
      // it inside the params, which must be filled before they are moved into the constructor.
      panel->pickSharedVariable = picker();
      textPanel = addRow(QString(), panel);
      column->setStretchFactor(textPanel, 1);
    } else {
      DataSourceConfigParams params = data_source_hosts::codeParams(&controller);
      params.pickSharedVariable = picker();
      codePanel = new DataSourceConfig(&controller, std::move(params));
      // The code panel sits inside a scroll column, and the column is the widget that goes into
      // the layout and is later deleted; codePanel points at its content.
      codeColumn = addRow(QString(), phoneScrollColumn(codePanel));
      column->setStretchFactor(codeColumn, 1);
    }
    flush();
    return textHost ? static_cast<QWidget *>(textPanel) : codePanel;
  }
  // Gives null when the panel is gone. The tests ask for the editor again after an edit, because a
  // stored change can put another widget in its place.
  QWidget *editorOf(bool textHost) const {
    return textHost ? (textPanel ? textPanel->editor() : nullptr)
                    : (codePanel ? codePanel->editor() : nullptr);
  }
  // What the picker answers: a copy, as the task moves from what it returns.
  std::function<QCoro::Task<MobileConstSharedVariableLinkerPtr>()> picker() {
    // The coroutine reaches the fixture through the lambda's captured pointer, so the function
    // object must outlive the running task. Counting the calls lets a test tell a dismissed picker
    // from one that was not opened.
    return [this]() -> QCoro::Task<MobileConstSharedVariableLinkerPtr> {
      ++pickerShown;
      co_return MobileConstSharedVariableLinkerPtr(picked);
    };
  }
  // Opens the field's sheet and types the whole text, as the keyboard sheet reports it.
  void typeInto(QWidget *field, const QString &text) {
    // The cast gives null for a missing field as well as for a widget of another type, so one
    // check covers both. As this is a helper, a failed ASSERT returns from it without ending the
    // test.
    auto *launcher = qobject_cast<LauncherField *>(field);
    ASSERT_NE(launcher, nullptr);
    launcher->params().onTap();
    ASSERT_TRUE(controller.editing().isTextSheetOpen());
    // The reported text replaces the whole old text, and the commit must follow while the sheet is
    // still open.
    controller.editing().onTextSheetChanged(text);
    controller.editing().commitTextSheet();
    flush();
  }
  template <class W>
  W *find(bool textHost, const QString &name) {
    // A null editor gives null here, so the caller's ASSERT_NE reports it instead of a crash.
    QWidget *editor = editorOf(textHost);
    return editor ? editor->findChild<W *>(name) : nullptr;
  }
  // Registers the variable with the label and returns the same object, so tests can compare
  // pointers to see whether a segment is the variable or a copy.
  MobileSharedVariableLinkerPtr variable(const QString &name, MobileDataLinkerPtr internal) {
    auto shared = std::make_shared<MobileSharedVariableLinker>(name, std::move(internal));
    controller.codes().addSharedLinker(shared);
    return shared;
  }
  // The numbers used below are 0 for a constant, 1 for a serial, 2 for a date and 4 for a
  // spreadsheet. The two hosts give their dropdown different object names, and the flush lets the
  // view follow the new kind.
  void chooseKind(bool textHost, int kind) {
    auto *kinds =
        find<LabelEditorDropdown>(textHost, textHost ? QStringLiteral("text_shared_internal_type_dropdown")
                                                     : QStringLiteral("shared_internal_type_dropdown"));
    ASSERT_NE(kinds, nullptr);
    kinds->params().onChanged(kind);
    flush();
  }
  // Takes down whichever host is open and skips the null one. The delete is immediate, so the
  // QPointers are null at once and the next round of a loop cannot find fields of the old panel.
  // The code panel goes with its column.
  void close() {
    for (QWidget *w : {static_cast<QWidget *>(textPanel), static_cast<QWidget *>(codeColumn)}) {
      if (w) {
        column->removeWidget(w);
        delete w;
      }
    }
  }

  MobileLabelContentEditorController &controller;
  // These pointers become null when Qt deletes the widgets, which is what close() and editorOf()
  // rely on.
  QPointer<TextDataConfigPanel> textPanel;
  QPointer<DataSourceConfig> codePanel;
  QPointer<QScrollArea> codeColumn;
  MobileSharedVariableLinkerPtr picked;
  int pickerShown = 0;
};

// The flag picks the branch in open() and the type goes to select(), so the two must agree: a text
// shape for the text panel and a QR code for the code panel. The name labels a failure in a loop.
struct Host {
  const char *name;
  bool text;
  MobileShapeType type;
};
const Host kHosts[] = {{"text host", true, MobileShapeType::text},
                       {"code host", false, MobileShapeType::qrCode}};

}  // namespace

TEST_F(SourceViews, TheCodeHostShowsAFreshInputSourceUntilTheFirstEditStoresIt) {
  // Two constants with the second selected, so the checks can tell whether the edit hits the
  // selected segment and leaves its neighbour alone.
  auto shape = select(MobileShapeType::qrCode,
                      {std::make_shared<MobileConstLinker>(QStringLiteral("A")),
                       std::make_shared<MobileConstLinker>(QStringLiteral("B"))},
                      1);
  open(false);
  // The view is built directly with no source to show, while the selected segment is still a
  // constant. It then has to make up an input source of its own.
  QWidget *view = codePanel->buildInputVariableView(nullptr);
  addRow(QString(), phoneScrollColumn(view));
  auto *defaultField = view->findChild<LauncherField *>(QStringLiteral("inputDefaultField"));
  ASSERT_NE(defaultField, nullptr);
  EXPECT_EQ(defaultField->shownText(), QStringLiteral("12345678"));
  auto *rules = view->findChild<MobileInputValidationEditor *>();
  ASSERT_NE(rules, nullptr);
  // Held as the source before any edit: input required, no prompt, no length limits and no
  // pattern.
  const std::shared_ptr<const MobileInputLinker> fresh = rules->source();
  EXPECT_TRUE(fresh->requiredInput);
  EXPECT_EQ(fresh->varName, QString());
  EXPECT_FALSE(fresh->minLength || fresh->maxLength);
  EXPECT_TRUE(fresh->validationPattern.isEmpty());
  EXPECT_NE(std::dynamic_pointer_cast<const MobileConstLinker>(shape->dataLinkers[1]), nullptr)
      << "nothing stored yet";

  typeInto(view->findChild<QWidget *>(QStringLiteral("inputPromptField")), QStringLiteral("Batch"));
  ASSERT_EQ(shape->dataLinkers.size(), 2u);
  // The fresh source, with the prompt, took the selected segment's place.
  const auto stored = std::dynamic_pointer_cast<const MobileInputLinker>(shape->dataLinkers[1]);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->varName, QStringLiteral("Batch"));
  // Only the prompt was typed, yet the default shown before is stored too, because the whole fresh
  // source is stored and not just the edited field.
  EXPECT_EQ(stored->defaultValue, QStringLiteral("12345678"));
  EXPECT_TRUE(stored->requiredInput);
  EXPECT_FALSE(stored->minLength || stored->maxLength);
  // The code's data follows the segments: the constant A and then the new default 12345678.
  EXPECT_EQ(shape->qrData, QStringLiteral("A12345678"));
  EXPECT_NE(std::dynamic_pointer_cast<const MobileConstLinker>(shape->dataLinkers[0]), nullptr);
}

TEST_F(SourceViews, PromptDefaultAndLimitsLandInOneStoredSourceObject) {
  for (const Host &host : kHosts) {
    SCOPED_TRACE(host.name);
    auto input = std::make_shared<MobileInputLinker>(QStringLiteral("Who"), QStringLiteral("Ann"));
    auto shape = select(host.type, {std::make_shared<MobileConstLinker>(QStringLiteral("x")), input}, 1);
    open(host.text);
    auto *rules = find<MobileInputValidationEditor>(host.text, QStringLiteral("inputValidationEditor"));
    ASSERT_NE(rules, nullptr);
    // Kept so that the stored source can be compared with the one the editor started from.
    const std::shared_ptr<const MobileInputLinker> edited = rules->source();
    // True edits the minimum and false the maximum, as the 2 and 5 below show. Both edits go
    // through the same rules widget with no flush between them, so the second must build on the
    // first or the minimum would be lost.
    rules->editInteger(true);
    controller.editing().onTextSheetChanged(QStringLiteral("2"));
    controller.editing().commitTextSheet();
    rules->editInteger(false);
    controller.editing().onTextSheetChanged(QStringLiteral("5"));
    controller.editing().commitTextSheet();
    flush();
    typeInto(find<QWidget>(host.text, QStringLiteral("inputPromptField")), QStringLiteral("Name"));
    ASSERT_EQ(shape->dataLinkers.size(), 2u);
    auto stored = std::dynamic_pointer_cast<const MobileInputLinker>(shape->dataLinkers[1]);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, edited) << "the label stores a copy; the source it held is not written";
    // Looked up again because the first pointer may belong to a view that the edits have replaced.
    auto *shownRules = find<MobileInputValidationEditor>(host.text, QStringLiteral("inputValidationEditor"));
    ASSERT_NE(shownRules, nullptr);
    EXPECT_EQ(shownRules->source(), stored) << "the rules show the stored source, which holds every edit";
    EXPECT_EQ(stored->minLength, 2);
    EXPECT_EQ(stored->maxLength, 5);
    EXPECT_EQ(stored->varName, QStringLiteral("Name"));
    // The default was not touched, so it has to come through three edits of other fields
    // unchanged.
    EXPECT_EQ(stored->defaultValue, QStringLiteral("Ann"));
    close();
  }
}

TEST_F(SourceViews, TheCodeHostStoresAnEditedCopyOfItsInputAndUndoBringsTheOldDefaultBack) {
  // The test keeps its own pointer to this source. If the host wrote into it instead of storing a
  // copy, the undo state could change along with it.
  auto input = std::make_shared<MobileInputLinker>(QStringLiteral("Who"), QStringLiteral("Ann"));
  auto shape = select(MobileShapeType::qrCode, {input});
  open(false);
  typeInto(find<QWidget>(false, QStringLiteral("inputDefaultField")), QStringLiteral("Bob"));
  const auto stored = std::dynamic_pointer_cast<const MobileInputLinker>(shape->dataLinkers[0]);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->defaultValue, QStringLiteral("Bob"));
  EXPECT_EQ(stored->varName, QStringLiteral("Who"));
  EXPECT_EQ(input->defaultValue, QStringLiteral("Ann")) << "a copy is stored; the held source is not written";
  EXPECT_EQ(shape->qrData, QStringLiteral("Bob"));
  controller.document().undo();
  flush();
  // The shape is read from the document again, as undo can put other objects there than the one
  // held in shape.
  const MobileShapePtr restored = writableShapesOf(controller.document())[0];
  auto before = std::dynamic_pointer_cast<const MobileInputLinker>(restored->dataLinkers[0]);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->defaultValue, QStringLiteral("Ann")) << "the state was taken before the edit";
  EXPECT_EQ(restored->qrData, QStringLiteral("Ann"));
}

TEST_F(SourceViews, TheTextHostsDefaultFieldWritesThroughThePanelsFieldIntoTheElement) {
  auto input = std::make_shared<MobileInputLinker>(QStringLiteral("Who"), QStringLiteral("Ann"));
  auto shape = select(MobileShapeType::text, {input});
  shape->textContent = QStringLiteral("Ann");
  open(true);
  auto *field = find<LauncherField>(true, QStringLiteral("inputDefaultField"));
  ASSERT_NE(field, nullptr);
  // Pointer equality matters here: the default field and the panel share one text controller, so
  // there is no second text that could get out of step.
  EXPECT_EQ(field->params().controller.data(), &textPanel->textController()) << "the panel's one field";
  EXPECT_EQ(field->params().hint, QStringLiteral("Default Value"));
  field->params().onTap();
  ASSERT_TRUE(controller.editing().isTextSheetOpen());
  textPanel->textController().setText(QStringLiteral("Bob"));  // the sheet edits the field itself
  // Nothing is reported through onTextSheetChanged() here. The text already sits in the shared
  // controller, and the commit has to carry it into both the segment and textContent.
  controller.editing().commitTextSheet();
  flush();
  const auto stored = std::dynamic_pointer_cast<const MobileInputLinker>(shape->dataLinkers[0]);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->defaultValue, QStringLiteral("Bob"));
  EXPECT_EQ(stored->varName, QStringLiteral("Who"));
  EXPECT_EQ(input->defaultValue, QStringLiteral("Ann")) << "a copy is stored; the held source is not written";
  EXPECT_EQ(shape->textContent, QStringLiteral("Bob"));
}

TEST_F(SourceViews, AnInputInsideASharedVariableIsStoredAsTheVariable) {
  for (const Host &host : kHosts) {
    SCOPED_TRACE(host.name);
    auto input = std::make_shared<MobileInputLinker>(QStringLiteral("Who"), QStringLiteral("Ann"));
    // The host's name is part of the variable's name because close() removes the panel but not the
    // variables, so the second round would otherwise meet the name of the first.
    auto shared = variable(QStringLiteral("Operator") + QLatin1String(host.name), input);
    auto shape = select(host.type, {shared});
    open(host.text);
    int refreshed = 0;
    // The editor is the context object, so the connection ends when that widget is deleted. The
    // check below therefore asks for at least one signal and not for an exact count.
    QObject::connect(&controller.codes(), &MobileLabelCodesAndData::sharedLinkersChanged, editorOf(host.text),
                     [&] { ++refreshed; });
    auto *defaultField = find<LauncherField>(host.text, QStringLiteral("inputDefaultField"));
    ASSERT_NE(defaultField, nullptr);
    // For the code host the comparison is with null, so it only checks that the field has a
    // controller. For the text host it must differ from the panel's own.
    EXPECT_NE(defaultField->params().controller.data(), host.text ? &textPanel->textController() : nullptr)
        << "inside a variable the default is a small field of its own";
    typeInto(defaultField, QStringLiteral("Eve"));
    ASSERT_EQ(shape->dataLinkers.size(), 1u);
    EXPECT_EQ(shape->dataLinkers[0], shared) << "the variable stays the segment";
    // The edited source is read through the label's list by name, which shows that it reached the
    // variable itself and not just the segment on screen.
    const auto held = std::dynamic_pointer_cast<const MobileInputLinker>(
        controller.codes().findSharedLinker(shared->name)->internalLinker);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->defaultValue, QStringLiteral("Eve"));
    EXPECT_EQ(held->varName, QStringLiteral("Who"));
    EXPECT_GE(refreshed, 1);
    EXPECT_EQ(controller.codes().previewDataForShape(*shape), QStringLiteral("Eve"));
    close();
  }
}

TEST_F(SourceViews, KindChangesCarryTheValueAndTheKindInUseChangesNothing) {
  for (const Host &host : kHosts) {
    SCOPED_TRACE(host.name);
    auto shared = variable(QStringLiteral("Lot") + QLatin1String(host.name),
                           std::make_shared<MobileConstLinker>(QStringLiteral("ABC")));
    auto shape = select(host.type, {shared});
    open(host.text);
    // Taken after the panel is open, so anything recorded earlier does not count and the
    // differences below belong to the kind changes alone.
    const std::size_t undo = controller.document().undoStack().size();

    // Choosing the current kind must return early: a new constant with the same text would look
    // right but leave a useless undo step.
    chooseKind(host.text, 0);  // constant already
    EXPECT_EQ(controller.document().undoStack().size(), undo);
    EXPECT_EQ(std::static_pointer_cast<const MobileConstLinker>(shared->internalLinker)->constData,
              QStringLiteral("ABC"));

    chooseKind(host.text, 1);
    auto serial = std::dynamic_pointer_cast<const MobileSerialLinker>(shared->internalLinker);
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->serialData, QStringLiteral("ABC"));
    EXPECT_EQ(controller.document().undoStack().size(), undo + 1);
    EXPECT_EQ(shape->dataLinkers[0], shared);
    // A serial may display its data in another form, so the way back is compared with the shown
    // text and not with ABC.
    const QString serialShown = serial->getDisplayData(0);
    if (host.text) {
      EXPECT_EQ(textPanel->textController().text(), serialShown) << "the field follows the new source";
    }

    chooseKind(host.text, 0);
    auto back = std::dynamic_pointer_cast<const MobileConstLinker>(shared->internalLinker);
    ASSERT_NE(back, nullptr);
    // The value carried over is what the serial displayed, so going to another kind and back need
    // not give the first text again.
    EXPECT_EQ(back->constData, serialShown);

    // Text cannot be carried into a spreadsheet source. It starts with no file, and so the
    // variable, and the text host's field with it, shows nothing until one is chosen.
    chooseKind(host.text, 4);
    auto sheet = std::dynamic_pointer_cast<const MobileExcelLinker>(shared->internalLinker);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->filePath.isEmpty());
    EXPECT_EQ(shared->getDisplayData(0), QString());
    EXPECT_NE(
        qobject_cast<ExcelSourceConfigView *>(editorOf(host.text)->findChild<ExcelSourceConfigView *>()),
        nullptr);
    if (host.text) {
      EXPECT_EQ(textPanel->textController().text(), QString());
    }
    close();
  }
}

TEST_F(SourceViews, AKindChangeThatChangesTheCodesDataIsOneUndoStep) {
  auto shared = variable(QStringLiteral("Lot"), std::make_shared<MobileConstLinker>(QStringLiteral("ABC")));
  auto shape = select(MobileShapeType::qrCode, {shared});
  open(false);
  const std::size_t undo = controller.document().undoStack().size();
  // Two things change here, the variable's source and the code's own data. Both have to fall under
  // the single state taken before the change, or one undo would bring back only half.
  chooseKind(false, 2);  // a date: the code's data changes with it
  ASSERT_NE(std::dynamic_pointer_cast<const MobileDateTimeLinker>(shared->internalLinker), nullptr);
  EXPECT_NE(shape->qrData, QStringLiteral("ABC"));
  EXPECT_EQ(controller.document().undoStack().size(), undo + 1) << "the store records no second state";
  controller.document().undo();
  flush();
  const MobileShapePtr restored = writableShapesOf(controller.document())[0];
  // The constant is reached through the restored segment, so this also checks that the segment is
  // still a shared variable after the undo and was not turned into a plain source.
  auto back = std::dynamic_pointer_cast<const MobileSharedVariableLinker>(restored->dataLinkers[0]);
  ASSERT_NE(back, nullptr);
  auto constant = std::dynamic_pointer_cast<const MobileConstLinker>(back->internalLinker);
  ASSERT_NE(constant, nullptr) << "one undo brings the constant back";
  EXPECT_EQ(constant->constData, QStringLiteral("ABC"));
  EXPECT_EQ(restored->qrData, QStringLiteral("ABC"));
}

TEST_F(SourceViews, UndoOfAnEditInsideAVariableOfACodeBringsTheOldSourceBack) {
  auto date = MobileDateTimeLinker::withUiLocaleDefaults();
  // Set explicitly so that the click on the time button is a real change, from 0 to 1.
  date->dateType = 0;
  auto shared = variable(QStringLiteral("When"), date);
  auto shape = select(MobileShapeType::qrCode, {shared});
  open(false);
  const QString before = shape->qrData;
  auto *time = find<QPushButton>(false, QStringLiteral("dateSourceTypeTime"));
  ASSERT_NE(time, nullptr);
  time->click();
  flush();
  const auto held = std::dynamic_pointer_cast<const MobileDateTimeLinker>(
      controller.codes().findSharedLinker(QStringLiteral("When"))->internalLinker);
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(held->dateType, 1) << "changed in the variable, where every user sees it";
  // The label's list and the code's segment must lead to the same source object; otherwise other
  // users of the variable would keep the old date.
  ASSERT_EQ(
      std::dynamic_pointer_cast<const MobileSharedVariableLinker>(shape->dataLinkers[0])->internalLinker,
      held);
  // Without a visible change in the data, the comparison after the undo would pass even if undo
  // did nothing.
  ASSERT_NE(shape->qrData, before);
  controller.document().undo();
  flush();
  auto back = std::dynamic_pointer_cast<const MobileSharedVariableLinker>(
      writableShapesOf(controller.document())[0]->dataLinkers[0]);
  ASSERT_NE(back, nullptr);
  auto restored = std::dynamic_pointer_cast<const MobileDateTimeLinker>(back->internalLinker);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->dateType, 0) << "the state was taken before the edit";
  EXPECT_EQ(controller.document().shapes()[0]->qrData, before);
}

TEST_F(SourceViews, AValueEditedThroughOneTextReachesEveryTextUsingTheVariable) {
  auto shared = variable(QStringLiteral("Lot"), std::make_shared<MobileConstLinker>(QStringLiteral("ABC")));
  // Only the first text is selected and edited. The second uses the same variable behind a
  // constant, so its preview has to go from No ABC to No XYZ without being opened.
  auto first = std::make_shared<MobileShape>(MobileShapeType::text, 10, 10, 30, 8);
  auto second = std::make_shared<MobileShape>(MobileShapeType::text, 10, 30, 30, 8);
  first->dataLinkers = {shared};
  second->dataLinkers = {std::make_shared<MobileConstLinker>(QStringLiteral("No ")), shared};
  controller.document().setShapes({first, second});
  controller.editing().setSelectedShapeIndex(0);
  open(true);
  auto *value = find<LauncherField>(true, QStringLiteral("sharedValueField"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->shownText(), QStringLiteral("ABC"));
  EXPECT_EQ(value->params().hint, QStringLiteral("Enter text"));
  typeInto(value, QStringLiteral("XYZ"));
  EXPECT_EQ(controller.codes().previewDataForShape(*first), QStringLiteral("XYZ"));
  EXPECT_EQ(controller.codes().previewDataForShape(*second), QStringLiteral("No XYZ"));
  EXPECT_EQ(first->textContent, QStringLiteral("XYZ"));
  EXPECT_EQ(first->dataLinkers[0], shared);

  // The code host's value field: its own hint, the same store.
  auto code = select(MobileShapeType::qrCode, {shared});
  // The text panel has to go before the code panel opens, as it would otherwise stay in the column
  // beside it.
  close();
  open(false);
  auto *codeValue = find<LauncherField>(false, QStringLiteral("sharedValueField"));
  ASSERT_NE(codeValue, nullptr);
  EXPECT_EQ(codeValue->params().hint, QStringLiteral("Input Data"));
  typeInto(codeValue, QStringLiteral("Q1"));
  EXPECT_EQ(code->qrData, QStringLiteral("Q1"));
  EXPECT_EQ(controller.codes().previewDataForShape(*second), QStringLiteral("No Q1"));
}

TEST_F(SourceViews, ChangeReplacesTheSegmentByAnotherVariableAndADismissedPickerChangesNothing) {
  for (const Host &host : kHosts) {
    SCOPED_TRACE(host.name);
    auto first = variable(QStringLiteral("First") + QLatin1String(host.name),
                          std::make_shared<MobileConstLinker>(QStringLiteral("one")));
    auto other = variable(QStringLiteral("Other") + QLatin1String(host.name),
                          std::make_shared<MobileConstLinker>(QStringLiteral("two")));
    // The variable is the second segment, so a pick that wrote to the first one would show up in
    // the preview as a lost x.
    auto shape = select(host.type, {std::make_shared<MobileConstLinker>(QStringLiteral("x")), first}, 1);
    open(host.text);
    auto *current = find<QLabel>(host.text, QStringLiteral("sharedVariableCurrent"));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(), QStringLiteral("Current: @First") + QLatin1String(host.name));
    auto *change = find<QPushButton>(host.text, QStringLiteral("sharedVariablePickButton"));
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->text(), QStringLiteral("Change"));

    // A null answer stands for a picker closed without a choice. The segment must then stay the
    // very same object.
    picked = nullptr;
    change->click();
    flush();
    EXPECT_EQ(pickerShown, 1);
    EXPECT_EQ(shape->dataLinkers[1], first);

    picked = other;
    // The button is looked up again rather than reused, since the view may have been rebuilt since
    // the first click.
    find<QPushButton>(host.text, QStringLiteral("sharedVariablePickButton"))->click();
    flush();
    ASSERT_EQ(shape->dataLinkers.size(), 2u);
    EXPECT_EQ(shape->dataLinkers[1], other);
    // The untouched constant x comes first and the new variable's value two follows it.
    EXPECT_EQ(controller.codes().previewDataForShape(*shape), QStringLiteral("xtwo"));
    if (host.text) {
      EXPECT_EQ(textPanel->textController().text(), QStringLiteral("two"));
    }
    current = find<QLabel>(host.text, QStringLiteral("sharedVariableCurrent"));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(), QStringLiteral("Current: @Other") + QLatin1String(host.name));
    // The counter belongs to the fixture and not to the round, and the next host again expects
    // exactly one call after its first click.
    pickerShown = 0;
    close();
  }
}

TEST_F(SourceViews, WithoutAVariableTheCodeHostShowsOnlyThePickerRow) {
  select(MobileShapeType::qrCode, {std::make_shared<MobileConstLinker>(QStringLiteral("x"))});
  open(false);
  // Hidden so that the screen shows only the view built by hand below, not the panel's own editor
  // for the constant.
  codeColumn->hide();
  // With no variable given there is no current name and no kind to choose, so the label and the
  // dropdown must be absent and the button asks to select instead of to change.
  QWidget *view = codePanel->buildSharedView(nullptr);
  addRow(QString(), phoneScrollColumn(view));
  endColumn();
  auto *button = view->findChild<QPushButton *>(QStringLiteral("sharedVariablePickButton"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("Select Shared Variable"));
  EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("sharedVariableCurrent")), nullptr);
  EXPECT_EQ(view->findChild<LabelEditorDropdown *>(), nullptr);
  saveScreen(QStringLiteral("shared_variable_source_view_code_none"));
}

TEST_F(SourceViews, Screens) {
  // The input editor with its rules in the text host.
  auto input = std::make_shared<MobileInputLinker>(QStringLiteral("Operator name"), QStringLiteral("Ann"));
  // Both limits are set so that the rules have values to show in the picture.
  input->minLength = 2;
  input->maxLength = 12;
  select(MobileShapeType::text, {input});
  open(true);
  ASSERT_NE(find<MobileInputValidationEditor>(true, QStringLiteral("inputValidationEditor")), nullptr);
  saveScreen(QStringLiteral("input_source_editor_text"));
  close();

  // The shared-variable view in both hosts over three kinds of source.
  cacheWorkbook(QStringLiteral("/imports/lots.xlsx"),
                {{QStringLiteral("Sheet1"), {numberedColumn(QStringLiteral("Lot"), 3)}}});
  // The path and sheet name have to match the workbook cached just above, as that is where the
  // linker's three numbered rows come from.
  auto sheet = std::make_shared<MobileExcelLinker>();
  sheet->filePath = QStringLiteral("/imports/lots.xlsx");
  sheet->sheetName = QStringLiteral("Sheet1");
  auto serial = std::make_shared<MobileSerialLinker>();
  serial->serialData = QStringLiteral("000123");
  const struct {
    const char *name;
    MobileDataLinkerPtr internal;
  } kinds[] = {{"constant", std::make_shared<MobileConstLinker>(QStringLiteral("LOT-42"))},
               {"serial", serial},
               {"spreadsheet", sheet}};
  // Two hosts and three kinds make six pictures. The names are built from both, such as
  // shared_variable_source_view_text_serial, so none overwrites another.
  for (const Host &host : kHosts) {
    for (const auto &kind : kinds) {
      SCOPED_TRACE(std::string(host.name) + " " + kind.name);
      auto shared = variable(QStringLiteral("Lot"), kind.internal);
      select(host.type, {shared});
      open(host.text);
      ASSERT_NE(editorOf(host.text), nullptr);
      EXPECT_EQ(editorOf(host.text)->objectName(), QStringLiteral("sharedVariableView"));
      saveScreen(
          QStringLiteral("shared_variable_source_view_%1_%2")
              .arg(host.text ? QStringLiteral("text") : QStringLiteral("code"), QLatin1String(kind.name)));
      close();
    }
  }
}

// The panels hold a picked variable const and hand on a segment naming it; the codes
// part's store puts the label's variable of that name in its place. Every way a host
// stores a pick is walked: a copy left in a segment would no longer follow the variable.
TEST_F(SourceViews, APickedVariableIsTheLabelsOwnInEveryHost) {
  const auto constant = [](const char *text) {
    return std::make_shared<MobileConstLinker>(QString::fromUtf8(text));
  };
  // Each case has a step that makes the host store the picked variable and a step that reads the
  // segment back. The read comes later and goes through the controller, so it sees what is stored
  // at that time.
  const struct {
    const char *name;
    std::function<void()> pick;
    std::function<MobileConstDataLinkerPtr()> segment;
  } cases[] = {
      {"text host, the source menu",
       [&] {
         select(MobileShapeType::text, {constant("a")});
         open(true);
         runInBackground(textPanel->changeLinkerType(DataSourceConfig::sharedVariable));
       },
       [&] { return MobileConstDataLinkerPtr(controller.document().shapes()[0]->dataLinkers[0]); }},
      {"text host, another variable",
       [&] {
         // The starting segment is already a shared variable, so this walks the replacement of one
         // variable by another and not the change from a plain source.
         select(MobileShapeType::text, {variable(QStringLiteral("Other"), constant("o"))});
         open(true);
         runInBackground(textPanel->pickAnotherSharedVariable());
       },
       [&] { return MobileConstDataLinkerPtr(controller.document().shapes()[0]->dataLinkers[0]); }},
      {"text host, a second segment",
       [&] {
         // The second segment is selected and read back, which would fail if the host wrote to the
         // first by habit.
         select(MobileShapeType::text, {constant("a"), constant("b")}, 1);
         open(true);
         runInBackground(textPanel->changeLinkerType(DataSourceConfig::sharedVariable));
       },
       [&] { return MobileConstDataLinkerPtr(controller.document().shapes()[0]->dataLinkers[1]); }},
      {"2D code host",
       [&] {
         select(MobileShapeType::qrCode, {constant("a")});
         open(false);
         runInBackground(codePanel->chooseMenuEntry(DataSourceConfig::sharedVariable));
       },
       [&] { return MobileConstDataLinkerPtr(controller.document().shapes()[0]->dataLinkers[0]); }},
      {"RFID host",
       [&] {
         // RFID data belongs to no shape. The document is emptied, and the segments are read from
         // the codes part's own list instead.
         controller.document().setShapes({});
         DataSourceConfigParams params = data_source_hosts::rfidParams(&controller, [] {});
         params.pickSharedVariable = picker();
         codePanel = new DataSourceConfig(&controller, std::move(params));
         codeColumn = addRow(QString(), phoneScrollColumn(codePanel));
         flush();
         runInBackground(codePanel->chooseMenuEntry(DataSourceConfig::sharedVariable));
       },
       [&] {
         const MobileDataLinkerList &rfid = controller.codes().rfidDataLinkers();
         // An empty list gives null, so a pick that stored nothing fails at the ASSERT below
         // instead of reading past the end.
         return rfid.empty() ? nullptr : MobileConstDataLinkerPtr(rfid[0]);
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one controller. Variables such as Other and RFID segments from an earlier
    // case are removed first, or the search by name and the count below could meet old entries.
    controller.codes().setSharedLinkers({});
    controller.codes().clearRfid();
    // The variable is registered before the pick, so the store has one of that name to put in the
    // segment's place.
    picked = variable(QStringLiteral("Lot"), constant("L7"));
    pickerShown = 0;
    c.pick();
    flush();
    EXPECT_EQ(pickerShown, 1);
    const MobileConstDataLinkerPtr stored = c.segment();
    ASSERT_NE(stored, nullptr);
    // Pointers are compared because a copy would have the same name and value now and would differ
    // only after the next edit of the variable.
    EXPECT_EQ(stored.get(), controller.codes().findSharedLinker(QStringLiteral("Lot")).get())
        << "the segment is the label's variable, not a copy of it";
    EXPECT_EQ(stored.get(), picked.get());
    const QStringList names = [&] {
      QStringList all;
      for (const auto &shared : controller.codes().sharedLinkers()) {
        all << shared->name;
      }
      return all;
    }();
    // Picking must not register the variable a second time. The joined names are printed on
    // failure to show what was added.
    EXPECT_EQ(names.count(QStringLiteral("Lot")), 1) << names.join(u',').toStdString();
    close();
  }
}
