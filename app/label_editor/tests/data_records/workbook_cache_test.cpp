// The parsed-workbook cache: its JSON, its key and validity by the file's time, reading
// a workbook through the link (cached, forced, failing), and the document section that
// carries the cache.
#include "label_editor/editor/data_linker.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/services/data_linking_serialization.h"
#include "support/editor_fixture.h"
#include "support/workbook_files.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using CacheJson = nlohmann::ordered_json;

// Stamps a chosen modification time on a file, so that a test does not depend on when it ran.
// QFile sets a time only on an open file, and ReadWrite leaves the content as it is, where
// WriteOnly alone would truncate it. A failed ASSERT leaves only this helper; the calling test
// goes on.
void cacheSetFileTime(const QString &path, const QDateTime &when) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

TEST(WorkbookCacheData, JsonOrderRoundTripAndTextForm) {
  ExcelCacheData data;
  data.sheetCount = 2;
  ExcelSheetColumns columns;
  // Eleven columns are the fewest that show the order: sorted as text, Column_10 would land
  // between Column_1 and Column_2.
  for (int i = 0; i < 11; ++i)  // Column_10 stays after Column_9
    columns.insert(QStringLiteral("Column_%1").arg(i), {QStringLiteral("h%1").arg(i), "v"});
  data.allSheetsData.insert("Zeta", columns);
  data.sheetNames = {"Zeta"};
  data.lastModified = QDateTime(QDate(2025, 9, 15), QTime(13, 41, 48));
  data.actualRowCounts.insert("Zeta", 2);
  data.filePath = "/data/parts.xlsx";
  const CacheJson json = data.toJson();
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it)
    keys.push_back(it.key());
  // ordered_json keeps the order of insertion, where plain nlohmann::json would sort the keys by
  // name. This entry noted no file size or hash, and neither key is written for it.
  EXPECT_EQ(keys, (std::vector<std::string>{"sheetCount", "allSheetsData", "sheetNames", "lastModified",
                                            "actualRowCounts", "filePath"}));
  // A local time is written without a zone suffix, and with its milliseconds even when they are
  // zero.
  EXPECT_EQ(json["lastModified"], "2025-09-15T13:41:48.000");
  EXPECT_EQ(json["allSheetsData"]["Zeta"].begin().key(), "Column_0");
  EXPECT_EQ((--json["allSheetsData"]["Zeta"].end()).key(), "Column_10");

  const ExcelCacheEntry back = ExcelCacheData::fromJson(json);
  // ordered_json compares objects entry by entry in sequence, so this holds the order of the keys
  // as well as their values.
  EXPECT_EQ(back->toJson(), json);
  EXPECT_EQ(back->toString(),
            "ExcelCacheData(sheetCount: 2, sheetNames: [Zeta], lastModified: 2025-09-15T13:41:48.000, "
            "actualRowCounts: {Zeta: 2})");

  // The path is the one optional field here: missing or null, it reads as empty. The five fields
  // in the loop below are required.
  CacheJson noPath = json;
  noPath.erase("filePath");
  EXPECT_EQ(ExcelCacheData::fromJson(noPath)->filePath, "");
  noPath["filePath"] = nullptr;
  EXPECT_EQ(ExcelCacheData::fromJson(noPath)->filePath, "");
  for (const char *key : {"sheetCount", "allSheetsData", "sheetNames", "lastModified", "actualRowCounts"}) {
    // Both variants start from a fresh copy of the full JSON, so exactly one field is at fault
    // each time.
    CacheJson missing = json;
    missing.erase(key);
    EXPECT_THROW(ExcelCacheData::fromJson(missing), std::invalid_argument) << key;
    CacheJson mistyped = json;
    // A boolean is neither number, text, array nor object, so one value serves as the wrong type
    // for all five fields.
    mistyped[key] = true;
    EXPECT_THROW(ExcelCacheData::fromJson(mistyped), std::invalid_argument) << key;
  }
}

