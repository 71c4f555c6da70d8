// Opening label documents into tabs: the load steps on a hand-written file, by path and
// by dialog, the tab lookup, the resolution migration, what a document without some
// sections leaves, and the edit history after an open.
#include "file_flows_fixture.h"

#include "label_editor/editor/data_linker.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/link_information.h"
#include "label_editor/services/data_linking_serialization.h"
#include "testing/log_capture.h"

#include <QDir>
#include <QFile>

namespace {

// Opens hand-written documents through the file controller and reads the outcome off the editor,
// the tabs, the notices and the log. Most tests write a document into the test's folder, open it
// with openDirectly and then compare state. Where a file that already has a tab must be read
// again, they call retrieveStateFromFile, since an open by path would only switch to the tab.
// Element positions settle a frame after the load, so a test that looks at them steps the
// fixture's clock first.
class OpenFlows : public FileFlowsFixture {
 protected:
  Json code128Entry(const QString &uuid, int moduleWidth) {
    // The entry comes from a live element in a throwaway editor, so its values have the shape the
    // element itself gives out rather than one typed by hand.
    LabelEditorController scratch;
    auto element = std::dynamic_pointer_cast<Barcode1DController>(
        ElementFactory::create(LabelWidgetType::code128, &scratch, uuid));
    scratch.addLabelItem(element, element->returnCopyValues());
    // The width is set before the second copy of the values. The copy given to addLabelItem was
    // taken earlier and still has the old width.
    element->updateXDimension(moduleWidth, false);
    return element->returnCopyValues();
  }
  // The open gives no result of its own, so tests judge it by the state it leaves.
  void openDirectly(const QString &file) { run(files()->openFileDirectly(file)); }
  int elementCount() const { return int(editor.widgetManager()->labelItemsDisplay.size()); }
};

// One document carries three entries that each go another way: the text is loaded, the broken one
// is dropped and the unknown one is kept for the file.
TEST_F(OpenFlows, TheLoadStepsOnAHandWrittenDocument) {
  const Json legacyLink = {{"linkerType", "Excel"},
                           {"excelFilePath", "/old/book.xlsx"},
                           {"cellSelection", {{"row", 5}, {"fieldName", "Column_0"}}}};
  Json text = textEntry("text-1", 10, 20, {{"dataLinkers", Json::array({legacyLink})}});
  // No usable uuid and values that cannot be read: neither restored nor kept.
  const Json broken = {
      {"uuid", 7}, {"values", {{"widgetType", "Line"}, {"groupWith", "none"}}}, {"type", "update"}};
  // Its uuid is usable and only the widget type is unknown, which is what separates "kept
  // unchanged" from "skipped" in the messages below.
  const Json future = {{"uuid", "future-1"}, {"values", {{"widgetType", "hologram"}, {"uuid", "future-1"}}}};
  // Only paperShape is out of range. The other settings must survive its repair, which the check
  // for a width of 60 shows.
  Json doc = document({{"labelWidth", 60.0},
                       {"labelHeight", 40.0},
                       {"paperShape", 9},
                       {"coordsAreLabelRelative", true},
                       {"tphDpi", 0}},
                      {text, broken, future});
  // A key beside the usual sections. The last check finds it unchanged in the merge base.
  doc["zKeep"] = {{"a", 1}};
  const QString file = path("steps.znte");
  writeDocument(file, doc);

  openDirectly(file);
  const QString prefix = "[FilesController.retrieveStateFromFile] " + file;
  // The three log lines say, in order: an illegal settings field fell back to its default, one
  // element could be neither restored nor passed through and was skipped, and one that this
  // version cannot draw was kept as it is.
  EXPECT_TRUE(logged(prefix + " labelsetting 非法字段已回落默认值: paperShape"));
  EXPECT_TRUE(logged(prefix + " 有 1 个组件无法还原且无法透传，已跳过"));
  EXPECT_TRUE(logged(prefix + " 有 1 个组件当前版本无法渲染，已按原样透传保留"));
  // The whole list is compared, so the order counts and a further notice would fail the test.
  EXPECT_EQ(notices,
            (QStringList{"Some label settings were out of range and have been adjusted.",
                         "1 element(s) in this file could not be read and were skipped. Save the file "
                         "to keep the repaired content.",
                         "1 element(s) in this file cannot be displayed by this version. They are kept "
                         "in the file unchanged."}));
  EXPECT_EQ(editor.settingsManager()->labelWidth, 60.0);
  // The entry that could not be read leaves nothing half-made on the canvas.
  EXPECT_EQ(elementCount(), 1);

  // Positions from the label's corner move onto the canvas after the next frame.
  WidgetSpecificController *loaded = editor.widgetManager()->element("text-1");
  ASSERT_NE(loaded, nullptr);
  const QPointF corner = editor.settingsManager()->getLabelPosition();
  // With a corner at 0, 0 a missing shift would look the same as a correct one.
  ASSERT_FALSE(corner.isNull());
  // A step of zero runs what is due for the next frame without letting a timer advance.
  testing_support::stepClock(clock, 0);
  EXPECT_DOUBLE_EQ(loaded->xPos(), 10 + corner.x());
  EXPECT_DOUBLE_EQ(loaded->yPos(), 20 + corner.y());

  // The older document's workbook link becomes the document's, one record before row 5.
  EXPECT_EQ(editor.dataLinker()->sharedExcelFilePath, "/old/book.xlsx");
  EXPECT_EQ(editor.dataLinker()->currentRecordIndex, 4);
  ASSERT_FALSE(loaded->dataLinkers().empty());
  // Compares pointers: the element's link must use the document's shared linker, not one of its
  // own.
  EXPECT_EQ(loaded->dataLinkers()[0]->dataLinker(), editor.dataLinker());

  EXPECT_EQ(files()->currentFilePath, file);
  EXPECT_EQ(editor.fileSaveState(), "Changes Saved");
  EXPECT_EQ(files()->recentFiles, QStringList{file});
  EXPECT_TRUE(files()->isAutoSaveRunning());
  EXPECT_TRUE(files()->isWatchdogRunning());
  ASSERT_NE(tabs()->activeTab(), nullptr);
  EXPECT_EQ(tabs()->activeTab()->title, "steps.znte");
  // A flag left set would hold back each later auto-save.
  EXPECT_FALSE(files()->isLoadingFile);
  ASSERT_NE(editor.mergeBase(), nullptr);
  EXPECT_EQ(editor.mergeBase()->at("zKeep"), doc["zKeep"]);
}

TEST_F(OpenFlows, AShiftAfterTheOpenMovesOnlyTheElementsOfThatLoad) {
  const QString file = path("relative.znte");
  writeDocument(file, document({{"coordsAreLabelRelative", true}}, {textEntry("mine", 10, 20)}));
  openDirectly(file);
  // Before the next frame the canvas already shows another document.
  editor.clearLabelItems();
  TestTextElement *other = addText("other", 500, 600);
  testing_support::stepClock(clock, 0);
  // The shift belongs to the elements of that load. Applied to whatever is on the canvas, it would
  // add the label's corner to 500 and 600.
  EXPECT_DOUBLE_EQ(other->xPos(), 500);
  EXPECT_DOUBLE_EQ(other->yPos(), 600);
}

TEST_F(OpenFlows, BadFilesShowFileIncorrectLeaveTheRecentListAndCloseTheirTab) {
  struct BadCase {
    const char *name;
    QByteArray bytes;
  };
  // Each file breaks one level deeper: the root is an array, the text is cut off, the settings are
  // an array, the element list is an object, an element is a number. An entry that is an object
  // with bad values is only skipped, as the first test shows; one that is no object refuses the
  // whole file.
  const BadCase cases[] = {
      {"array.znte", "[1,2]"},
      {"broken.znte", "{\"name\":"},
      {"setting.znte", R"({"labelsetting":[1],"widgetobjects":[]})"},
      {"entries.znte", R"({"labelsetting":{},"widgetobjects":{"a":1}})"},
      {"entry.znte", R"({"labelsetting":{},"widgetobjects":[3]})"},
  };
  for (const BadCase &bad : cases) {
    const QString file = path(bad.name);
    writeFile(file, bad.bytes);
    // Listed beforehand, so that its absence afterwards proves a removal.
    files()->addToRecentFiles(file);
    notices.clear();
    openDirectly(file);
    EXPECT_EQ(notices, QStringList{"File content is incorrect or the file is corrupted."}) << bad.name;
    EXPECT_TRUE(logged("retrieveStateFromFile failed: ")) << bad.name;
    EXPECT_FALSE(files()->recentFiles.contains(file)) << bad.name;
    EXPECT_TRUE(tabs()->tabs().isEmpty()) << bad.name;
    EXPECT_FALSE(files()->isLoadingFile) << bad.name;
  }
}

TEST_F(OpenFlows, AFileAlreadyInATabSwitchesToItAndReadsNothing) {
  const QString first = path("first.znte");
  const QString second = path("second.znte");
  writeDocument(first, document(Json::object(), {textEntry("a", 4000, 4000)}));
  // Two elements here against one in the first file, so the count tells which document is shown.
  writeDocument(second, document(Json::object(), {textEntry("b", 4000, 4000), textEntry("c", 4100, 4100)}));
  openDirectly(first);
  openDirectly(second);
  ASSERT_EQ(tabs()->tabs().size(), 2);
  // The file changes on disk; a switch shows the tab's own snapshot, not the file.
  writeDocument(first, document(Json::object()));
  QDir().mkpath(path("sub"));
  QFile::link(first, path("link.znte"));
  // The same file by its plain path, through a folder and back, and through a symbolic link. The
  // lookup must see one file in all three.
  const QString spellings[] = {first, path("sub/../first.znte"), path("link.znte")};
  for (const QString &spelling : spellings) {
    // Leaves the first tab each time, so that index 0 afterwards can only come from the open.
    run(tabs()->switchTab(1));
    openDirectly(spelling);
    EXPECT_EQ(tabs()->tabs().size(), 2) << spelling.toStdString();
    EXPECT_EQ(tabs()->activeIndex(), 0) << spelling.toStdString();
    // One element means the snapshot: reading the changed file would give none, and staying on the
    // second tab would give two.
    EXPECT_EQ(elementCount(), 1) << spelling.toStdString();
    EXPECT_EQ(files()->currentFilePath, first);
  }
}

// An open tab does not stand in for a file that is gone: the open is refused, yet unlike a corrupt
// file's tab this one stays with its element.
TEST_F(OpenFlows, ADeletedFileOfAnOpenTabIsRefusedAndItsTabStays) {
  const QString file = path("gone.znte");
  writeDocument(file, document(Json::object(), {textEntry("a", 4000, 4000)}));
  openDirectly(file);
  ASSERT_TRUE(files()->recentFiles.contains(file));
  QFile::remove(file);
  notices.clear();
  openDirectly(file);
  EXPECT_EQ(notices, QStringList{"File content is incorrect or the file is corrupted."});
  EXPECT_FALSE(files()->recentFiles.contains(file));
  EXPECT_EQ(tabs()->tabs().size(), 1);
  EXPECT_EQ(elementCount(), 1);
}

struct DialogPickCase {
  const char *name;
  QStringList picked;
  bool opened;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const DialogPickCase &c, std::ostream *os) {
  *os << c.name;
}

class DialogOpen : public OpenFlows, public ::testing::WithParamInterface<DialogPickCase> {};

TEST_P(DialogOpen, ThePanelShowsAfterThePauseAndEndsWithTheResult) {
  const DialogPickCase &pick = GetParam();
  writeDocument(path("upper.ZNTE"), document(Json::object(), {textEntry("a", 4000, 4000)}));
  writeDocument(path("other.json"), document(Json::object()));
  QStringList picked;
  for (const QString &name : pick.picked)
    picked << path(name);
  dialogs->openAnswer = picked;
  // The task is held while it waits, so the clock can be stopped just before and exactly at the
  // 300 ms where the panel appears.
  RunningTask<bool> task(files()->importStateFromFile(tips));
  testing_support::stepClock(clock, 299);
  EXPECT_TRUE(tips->events.isEmpty());
  testing_support::stepClock(clock, 1);
  ASSERT_TRUE(task.done());
  EXPECT_EQ(task.take(), pick.opened);
  EXPECT_EQ(tips->events, (QStringList{"loading", pick.opened ? "done:true" : "done:false"}));
  EXPECT_EQ(tabs()->tabs().size(), pick.opened ? 1 : 0);
  // The condition also keeps first() from being called on the empty list of the cancelled case,
  // which Qt does not allow.
  EXPECT_EQ(files()->currentFilePath, pick.opened ? picked.first() : QString());
}

// The extension is matched without regard to case. other.json holds a valid document and is
// refused for its name alone; picked second, it is ignored and one tab opens.
INSTANTIATE_TEST_SUITE_P(Picks, DialogOpen,
                         ::testing::Values(DialogPickCase{"Cancelled", {}, false},
                                           DialogPickCase{"CapitalExtension", {"upper.ZNTE"}, true},
                                           DialogPickCase{"OtherExtension", {"other.json"}, false},
                                           DialogPickCase{
                                               "SeveralTakeTheFirst", {"upper.ZNTE", "other.json"}, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OpenFlows, ABarcodeOfA203DpiDocumentIsScaledForA300DpiPrinter) {
  // Index 1 is the 300 dpi printer, while the document stores 0, which stands for 203 dpi.
  profile.index = 1;
  const QString file = path("dpi.znte");
  writeDocument(file, document({{"tphDpi", 0}}, {code128Entry("code", 2)}));
  openDirectly(file);
  auto *code = dynamic_cast<Barcode1DController *>(editor.widgetManager()->element("code"));
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->xDimension(), 3);                                // ceil(300 / 203 x 2)
  EXPECT_TRUE(editor.undoRedoController()->undoList().isEmpty());  // the scaling is no step
  // The same resolution, or none stored, leaves it.
  writeDocument(file, document({{"tphDpi", 1}}, {code128Entry("code", 2)}));
  // Reads the file again, where openFileDirectly would switch to the open tab and show its
  // snapshot.
  run(files()->retrieveStateFromFile(file));
  // Looked up anew, because the load replaces the elements and the earlier pointer must not be
  // used.
  code = dynamic_cast<Barcode1DController *>(editor.widgetManager()->element("code"));
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->xDimension(), 2);
}

TEST_F(OpenFlows, ADocumentWithoutRfidOrDataLinkingKeepsWhatThePreviousLeft) {
  editor.rfidDataLinking()->accessNewPasswordController.setText("11112222");
  editor.dataLinker()->sharedExcelFilePath = QStringLiteral("/kept.xlsx");
  const QString file = path("plain.znte");
  writeDocument(file, document(Json::object(), {textEntry("a", 4000, 4000)}));
  // The result is checked because a refused load would leave both values alone too.
  ASSERT_TRUE(run(files()->retrieveStateFromFile(file)));
  EXPECT_EQ(editor.rfidDataLinking()->accessNewPasswordController.text(), "11112222");
  EXPECT_EQ(editor.dataLinker()->sharedExcelFilePath, "/kept.xlsx");
}

// The elements of a document opened are not additions the user could take back.
TEST_F(OpenFlows, AfterOpeningThreeElementsUndoTakesNothingOff) {
  const QString file = path("three.znte");
  writeDocument(file, document(Json::object(), {textEntry("a", 4000, 4000), textEntry("b", 4100, 4000),
                                                textEntry("c", 4200, 4000)}));
  openDirectly(file);
  EXPECT_TRUE(editor.undoRedoController()->undoList().isEmpty());
  EXPECT_TRUE(editor.undoRedoController()->redoList().empty());
  ASSERT_NE(tabs()->activeTab(), nullptr);
  EXPECT_FALSE(tabs()->activeTab()->hasUnsavedChanges);
  // With nothing on the list this must do nothing. Had the load recorded its additions, "c", the
  // last one, would go first.
  editor.undoRedoController()->undo();
  EXPECT_NE(editor.widgetManager()->element("c"), nullptr);
  EXPECT_EQ(elementCount(), 3);
  EXPECT_FALSE(tabs()->activeTab()->hasUnsavedChanges);
}

}  // namespace
