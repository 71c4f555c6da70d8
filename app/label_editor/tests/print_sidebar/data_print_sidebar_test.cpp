// Printing data records from the print sidebar on a simulated printer: a text and a
// Code 128 from two columns of a workbook, a serial number and, where a case asks for
// it, a typed input. Enter in a field of the sidebar is that field's; the preview shows
// what the next print prints; a print that fails says why and counts nothing.
#include "sidebar_sim_fixture.h"

#include "support/print_support.h"
#include "support/workbook_files.h"

#include "barcode_readback/barcode_readback.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/excel_record_navigator.h"
#include "label_editor/views/sidebar/ui_edit_box.h"
#include "link/globals.h"
#include "printer_sim/label_interpreter.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double kDataPrintMm = canvas_units::perMm;

// What one label carries: the column text, the Code 128 and the serial.
struct LabelData {
  QString text;
  QString code;
  QString serial;
  bool operator==(const LabelData &) const = default;
};

std::ostream &operator<<(std::ostream &out, const LabelData &d) {
  return out << "{" << d.text.toStdString() << ", " << d.code.toStdString() << ", " << d.serial.toStdString()
             << "}";
}

class DataPrintSidebar : public SidebarSimFixture {
 protected:
  void SetUp() override {
    sim = &startPrinter(persona({}, "PrinterA", "SNA0001"));
    pc->connectedPrinterList = {entryFor(*sim, QStringLiteral("Alpha"))};
    connectTo(*sim, 0);
    editor.setPrinterProfile(&profile);
    setUpSimulatorLabel(editor, 1);
    workbook = dir.filePath(QStringLiteral("parts.xlsx"));
    ASSERT_TRUE(writeWorkbook(QString()));
    textColumn = std::make_shared<ExcelLinkInformation>();
    addLinkedText(QStringLiteral("name"), textColumn, 2);
    textColumn->changeFilePath(workbook);
    textColumn->setCellSelection(CellSelection{1, 0, QStringLiteral("Column_0"), QStringLiteral("Parts")});
    finish(textColumn->readExcelFile());
    ASSERT_FALSE(textColumn->loadError()) << textColumn->loadError()->toStdString();

    auto code = ElementFactory::create(LabelWidgetType::code128, &editor, QStringLiteral("code"));
    code128 = editor.addLabelItem(code, code->returnCopyValues());
    const QPointF label = editor.settingsManager()->getLabelPosition();
    code128->setXPos(label.x() + 2 * kDataPrintMm);
    code128->setYPos(label.y() + 8 * kDataPrintMm);
    code128->setWidthValue(34 * kDataPrintMm);
    code128->setHeightValue(8 * kDataPrintMm);
    code128->removeLinkFromList(code128->dataLinkers().front().get());
    codeColumn = std::make_shared<ExcelLinkInformation>();
    codeColumn->setDataLinker(editor.dataLinker());
    editor.dataLinker()->addLinker(code128, codeColumn);
    codeColumn->setCellSelection(CellSelection{1, 1, QStringLiteral("Column_1"), QStringLiteral("Parts")});
    code128->updateData(false);

    serial = std::make_shared<SerialDataLinkInformation>();
    serial->changeSerialData(QStringLiteral("0098"));
    serial->changeStep(5);
    addLinkedText(QStringLiteral("serial"), serial, 20);
  }

  // Header and 20 rows: "Partn" and 47110nn; the row changed is written differently.
  bool writeWorkbook(const QString &changedRow14) {
    std::vector<std::string> cells{"name", "code"};
    for (int n = 1; n <= 20; ++n) {
      if (n == 14 && !changedRow14.isEmpty()) {
        cells.push_back(changedRow14.toStdString());
        cells.push_back("9990014");
      } else {
        cells.push_back("Part" + std::to_string(n));
        cells.push_back(std::to_string(4711000 + n));
      }
    }
    std::vector<std::vector<const char *>> rows;
    for (size_t i = 0; i < cells.size(); i += 2)
      rows.push_back({cells[i].c_str(), cells[i + 1].c_str()});
    return workbook_files::writeTextSheet(workbook, "Parts", rows);
  }

