/*
 * Checks how deleting the selected script changes the disk, the page and the printer, with a fake
 * page in place of a real one. The fixture tests set the page's selection, start the deletion
 * through run() or a click, move time past the fake printer's answer and then read the outcome and
 * the page's fields. The page and the panels it makes write to one shared log, so a test can
 * compare the order of calls across both. Removing an entry from the file tree is also tested
 * alone, without page or disk.
 */
#include "gui_fixture.h"

#include "shell/widgets/function_icon_qv_script.h"
#include "shell/widgets/script_file_deletion.h"
#include "shell/widgets/script_page_services.h"

#include "core/clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

namespace {

using namespace ui_widgets;
using nlohmann::ordered_json;

// The script page as plain fields, and a printer whose delete answer the test sets.
class FakeScriptPage : public ScriptPageServices {
 public:
  // Keeps a reference to the page and writes to its log, so a panel must not be used after its
  // page is gone. The bool is logged as a number: success gives "panel done: 1", failure "panel
  // done: 0".
  class Panel : public LowerPanel {
   public:
    explicit Panel(FakeScriptPage &page, QString message) : _page(page), _message(std::move(message)) {}
    void showLoading() override { _page.log << "panel busy: " + _message; }
    void operationDone(bool success) override { _page.log << QStringLiteral("panel done: %1").arg(success); }

   private:
    FakeScriptPage &_page;
    QString _message;
  };

  int selectionSource() const override { return source; }
  void setSelectionSource(int s) override { source = s; }
  QString selectedLocalPath() const override { return localPath; }
  ordered_json localFileTree() const override { return tree; }
  void setLocalFileTree(const ordered_json &t) override { tree = t; }
  void setPreviewImagePath(const QString &p) override { preview = p; }
  void clearPrinterSelectionFlags() override { log << "flags cleared"; }
  void updateData(const QString &status) override { this->status = status; }
  ordered_json printerFileList() const override { return printerFiles; }
  int selectedPrinterFileIndex() const override { return selectedPrinterFile; }
  void clearPrinterFileList() override { printerFiles = ordered_json::array(); }
  // Only notes the call and fills nothing in, so after a successful delete the list stays as
  // clearPrinterFileList() left it: empty.
  void getPrinterFilePaths() override { log << "relist"; }
  void getFilePathsNew(std::shared_ptr<LowerPanel> panel) override {
    log << "pick folder";
    panel->showLoading();
  }
  QCoro::Task<bool> fileDeleteSingle(ordered_json file) override {
    // Recorded before the wait, so a request counts as soon as it is sent. The answer is read
    // after the wait, so it is the value printerAccepts has then.
    deleted.push_back(file);
    co_await core::clock().delay(50);  // the printer takes a moment to answer
    co_return printerAccepts;
  }
  std::shared_ptr<LowerPanel> makeLowerPanel(const QString &message) override {
    return std::make_shared<Panel>(*this, message);
  }
  void showTip(const QString &code, bool iconType, const QString &message) override {
    log << QStringLiteral("tip %1 %2 %3").arg(code).arg(iconType).arg(message);
  }

  // In the tests 1 goes with localPath and 2 with printerFiles and its index; 0 means nothing is
  // selected, and a successful delete goes back to it.
  int source = 0;
  QString localPath;
  ordered_json tree = ordered_json::object();
  QString preview = "preview.png";
  QString status = "Idle";
  ordered_json printerFiles = ordered_json::array();
  int selectedPrinterFile = 0;
  bool printerAccepts = true;
  std::vector<ordered_json> deleted;
  QStringList log;
};

// Filled by position, so the order of the strings matters: the third is the folder panel's
// message, the fourth the delete panel's and the fifth the refusal tip's.
const ScriptFileTexts kTexts{"Delete", "Open Folder", "Retrieving Files", "Deleting Success",
                             "File deleted failed"};

class ScriptDeletionTest : public GuiFixture {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so no test runs without its two
  // files.
  void SetUp() override {
    GuiFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("sub");
    top = dir.filePath("top.py");
    nested = dir.filePath("sub/nested.py");
    for (const QString &p : {top, nested}) {
      QFile f(p);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("print(1)\n");
    }
    // Gives {"scripts": [top, {"sub": [nested]}]}: a file is a string in its folder's array, a
    // subfolder an object with an array of its own.
    page.tree = {{"scripts", {top.toStdString(), {{"sub", {nested.toStdString()}}}}}};
  }

  // The task must be started before time moves on, so that the fake's delay of 50 is already
  // running when advance(100) passes it; waitFor() then takes the result.
  ScriptDeleteOutcome run() {
    auto task = script_file_deletion::deleteFile(page, kTexts);
    advance(100);
    return QCoro::waitFor(std::move(task));
  }

