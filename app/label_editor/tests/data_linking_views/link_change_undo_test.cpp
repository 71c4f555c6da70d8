// A link change made in the data-link dialog is one step of the edit history that Undo
// takes back and Redo makes again; Undo never takes away an element the user did not
// add, also in a document just opened.
#include "data_linking_views/data_linking_fixture.h"
#include "data_linking_views/field_typing.h"
#include "label_editor/views/data_linking/data_linker_overlay.h"
#include "support/print_support.h"

#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/undo_redo_controller.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/views/data_linking/link_type_panels.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>

namespace {

// Runs the real data-link dialog over a document holding two text elements, then drives the edit
// history behind it. Setup gives the fixture's element an input link and adds a second text. Each
// test then compares the element ids, and where a link changes also the displayed text, before and
// after Undo and Redo. The dialog has to be settled after opening and finished after confirming
// before its results are read.
class LinkChangeUndo : public DataLinkingViewsTest {
 protected:
  void SetUp() override {
    DataLinkingViewsTest::SetUp();
    DataLinkerOverlay::installPresenter();
    input = link(std::make_shared<InputDataLinkInformation>());
    lot = add(LabelWidgetType::text, QStringLiteral("lot"), 1000, 1400);
    ASSERT_NE(lot, nullptr);
  }

  // Null when the current overlay entry is not this dialog, since qobject_cast checks the type.
  DataLinkerOverlay *dialog() { return qobject_cast<DataLinkerOverlay *>(overlays().entry()); }
  void settleDialog() {
    settle();
    step(5);
    settle();
  }
  void finishDialog() {
    step(700);
    settle();
  }
  UndoRedoController &history() { return *editor.undoRedoController(); }
  // The ids keep the order of labelItemsDisplay, so comparing two lists catches a reordered
  // element as well as a missing or added one.
  QStringList elementIds() {
    QStringList ids;
    for (const auto &element : editor.widgetManager()->labelItemsDisplay)
      ids.append(element->uuid());
    return ids;
  }

  // The cases read this member when they run, not when the table is built, so the link stored at
  // the end of one case is the one the next case opens.
  std::shared_ptr<InputDataLinkInformation> input;
  WidgetSpecificController *lot = nullptr;
};

TEST_F(LinkChangeUndo, ALinkChangeIsOneStepThatUndoTakesBackAndRedoMakesAgain) {
  struct Case {
    const char *name;
    std::function<void()> change;
    QString after;
  };
  const Case cases[] = {
      {"the input switched to a constant",
       [this] {
         linker().openExisitingLinker(input, element);
         settleDialog();
         dialog()->picker()->state().onChange(5);
         typeInto(qobject_cast<ConstDataType *>(dialog()->typePanel())->field(), "CONST");
         dialog()->handleConfirm();
       },
       QStringLiteral("CONST")},
      {"the input's value edited",
       [this] {
         linker().openExisitingLinker(input, element);
         settleDialog();
         typeInto(qobject_cast<InputDataType *>(dialog()->typePanel())->defaultValueField(), "LOT-9");
         dialog()->handleConfirm();
       },
       QStringLiteral("LOT-9")},
      {"a constant added",
       [this] {
         // Opens the dialog without an existing link, so the constant joins the input link instead
         // of replacing it: "12345678" followed by "-X" shows "12345678-X".
         linker().showDataLinker(element, false, 5);
         settleDialog();
         typeInto(qobject_cast<ConstDataType *>(dialog()->typePanel())->field(), "-X");
         dialog()->handleConfirm();
       },
       QStringLiteral("12345678-X")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // As after opening a document: nothing to take back.
    history().clear();
    const QStringList ids = elementIds();
    const QString before = element->displayData();
    ASSERT_EQ(before, QStringLiteral("12345678"));
    c.change();
    finishDialog();
    ASSERT_EQ(element->displayData(), c.after);
    // The history was cleared at the start of the case, so this counts the dialog's change alone:
    // typing several characters and confirming must add up to one step.
    ASSERT_EQ(history().undoList().size(), 1);

    history().undo();
    settle();
    EXPECT_EQ(elementIds(), ids) << "Undo took away an element";
    EXPECT_EQ(element->displayData(), before);
    history().redo();
    settle();
    EXPECT_EQ(elementIds(), ids);
    EXPECT_EQ(element->displayData(), c.after);
    // The second Undo shows that a redone step can be taken back again, and restores "12345678",
    // which the next case asserts first.
    history().undo();
    settle();
    EXPECT_EQ(element->displayData(), before);
    // The input link again, as the next case starts from i
    input = std::dynamic_pointer_cast<InputDataLinkInformation>(element->dataLinkers().front());
    // The cast gives null if the front link is still the constant of the first case.
    ASSERT_NE(input, nullptr);
    // A single link shows that the constant added by the third case is gone too.
    ASSERT_EQ(element->dataLinkers().size(), 1u);
  }
}

TEST_F(LinkChangeUndo, ADocumentJustOpenedHasNothingToUndo) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("two texts.znte"));
  editor.computerFiles()->currentFilePath = path;
  finishOnClock(clock, editor.computerFiles()->saveFile());
  ASSERT_TRUE(finishOnClock(clock, editor.computerFiles()->openFile(path)));
  settle();
  const QStringList ids = elementIds();
  // The fixture's element and the second text; without this check, two empty lists would compare
  // equal below.
  ASSERT_EQ(ids.size(), 2);
  EXPECT_TRUE(history().undoList().isEmpty());
  history().undo();
  settle();
  EXPECT_EQ(elementIds(), ids) << "Undo took away an element of the document opened";
}

}  // namespace