  TextWidgetController *addLinkedText(const QString &uuid, const std::shared_ptr<LinkInformation> &link,
                                      double yMm) {
    return ::addLinkedText(editor, uuid, link, yMm);
  }
  InputDataLinkInformation *addInput() {
    auto input = std::make_shared<InputDataLinkInformation>();
    input->changeDefaultValue(QStringLiteral("LOT"));
    addLinkedText(QStringLiteral("lot"), input, 25);
    return input.get();
  }

  std::vector<QByteArray> rawJobs() {
    pumpUntil([] { return false; }, 20);
    sim->sync();
    return sim->state().rawJobs();
  }
  // Every label the printer printed, read back: the texts from its text lines, the
  // code from the page picture.
  std::vector<LabelData> printed() {
    rawJobs();
    const printer_sim::InterpretedJob job = sim->state().printedLabels();
    EXPECT_TRUE(job.errors.isEmpty()) << job.errors.join("; ").toStdString();
    std::vector<LabelData> labels;
    for (const printer_sim::PrintedLabel &label : job.labels) {
      LabelData data;
      // The column text at 2 mm, the serial at 20 mm, the typed input at 25 mm (8 dots a mm).
      for (const auto &text : label.texts) {
        if (text.y < 100)
          data.text = text.data;
        else if (text.y < 190)
          data.serial = text.data;
      }
      QImage page = label.page.convertToFormat(QImage::Format_Grayscale8);
      const barcode_readback::Decoded read = barcode_readback::read(page);
      EXPECT_TRUE(read.valid) << "the printed Code 128 does not read";
      data.code = read.text;
      labels.push_back(data);
    }
    return labels;
  }
  // What the preview shows on its current page: the texts of its element copies and
  // the code read back from the page's picture.
  LabelData previewed() {
    settle(300);
    LabelData data;
    // The copies in the order of the label's elements: the column text, the code, the
    // serial and the typed input.
    const auto copies = editor.printAndPreview()->getPreviewWidgets(editor.printAndPreview()->currentPage);
    EXPECT_GE(copies.size(), 3);
    if (copies.size() >= 3) {
      data.text = copies[0]->displayData();
      data.serial = copies[2]->displayData();
    }
    QImage picture = overlay()->leftViewport()->captureLive(3).convertToFormat(QImage::Format_Grayscale8);
    const barcode_readback::Decoded read = barcode_readback::read(picture);
    EXPECT_TRUE(read.valid) << "the previewed Code 128 does not read";
    data.code = read.text;
    return data;
  }
  static LabelData row(int n, const QString &serialText) {
    return {QStringLiteral("Part") + QString::number(n), QString::number(4711000 + n), serialText};
  }

  QLineEdit *recordField() { return sidebar().recordNavigator()->field(); }
  // The sidebar's notice of a failed print (none before one failed).
  QLabel *failureNotice() { return sidebar().findChild<QLabel *>(QStringLiteral("PrintFailureNotice")); }
  void typeInto(QLineEdit *field, const QString &text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
  }
  // The input dialog's Confirm, by Enter in its only field.
  void confirmInput() {
    InputVariableDialog *dialog = inputDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog->field(dialog->orderedKeys().first()), Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return !sidebar().printJob()->isRunning(); }));
    settle(50);
  }
  void cancelInput() {
    InputVariableDialog *dialog = inputDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    settle(600);
    ASSERT_EQ(inputDialog(), nullptr);
  }

  // Row 14 rewritten on disk, the file's time some seconds on.
  void changeRow14() {
    ASSERT_TRUE(writeWorkbook(QStringLiteral("CHANGED-14")));
    QFile file(workbook);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(30), QFileDevice::FileModificationTime));
  }
  QString workbookNotice() {
    QLabel *notice = sidebar().findChild<QLabel *>(QStringLiteral("WorkbookNotice"));
    return notice && notice->isVisible() ? notice->text() : QString();
  }
  void printAndWaitForClose() {
    QTest::mouseClick(sidebar().printButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !previewShown(); })) << "the preview stayed open";
  }
  // The window as drawn, kept where ZANTOR_SCREENS_DIR says.
  void saveScreen(const QString &name) {
    if (const QByteArray dir = qgetenv("ZANTOR_SCREENS_DIR"); !dir.isEmpty())
      window.grab().save(QString::fromUtf8(dir) + QStringLiteral("/") + name + QStringLiteral(".png"));
  }
  static LabelData changed14() {
    return {QStringLiteral("CHANGED-14"), QStringLiteral("9990014"), QStringLiteral("0098")};
  }

  FixedPrinterProfile profile{0};
  printer_sim::PrinterSimulator *sim = nullptr;
  QTemporaryDir dir;
  QString workbook;
  std::shared_ptr<ExcelLinkInformation> textColumn;
  std::shared_ptr<ExcelLinkInformation> codeColumn;
  std::shared_ptr<SerialDataLinkInformation> serial;
  WidgetSpecificController *code128 = nullptr;
};

