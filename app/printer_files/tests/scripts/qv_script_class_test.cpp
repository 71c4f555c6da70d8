/*
 * Checks the part of the script page that holds the local and the printer's script files, with a
 * fake transfer dialog in place of the real one. dragFilePaths or getFilePathsNew reads a folder
 * into the controller's localFileTree, and generateWidgetsFromFileNew numbers its files as rows.
 * btnPressed for a local file and btnPressed2 for a printer file record the choice in the shared
 * controller, where one selection replaces the other. Callbacks given to the class count the
 * rebuilds and collect the picture paths.
 */
#include "printer_files/qv_script_class.h"

#include "../support/files_transfer_fake.h"
#include "../support/script_page_globals.h"

#include "command/cmd_scripts_console.h"
#include "core/clock.h"
#include "core/manual_clock.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "printer_files/files_transfer_ui.h"
#include "testing/task_wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The rows as text: "name#index@depth", a section as "[name@level: ...]".
QString scriptRowsText(const std::vector<ScriptFileRow> &rows) {
  QStringList parts;
  for (const ScriptFileRow &row : rows) {
    if (row.kind == ScriptFileRow::Kind::Section) {
      // A section holds the text of its own rows, so nesting shows as brackets. arg() fills the
      // lowest marker left, the title first; a title holding something like "%2" would be filled
      // in as well, so the names used here have none.
      parts << QStringLiteral("[%1@%2: %3]").arg(row.title).arg(row.depth).arg(scriptRowsText(row.children));
    } else {
      parts << QStringLiteral("%1#%2@%3").arg(row.title).arg(row.index).arg(row.depth);
    }
  }
  return parts.join(QStringLiteral(", "));
}

// The ASSERT needs a function returning void and leaves just this helper: the test goes on after a
// failed open, with the failure recorded.
void writeScriptFixtureFile(const QString &path, const QByteArray &bytes = "x") {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class ScriptClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(scriptGlobals.work.isValid());
    script = std::make_shared<QvScriptClass>([this] { ++rebuilds; });
    script->updateImg = [this](const QString &path) { images << path; };
    ui = std::make_shared<files_sim::FakeTransferUi>();
    file_management::setTransferUi(ui);
  }
  void TearDown() override { file_management::setTransferUi(nullptr); }

  // The folder of the page's example: hidden and private entries, a subfolder with
  // files of its own and a script beside it.
  QString makeProjectFolder() {
    const QString root = dir.filePath(QStringLiteral("project"));
    // Six files, of which three count: names that begin with "." or "_" are skipped, a folder
    // together with what it holds.
    writeScriptFixtureFile(root + QStringLiteral("/.git/config"));
    writeScriptFixtureFile(root + QStringLiteral("/_build/out.py"));
    writeScriptFixtureFile(root + QStringLiteral("/sub/inner.py"));
    writeScriptFixtureFile(root + QStringLiteral("/sub/deeper/d.png"));
    writeScriptFixtureFile(root + QStringLiteral("/run.py"));
    writeScriptFixtureFile(root + QStringLiteral("/.hidden.py"));
    return root;
  }

  QvScriptController &console() { return *script->controller; }

  files_sim::ScriptPageGlobals scriptGlobals;
  QTemporaryDir dir;
  std::shared_ptr<QvScriptClass> script;
  std::shared_ptr<files_sim::FakeTransferUi> ui;
  int rebuilds = 0;
  QStringList images;
};

TEST_F(ScriptClassTest, AFolderShowsItsSubfoldersAboveItsFilesAndNumbersRowsDepthFirst) {
  const QString root = makeProjectFolder();
  ASSERT_TRUE(script->dragFilePaths(root));
  EXPECT_EQ(script->localFileCount, 3);
  EXPECT_EQ(console().localFileSelected(), QList<bool>(3, false));
  EXPECT_EQ(rebuilds, 1);
  // A folder is an object with its name as the key and an array as the value; a file is its full
  // path as text. Subfolders stand ahead of files in the array.
  const nlohmann::ordered_json expected = nlohmann::ordered_json::parse(
      QStringLiteral(
          R"({"project": [{"sub": [{"deeper": ["%1/sub/deeper/d.png"]}, "%1/sub/inner.py"]}, "%1/run.py"]})")
          .arg(root)
          .toStdString());
  EXPECT_EQ(console().localFileTree(), expected) << console().localFileTree().dump();
  // Numbers run depth first over the files alone: d.png 0, inner.py 1, run.py 2. A file's depth is
  // two more than its section's: 1 + 2 = 3 in sub, 2 + 2 = 4 in deeper.
  EXPECT_EQ(scriptRowsText(script->generateWidgetsFromFileNew()),
            QStringLiteral("[sub@1: [deeper@2: d.png#0@4], inner.py#1@3], run.py#2@2"));
  // Built again, the numbering starts over.
  EXPECT_EQ(scriptRowsText(script->generateWidgetsFromFileNew()),
            QStringLiteral("[sub@1: [deeper@2: d.png#0@4], inner.py#1@3], run.py#2@2"));
}

