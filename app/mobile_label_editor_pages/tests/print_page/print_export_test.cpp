// "Export Command" on the phone's print screen: the first label's commands go into the
// file the user picked, ".txt" appended unless the name ends with it exactly; a
// cancelled dialog and a folder that cannot be written give their notices and leave no
// file.
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "link/globals.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_print_command_export.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "testing/printer_globals_reset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Answers the save dialog with a fixed path, or cancels.
class ScriptedSavePicker final : public MobileFilePicker {
 public:
  // Left empty it stands for a cancelled dialog. The value is reused for each saveFile call, so a
  // test sets it before every export it wants answered differently.
  std::optional<QString> answer;
  // The arguments of the latest saveFile call, kept for the tests to check what the page asked
  // for.
  QString title, suggested;
  QStringList extensions;
  // No test here opens a file, so the open dialog counts as cancelled.
  QCoro::Task<std::optional<QString>> pickFile(QStringList) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QString>> saveFile(QString t, QString s, QStringList e) override {
    title = t;
    suggested = s;
    extensions = e;
    // A copy: the task's co_return takes the value it is given.
    std::optional<QString> chosen = answer;
    co_return chosen;
  }
};

class PrintExport : public ::testing::Test {
 protected:
  // The reset comes before isOldPrinter is set, or it could undo the setting. The document and the
  // picker are in place before a test builds its page.
  PrintExport() {
    testing_support::resetPrinterGlobals();
    globals::isOldPrinter = true;
    document.document().setLabelWidth(50);
    document.document().setLabelHeight(30);
    document.document().setPaperWidth(50);
    auto code = std::make_shared<MobileShape>(MobileShapeType::qrCode, 25, 15, 12, 12);
    code->qrData = QStringLiteral("PD-0042");
    document.document().setShapes({code});
    // Members are initialised before the constructor body runs, so picker already exists here
    // although it is declared further down.
    MobileFilePicker::setCurrent(picker);
  }
  // The current picker is a static setting that outlives the fixture, so it is cleared to keep the
  // next test from getting this one's answers.
  ~PrintExport() override {
    MobileFilePicker::setCurrent(nullptr);
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    testing_support::resetPrinterGlobals();
  }

  // Runs one whole export and returns when it has finished. It waits for the page's preparation
  // first, so a failure the tests then read comes from the export and not from an unready page.
  void exportWith(MobilePrintPreviewPage &page) {
    QTRY_VERIFY_WITH_TIMEOUT(page.preparation().status() == PrintPreparationStatus::ready, 20000);
    bool done = false;
    // The lambda takes its references as parameters, which are kept in the coroutine's frame.
    // Captures would live in the temporary lambda object, which is gone after this statement while
    // the coroutine may still be suspended.
    [](MobilePrintPreviewPage &shown, bool &finished) -> QCoro::Task<> {
      co_await shown._exportCommands();
      finished = true;
    }(page, done);
    // The macro runs the event loop while it waits, which lets the suspended export go on. The
    // flag is the only sign of the end, since the returned task is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
  }

  // Whatever happened, every element shows the first record again.
  static void expectFirstRecordShown() {
    // Without this check an empty list would pass, because the loop below would compare nothing.
    const auto elements = LabelEditorController::instance().labelItemsDisplay();
    ASSERT_FALSE(elements.empty());
    for (const auto &element : elements)
      EXPECT_EQ(element->pageIndex(), 0);
  }

  // Held by its own type so that tests can set the answer and read the arguments, while the page
  // reaches the same object through MobileFilePicker.
  std::shared_ptr<ScriptedSavePicker> picker = std::make_shared<ScriptedSavePicker>();
  MobileLabelContentEditorController document;
  // Created anew for each test and removed with its contents, which is what lets the tests demand
  // an empty folder.
  QTemporaryDir folder;
};

}  // namespace

TEST(PrintCommandExportPath, TxtAppendedUnlessTheNameEndsWithItExactly) {
  // "a.TXT" differs only by case and "a.txt.bak" has the ending in the middle, so a comparison
  // that ignores case or a search anywhere in the name would fail here.
  const std::vector<std::pair<const char *, const char *>> cases{
      {"a.TXT", "a.TXT.txt"}, {"a.txt", "a.txt"}, {"command", "command.txt"}, {"a.txt.bak", "a.txt.bak.txt"}};
  for (const auto &[chosen, expected] : cases)
    EXPECT_EQ(mobile_print_command_export::commandFilePath(QString::fromLatin1(chosen)),
              QString::fromLatin1(expected));
}