// Enter in any text field of the sidebar is that field's: the record field goes to its
// record, the others commit their text; none of them prints or asks for the input.
// Enter on the sidebar itself still prints.
TEST_F(DataPrintSidebar, EnterInAFieldOfTheSidebarIsTheFieldsAndPrintsNothing) {
  struct Case {
    const char *name;
    bool withInput;
  };
  for (const Case c : {Case{"without a typed input", false}, Case{"with a typed input", true}}) {
    SCOPED_TRACE(c.name);
    if (c.withInput)
      addInput();
    editor.dataLinker()->gotoRecord(0);
    const size_t before = rawJobs().size();
    PrintSidebar &bar = open();
    ASSERT_NE(bar.recordNavigator(), nullptr);
    typeInto(recordField(), QStringLiteral("3"));
    QTest::keyClick(recordField(), Qt::Key_Return);
    settle(300);
    EXPECT_EQ(editor.dataLinker()->currentRecordIndex, 2) << "Enter in the record field goes to record 3";
    for (QLineEdit *field : {bar.amountField(), bar.copiesField(), bar.offsetTopBox()->field()}) {
      ASSERT_NE(field, nullptr);
      field->setFocus();
      QTest::keyClick(field, Qt::Key_Return);
      settle(100);
    }
    EXPECT_EQ(rawJobs().size(), before) << "an Enter that a field took printed";
    EXPECT_EQ(inputDialog(), nullptr) << "an Enter that a field took asked for the input";
    EXPECT_EQ(serial->serialData(), QStringLiteral("0098"));
    EXPECT_TRUE(previewShown());

    // On the sidebar itself Enter prints record 3.
    bar.setFocus();
    QTest::keyClick(&bar, Qt::Key_Return);
    settle(50);
    if (c.withInput) {
      confirmInput();
      cancelInput();
      closePreview();
    } else {
      ASSERT_TRUE(pumpUntil([&] { return !previewShown(); }));
    }
    const std::vector<LabelData> labels = printed();
    ASSERT_EQ(labels.size(), before + 1);
    EXPECT_EQ(labels.back(), row(3, QStringLiteral("0098")));
    serial->changeSerialData(QStringLiteral("0098"));
  }
}

