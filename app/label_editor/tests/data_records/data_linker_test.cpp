// The document's data-link state: record navigation over the shared workbook, the
// linker edit session of the data-link dialog, shared variables across the elements,
// the workbook file, older documents, and what marks the document changed.
#include "label_editor/editor/data_linker.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/mysql_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "support/editor_fixture.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QSignalSpy>

#include <functional>
#include <limits>

namespace {

// One sheet "Rows" of `rows` rows (the first a header), column "Column_0".
ExcelCacheEntry recordSheet(int rows) {
  // The count includes the header, so 11 rows give "head" and then "r1" to "r10". A text's index
  // in the column is its row in the sheet, which lets a test read the row off the text.
  auto data = std::make_shared<ExcelCacheData>();
  data->sheetCount = 1;
  ExcelSheetColumns columns;
  QStringList texts;
  for (int i = 0; i < rows; ++i)
    texts.append(i == 0 ? QStringLiteral("head") : QStringLiteral("r%1").arg(i));
  columns.insert(QStringLiteral("Column_0"), texts);
  data->allSheetsData.insert(QStringLiteral("Rows"), columns);
  data->sheetNames.append(QStringLiteral("Rows"));
  // The row count is stored apart from the texts and has to agree with them, header included.
  data->actualRowCounts.insert(QStringLiteral("Rows"), rows);
  return data;
}

// Acts on the editor's DataLinker directly, without dialogs. The tests watch three effects
// separately: the changed signal through a spy, the refreshes of an element through its
// updateDataCalls counter, and the document's dirty flag. An operation may cause one of these
// without the others, and that difference is much of what is pinned here.
class DataLinkerTest : public EditorFixture {
 public:  // the table rows act on the fixture
  DataLinker &linker() { return *editor.dataLinker(); }

  // A text element without links.
  TestTextElement *bare(const QString &uuid) {
    TestTextElement *element = addText(uuid);
    // New text elements may come with links, and those would disturb the counts and the front()
    // lookups below.
    while (!element->dataLinkers().empty())
      element->removeLinkFromList(element->dataLinkers().front().get());
    return element;
  }

  // Both back references are set before the link enters the element's list. The link comes back
  // with its own type, so a test can go on using the members of that kind.
  template <typename T>
  std::shared_ptr<T> attach(TestTextElement *element, std::shared_ptr<T> link) {
    link->setDataLinker(&linker());
    link->setOwnerElement(element);
    element->appendDataLinker(link);
    return link;
  }

  // Builds a shared-variable link without registering it in the document. Attached to an element
  // it is a use of a variable; variable() registers one as the variable itself.
  std::shared_ptr<SharedVariableLinkInformation> sharedLink(const QString &name, const QString &constant) {
    auto link = std::make_shared<SharedVariableLinkInformation>();
    link->setInternalLinkerInformation(std::make_shared<ConstDataLinkInformation>(constant));
    link->updateSharedVariableName(name);
    link->setDataLinker(&linker());
    return link;
  }

  std::shared_ptr<SharedVariableLinkInformation> variable(const QString &name) {
    auto made = sharedLink(name, QStringLiteral("v"));
    linker().addSharedLinker(made);
    return made;
  }

  // The workbook of `rows` rows with an element reading its column.
  TestTextElement *workbook(int rows, const QString &uuid = QStringLiteral("sheet")) {
    // The cache entry is stored under the very path set here, so the linker finds the rows from
    // recordSheet() for its shared workbook.
    linker().sharedExcelFilePath = QStringLiteral("/data/records.xlsx");
    linker().setExcelCache(linker().sharedExcelFilePath, recordSheet(rows));
    TestTextElement *element = bare(uuid);
    auto link = attach(element, std::make_shared<ExcelLinkInformation>());
    // The column and sheet names must match those in recordSheet(), or the element's link would
    // find no text.
    link->setCellSelection(CellSelection{0, 0, QStringLiteral("Column_0"), QStringLiteral("Rows")});
    return element;
  }