TEST(WorkbookCacheData, TimesOfOtherWritersAreReadTolerantly) {
  const QDateTime local(QDate(2025, 9, 15), QTime(13, 41, 48, 123));
  struct Row {
    const char *text;
    QDateTime expected;
  };
  // A fraction is cut to milliseconds, not rounded: .1239 reads as .123. A text without a zone is
  // local time; an offset is taken off, so 13:41 at +02:00 is 11:41 UTC. Text that is no date, or
  // a month 13, gives an invalid QDateTime and no exception.
  const Row rows[] = {
      {"2025-09-15T13:41:48.123", local},
      {"2025-09-15T13:41:48.123456", local},
      {"2025-09-15 13:41:48.1239", local},
      {"2025-09-15T13:41:48", QDateTime(QDate(2025, 9, 15), QTime(13, 41, 48))},
      {"2025-09-15T13:41:48.123Z", QDateTime(QDate(2025, 9, 15), QTime(13, 41, 48, 123), Qt::UTC)},
      {"2025-09-15T13:41:48.123+02:00", QDateTime(QDate(2025, 9, 15), QTime(11, 41, 48, 123), Qt::UTC)},
      {"yesterday", QDateTime()},
      {"2025-13-45T13:41:48", QDateTime()},
  };
  for (const Row &row : rows) {
    const QDateTime read = ExcelCacheData::parseTime(QString::fromLatin1(row.text));
    EXPECT_EQ(read.isValid(), row.expected.isValid()) << row.text;
    if (row.expected.isValid()) {
      // Instants are compared, so the time read may carry any zone as long as it names the same
      // moment.
      EXPECT_EQ(read.toMSecsSinceEpoch(), row.expected.toMSecsSinceEpoch()) << row.text;
    }
  }
}

TEST(WorkbookRepository, KeyValidityAndTwoFilesOfOneName) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
  const QString first = dir.filePath("a/parts.xlsx");
  const QString second = dir.filePath("b/parts.xlsx");
  ASSERT_TRUE(workbook_files::writeTextSheet(first, "S", {{"from a"}}));
  ASSERT_TRUE(workbook_files::writeTextSheet(second, "S", {{"from b"}}));
  // The key cannot tell these two files apart, so their times must differ. The 250 ms check that a
  // fraction of a second survives the comparison.
  cacheSetFileTime(first, QDateTime(QDate(2025, 1, 1), QTime(10, 0, 0, 250)));
  cacheSetFileTime(second, QDateTime(QDate(2025, 1, 2), QTime(10, 0, 0, 250)));
  EXPECT_EQ(ExcelRepository::keyOf(first), "parts");
  // Only the last suffix is cut, so a dot within the name stays in the key.
  EXPECT_EQ(ExcelRepository::keyOf("/x/book.v2.xlsx"), "book.v2");

  ExcelRepository repository;
  EXPECT_FALSE(repository.isCacheValid(first));
  const ExcelCacheEntry fromA = finish(repository.loadAndCache(first));
  EXPECT_EQ(fromA->allSheetsData.sheet("S")->column("Column_0")->front(), "from a");
  EXPECT_EQ(fromA->filePath, first);
  EXPECT_TRUE(repository.isCacheValid(first));
  // One key for both: the other file's time differs, so it is not valid and parses again.
  EXPECT_EQ(repository.get(second), fromA);
  EXPECT_FALSE(repository.isCacheValid(second));
  const ExcelCacheEntry fromB = finish(repository.loadAndCache(second));
  // get goes by the key alone and hands out b's cells for a's path. A caller that needs the right
  // file must ask isCacheValid first.
  EXPECT_EQ(repository.get(first), fromB);
  EXPECT_EQ(fromB->allSheetsData.sheet("S")->column("Column_0")->front(), "from b");
  EXPECT_FALSE(repository.isCacheValid(first));
  // Two files were loaded, but the second took the first one's place under the shared key.
  EXPECT_EQ(repository.cachedFiles().size(), 1u);
  // A stored entry without a path is kept but not listed; an unreadable time is never valid.
  auto stored = std::make_shared<ExcelCacheData>(*fromB);
  // The changes go to a copy, so the entry held as fromB stays as it was parsed.
  stored->filePath.clear();
  stored->lastModified = QDateTime();
  repository.setByKey("parts", stored);
  EXPECT_TRUE(repository.cachedFiles().empty());
  EXPECT_FALSE(repository.isCacheValid(second));
  EXPECT_FALSE(repository.isCacheValid(dir.filePath("missing.xlsx")));
}