// The speed and darkness drop-downs make their entry only when their list opens, after
// the sidebar was built: what is typed with the list open goes into that entry, and
// Enter takes the typed value and prints nothing.
TEST_F(DataPrintSidebar, EnterInAnEntryMadeAfterTheSidebarPrintsNothing) {
  editor.dataLinker()->gotoRecord(0);
  const size_t before = rawJobs().size();
  PrintSidebar &bar = open();
  struct Case {
    const char *name;
    LabelEditorDropDown *dropDown;
    QString typed;
  };
  for (const Case &c : {Case{"print speed", bar.speedDropDown(), QStringLiteral("3")},
                        Case{"darkness", bar.darknessDropDown(), QStringLiteral("7")}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.dropDown, nullptr);
    QTest::mouseClick(c.dropDown, Qt::LeftButton, {}, QPoint(10, c.dropDown->height() / 2));
    settle(400);
    LabelEditorDropDownHelper *list = c.dropDown->state().helper();
    ASSERT_NE(list, nullptr) << "the list did not open";
    QLineEdit *entry = list->freeValueField();
    ASSERT_NE(entry, nullptr);
    // The keys go where the keyboard goes: the opened list's entry takes them.
    QWidget *typedInto = QApplication::focusWidget();
    ASSERT_NE(typedInto, nullptr);
    EXPECT_EQ(typedInto, entry) << "the opened list's entry does not have the focus";
    QTest::keyClick(typedInto, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(typedInto, c.typed);
    QTest::keyClick(typedInto, Qt::Key_Return);
    settle(600);
    EXPECT_EQ(rawJobs().size(), before) << "Enter in the drop-down's entry printed";
    EXPECT_FALSE(bar.printJob()->isRunning());
    EXPECT_TRUE(previewShown()) << "Enter in the drop-down's entry closed the preview";
    EXPECT_TRUE(c.dropDown->displayedText.startsWith(c.typed)) << c.dropDown->displayedText.toStdString();
  }
  // A field made after the sidebar that leaves Enter to its parents: the sidebar hears
  // the key, but it was the field's.
  auto *late = new QLineEdit(&bar);
  late->show();
  late->setFocus();
  QTest::keyClick(late, Qt::Key_Return);
  settle(300);
  EXPECT_EQ(rawJobs().size(), before) << "Enter in a field made after the sidebar printed";
  EXPECT_TRUE(previewShown());
  delete late;
  // On the sidebar itself Enter still prints.
  bar.setFocus();
  QTest::keyClick(&bar, Qt::Key_Return);
  ASSERT_TRUE(pumpUntil([&] { return !previewShown(); }));
  EXPECT_EQ(rawJobs().size(), before + 1);
}

// Enter while one of the sidebar's lists is open is the list's: nothing prints, whichever
// list it is and wherever the keyboard is.
TEST_F(DataPrintSidebar, EnterWithAListOpenPrintsNothing) {
  editor.dataLinker()->gotoRecord(0);
  const size_t before = rawJobs().size();
  PrintSidebar &bar = open();
  struct Case {
    const char *name;
    LabelEditorDropDown *dropDown;
  };
  for (const Case &c : {Case{"mode", bar.modeDropDown()}, Case{"media", bar.mediaDropDown()},
                        Case{"printer", bar.printerDropDown()}, Case{"print speed", bar.speedDropDown()},
                        Case{"darkness", bar.darknessDropDown()}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.dropDown, nullptr);
    QTest::mouseClick(c.dropDown, Qt::LeftButton, {}, QPoint(10, c.dropDown->height() / 2));
    settle(400);
    ASSERT_NE(c.dropDown->state().helper(), nullptr) << "the list did not open";
    for (QWidget *target : {QApplication::focusWidget(), static_cast<QWidget *>(&bar)}) {
      if (!target)
        continue;
      QTest::keyClick(target, Qt::Key_Return);
      settle(300);
      EXPECT_EQ(rawJobs().size(), before) << "Enter with the list open printed";
      EXPECT_FALSE(bar.printJob()->isRunning());
      ASSERT_TRUE(previewShown()) << "Enter with the list open closed the preview";
    }
    // The list closes as the user closes it: a second click on its drop-down.
    if (c.dropDown->state().helper())
      QTest::mouseClick(c.dropDown, Qt::LeftButton, {}, QPoint(10, c.dropDown->height() / 2));
    settle(400);
  }
  EXPECT_EQ(rawJobs().size(), before);
}

// Records past the sheet's last row print that row again; the preview says so before
// the print, and the print keeps the rule.
TEST_F(DataPrintSidebar, RecordsPastTheLastRowAreSaidBeforeThePrint) {
  struct Case {
    int record;  // from 1
    const char *amount;
    const char *said;  // empty: nothing said
  };
  const Case cases[] = {
      {13, "8", ""},
      {13, "10", "Records past the last row repeat it: records 21 to 22 print row 20 again."},
      {20, "1", ""},
      {20, "3", "Records past the last row repeat it: records 21 to 22 print row 20 again."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.record) + " x " + c.amount);
    editor.dataLinker()->gotoRecord(c.record - 1);
    PrintSidebar &bar = open();
    typeInto(bar.amountField(), QString::fromLatin1(c.amount));
    settle(100);
    EXPECT_EQ(bar.pastLastRowNotice()->isVisible(), *c.said != 0);
    EXPECT_EQ(bar.pastLastRowNotice()->text(), QString::fromUtf8(c.said));
    closePreview();
  }
  // Record 13, ten labels: rows 13 to 20, then row 20 twice.
  editor.dataLinker()->gotoRecord(12);
  PrintSidebar &bar = open();
  typeInto(bar.amountField(), QStringLiteral("10"));
  printAndWaitForClose();
  std::vector<QString> texts;
  for (const LabelData &label : printed())
    texts.push_back(label.text);
  std::vector<QString> expected;
  for (int n : {13, 14, 15, 16, 17, 18, 19, 20, 20, 20})
    expected.push_back(QStringLiteral("Part") + QString::number(n));
  EXPECT_EQ(texts, expected);
}