  // Called after a test's preparations, since adding elements and variables marks the document
  // too.
  void clean() { editor.markDocumentSaved(); }
};

TEST_F(DataLinkerTest, RecordNavigationStaysWithinTheRecords) {
  // 11 rows less the header leave 10 records, so valid indexes run from 0 to 9.
  TestTextElement *reader = workbook(11);
  ASSERT_TRUE(linker().excelUseFirstRowAsHeader);
  EXPECT_EQ(linker().excelRecordTotal(), 10);
  EXPECT_TRUE(linker().hasSharedExcel());

  struct Step {
    const char *what;
    std::function<void(DataLinker &)> move;
    int expected;
  };
  // The steps form a chain, each starting where the last one ended, so their order matters. For
  // example, advancing 4 from 8 would give 12 and is held at 9. The last step starts at 1, where
  // adding the largest int would overflow if summed as int, and it must still end at 9.
  const Step steps[] = {
      {"goto 15", [](DataLinker &d) { d.gotoRecord(15); }, 9},
      {"goto -3", [](DataLinker &d) { d.gotoRecord(-3); }, 0},
      {"goto 8", [](DataLinker &d) { d.gotoRecord(8); }, 8},
      {"advance 4 from 8", [](DataLinker &d) { d.advanceRecord(4); }, 9},
      {"next at the last", [](DataLinker &d) { d.nextRecord(); }, 9},
      {"prev", [](DataLinker &d) { d.prevRecord(); }, 8},
      {"advance -20", [](DataLinker &d) { d.advanceRecord(-20); }, 0},
      {"prev at the first", [](DataLinker &d) { d.prevRecord(); }, 0},
      {"next", [](DataLinker &d) { d.nextRecord(); }, 1},
      {"advance past the int range", [](DataLinker &d) { d.advanceRecord(std::numeric_limits<int>::max()); },
       9},
  };
  for (const Step &step : steps) {
    // A fresh spy for each step shows that every move signals exactly once, even one that leaves
    // the index where it was, such as next at the last record.
    QSignalSpy heard(&linker(), &DataLinker::changed);
    step.move(linker());
    EXPECT_EQ(linker().currentRecordIndex, step.expected) << step.what;
    EXPECT_EQ(heard.count(), 1) << step.what;
  }
  // The element reading the workbook shows the record's row.
  EXPECT_EQ(reader->dataLinkers().front()->getLinkData(0), "r10");

  // Selected rows are the records, whatever the header flag says.
  linker().sharedSelectedRowsBySheet.insert(QStringLiteral("Rows"), {2, 5, 7});
  // Three selected rows make three records. The header row is not taken off here, so switching the
  // flag below changes nothing.
  EXPECT_EQ(linker().excelRecordTotal(), 3);
  linker().excelUseFirstRowAsHeader = false;
  EXPECT_EQ(linker().excelRecordTotal(), 3);
  linker().gotoRecord(99);
  // The index now counts within the selection, so 99 is held at 2, the last of the three.
  EXPECT_EQ(linker().currentRecordIndex, 2);
}

TEST_F(DataLinkerTest, WithoutRecordsAdvancingDoesNothingAndGotoStaysAtZero) {
  TestTextElement *reader = workbook(11);
  // The index is moved off 0 first, so that staying put and going back to 0 can be told apart
  // below.
  linker().gotoRecord(4);
  // Only the path is cleared. The cached rows are still there, yet without a path there is no
  // shared workbook and the total is 0.
  linker().sharedExcelFilePath.clear();
  EXPECT_FALSE(linker().hasSharedExcel());
  EXPECT_EQ(linker().excelRecordTotal(), 0);
  const int refreshes = reader->updateDataCalls;
  QSignalSpy heard(&linker(), &DataLinker::changed);
  // With no records, advancing returns without touching the index, the signal or the elements, so
  // the outdated 4 remains.
  linker().advanceRecord(3);
  EXPECT_EQ(linker().currentRecordIndex, 4);
  EXPECT_EQ(heard.count(), 0);
  EXPECT_EQ(reader->updateDataCalls, refreshes);
  // gotoRecord clamps into an empty range: record 0, and it still tells.
  linker().gotoRecord(7);
  EXPECT_EQ(linker().currentRecordIndex, 0);
  EXPECT_EQ(heard.count(), 1);
}

// One linker edit from its beginning to each of its four endings.
TEST_F(DataLinkerTest, LinkerEditFromBeginThroughPreviewsToEachEnding) {
  // Each pass runs the same edit with its own element and differs only in how it ends: rollback
  // restores, commit replaces the link, cancel just leaves the session, and dismiss clears up
  // after a delay.
  enum class Ending { rollback, commit, cancel, dismiss };
  for (const Ending ending : {Ending::rollback, Ending::commit, Ending::cancel, Ending::dismiss}) {
    SCOPED_TRACE(int(ending));
    // Captures the log messages and also supplies the clock which the dismiss case moves by hand.
    LogCapture log;
    TestTextElement *element = bare(QStringLiteral("edit%1").arg(int(ending)));
    auto serial = attach(element, std::make_shared<SerialDataLinkInformation>());
    // "A100" is set before the session begins and is the value a rollback has to bring back.
    serial->changeSerialData(QStringLiteral("A100"));
    clean();

    linker().openExisitingLinker(serial, element);
    // The link must be the current one before this call, and edits must come after it: the state
    // found here is what a rollback returns to.
    linker().beginLinkerEdit();
    EXPECT_EQ(linker().linkUnderEdit(), serial.get());
    EXPECT_FALSE(linker().linkerEditConverted());
    // The user changes the start value, then tries two other kinds.
    serial->changeSerialData(QStringLiteral("B999"));
    // A preview puts a converted link in the current linker's place and leaves the element's list
    // alone.
    linker().previewLinkerTypeChange(LinkerType::DateTime, element);
    EXPECT_TRUE(linker().linkerEditConverted());
    EXPECT_EQ(linker().currentLinker()->linkerType(), LinkerType::DateTime);
    linker().previewLinkerTypeChange(LinkerType::Const, element);
    EXPECT_EQ(linker().currentLinker()->linkerType(), LinkerType::Const);
    // The converted link takes over the stable id and the owner, so it still stands for the same
    // link after two changes of kind.
    EXPECT_EQ(linker().currentLinker()->stableId(), serial->stableId());
    EXPECT_EQ(linker().currentLinker()->ownerElement(), element);
    // Nothing reaches the element before the end.
    EXPECT_EQ(element->dataLinkers().front(), serial);
    // The start value was already edited in place on the element's own link, yet the dirty flag
    // waits for the commit.
    EXPECT_FALSE(editor.isDocumentDirty());

    switch (ending) {
      case Ending::rollback:
        // Rollback writes the old value back into the original object, so the element needs no new
        // link and holders of the pointer see "A100" again.
        EXPECT_TRUE(linker().rollbackLinkerEdit());
        EXPECT_EQ(serial->serialData(), "A100");
        EXPECT_EQ(element->dataLinkers().front(), serial);
        EXPECT_FALSE(editor.isDocumentDirty());
        break;
      case Ending::commit: {
        // Taken before the commit in order to show that the last previewed object itself enters
        // the element, not another copy of it.
        const auto converted = linker().currentLinker();
        linker().commitLinkerEdit(element);
        ASSERT_EQ(element->dataLinkers().size(), 1u);
        EXPECT_EQ(element->dataLinkers().front(), converted);
        // The message names the starting kind and the final one; the DateTime preview in between
        // leaves no trace.
        EXPECT_TRUE(log.contains(QStringLiteral("确认类型转换: LinkerType.Serial -> LinkerType.Const")));
        EXPECT_TRUE(editor.isDocumentDirty());
        break;
      }
      case Ending::cancel:
        // Cancel ends the session without looking at the earlier state, which is why a caller who
        // wants "A100" back needs the rollback.
        linker().cancelLinkerEdit();
        EXPECT_EQ(serial->serialData(), "B999");  // nothing restored
        EXPECT_EQ(element->dataLinkers().front(), serial);
        EXPECT_FALSE(editor.isDocumentDirty());
        break;
      case Ending::dismiss: {
        QSignalSpy heard(&linker(), &DataLinker::changed);
        const int refreshes = element->updateDataCalls;
        linker().onDismiss();
        // Nothing may happen until the full delay has passed: one millisecond short, the current
        // linker is still set and no signal has been sent.
        log.clock().advance(DataLinker::DismissDelayMs - 1);
        EXPECT_TRUE(linker().currentLinker());
        EXPECT_EQ(heard.count(), 0);
        log.clock().advance(1);
        EXPECT_FALSE(linker().currentLinker());
        EXPECT_FALSE(linker().currentElement());
        // When the delay ends, the element is refreshed once and the signal is sent once, without
        // marking the document.
        EXPECT_EQ(element->updateDataCalls, refreshes + 1);
        EXPECT_EQ(heard.count(), 1);
        EXPECT_FALSE(editor.isDocumentDirty());
        break;
      }
    }
    // Every ending leaves the session.
    EXPECT_EQ(linker().linkUnderEdit(), nullptr);
    EXPECT_FALSE(linker().linkerEditConverted());
    // Clears what an ending may have left as the current linker, so the next pass starts from
    // none.
    linker().setCurrentLinker(nullptr);
  }
}

// Returning to the first kind has to bring back the original link, with its data, instead of a new
// and empty link of that kind.
TEST_F(DataLinkerTest, PreviewingBackToTheStartingKindCommitsNothingButMarksTheDocument) {
  TestTextElement *element = bare(QStringLiteral("e"));
  auto constant = attach(element, std::make_shared<ConstDataLinkInformation>(QStringLiteral("K")));
  linker().openExisitingLinker(constant, element);
  linker().beginLinkerEdit();
  linker().previewLinkerTypeChange(LinkerType::Serial, element);
  linker().previewLinkerTypeChange(LinkerType::DateTime, element);
  linker().previewLinkerTypeChange(LinkerType::Const, element);
  // Compared by identity: after Serial and DateTime, the third preview yields the very object the
  // session began with.
  EXPECT_EQ(linker().currentLinker(), constant);
  EXPECT_FALSE(linker().linkerEditConverted());
  // Placed after the previews, so the flag checked at the end can only come from the commit.
  clean();
  const int refreshes = element->updateDataCalls;
  linker().commitLinkerEdit(element);
  ASSERT_EQ(element->dataLinkers().size(), 1u);
  EXPECT_EQ(element->dataLinkers().front(), constant);
  EXPECT_EQ(constant->constData(), "K");
  // With nothing converted, the commit leaves the element's list as it is and does not refresh the
  // element. It still marks the document, as the user did confirm.
  EXPECT_EQ(element->updateDataCalls, refreshes);
  EXPECT_TRUE(editor.isDocumentDirty());
}

TEST_F(DataLinkerTest, ARollbackWhoseSnapshotCannotBeReadKeepsTheLinkAndWarns) {
  LogCapture log;
  TestTextElement *element = bare(QStringLiteral("e"));
  // A link of this kind does not come back from its snapshot: the warning below reports null where
  // the MySQL kind was expected.
  auto odd = attach(element, std::make_shared<MySQLLinkInformation>());
  linker().openExisitingLinker(odd, element);
  linker().beginLinkerEdit();
  EXPECT_FALSE(linker().rollbackLinkerEdit());
  EXPECT_TRUE(log.contains(
      QStringLiteral("取消编辑：快照类型与原 linker 不符，跳过回滚 (null != LinkerType.MySQL)")));
  // The session ends even though the rollback failed, otherwise the next edit would begin on top
  // of an old one.
  EXPECT_EQ(linker().linkUnderEdit(), nullptr);
  // Without a session there is nothing to roll back.
  EXPECT_FALSE(linker().rollbackLinkerEdit());
}

// Numbers start at 1 and the lowest free one is taken: with 1 and 3 in use the answer is 2, and
// with 1 to 3 in use it is 4.
TEST_F(DataLinkerTest, FreeNamesFillTheFirstGap) {
  const QString base = QStringLiteral("Shared Variable");
  EXPECT_EQ(linker().allocateSharedVariableName(base), "Shared Variable 1");
  variable(QStringLiteral("Shared Variable 1"));
  variable(QStringLiteral("Shared Variable 3"));
  EXPECT_EQ(linker().allocateSharedVariableName(base), "Shared Variable 2");
  variable(QStringLiteral("Shared Variable 2"));
  EXPECT_EQ(linker().allocateSharedVariableName(base), "Shared Variable 4");
  // A variable named like the base alone takes no number.
  variable(base);
  EXPECT_EQ(linker().allocateSharedVariableName(base), "Shared Variable 4");
}

TEST_F(DataLinkerTest, RemovingAVariableTakesThatOneOnly) {
  auto first = variable(QStringLiteral("A"));
  auto second = variable(QStringLiteral("B"));
  clean();
  QSignalSpy heard(&linker(), &DataLinker::changed);
  // This link was never added to the list. Removing it must leave the entries, the signal and the
  // dirty flag alone.
  const SharedVariableLinkInformation stranger;
  linker().removeSharedLinker(&stranger);
  EXPECT_EQ(linker().sharedLinkers.size(), 2u);
  EXPECT_EQ(heard.count(), 0);
  EXPECT_FALSE(editor.isDocumentDirty());
  linker().removeSharedLinker(first.get());
  ASSERT_EQ(linker().sharedLinkers.size(), 1u);
  // The remaining entry is compared by identity, so it is the second variable itself that stays.
  EXPECT_EQ(linker().sharedLinkers.front(), second);
  EXPECT_EQ(heard.count(), 1);
  EXPECT_TRUE(editor.isDocumentDirty());
}

// Elements refer to a variable by name, so a rename has to visit every element or its links would
// be left with a name nobody has.
TEST_F(DataLinkerTest, RenameReachesEveryElementLinkOfTheOldNameOnly) {
  auto batch = variable(QStringLiteral("Lot"));
  variable(QStringLiteral("Other"));
  TestTextElement *a = bare(QStringLiteral("a"));
  TestTextElement *b = bare(QStringLiteral("b"));
  auto aLot = attach(a, sharedLink(QStringLiteral("Lot"), QStringLiteral("1")));
  auto aOther = attach(a, sharedLink(QStringLiteral("Other"), QStringLiteral("2")));
  // A constant whose data reads "Lot" is no link to the variable, and the rename must pass it by.
  auto aConst = attach(a, std::make_shared<ConstDataLinkInformation>(QStringLiteral("Lot")));
  auto bLot = attach(b, sharedLink(QStringLiteral("Lot"), QStringLiteral("3")));
  clean();

  // Spaces and the tab are trimmed, so the stored name is "Batch".
  EXPECT_TRUE(linker().renameSharedVariable(*batch, QStringLiteral("  Batch \t")));
  EXPECT_EQ(batch->sharedVariableName(), "Batch");
  EXPECT_EQ(aLot->sharedVariableName(), "Batch");
  // The link keeps an editable text beside its name. If only the name changed, an input field
  // would go on showing the old one.
  EXPECT_EQ(aLot->sharedVariableNameController()->text(), "Batch");
  EXPECT_EQ(bLot->sharedVariableName(), "Batch");
  EXPECT_EQ(aOther->sharedVariableName(), "Other");
  EXPECT_EQ(aConst->constData(), "Lot");
  EXPECT_TRUE(editor.isDocumentDirty());
  EXPECT_EQ(linker().getSharedLinker(QStringLiteral("Batch")), batch);

  // Refused: blanks, another variable's name (also after trimming). The old name stays.
  clean();
  // Every refusal must leave both the variable and its bound links unchanged, so the checks run
  // before anything is written.
  for (const QString &refused :
       {QString(), QStringLiteral("   "), QStringLiteral("Other"), QStringLiteral(" Other ")}) {
    EXPECT_FALSE(linker().renameSharedVariable(*batch, refused)) << refused.toStdString();
    EXPECT_EQ(batch->sharedVariableName(), "Batch");
    EXPECT_EQ(aLot->sharedVariableName(), "Batch");
  }
  // The variable is passed along so that its own name does not count as taken.
  EXPECT_EQ(linker().checkSharedVariableName(QStringLiteral(" "), batch.get()),
            DataLinker::SharedNameProblem::empty);
  EXPECT_EQ(linker().checkSharedVariableName(QStringLiteral("Other"), batch.get()),
            DataLinker::SharedNameProblem::taken);
  // Its own unchanged name is accepted and changes nothing.
  EXPECT_TRUE(linker().renameSharedVariable(*batch, QStringLiteral("Batch ")));
  // "Batch " trims to the current name, so the call succeeds without any write and the document
  // stays unmarked.
  EXPECT_FALSE(editor.isDocumentDirty());
  EXPECT_EQ(linker().sharedLinkers.size(), 2u);
}

TEST_F(DataLinkerTest, DeletingAVariableUnlinksItFromEveryElementFirst) {
  auto gone = variable(QStringLiteral("Gone"));
  auto kept = variable(QStringLiteral("Kept"));
  TestTextElement *a = bare(QStringLiteral("a"));
  TestTextElement *b = bare(QStringLiteral("b"));
  TestTextElement *c = bare(QStringLiteral("c"));
  // The elements hold link objects of their own, which are found through the name "Gone" and not
  // by being the deleted variable.
  attach(a, sharedLink(QStringLiteral("Gone"), QStringLiteral("1")));
  auto aKept = attach(a, sharedLink(QStringLiteral("Kept"), QStringLiteral("2")));
  attach(b, sharedLink(QStringLiteral("Gone"), QStringLiteral("3")));
  auto cConst = attach(c, std::make_shared<ConstDataLinkInformation>(QStringLiteral("x")));
  // The counters are read after all links are attached, so the differences below belong to the
  // deletion.
  const int aCalls = a->updateDataCalls, bCalls = b->updateDataCalls, cCalls = c->updateDataCalls;
  // The size of the undo list is noted because the deletion is expected to add no entry to it.
  const qsizetype undo = editor.undoRedoController()->undoList().size();
  clean();

  linker().deleteSharedVariable(gone);
  ASSERT_EQ(a->dataLinkers().size(), 1u);
  EXPECT_EQ(a->dataLinkers().front(), aKept);
  EXPECT_TRUE(b->dataLinkers().empty());
  EXPECT_EQ(c->dataLinkers().front(), cConst);
  // Each element that lost a link is refreshed once. The third one had no link to the variable and
  // is not refreshed at all.
  EXPECT_EQ(a->updateDataCalls, aCalls + 1);
  EXPECT_EQ(b->updateDataCalls, bCalls + 1);
  EXPECT_EQ(c->updateDataCalls, cCalls);
  ASSERT_EQ(linker().sharedLinkers.size(), 1u);
  // Only "Gone" leaves the document's list; the other variable keeps both its entry and its link
  // in the first element.
  EXPECT_EQ(linker().sharedLinkers.front(), kept);
  EXPECT_TRUE(editor.isDocumentDirty());
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), undo);
}

