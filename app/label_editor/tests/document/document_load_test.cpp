// Opening a label document into the editor and saving it back: what the loader does
// with each stored element, the notices of a load, and what a save keeps of the file.
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/services/rfid_password_codec.h"
#include "label_editor/services/serialization_manager.h"
#include "label_editor/utils/barcode_editor.h"
#include "label_editor/utils/label_editor_interpret_file.h"
#include "support/document_config.h"
#include "support/editor_fixture.h"
#include "support/print_support.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include "core/memory_preferences.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QTemporaryDir>

namespace {

using LoadJson = nlohmann::ordered_json;

// A file that cannot be opened gives the same empty array as an empty file; parsing that in
// savedMap() then throws.
QByteArray loadRead(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns from the function it stands in, so this must return void, and a failure ends
// only this helper. The bytes are flushed when the QFile is destroyed on return.
void loadWrite(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Collects the notices of a load and gives each test its own preferences store and temporary
// directory, so the recent list and the files of one test don't reach another.
class DocumentLoad : public EditorFixture {
 protected:
  DocumentLoad() {
    // The handler captures this, so it must not outlive the fixture; the destructor removes it.
    label_editor_notices::setTipHandler(
        [this](const QString &, bool, const QString &message) { notices.push_back(message); });
  }
  // Both hooks are set through free functions and would outlast the test. The writer is reset here
  // too, because a failed assertion can leave a test before its own reset.
  ~DocumentLoad() override {
    label_editor_notices::setTipHandler({});
    label_editor_interpret_file::setWriter({});
  }

  QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

  // Opening waits on the clock, so the task has to be driven with it before there is a result to
  // return.
  bool open(LabelEditorController &target, const QString &file) {
    return finishOnClock(clock, target.computerFiles()->openFile(file));
  }
  // Expects the save to finish without the clock being run. take() rethrows what the task threw,
  // so a failed write is not lost here.
  void save(LabelEditorController &target) {
    RunningTask<void> task(target.computerFiles()->saveFile());
    ASSERT_TRUE(task.done());
    task.take();
  }
  LoadJson savedMap(const QString &file) const { return LoadJson::parse(loadRead(file).toStdString()); }

  // Registers the element first and positions it afterwards, so the position reaches a save
  // through the element itself and not through the values passed along. The raw pointer is valid
  // only as long as the editor keeps the element.
  template <class T>
  T *add(const QString &uuid, double x, double y) {
    auto element = std::make_shared<T>(&editor, uuid);
    editor.addLabelItem(element, element->returnCopyValues());
    element->setXPos(x);
    element->setYPos(y);
    return element.get();
  }

  ScopedPassphraseConfig passphrase;
  core::MemoryPreferences store;
  // Must be declared after store: it refers to it, and members are destroyed in reverse order, so
  // the scope ends before the store does.
  core::ScopedPreferences scopedStore{store};
  QTemporaryDir dir;
  QStringList notices;
};

}  // namespace

TEST_F(DocumentLoad, ASavedDocumentOpensWithTheSameElementsAndPasswords) {
  add<FillBoxesController>("box", 4500, 4800);
  add<LineWidgetController>("line", 4600, 4900);
  add<TextWidgetController>("text", 4700, 4850);
  auto *rfid = add<RfidWidgetController>("tag", 0, 0);
  // The element and the document's RFID section each hold an access password. They get different
  // values, so a mix-up between the two would be noticed after reopening.
  rfid->accessNewPasswordController()->setText("1A2B3C4D");
  rfid->killPasswordController()->setText("0000FFFF");
  editor.rfidDataLinking()->accessNewPasswordController.setText("11112222");
  editor.computerFiles()->currentFilePath = path("label.znte");
  save(editor);

  const QByteArray text = loadRead(path("label.znte"));
  // None of the three passwords may appear in the file as plain text.
  EXPECT_FALSE(text.contains("1A2B3C4D"));
  EXPECT_FALSE(text.contains("11112222"));
  EXPECT_FALSE(text.contains("0000FFFF"));
  // Compares raw text, which fixes the order of the leading keys and the compact form without
  // spaces.
  EXPECT_TRUE(
      text.startsWith(R"({"name":"Label Editor File","version":"1.0","schemaVersion":2,"tag":".znte",)"
                      R"("labelsetting":{"isContinuousPaper":)"));
  EXPECT_EQ(store.getStringList("labeleditor_recent_files"), QStringList{path("label.znte")});

  LabelEditorController reopened;
  ASSERT_TRUE(open(reopened, path("label.znte")));
  EXPECT_TRUE(notices.isEmpty()) << notices.join("|").toStdString();
  // Asserted, because the loop below indexes four elements in both editors.
  ASSERT_EQ(reopened.widgetManager()->labelItemsDisplay.size(), 4);
  for (int i = 0; i < 4; ++i) {
    const auto &before = editor.widgetManager()->labelItemsDisplay[i];
    const auto &after = reopened.widgetManager()->labelItemsDisplay[i];
    // Elements are paired by index, so their order must survive the round trip too.
    EXPECT_EQ(after->uuid(), before->uuid());
    EXPECT_EQ(after->returnCopyValues(), before->returnCopyValues()) << before->uuid().toStdString();
  }
  EXPECT_EQ(reopened.rfidWidget()->getNewAccessPwd(), "1A2B3C4D");
  EXPECT_EQ(reopened.rfidDataLinking()->accessNewPasswordController.text(), "11112222");
  // The merge base holds the plain text, never the encrypted one.
  ASSERT_NE(reopened.mergeBase(), nullptr);
  EXPECT_EQ(reopened.mergeBase()->at("rfid").at("accessNewPassword"), "11112222");
}

TEST_F(DocumentLoad, EntriesItCannotBuildAreKeptAndWrittenBackAfterTheCurrentOnes) {
  auto *text = add<TextWidgetController>("text", 4700, 4850);
  // Takes the values of a real text element and blanks the uuid in both places where it is stored.
  // The element can still be built, but needs a new id.
  LoadJson blank = text->returnCopyValues();
  blank["uuid"] = "  ";
  blank["values"]["uuid"] = "  ";
  LoadJson code = {{"uuid", "code-1"},
                   {"values",
                    {{"uuid", "code-1"},
                     {"widgetType", "thermochromicCode"},  // a kind of a later version
                     {"xDim", 3},
                     {"futureField", {{"nested", true}}}}},
                   {"type", "update"}};
  LoadJson future = {{"uuid", "future-1"},
                     {"values", {{"widgetType", "hologram"}, {"uuid", "future-1"}}},
                     {"type", "update"}};
  // nlohmann turns a braced list into an object when each item is a pair that starts with a
  // string, otherwise into an array; so {code, blank, future} becomes an array. The buildable
  // entry stands in the middle, so that the changed order after the save is visible.
  // schemaVersion, dataLinking and rfid are left out, for the save to add.
  const LoadJson document = {{"zExtra", "kept"},
                             {"name", "Label Editor File"},
                             {"version", "1.0"},
                             {"tag", ".znte"},
                             {"labelsetting", {{"labelWidth", 60.0}}},
                             {"widgetobjects", {code, blank, future}}};
  loadWrite(path("mixed.znte"), QByteArray::fromStdString(document.dump()));

  LogCapture log;
  core::setClock(&clock);  // the fixture's clock runs the load
  LabelEditorController loaded;
  ASSERT_TRUE(open(loaded, path("mixed.znte")));
  // The count covers code and future; the entry with the blank uuid is loaded and not counted.
  EXPECT_EQ(
      notices,
      QStringList{"2 element(s) in this file cannot be displayed by this version. They are kept in the file "
                  "unchanged."});
  ASSERT_EQ(loaded.widgetManager()->labelItemsDisplay.size(), 1);
  const QString newId = loaded.widgetManager()->labelItemsDisplay[0]->uuid();
  // The usual text form of a UUID: 32 hex digits and four hyphens.
  EXPECT_EQ(newId.size(), 36);
  EXPECT_TRUE(
      log.contains(QStringLiteral("[BarcodeManager.generateWidgetFromFile] 组件 uuid 缺失或非字符串（原值: "
                                  "  ），重建为 ") +
                   newId))
      << log.text().toStdString();
  EXPECT_EQ(loaded.settingsManager()->labelWidth, 60.0);

  save(loaded);
  const LoadJson saved = savedMap(path("mixed.znte"));
  std::vector<std::string> keys;
  for (auto it = saved.begin(); it != saved.end(); ++it)
    keys.push_back(it.key());
  // Keys from the file keep their places, with "zExtra" still first. schemaVersion goes in after
  // version, and the two new sections go to the end.
  EXPECT_EQ(keys, (std::vector<std::string>{"zExtra", "name", "version", "schemaVersion", "tag",
                                            "labelsetting", "widgetobjects", "dataLinking", "rfid"}));
  const LoadJson &entries = saved.at("widgetobjects");
  ASSERT_EQ(entries.size(), 3u);
  // The rebuilt element comes first, although the file had it second; the two kept entries follow
  // in file order.
  EXPECT_EQ(entries[0].at("uuid"), newId.toStdString());
  // Equal as a whole, so the nested futureField is kept as well.
  EXPECT_EQ(entries[1], code);
  EXPECT_EQ(entries[2], future);
}

TEST_F(DocumentLoad, AFileThatIsNotADocumentShowsFileIncorrectAndLeavesTheRecentList) {
  struct BadFile {
    const char *name;
    QByteArray bytes;
  };
  // The first two are valid JSON but not objects. The third is cut off, the fourth has a byte that
  // is not UTF-8, and the last nests 600 arrays, which is past the decoder's limit of 512.
  const BadFile files[] = {
      {"array.znte", "[1,2]"},
      {"text.znte", "\"label\""},
      {"broken.znte", "{\"name\":"},
      {"latin1.znte", "{\"name\":\"\xE9\"}"},
      {"deep.znte", "{\"a\":" + QByteArray(600, '[') + QByteArray(600, ']') + "}"},
  };
  for (const BadFile &file : files) {
    loadWrite(path(file.name), file.bytes);
    // Listed first, so that the check for its absence below proves a removal.
    editor.computerFiles()->addRecentFile(path(file.name));
    notices.clear();
    EXPECT_FALSE(open(editor, path(file.name))) << file.name;
    EXPECT_EQ(notices, QStringList{"File content is incorrect or the file is corrupted."}) << file.name;
    EXPECT_FALSE(editor.computerFiles()->recentFiles.contains(path(file.name))) << file.name;
  }
  notices.clear();
  // A missing file is refused with one notice as well; its wording is left open here.
  EXPECT_FALSE(open(editor, path("missing.znte")));
  EXPECT_EQ(notices.size(), 1);
}

TEST_F(DocumentLoad, UnreadablePasswordsAreAnnouncedWithTheirCount) {
  const QString good = RfidPasswordCodec::encryptValue("11112222");
  QString broken = good;
  // Replaces a character with one that surely differs, whatever the encryption produced. Writing
  // to broken detaches it from good, so good stays readable.
  broken[12] = broken[12] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  const LoadJson document = {{"name", "Label Editor File"},
                             {"version", "1.0"},
                             {"tag", ".znte"},
                             {"labelsetting", LoadJson::object()},
                             {"widgetobjects", LoadJson::array()},
                             {"rfid",
                              {{"accessNewPassword", good.toStdString()},
                               {"accessOldPassword", broken.toStdString()},
                               {"killPassword", broken.toStdString()}}}};
  loadWrite(path("pw.znte"), QByteArray::fromStdString(document.dump()));
  ASSERT_TRUE(open(editor, path("pw.znte")));
  // The count is per field: both broken fields hold the same text and still count as two. The load
  // succeeds, and the readable password is kept.
  EXPECT_EQ(notices,
            QStringList{"2 RFID password(s) in this file could not be read and are empty now. Enter them "
                        "again before saving, or the file will keep them empty."});
  EXPECT_EQ(editor.rfidDataLinking()->accessNewPasswordController.text(), "11112222");
  EXPECT_EQ(editor.rfidDataLinking()->killPasswordController.text(), "");
}

TEST_F(DocumentLoad, AFailedWriteKeepsTheMergeBaseAndReachesTheCaller) {
  add<TextWidgetController>("text", 4700, 4850);
  editor.computerFiles()->currentFilePath = path("doc.znte");
  save(editor);
  // A copy, since mergeBase() gives a pointer to content that a save may replace.
  const LoadJson baseBefore = *editor.mergeBase();
  add<LineWidgetController>("line", 4600, 4900);
  // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
  // exception is thereby stored in the task and surfaces when the task is awaited, not when the
  // writer is called.
  label_editor_interpret_file::setWriter([](QString, QByteArray) -> QCoro::Task<void> {
    throw LabelFileWriteError("disk full");
    co_return;
  });
  // Calls the save directly instead of through save(), so that the exception can be checked.
  RunningTask<void> failing(editor.saveLabelEditorFile());
  ASSERT_TRUE(failing.done());
  EXPECT_THROW(failing.take(), LabelFileWriteError);
  // The line element was added before the failed save, so a base replaced too early would already
  // contain it.
  EXPECT_EQ(*editor.mergeBase(), baseBefore);
  label_editor_interpret_file::setWriter({});
  save(editor);
  EXPECT_EQ(editor.mergeBase()->at("widgetobjects").size(), 2u);
  // After a successful save the base equals the file on disk, key order included, which makes it
  // the right starting point for the next merge.
  EXPECT_EQ(savedMap(path("doc.znte")), *editor.mergeBase());
  // Clearing the editor forgets the file's content.
  editor.clearAllStatus();
  EXPECT_EQ(editor.mergeBase(), nullptr);
  EXPECT_TRUE(editor.preservedEntries().empty());
}

TEST_F(DocumentLoad, ADuplicateUuidGetsANewIdAndANonObjectEntryIsDropped) {
  add<TextWidgetController>("same", 4700, 4850);
  // Copied from the element already in the editor, so loading it is bound to meet a uuid in use.
  LoadJson entry = editor.widgetManager()->labelItemsDisplay[0]->returnCopyValues();
  LogCapture log;
  core::setClock(&clock);
  RunningTask<WidgetLoadOutcome> duplicate(BarcodeManager::generateWidgetFromFile(entry, &editor));
  // The load does not finish in the call itself; it waits for the clock, and runDue() lets it go
  // on.
  EXPECT_FALSE(duplicate.done());
  clock.runDue();
  ASSERT_TRUE(duplicate.done());
  EXPECT_EQ(duplicate.take(), WidgetLoadOutcome::loaded);
  // The duplicate is loaded as a second element and does not replace the first. Asserted because
  // the next line reads index 1.
  ASSERT_EQ(editor.widgetManager()->labelItemsDisplay.size(), 2);
  EXPECT_NE(editor.widgetManager()->labelItemsDisplay[1]->uuid(), "same");
  EXPECT_TRUE(log.contains("与已加载组件重复（原值: same），重建为 "));

  // A bare string has no fields to build from. It passes through the same wait and is then
  // reported as dropped, without an exception.
  RunningTask<WidgetLoadOutcome> notObject(BarcodeManager::generateWidgetFromFile(LoadJson("x"), &editor));
  EXPECT_FALSE(notObject.done());
  clock.runDue();
  ASSERT_TRUE(notObject.done());
  EXPECT_EQ(notObject.take(), WidgetLoadOutcome::dropped);
}