// The printer lost while the preview is open, the loss prompt cancelled: Print makes
// and sends nothing and says why in the user's words; the preview stays on its label.
// Connected again, Print prints the record and serial the preview showed.
TEST_F(DataPrintSidebar, APrinterLostWithThePreviewOpenIsSaidAndThePrintAfterAReconnectIsTheNext) {
  editor.dataLinker()->gotoRecord(2);
  PrintSidebar &bar = open();
  const size_t before = rawJobs().size();
  globals::isConnected = false;  // as the loss leaves it once its prompt is cancelled
  QTest::mouseClick(bar.printButton(), Qt::LeftButton);
  settle(600);
  EXPECT_EQ(rawJobs().size(), before) << "something was sent with no printer";
  EXPECT_TRUE(previewShown());
  ASSERT_TRUE(failureNotice()->isVisible());
  EXPECT_EQ(failureNotice()->text(),
            i18n::tr(QStringLiteral("printFailedBecause"))
                .arg(QStringLiteral("The printer is not connected; nothing was sent")));
  EXPECT_EQ(serial->serialData(), QStringLiteral("0098")) << "the serial moved on by a label not printed";
  EXPECT_EQ(previewed(), row(3, QStringLiteral("0098")));

  connectTo(*sim, 0);
  printAndWaitForClose();
  ASSERT_EQ(printed().size(), before + 1);
  EXPECT_EQ(printed().back(), row(3, QStringLiteral("0098")));
}

// Record moves and prints with the preview open (a typed input keeps it open): after
// each, the preview shows the record and the serial that the next print prints.
TEST_F(DataPrintSidebar, ThePreviewShowsTheLabelTheNextPrintPrints) {
  addInput();
  editor.dataLinker()->gotoRecord(13);
  open();
  EXPECT_EQ(previewed(), row(14, QStringLiteral("0098")));
  // A print of one label: the record moves on to 15, the serial to 0103.
  QTest::mouseClick(sidebar().printButton(), Qt::LeftButton);
  settle(50);
  confirmInput();
  ASSERT_EQ(rawJobs().size(), 1u) << sidebar().printJob()->lastError().toStdString();
  cancelInput();
  EXPECT_EQ(previewed(), row(15, QStringLiteral("0103")));
  // A move through the record field, then the next button.
  typeInto(recordField(), QStringLiteral("3"));
  QTest::keyClick(recordField(), Qt::Key_Return);
  EXPECT_EQ(previewed(), row(3, QStringLiteral("0103")));
  QTest::mouseClick(sidebar().recordNavigator()->nextButton(), Qt::LeftButton);
  EXPECT_EQ(previewed(), row(4, QStringLiteral("0103")));
  QTest::mouseClick(sidebar().printButton(), Qt::LeftButton);
  settle(50);
  confirmInput();
  cancelInput();
  EXPECT_EQ(previewed(), row(5, QStringLiteral("0108")));
  closePreview();
  EXPECT_EQ(printed(), (std::vector<LabelData>{row(14, "0098"), row(4, "0103")}));
}

// A code without data cannot be printed: the sidebar says why in the interface
// language, nothing is sent and the serial is not consumed.
TEST_F(DataPrintSidebar, AFailedPrintSaysWhyAndCountsNothing) {
  addInput();
  // A column the sheet does not have: the code has no data.
  codeColumn->setCellSelection(CellSelection{1, 5, QStringLiteral("Column_5"), QStringLiteral("Parts")});
  code128->updateData(false);
  open();
  QTest::mouseClick(sidebar().printButton(), Qt::LeftButton);
  settle(50);
  confirmInput();
  EXPECT_TRUE(rawJobs().empty());
  EXPECT_EQ(serial->serialData(), QStringLiteral("0098"));
  EXPECT_EQ(editor.dataLinker()->currentRecordIndex, 0);
  cancelInput();
  saveScreen(QStringLiteral("print_sidebar_print_failed"));
  QLabel *notice = failureNotice();
  ASSERT_NE(notice, nullptr) << "the sidebar does not say why the print failed";
  EXPECT_TRUE(notice->isVisible());
  const QString said = notice->text();
  EXPECT_TRUE(
      said.startsWith(i18n::tr(QStringLiteral("printFailedBecause")).section(QStringLiteral("%1"), 0, 0)))
      << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("Code128"))) << "names the code: " << said.toStdString();
}