TEST_F(DataLinkerTest, TheSameWorkbookAgainKeepsItsRecordButMarksTheDocument) {
  workbook(11);
  linker().gotoRecord(6);
  // Eight selected rows give indexes 0 to 7, so record 6 stays valid and nothing but a reset could
  // move it.
  linker().sharedSelectedRowsBySheet.insert(QStringLiteral("Rows"), {1, 2, 3, 4, 5, 6, 7, 8});
  clean();
  // Setting the path already in use keeps the position and the selected rows, but still counts as
  // a change of the document.
  linker().setSharedExcelFile(linker().sharedExcelFilePath);
  EXPECT_EQ(linker().currentRecordIndex, 6);
  EXPECT_EQ(linker().sharedSelectedRowsBySheet.value(QStringLiteral("Rows")).size(), 8);
  EXPECT_TRUE(editor.isDocumentDirty());
  // Clearing keeps the header flag as it is.
  linker().excelUseFirstRowAsHeader = false;
  // Clearing resets the path, the record and the selected rows together, as the last two mean
  // nothing without the workbook.
  linker().clearSharedExcelFile();
  EXPECT_FALSE(linker().hasSharedExcel());
  EXPECT_EQ(linker().currentRecordIndex, 0);
  EXPECT_TRUE(linker().sharedSelectedRowsBySheet.isEmpty());
  EXPECT_FALSE(linker().excelUseFirstRowAsHeader);
}