TEST_F(ScriptClassTest, SubfoldersComeInTheReverseOfTheListingOrder) {
  const QString root = dir.filePath(QStringLiteral("many"));
  for (const char *name : {"f1", "f2", "f3"}) {
    writeScriptFixtureFile(root + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("/a.py"));
  }
  // An unsorted listing comes in whatever order the file system gives, so the expected names are
  // read from the same folder and not written down. prepend reverses them.
  QStringList listed;
  for (const QFileInfo &e :
       QDir(root).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted)) {
    listed.prepend(e.fileName());
  }
  ASSERT_TRUE(script->dragFilePaths(root));
  QStringList shown;
  for (const ScriptFileRow &row : script->generateWidgetsFromFileNew()) {
    shown << row.title;
  }
  EXPECT_EQ(shown, listed);
}

TEST_F(ScriptClassTest, ALinkBackUpIsListedOnceAndANonFolderDropChangesNothing) {
  const QString root = makeProjectFolder();
  // The link leads from sub back to the project folder. Followed without a check, it would list
  // the same files again at each turn; the count must stay 3.
  ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/sub/loop")));
  ASSERT_TRUE(script->dragFilePaths(root));
  EXPECT_EQ(script->localFileCount, 3);
  const nlohmann::ordered_json tree = console().localFileTree();

  EXPECT_FALSE(script->dragFilePaths(root + QStringLiteral("/run.py")));
  EXPECT_FALSE(script->dragFilePaths(dir.filePath(QStringLiteral("missing"))));
  EXPECT_EQ(console().localFileTree(), tree);
  EXPECT_EQ(rebuilds, 1);
}

TEST_F(ScriptClassTest, PickingAFolderReportsOnThePanelAndACancelKeepsTheTree) {
  core::ManualClock clock;
  core::ScopedClock scoped(clock);
  const QString root = makeProjectFolder();
  ui->folder = root;
  {
    RunningTask<void> picking(script->getFilePathsNew(ui->panel(QStringLiteral("retrievingFile"))));
    QCoreApplication::processEvents();
    EXPECT_EQ(ui->log->events, QStringList{QStringLiteral("retrievingFile loading")});
    // The tree is filled at 500 while the panel has no result yet; that comes by 600. The pause
    // holds back the report, not the reading.
    clock.advance(500);
    EXPECT_EQ(script->localFileCount, 3);
    EXPECT_TRUE(ui->outcomes().isEmpty());
    clock.advance(100);
    ASSERT_TRUE(picking.done());
  }
  EXPECT_EQ(ui->outcomes(), QStringList{QStringLiteral("retrievingFile done true")});
  const nlohmann::ordered_json tree = console().localFileTree();

  // No folder stands for a cancelled dialog: the panel is told false and the tree stays as it was.
  ui->folder.reset();
  RunningTask<void> cancelled(script->getFilePathsNew(ui->panel(QStringLiteral("retrievingFile"))));
  clock.advance(600);
  ASSERT_TRUE(cancelled.done());
  EXPECT_EQ(ui->outcomes().last(), QStringLiteral("retrievingFile done false"));
  EXPECT_EQ(console().localFileTree(), tree);
}