// A workbook changed on disk is read again before the preview and the print, and the
// sidebar says so: in the open document, after a save and a reopen (whose stored copy
// holds the old row), and when it changes while the preview is open.
TEST_F(DataPrintSidebar, AWorkbookChangedBeforeThePreviewIsReadAgainAndSaidSo) {
  editor.dataLinker()->gotoRecord(13);
  changeRow14();
  open();
  EXPECT_EQ(workbookNotice(),
            i18n::tr(QStringLiteral("workbookReadAgain")).arg(QStringLiteral("parts.xlsx")));
  saveScreen(QStringLiteral("print_sidebar_workbook_read_again"));
  EXPECT_EQ(previewed(), changed14());
  printAndWaitForClose();
  EXPECT_EQ(printed(), std::vector<LabelData>{changed14()});
}

TEST_F(DataPrintSidebar, AReopenedLabelWhoseWorkbookChangedPrintsTheFileNotItsStoredCopy) {
  editor.dataLinker()->gotoRecord(13);
  const QString document = dir.filePath(QStringLiteral("parts-label.znte"));
  editor.computerFiles()->currentFilePath = document;
  finishOnClock(clock, editor.computerFiles()->saveFile());
  ASSERT_TRUE(QFile::exists(document));
  changeRow14();
  ASSERT_TRUE(finishOnClock(clock, editor.computerFiles()->openFile(document)));
  ASSERT_EQ(editor.dataLinker()->currentRecordIndex, 13);
  open();
  EXPECT_FALSE(workbookNotice().isEmpty());
  EXPECT_EQ(previewed(), changed14());
  printAndWaitForClose();
  EXPECT_EQ(printed(), std::vector<LabelData>{changed14()});
}

TEST_F(DataPrintSidebar, AWorkbookChangedWhileThePreviewIsOpenIsReadAgainForThePrint) {
  editor.dataLinker()->gotoRecord(13);
  open();
  EXPECT_EQ(workbookNotice(), QString());
  EXPECT_EQ(previewed(), row(14, QStringLiteral("0098")));
  changeRow14();
  printAndWaitForClose();
  EXPECT_EQ(printed(), std::vector<LabelData>{changed14()});
}

// A workbook that is there but cannot be read: the preview says so and shows the copy
// held; a print asks first and prints that copy only on a yes. A workbook that is not
// there at all prints the stored copy, as before.
// A label reaching past its edge and a workbook that no longer reads: the first Print
// asks about the workbook's stored copy, before any word on the edge; with a yes the
// job's own question on the edge follows and the copy prints.
TEST_F(DataPrintSidebar, AnUnreadableWorkbookIsAskedAboutFirst) {
  editor.dataLinker()->gotoRecord(13);
  open();
  ASSERT_EQ(tipDialog(), nullptr);
  // While the preview is open the workbook stops reading and the code is moved to
  // reach past the label's edge (20 + 34 mm on a 40 mm label).
  {
    QFile file(workbook);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("PK\x03\x04 this is not a workbook");
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(30), QFileDevice::FileModificationTime));
  }
  const QPointF label = editor.settingsManager()->getLabelPosition();
  code128->setXPos(label.x() + 20 * kDataPrintMm);
  settle(1000);  // the pages made again for the move, their pictures taken
  ASSERT_FALSE(editor.printAndPreview()->boundsWarned) << tipText().toStdString();
  QTest::mouseClick(sidebar().printButton(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return tipDialog() != nullptr; }));
  auto *question = qobject_cast<shell::DialogTipsWithCancel *>(tipDialog());
  ASSERT_NE(question, nullptr) << tipText().toStdString();
  EXPECT_TRUE(question->showMessage().contains(QStringLiteral("parts.xlsx"))) << tipText().toStdString();
  EXPECT_FALSE(editor.printAndPreview()->boundsWarned) << "the preview's word on the edge came first";
  QTest::mouseClick((QWidget *)question->confirmButton(), Qt::LeftButton);
  settle(100);
  // The job's own question on the edge.
  ASSERT_TRUE(pumpUntil([&] { return qobject_cast<shell::DialogTipsWithCancel *>(tipDialog()) != nullptr; }));
  auto *edge = qobject_cast<shell::DialogTipsWithCancel *>(tipDialog());
  EXPECT_EQ(edge->showMessage(), i18n::tr(QStringLiteral("printWidgetOutOfBounds")));
  QTest::mouseClick((QWidget *)edge->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return !previewShown(); }));
  ASSERT_EQ(rawJobs().size(), 1u);
}