TEST_F(DataLinkerTest, AnOlderDocumentOpensAtItsLinksRecord) {
  // A shared variable wrapping a spreadsheet link is no older document's link.
  TestTextElement *first = bare(QStringLiteral("first"));
  // The wrapped link is in the first element, so if wrapped links counted, "/wrapped.xlsx" would
  // be found before the older link's path.
  auto wrapping = sharedLink(QStringLiteral("S"), QStringLiteral("x"));
  auto wrapped = std::make_shared<ExcelLinkInformation>();
  wrapped->changeFilePath(QStringLiteral("/wrapped.xlsx"));
  wrapping->setInternalLinkerInformation(wrapped);
  attach(first, wrapping);
  TestTextElement *legacy = bare(QStringLiteral("legacy"));
  // The factory returns the base type. The cast is null if the JSON gave another kind, which the
  // assertion after it catches.
  auto old = std::dynamic_pointer_cast<
      ExcelLinkInformation>(LinkInformation::createFromJson(nlohmann::ordered_json::parse(
      R"({"linkerType":"Excel","excelFilePath":"/old/book.xlsx","cellSelection":{"row":5,"fieldName":"Column_0"}})")));
  ASSERT_TRUE(old);
  attach(legacy, old);
  linker().migrateLegacyExcelStateIfNeeded();
  EXPECT_EQ(linker().sharedExcelFilePath, "/old/book.xlsx");
  // The older link stores a sheet row, while the index counts records. With the header in row 0,
  // row 5 is record 4.
  EXPECT_EQ(linker().currentRecordIndex, 4);
  EXPECT_TRUE(linker().excelUseFirstRowAsHeader);
}