// The entry notes the file's size and content hash; a file whose time, size or content
// is not the entry's is not the one read. An entry of a document saved before those
// were noted goes by its time alone, as it always did.
TEST(WorkbookRepository, AFileOfAnotherTimeSizeOrContentIsNotTheOneRead) {
  QTemporaryDir dir;
  const QString path = dir.filePath("parts.xlsx");
  const QDateTime time(QDate(2025, 1, 1), QTime(10, 0, 0, 250));
  struct Case {
    const char *name;
    std::function<void(QByteArray &)> edit;  // of the file's bytes; none: the file removed
    bool keepTime;
    bool noted;  // the entry noted size and hash
    WorkbookFileState expected;
  };
  // XOR with a nonzero value always changes the byte and keeps the length, so with the time
  // restored only the content hash can tell the difference.
  const auto flipLastByte = [](QByteArray &bytes) { bytes[bytes.size() - 1] = char(bytes.back() ^ 0x55); };
  // Each edit leaves one trace: the flipped byte shows in the hash, the appended one also in the
  // size, the touch in the time alone. A touched file counts as changed although its bytes are the
  // same. Without a noted size and hash, the flipped byte goes unseen and the file counts as
  // unchanged.
  const Case cases[] = {
      {"untouched", [](QByteArray &) {}, true, true, WorkbookFileState::unchanged},
      {"rewritten, its time kept", flipLastByte, true, true, WorkbookFileState::changed},
      {"grown, its time kept", [](QByteArray &bytes) { bytes.append('x'); }, true, true,
       WorkbookFileState::changed},
      {"touched", [](QByteArray &) {}, false, true, WorkbookFileState::changed},
      {"rewritten, an entry of an older document", flipLastByte, true, false, WorkbookFileState::unchanged},
      {"removed", nullptr, true, true, WorkbookFileState::absent},
  };
  // Every case writes the file anew with the same time and uses its own repository, so no edit
  // carries over to the next case.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(workbook_files::writeTextSheet(path, "S", {{"part"}, {"bolt"}}));
    cacheSetFileTime(path, time);
    ExcelRepository repository;
    const ExcelCacheEntry read = finish(repository.loadAndCache(path));
    EXPECT_EQ(read->fileSize, QFileInfo(path).size());
    EXPECT_EQ(read->contentHash.size(), 64);
    // Stored with the document and read back, as a reopened document has it.
    CacheJson json = read->toJson();
    EXPECT_EQ((--json.end()).key(), "contentHash");
    if (!c.noted) {
      // Without these two keys the JSON looks like that of a document saved before they were
      // noted; fromJson must accept it.
      json.erase("fileSize");
      json.erase("contentHash");
    }
    // Replaces the entry that loadAndCache left under this key, so the checks below run on the one
    // restored from JSON.
    repository.setByKey("parts", ExcelCacheData::fromJson(json));
    // Before the edit every entry matches its file, so a different state further down comes from
    // the edit alone.
    EXPECT_EQ(repository.fileState(path), WorkbookFileState::unchanged);
    // A std::function made from nullptr tests as false, which marks the case that removes the
    // file.
    if (!c.edit) {
      ASSERT_TRUE(QFile::remove(path));
    } else {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      QByteArray bytes = file.readAll();
      file.close();
      c.edit(bytes);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(bytes);
      file.close();
      // Writing has moved the file's time, so it is set again after the close: back to
      // 10:00:00.250, or to 10:00:05.250 for the touched case.
      cacheSetFileTime(path, c.keepTime ? time : time.addSecs(5));
    }
    EXPECT_EQ(repository.fileState(path), c.expected);
    // A changed and an absent file are both invalid; fileState is what tells them apart.
    EXPECT_EQ(repository.isCacheValid(path), c.expected == WorkbookFileState::unchanged);
  }
}

// Gives each test a workbook of one header row and three records, linked to a text element through
// the editor's data linker. The selection names the header cell, row 0 of Column_0, and records
// count from the row below it: record 0 is p1, record 2 is p3.
class WorkbookRead : public EditorFixture {
 protected:
  void SetUp() override {
    path = dir.filePath("parts.xlsx");
    ASSERT_TRUE(workbook_files::writeTextSheet(path, "Parts", {{"name"}, {"p1"}, {"p2"}, {"p3"}}));
    element = addText("t");
    link = std::make_shared<ExcelLinkInformation>();
    link->setDataLinker(editor.dataLinker());
    editor.dataLinker()->addLinker(element, link);
    link->changeFilePath(path);
    link->setCellSelection(CellSelection{0, 0, "Column_0", "Parts"});
  }
  // Waits for the read to end. The loading flag must be down afterwards in every outcome, as the
  // failing reads below pass through here too.
  void read(bool force) {
    finish(link->readExcelFile(force));
    EXPECT_FALSE(link->isLoading());
  }
  QTemporaryDir dir;
  QString path;
  TestTextElement *element = nullptr;
  std::shared_ptr<ExcelLinkInformation> link;
};

TEST_F(WorkbookRead, AnUnchangedFileIsNotParsedAgainUnlessForced) {
  read(false);
  const ExcelCacheEntry first = editor.dataLinker()->getExcelCache(path);
  ASSERT_TRUE(first);
  EXPECT_EQ(link->getLinkData(0), "p1");
  EXPECT_EQ(link->sheetNames(), QStringList({"Parts"}));
  read(false);
  EXPECT_EQ(editor.dataLinker()->getExcelCache(path), first);  // the same entry: no parse
  read(true);
  // The test still holds the first entry, so a new one cannot come to lie at the same address and
  // pass for it.
  EXPECT_NE(editor.dataLinker()->getExcelCache(path), first);
  EXPECT_FALSE(link->loadError());
}