// A label moved past its edge while the preview is open, the workbook as it was: Print
// makes the pages again for the amount and copies taken in, and the word on the edge is
// the job's question alone, not the preview's first.
TEST_F(DataPrintSidebar, ALabelMovedPastItsEdgeIsAskedAboutByThePrintAlone) {
  editor.dataLinker()->gotoRecord(13);
  open();
  ASSERT_EQ(tipDialog(), nullptr);
  const QPointF label = editor.settingsManager()->getLabelPosition();
  code128->setXPos(label.x() + 20 * kDataPrintMm);
  settle(1000);
  ASSERT_FALSE(editor.printAndPreview()->boundsWarned) << tipText().toStdString();
  QTest::mouseClick(sidebar().printButton(), Qt::LeftButton);
  EXPECT_FALSE(editor.printAndPreview()->boundsWarned)
      << "the preview's word on the edge came with the click";
  ASSERT_TRUE(pumpUntil([&] { return qobject_cast<shell::DialogTipsWithCancel *>(tipDialog()) != nullptr; }));
  auto *edge = qobject_cast<shell::DialogTipsWithCancel *>(tipDialog());
  EXPECT_EQ(edge->showMessage(), i18n::tr(QStringLiteral("printWidgetOutOfBounds")));
  EXPECT_FALSE(editor.printAndPreview()->boundsWarned) << "the preview's word on the edge came first";
  QTest::mouseClick((QWidget *)edge->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return !previewShown(); }));
  ASSERT_EQ(rawJobs().size(), 1u);
}
TEST_F(DataPrintSidebar, AnUnreadableWorkbookIsSaidAndItsCopyPrintsOnlyWithAYes) {
  struct Case {
    const char *name;
    bool yes;
  };
  editor.dataLinker()->gotoRecord(13);
  {
    QFile file(workbook);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("PK\x03\x04 this is not a workbook");
  }
  size_t printedBefore = 0;
  for (const Case c : {Case{"no", false}, Case{"yes", true}}) {
    SCOPED_TRACE(c.name);
    open();
    EXPECT_TRUE(workbookNotice().contains(QStringLiteral("parts.xlsx"))) << workbookNotice().toStdString();
    EXPECT_EQ(previewed(), row(14, QStringLiteral("0098")));
    QTest::mouseClick(sidebar().printButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return tipDialog() != nullptr; }));
    auto *question = qobject_cast<shell::DialogTipsWithCancel *>(tipDialog());
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->showMessage().contains(QStringLiteral("parts.xlsx")));
    QTest::mouseClick(c.yes ? (QWidget *)question->confirmButton() : (QWidget *)question->cancelButton(),
                      Qt::LeftButton);
    if (c.yes) {
      ASSERT_TRUE(pumpUntil([&] { return !previewShown(); }));
      ++printedBefore;
    } else {
      settle(300);
      EXPECT_TRUE(previewShown()) << "no print: the preview stays";
      closePreview();
    }
    EXPECT_EQ(printed().size(), printedBefore);
  }
  EXPECT_EQ(printed().back(), row(14, QStringLiteral("0098")));

  // Not there: the stored copy, without a question.
  ASSERT_TRUE(QFile::remove(workbook));
  editor.dataLinker()->gotoRecord(13);
  serial->changeSerialData(QStringLiteral("0098"));
  open();
  EXPECT_EQ(workbookNotice(), QString());
  printAndWaitForClose();
  EXPECT_EQ(printed().back(), row(14, QStringLiteral("0098")));
}

}  // namespace