TEST_F(PrintExport, TheFirstLabelsCommandsAreWritten) {
  for (const char *name : {"a.TXT", "a.txt"}) {
    SCOPED_TRACE(name);
    // A new page for each name, so the message checked below cannot be left over from the pass
    // before.
    MobilePrintPreviewPage page(document);
    picker->answer = folder.filePath(QString::fromLatin1(name));
    exportWith(page);
    EXPECT_EQ(picker->suggested, QStringLiteral("command"));
    EXPECT_EQ(picker->extensions, QStringList{QStringLiteral("txt")});
    EXPECT_EQ(picker->title, QStringLiteral("Export Command"));
    // The path comes from the function under test, so a wrong ending would go unnoticed here. The
    // literal names after the loop catch that.
    const QString written = mobile_print_command_export::commandFilePath(*picker->answer);
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << written.toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("W1,")) << "a whole label";
    // The expected count is the size of the file on disk, so the notice has to agree with what was
    // really written.
    EXPECT_EQ(page.lastExportMessage(),
              QStringLiteral("Exported successfully (%1 bytes)").arg(QFileInfo(written).size()));
    expectFirstRecordShown();
  }
  EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("a.TXT.txt"))));
  EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("a.txt"))));
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("a.txt.txt"))));
}

TEST_F(PrintExport, CancelledOrUnwritableLeavesNoFile) {
  MobilePrintPreviewPage page(document);
  // The same page does both exports of this test, so a cancelled one must also leave it able to
  // export again.
  picker->answer.reset();
  exportWith(page);
  EXPECT_EQ(page.lastExportMessage(), QStringLiteral("Export cancelled"));
  // This has to be checked before the blocker file below is created, which would make the folder
  // non-empty.
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
  expectFirstRecordShown();

  // A folder that cannot take the file (its "folder" is a file: root can write anywhere
  // else).
  const QString blocker = folder.filePath(QStringLiteral("blocker"));
  {
    // The inner scope closes the file at once and leaves an empty regular file on disk.
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // With the ending added, the target is "blocker/command.txt". Opening it must fail because its
  // parent is a regular file, whatever rights the user has.
  picker->answer = blocker + QStringLiteral("/command");
  exportWith(page);
  EXPECT_TRUE(page.lastExportMessage().startsWith(QStringLiteral("Export failed: ")))
      << page.lastExportMessage().toStdString();
  EXPECT_FALSE(QFile::exists(blocker + QStringLiteral("/command.txt")));
  expectFirstRecordShown();
  // Listing the folder also catches a file left under a different name, which the check for one
  // path would miss.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"blocker"});
}

TEST_F(PrintExport, RefusedRfidDataFailsTheExportAndEveryElementShowsTheFirstRecordAgain) {
  // exportWith still demands that the preparation becomes ready, so this data must pass the
  // preparation and be refused only when the commands are built.
  document.codes().restoreRfidText(QStringLiteral("E2801"));
  MobilePrintPreviewPage page(document);
  picker->answer = folder.filePath(QStringLiteral("command"));
  exportWith(page);
  EXPECT_TRUE(page.lastExportMessage().startsWith(QStringLiteral("Export failed: RfidDataFormatException(")))
      << page.lastExportMessage().toStdString();
  EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "nothing written";
  // The export ended by an exception, so this shows that the return to the first record does not
  // depend on success.
  expectFirstRecordShown();
}

// A turned box too large for a picture (over 65535 dots a side) cannot be drawn: the
// export stops with the render error instead of writing a label without the box.
TEST_F(PrintExport, ABoxTooLargeToDrawFailsTheExportWithTheRenderError) {
  // Any scale above about 7.3 dots a unit takes the 9000 side over the limit: at 8 dots it is
  // 72000, more than 65535.
  auto huge = std::make_shared<MobileShape>(MobileShapeType::rect, 25, 15, 9000, 10);
  huge->rotation = 30;
  huge->thickness = 0.5;
  // The QR code stays in the list. An export that merely skipped the box would therefore still
  // have a label to write, and the empty folder check would fail.
  MobileShapeList shapes = document.document().shapes();
  shapes.push_back(huge);
  document.document().setShapes(shapes);
  MobilePrintPreviewPage page(document);
  picker->answer = folder.filePath(QStringLiteral("command"));
  exportWith(page);
  EXPECT_TRUE(page.lastExportMessage().startsWith(QStringLiteral("Export failed: ")))
      << page.lastExportMessage().toStdString();
  // The message has to name the kind of shape that failed, not just report that drawing went
  // wrong.
  EXPECT_TRUE(page.lastExportMessage().contains(QStringLiteral("MobileShapeType.rect")))
      << page.lastExportMessage().toStdString();
  EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "nothing written";
  expectFirstRecordShown();
}