TEST_F(WorkbookRead, ReadingClampsTheRecordAndRefreshesTheElements) {
  read(false);
  editor.dataLinker()->gotoRecord(2);
  EXPECT_EQ(link->getLinkData(0), "p3");
  ASSERT_TRUE(workbook_files::writeTextSheet(path, "Parts", {{"name"}, {"q1"}}));
  // A time that surely differs from the entry's makes the unforced read parse again, however
  // coarse the file system's times are.
  cacheSetFileTime(path, QDateTime::currentDateTime().addSecs(5));
  // Counted after gotoRecord, so that only refreshes caused by the read are measured.
  const int calls = element->updateDataCalls;
  read(false);
  // The new workbook has one record, so index 2 would point past its end; the last valid index is
  // 0.
  EXPECT_EQ(editor.dataLinker()->currentRecordIndex, 0);
  EXPECT_EQ(link->getLinkData(0), "q1");
  EXPECT_GT(element->updateDataCalls, calls);
}

TEST_F(WorkbookRead, FailuresKeepThePreviousDataAndSayWhy) {
  read(false);
  LogCapture log;
  // The bytes start like a ZIP archive and break off within its four-byte signature.
  ASSERT_TRUE(workbook_files::writeBytes(path, "PK\x03"));
  read(true);
  // Said in the interface language (English here).
  EXPECT_EQ(link->loadError(), "The file is not a valid .xlsx workbook");
  EXPECT_TRUE(log.has("ERROR", "读取Excel文件失败: The file is not a valid .xlsx workbook"))
      << log.text().toStdString();
  EXPECT_EQ(link->getLinkData(0), "p1");  // the cache still answers

  ASSERT_TRUE(QFile::remove(path));
  // Even an unforced read reports the missing file; the cached entry does not hide the error, it
  // only keeps the cells available.
  read(false);
  EXPECT_EQ(link->loadError(), QStringLiteral("The file does not exist or was moved: ") + path);
  EXPECT_EQ(link->getLinkData(0), "p1");

  // A link without a data linker has nowhere to cache. Its read must still come to an end, with a
  // warning in the log.
  ExcelLinkInformation alone;
  finish(alone.readExcelFile());
  EXPECT_TRUE(log.has("WARNING", "警告：dataLinker 未设置，无法缓存Excel数据"));
}

TEST_F(WorkbookRead, TheDocumentSectionCarriesTheSharedWorkbooksEntry) {
  read(false);
  // A second entry under another key is not the shared workbook's: it is not written.
  editor.dataLinker()->setExcelCache("/other/extra.xlsx", editor.dataLinker()->getExcelCache(path));
  const CacheJson section = DataLinkingSerialization::serializeDataLinking(*editor.dataLinker());
  ASSERT_EQ(section["excelDataCache"].size(), 1u);
  EXPECT_EQ(section["excelDataCache"]["parts"], editor.dataLinker()->getExcelCache(path)->toJson());

  // Reopened where the file is gone: the cells come from the document.
  ASSERT_TRUE(QFile::remove(path));
  // A new controller shares no cache with the first, so what it finds can only come from the
  // section.
  LabelEditorController reopened;
  DataLinkingSerialization::deserializeDataLinking(section, *reopened.dataLinker());
  const ExcelCacheEntry restored = reopened.dataLinker()->getExcelCache(path);
  ASSERT_TRUE(restored);
  // The stored column includes the header: index 0 is name, 1 is p1, 2 is p2.
  EXPECT_EQ(restored->allSheetsData.sheet("Parts")->column("Column_0")->at(2), "p2");
  EXPECT_EQ(DataLinkingSerialization::serializeDataLinking(*reopened.dataLinker()), section);

  // A damaged entry is the reader's error, logged.
  LogCapture log;
  CacheJson damaged = section;
  // sheetNames is a required field, so reading this entry throws. deserializeDataLinking must
  // catch that, log it and leave no entry in the cache.
  damaged["excelDataCache"]["parts"].erase("sheetNames");
  LabelEditorController third;
  DataLinkingSerialization::deserializeDataLinking(damaged, *third.dataLinker());
  EXPECT_FALSE(third.dataLinker()->getExcelCache(path));
  EXPECT_TRUE(log.contains("deserializeDataLinking error: ")) << log.text().toStdString();
}

}  // namespace