// Each row runs one operation on a freshly unmarked document. Edits of links, variables and the
// workbook mark it; moving between records or leaving an edit session does not.
TEST_F(DataLinkerTest, WhatMarksTheDocumentChanged) {
  struct Row {
    const char *what;
    std::function<void(DataLinkerTest &)> act;
    bool dirty;
  };
  const Row rows[] = {
      {"addLinker",
       [](DataLinkerTest &t) {
         t.linker().addLinker(t.bare(QStringLiteral("x")), std::make_shared<ConstDataLinkInformation>());
       },
       true},
      {"commitLinkerEdit", [](DataLinkerTest &t) { t.linker().commitLinkerEdit(nullptr); }, true},
      {"addSharedLinker", [](DataLinkerTest &t) { t.variable(QStringLiteral("n")); }, true},
      {"removeSharedLinker",
       [](DataLinkerTest &t) {
         auto v = t.sharedLink(QStringLiteral("r"), QStringLiteral("1"));
         // Pushed into the list directly, because addSharedLinker() marks the document itself and
         // would hide whether the removal does.
         t.linker().sharedLinkers.push_back(v);
         t.linker().removeSharedLinker(v.get());
       },
       true},
      {"setSharedExcelFile",
       [](DataLinkerTest &t) { t.linker().setSharedExcelFile(QStringLiteral("/b.xlsx")); }, true},
      {"clearSharedExcelFile", [](DataLinkerTest &t) { t.linker().clearSharedExcelFile(); }, true},
      {"gotoRecord", [](DataLinkerTest &t) { t.linker().gotoRecord(3); }, false},
      {"advanceRecord", [](DataLinkerTest &t) { t.linker().advanceRecord(2); }, false},
      {"next and prev",
       [](DataLinkerTest &t) {
         t.linker().nextRecord();
         t.linker().prevRecord();
       },
       false},
      {"begin, preview, rollback",
       [](DataLinkerTest &t) {
         TestTextElement *e = t.bare(QStringLiteral("y"));
         auto link = t.attach(e, std::make_shared<ConstDataLinkInformation>());
         t.clean();  // adding the element itself was a change
         t.linker().setCurrentLinker(link);
         t.linker().beginLinkerEdit();
         t.linker().previewLinkerTypeChange(LinkerType::Serial, e);
         t.linker().rollbackLinkerEdit();
       },
       false},
      {"cancelLinkerEdit", [](DataLinkerTest &t) { t.linker().cancelLinkerEdit(); }, false},
      {"removeAllLinkers", [](DataLinkerTest &t) { t.linker().removeAllLinkers(); }, false},
  };
  int n = 0;
  for (const Row &row : rows) {
    // All rows share one editor, so this also restores the path and the cache after the row that
    // clears them. The counter gives every element its own id.
    workbook(11, QStringLiteral("sheet%1").arg(++n));
    // Must follow workbook(), which adds an element and so marks the document.
    clean();
    row.act(*this);
    EXPECT_EQ(editor.isDocumentDirty(), row.dirty) << row.what;
  }
}

}  // namespace