TEST_F(ScriptClassTest, SelectingALocalFileByItsExtension) {
  struct Case {
    const char *name;
    bool canRun;
    const char *preview;  // "self", "script" (the placeholder) or "" (unchanged empty)
  };
  const Case cases[] = {{"pic.png", false, "self"}, {"run.py", true, "script"}, {"notes.txt", false, ""}};
  for (const Case &c : cases) {
    // Without this the previous case's picture could still be set, and "notes.txt" would not show
    // that an extension of neither kind leaves the preview empty.
    console().cleanQvScript();
    images.clear();
    const QString path = dir.filePath(QString::fromUtf8(c.name));
    console().localFileSelected() = {false, false, false};
    console().printerFileSelected() = {true, false};
    script->btnPressed(1, path);
    EXPECT_EQ(console().fileSource(), 1) << c.name;
    EXPECT_EQ(console().statusText(), QString::fromUtf8(c.name));
    EXPECT_EQ(console().selectedFilePath(), path);
    EXPECT_EQ(console().canRun(), c.canRun) << c.name;
    EXPECT_EQ(console().localFileSelected(), (QList<bool>{false, true, false}));
    EXPECT_EQ(console().printerFileSelected(), (QList<bool>{false, false}));
    const QString preview = QString::fromUtf8(c.preview);
    const QString expected = preview == QLatin1String("self") ? path
                             : preview == QLatin1String("script")
                                 ? scriptGlobals.work.path() + QStringLiteral("/test.png")
                                 : QString();
    EXPECT_EQ(console().previewImagePath(), expected) << c.name;
    // The picture callback runs for a text file as well, with an empty path; last() needs that
    // entry, as images was cleared above.
    EXPECT_EQ(images.last(), expected);
    // Selecting a script leaves the main-menu record at the script page's entry.
    EXPECT_EQ(globals::mainMenuIndex, 2) << c.name;
  }
  // The placeholder written for a script is the page's "not yet run" picture.
  QFile written(scriptGlobals.work.path() + QStringLiteral("/test.png"));
  QFile asset(QvScriptClass::kLoadingPicture);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  ASSERT_TRUE(asset.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), asset.readAll());
}

TEST_F(ScriptClassTest, SelectingAPrinterFileClearsTheLocalSelection) {
  console().localFileSelected() = {true, false};
  console().printerFileSelected() = {false, false, false};
  script->printerScriptNames = {QStringLiteral("a.py"), QStringLiteral("scripts/x.py"),
                                QStringLiteral("b.pyc")};
  script->btnPressed2(1, QStringLiteral("scripts/x.py"));
  EXPECT_EQ(console().fileSource(), 2);
  EXPECT_EQ(script->selectedPrinterIndex, 1);
  EXPECT_EQ(console().statusText(), QStringLiteral("x.py"));
  EXPECT_EQ(console().selectedFilePath(), QStringLiteral("scripts/x.py"));
  EXPECT_TRUE(console().canRun());
  EXPECT_EQ(console().localFileSelected(), (QList<bool>{false, false}));
  EXPECT_EQ(console().printerFileSelected(), (QList<bool>{false, true, false}));
  EXPECT_EQ(globals::mainMenuIndex, 2);

  // A ".pyc" is listed but does not run; the selected path and preview stay.
  const QString preview = console().previewImagePath();
  script->btnPressed2(2, QStringLiteral("b.pyc"));
  EXPECT_FALSE(console().canRun());
  EXPECT_EQ(console().selectedFilePath(), QStringLiteral("scripts/x.py"));
  EXPECT_EQ(console().previewImagePath(), preview);
  EXPECT_EQ(console().statusText(), QStringLiteral("b.pyc"));

  // A click without an index is no selection.
  script->btnPressed2(-1, QStringLiteral("a.py"));
  script->btnPressed(-1, QStringLiteral("/x/a.py"));
  // 2 is the index from the ".pyc" click, so a ".pyc" does become the selected row although it
  // cannot run, and the -1 clicks left it alone.
  EXPECT_EQ(script->selectedPrinterIndex, 2);
}

TEST_F(ScriptClassTest, TheSelectedPrinterRowNamesItsRecordNotTheListingsIndex) {
  // Three records but two names: b.png is not among the script names. Index 1 therefore means
  // "scripts/x.py", the third record, while fileList[1] would be a.py.
  script->fileList = nlohmann::ordered_json::array({{{"name", "b.png"}, {"type", 3}},
                                                    {{"name", "a.py"}, {"type", 3}},
                                                    {{"name", "scripts/x.py"}, {"type", 3}}});
  script->printerScriptNames = {QStringLiteral("a.py"), QStringLiteral("scripts/x.py")};
  script->selectedPrinterIndex = 1;
  EXPECT_EQ(script->selectedPrinterRecord().value("name", std::string()), "scripts/x.py");
  // Past the end of the names: the answer is a null value and not an exception.
  script->selectedPrinterIndex = 5;
  EXPECT_TRUE(script->selectedPrinterRecord().is_null());
}

}  // namespace