  QTemporaryDir dir;
  QString top;
  QString nested;
  FakeScriptPage page;
};

TEST_F(ScriptDeletionTest, LocalFileInTheOpenedFolderLeavesDiskAndTree) {
  page.source = 1;
  page.localPath = top;
  EXPECT_EQ(run(), ScriptDeleteOutcome::LocalDeleted);
  EXPECT_FALSE(QFile::exists(top));
  EXPECT_EQ(page.tree["scripts"].size(), 1u);  // only the subfolder is left
  EXPECT_EQ(page.status, QStringLiteral("Running..."));
  EXPECT_EQ(page.source, 0);
  EXPECT_TRUE(page.preview.isEmpty());
}

TEST_F(ScriptDeletionTest, LocalFileInASubfolderLeavesTheDiskButStaysInTheTree) {
  page.source = 1;
  page.localPath = nested;
  const ordered_json before = page.tree;
  EXPECT_EQ(run(), ScriptDeleteOutcome::LocalDeleted);
  EXPECT_FALSE(QFile::exists(nested));
  EXPECT_EQ(page.tree, before);
}

TEST_F(ScriptDeletionTest, LocalFileThatCannotBeDeletedChangesNothing) {
  page.source = 1;
  // SetUp() does not create this name, so there is no file to remove.
  page.localPath = dir.filePath("missing.py");
  const ordered_json before = page.tree;
  EXPECT_EQ(run(), ScriptDeleteOutcome::LocalFailed);
  EXPECT_EQ(page.tree, before);
  EXPECT_EQ(page.source, 1);
  EXPECT_EQ(page.status, QStringLiteral("Idle"));
  EXPECT_TRUE(page.log.isEmpty());  // no dialog
}

TEST_F(ScriptDeletionTest, PrinterFileDeletedEmptiesTheListUntilItIsReadAgain) {
  page.source = 2;
  page.printerFiles = ordered_json::array({{{"name", "a.py"}, {"type", 3}}, {{"name", "b.py"}, {"type", 3}}});
  page.selectedPrinterFile = 1;
  EXPECT_EQ(run(), ScriptDeleteOutcome::PrinterDeleted);
  ASSERT_EQ(page.deleted.size(), 1u);
  EXPECT_EQ(page.deleted[0]["name"], "b.py");
  EXPECT_TRUE(page.printerFiles.empty());
  EXPECT_EQ(page.status, QStringLiteral("Running..."));
  EXPECT_EQ(page.source, 0);
  // The new listing is asked for before the panel reports the end.
  EXPECT_EQ(page.log,
            (QStringList{"panel busy: Deleting Success", "flags cleared", "relist", "panel done: 1"}));
}

TEST_F(ScriptDeletionTest, PrinterRefusalShowsTheTipAndKeepsTheSelection) {
  page.source = 2;
  page.printerFiles = ordered_json::array({{{"name", "a.py"}, {"type", 3}}});
  page.printerAccepts = false;
  EXPECT_EQ(run(), ScriptDeleteOutcome::PrinterFailed);
  EXPECT_EQ(page.printerFiles.size(), 1u);
  EXPECT_EQ(page.source, 2);
  EXPECT_EQ(page.preview, QStringLiteral("preview.png"));
  EXPECT_EQ(page.log, (QStringList{"panel busy: Deleting Success", "tip 0x004 0 File deleted failed",
                                   "panel done: 0"}));
}

TEST_F(ScriptDeletionTest, NothingSelectedDoesNothing) {
  const struct {
    int source;
    QString path;
    ordered_json files;
    int index;
  } cases[] = {
      {0, "", ordered_json::array(), 0},
      {1, "", ordered_json::array(), 0},
      {2, "", ordered_json::array(), 0},
      {2, "", ordered_json::array({{{"name", "a.py"}}}), 4},  // the index points past the list
  };
  // The page is not reset between rows; that works because each row sets the fields it needs and
  // must leave log and deleted empty.
  for (const auto &c : cases) {
    page.source = c.source;
    page.localPath = c.path;
    page.printerFiles = c.files;
    page.selectedPrinterFile = c.index;
    EXPECT_EQ(run(), ScriptDeleteOutcome::Nothing) << c.source;
    EXPECT_TRUE(page.log.isEmpty());
    EXPECT_TRUE(page.deleted.empty());
  }
}

TEST_F(ScriptDeletionTest, IconRowDeletesAndOpensFolders) {
  FunctionIconsQvScript row(page, kTexts, window.get());
  row.show();
  std::vector<ScriptDeleteOutcome> outcomes;
  QObject::connect(&row, &FunctionIconsQvScript::deleteFinished,
                   [&](ScriptDeleteOutcome o) { outcomes.push_back(o); });
  page.source = 2;
  page.printerFiles = ordered_json::array({{{"name", "a.py"}, {"type", 3}}});
  // A second click while the printer has not answered sends the file again.
  QTest::mouseClick(row.deleteIcon(), Qt::LeftButton);
  QTest::mouseClick(row.deleteIcon(), Qt::LeftButton);
  // One step of 100 covers both pending answers, and each click gets its own outcome.
  advance(100);
  EXPECT_EQ(page.deleted.size(), 2u);
  EXPECT_EQ(outcomes.size(), 2u);

  page.log.clear();
  QTest::mouseClick(row.folderIcon(), Qt::LeftButton);
  EXPECT_EQ(page.log, (QStringList{"pick folder", "panel busy: Retrieving Files"}));
}

TEST(ScriptTree, RemovesOnlyTopLevelEntries) {
  // b.py lies in the object for s, not directly in f's array, so asking for it returns false;
  // removing c.py takes the array from three entries to two.
  ordered_json tree = {{"f", {"/f/a.py", {{"s", {"/f/s/b.py"}}}, "/f/c.py"}}};
  EXPECT_TRUE(script_file_deletion::removeTopLevelEntry(tree, "/f/c.py"));
  EXPECT_FALSE(script_file_deletion::removeTopLevelEntry(tree, "/f/s/b.py"));
  EXPECT_FALSE(script_file_deletion::removeTopLevelEntry(tree, "/f/missing.py"));
  EXPECT_EQ(tree, (ordered_json{{"f", {"/f/a.py", {{"s", {"/f/s/b.py"}}}}}}));
  ordered_json empty = ordered_json::object();
  EXPECT_FALSE(script_file_deletion::removeTopLevelEntry(empty, "/x"));
}

}  // namespace
