// The real start-up in-process (app_main::main with a main window, offscreen) on the
// test clock, reconnecting a simulated printer on a loopback address of its own; a
// label of spreadsheet records opened as a second start opens it, printed from the
// top bar's print preview by keys: Enter in the record field goes to the record and
// prints nothing, Enter on the sidebar prints that record.
#include "shell/tests/support/one_printer_startup.h"
#include "support/print_support.h"
#include "support/workbook_files.h"

#include "barcode_readback/barcode_readback.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "label_editor/label_editor_page.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/views/data_linking/data_linker_overlay.h"
#include "label_editor/views/printing/change_page_num.h"
#include "label_editor/views/printing/print_and_preview_overlay.h"
#include "label_editor/views/printing/print_sidebar.h"
#include "label_editor/views/sidebar/excel_record_navigator.h"
#include "label_editor/views/topbar/label_editor_top_bar.h"
#include "link/globals_printer_records.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"
#include "shell/dialog_tips.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/tooltip_custom.h"
#include "testing/clock_pump.h"
#include "transport/link_notice_hooks.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFont>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <iostream>

namespace {

constexpr double kStartupLabelMm = canvas_units::perMm;
const QByteArray kDataPrintChannelKey = QByteArrayLiteral("data-print-k16!!");

class DataPrintStartup : public OnePrinterStartupTest {
 protected:
  DataPrintStartup() : OnePrinterStartupTest(kDataPrintChannelKey) {}

  void startPrinter() {
    printer_sim::Persona persona = printer_sim::Persona::current(false);
    persona.allProperty["networkPort"] = 9101;
    persona.series["tphDpi"] = 0;
    address = OnePrinterStartupTest::startPrinter(std::move(persona), kDataPrintChannelKey);
    ASSERT_TRUE(sim->isRunning());
    sim->state().setRawEcho(false);
  }

  // A label of a text and a Code 128 from the workbook's two columns and a serial
  // (0098, step 5), saved where the test keeps it; made by an editor of the test's own.
  // Row n's name is "Partn" unless given.
  QString writeLabel(const std::function<std::string(int)> &name = {}) {
    const QString book = files.filePath(QStringLiteral("parts.xlsx"));
    std::vector<std::string> cells{"name", "code"};
    for (int n = 1; n <= 20; ++n) {
      cells.push_back(name ? name(n) : "Part" + std::to_string(n));
      cells.push_back(std::to_string(4711000 + n));
    }
    std::vector<std::vector<const char *>> rows;
    for (size_t i = 0; i < cells.size(); i += 2)
      rows.push_back({cells[i].c_str(), cells[i + 1].c_str()});
    EXPECT_TRUE(workbook_files::writeTextSheet(book, "Parts", rows));

    const QString document = files.filePath(QStringLiteral("parts label.znte"));
    LabelEditorController editor;
    setUpSimulatorLabel(editor, 1);
    const QPointF label = editor.settingsManager()->getLabelPosition();
    auto column = std::make_shared<ExcelLinkInformation>();
    addLinkedText(editor, QStringLiteral("name"), column, 2);
    column->changeFilePath(book);
    column->setCellSelection(CellSelection{1, 0, QStringLiteral("Column_0"), QStringLiteral("Parts")});
    finishOnClock(clock(), column->readExcelFile());
    auto code = ElementFactory::create(LabelWidgetType::code128, &editor, QStringLiteral("code"));
    WidgetSpecificController *code128 = editor.addLabelItem(code, code->returnCopyValues());
    code128->setXPos(label.x() + 2 * kStartupLabelMm);
    code128->setYPos(label.y() + 8 * kStartupLabelMm);
    code128->setWidthValue(34 * kStartupLabelMm);
    code128->setHeightValue(8 * kStartupLabelMm);
    code128->removeLinkFromList(code128->dataLinkers().front().get());
    auto codeColumn = std::make_shared<ExcelLinkInformation>();
    codeColumn->setDataLinker(editor.dataLinker());
    editor.dataLinker()->addLinker(code128, codeColumn);
    codeColumn->setCellSelection(CellSelection{1, 1, QStringLiteral("Column_1"), QStringLiteral("Parts")});
    auto serial = std::make_shared<SerialDataLinkInformation>();
    serial->changeSerialData(QStringLiteral("0098"));
    serial->changeStep(5);
    addLinkedText(editor, QStringLiteral("serial"), serial, 20);
    editor.computerFiles()->currentFilePath = document;
    finishOnClock(clock(), editor.computerFiles()->saveFile());
    EXPECT_TRUE(QFile::exists(document));
    return document;
  }

  // A label of one QR code, 20 mm square at (18, 5) mm, fed by the workbook's one column.
  QString writeQrLabel(const std::vector<const char *> &names) {
    const QString book = files.filePath(QStringLiteral("names.xlsx"));
    std::vector<std::vector<const char *>> rows{{"name"}};
    for (const char *name : names)
      rows.push_back({name});
    EXPECT_TRUE(workbook_files::writeTextSheet(book, "Names", rows));
    const QString document = files.filePath(QStringLiteral("names label.znte"));
    LabelEditorController editor;
    setUpSimulatorLabel(editor, 1);
    const QPointF label = editor.settingsManager()->getLabelPosition();
    auto qr = ElementFactory::create(LabelWidgetType::qrCode, &editor, QStringLiteral("qr"));
    WidgetSpecificController *code = editor.addLabelItem(qr, qr->returnCopyValues());
    code->setXPos(label.x() + 18 * kStartupLabelMm);
    code->setYPos(label.y() + 5 * kStartupLabelMm);
    code->removeLinkFromList(code->dataLinkers().front().get());
    auto column = std::make_shared<ExcelLinkInformation>();
    column->setDataLinker(editor.dataLinker());
    editor.dataLinker()->addLinker(code, column);
    column->changeFilePath(book);
    column->setCellSelection(CellSelection{1, 0, QStringLiteral("Column_0"), QStringLiteral("Names")});
    finishOnClock(clock(), column->readExcelFile());
    editor.computerFiles()->currentFilePath = document;
    finishOnClock(clock(), editor.computerFiles()->saveFile());
    return document;
  }

  // A label of one Data Matrix at (5, 5) mm, 8 dots a module where it was made (the
  // program scales the module to its printer's resolution), designed with the first of
  // the records of the workbook's one column.
  QString writeDataMatrixLabel(const std::vector<std::string> &records) {
    const QString book = files.filePath(QStringLiteral("records.xlsx"));
    std::vector<std::vector<const char *>> rows{{"record"}};
    for (const std::string &record : records)
      rows.push_back({record.c_str()});
    EXPECT_TRUE(workbook_files::writeTextSheet(book, "Records", rows));
    const QString document = files.filePath(QStringLiteral("records label.znte"));
    LabelEditorController editor;
    setUpSimulatorLabel(editor, 1);
    const QPointF label = editor.settingsManager()->getLabelPosition();
    auto made = ElementFactory::create(LabelWidgetType::dataMatrix, &editor, QStringLiteral("dm"));
    auto *dm = static_cast<Barcode2DController *>(editor.addLabelItem(made, made->returnCopyValues()));
    dm->setXPos(label.x() + 5 * kStartupLabelMm);
    dm->setYPos(label.y() + 5 * kStartupLabelMm);
    dm->removeLinkFromList(dm->dataLinkers().front().get());
    auto column = std::make_shared<ExcelLinkInformation>();
    column->setDataLinker(editor.dataLinker());
    editor.dataLinker()->addLinker(dm, column);
    column->changeFilePath(book);
    column->setCellSelection(CellSelection{1, 0, QStringLiteral("Column_0"), QStringLiteral("Records")});
    finishOnClock(clock(), column->readExcelFile());
    dm->updateXDimension(8, false);
    editor.computerFiles()->currentFilePath = document;
    finishOnClock(clock(), editor.computerFiles()->saveFile());
    return document;
  }
  // Types the amount into the sidebar and prints with Enter on it; the labels printed.
  std::vector<printer_sim::PrintedLabel> printFromPreview(PrintSidebar *bar, int amount) {
    QTest::mouseClick(bar->amountField(), Qt::LeftButton);
    QTest::keyClick(bar->amountField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(bar->amountField(), QString::number(amount));
    QTest::keyClick(bar->amountField(), Qt::Key_Return);
    pass(300);
    sim->state().clearRawRecording();
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 60));
    QTest::keyClick(bar, Qt::Key_Return);
    passUntil([&] { return !preview() && sim->state().printedLabels().labels.size() == size_t(amount); });
    const printer_sim::InterpretedJob printed = sim->state().printedLabels();
    EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
    return std::vector<printer_sim::PrintedLabel>(printed.labels.begin(), printed.labels.end());
  }

  // Ten labels from record 3 printed by Enter on the sidebar, the printer's fault set first.
  void printTenFromTheThird(PrintSidebar *bar, const std::function<void(printer_sim::Faults &)> &fault) {
    typeInto(bar->amountField(), QStringLiteral("10"));
    typeInto(bar->recordNavigator()->field(), QStringLiteral("3"));
    sim->faults().update(fault);
    pass(100);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 60));
    QTest::keyClick(bar, Qt::Key_Return);
  }

  // Types the text over the field's and presses Enter in it.
  void typeInto(QLineEdit *field, const QString &text) {
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    pass(300);
  }

  // The test clock moves in steps, with the printer's answers in between.
  void pass(qint64 ms, qint64 stepMs = 20) { OnePrinterStartupTest::pass(ms, stepMs); }
  bool passUntil(const std::function<bool()> &done, qint64 ms = 20000) {
    for (qint64 waited = 0; waited < ms && !done(); waited += 20)
      pass(20);
    return done();
  }

  // The program started with the printer stored (reconnected at start-up), then the
  // label opened as a second start with it opens it, in the label editor.
  void startWithTheLabel() {
    startWith([this] { return writeLabel(); }, 3);
  }
  void startWith(const std::function<QString()> &write, int elements) {
    startPrinter();
    const QString document = write();
    globals::saveConnectPrinterInfo(nlohmann::ordered_json{{"name", "Desk"}, {"IP", address.toStdString()}});
    startApplication();
    window->show();
    ASSERT_TRUE(runUntil([] { return app_main::startupZnteOpenGate().isReady(); }))
        << log.text().toStdString();
    ASSERT_TRUE(globals::isConnected) << log.text().toStdString();
    ASSERT_TRUE(commandsIdle());
    RunningTask<void> opening(app_main::onSecondWindow({document}));
    ASSERT_TRUE(passUntil([&] {
      auto *page = window->findChild<LabelEditor *>();
      return opening.done() && page && !page->showsWelcome() &&
             int(LabelEditorController::instance().widgetManager()->labelItemsDisplay.size()) == elements;
    })) << "opened: "
        << opening.done() << ", page: " << (window->findChild<LabelEditor *>() != nullptr);
  }
  // The preview from the top bar's print button, its printer settings read back.
  PrintSidebar *openPreview() {
    QTest::mouseClick(window->findChild<LabelEditor *>()->topBar()->printButton(), Qt::LeftButton);
    if (!passUntil([&] { return preview() && preview()->sidebar(); }))
      return nullptr;
    pass(800);
    return preview()->sidebar();
  }

  // The preview on screen (a closed one may wait for its deletion).
  PrintAndPreviewOverlay *preview() const {
    for (PrintAndPreviewOverlay *overlay : window->findChildren<PrintAndPreviewOverlay *>())
      if (overlay->isVisible())
        return overlay;
    return nullptr;
  }
  std::vector<QByteArray> jobs() {
    pass(100);
    return sim->state().rawJobs();
  }

  QTemporaryDir files;
  QString address;
};

TEST_F(DataPrintStartup, EnterInTheRecordFieldGoesThereAndEnterOnTheSidebarPrintsThatRecord) {
  ASSERT_NO_FATAL_FAILURE(startWithTheLabel());
  PrintSidebar *bar = openPreview();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->recordNavigator(), nullptr);
  QLineEdit *record = bar->recordNavigator()->field();
  QTest::mouseClick(record, Qt::LeftButton);
  QTest::keyClick(record, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(record, QStringLiteral("3"));
  QTest::keyClick(record, Qt::Key_Return);
  pass(1000);
  EXPECT_TRUE(jobs().empty()) << "Enter in the record field printed";
  EXPECT_EQ(LabelEditorController::instance().dataLinker()->currentRecordIndex, 2);
  ASSERT_NE(preview(), nullptr) << "the preview closed";

  // Enter on the sidebar prints record 3 and closes the preview.
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 60));
  ASSERT_TRUE(bar->hasFocus());
  QTest::keyClick(bar, Qt::Key_Return);
  const bool printedAndClosed = passUntil([&] { return !preview() && jobs().size() == 1; });
  ASSERT_TRUE(printedAndClosed) << "jobs: " << jobs().size() << ", preview: " << (preview() != nullptr)
                                << ", running: " << (preview() && bar->printJob()->isRunning()) << ", error: "
                                << (preview() ? bar->printJob()->lastError().toStdString() : "")
                                << ", notice: "
                                << (preview() ? bar->failureNotice()->text().toStdString() : "");
  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  ASSERT_EQ(printed.labels.size(), 1u) << printed.errors.join("; ").toStdString();
  QStringList texts;
  for (const auto &text : printed.labels[0].texts)
    texts.append(text.data);
  EXPECT_EQ(texts, QStringList({QStringLiteral("Part3"), QStringLiteral("0098")}));
  const barcode_readback::Decoded code =
      barcode_readback::read(printed.labels[0].page.convertToFormat(QImage::Format_Grayscale8));
  EXPECT_TRUE(code.valid);
  EXPECT_EQ(code.text, QStringLiteral("4711003"));
}

// Records 3 to 12 through the preview by keys: ten labels, each its own row and the
// serial stepping by 5, in order, each read back.
TEST_F(DataPrintStartup, TenRecordsFromTheThirdPrintInOrderAndReadBack) {
  ASSERT_NO_FATAL_FAILURE(startWithTheLabel());
  PrintSidebar *bar = openPreview();
  ASSERT_NE(bar, nullptr);
  typeInto(bar->amountField(), QStringLiteral("10"));
  typeInto(bar->recordNavigator()->field(), QStringLiteral("3"));
  EXPECT_TRUE(jobs().empty());
  // Each of the ten pages shows the code that its label prints, page by page with the
  // page changer's next button.
  ASSERT_EQ(LabelEditorController::instance().printAndPreview()->totalPages, 10);
  QStringList previewed;
  for (int page = 1; page <= 10; ++page) {
    pass(300);
    const QImage picture =
        preview()->leftViewport()->captureLive(3).convertToFormat(QImage::Format_Grayscale8);
    previewed.append(barcode_readback::read(picture).text);
    if (page < 10)
      QTest::mouseClick(preview()->pageChanger()->nextButton(), Qt::LeftButton);
  }
  QStringList expectedCodes;
  for (int i = 0; i < 10; ++i)
    expectedCodes.append(QString::number(4711003 + i));
  EXPECT_EQ(previewed, expectedCodes);
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 60));
  QTest::keyClick(bar, Qt::Key_Return);
  ASSERT_TRUE(passUntil([&] { return !preview() && sim->state().printedLabels().labels.size() == 10; }))
      << sim->state().printedLabels().labels.size();
  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const printer_sim::PrintedLabel &label = printed.labels[size_t(i)];
    QStringList texts;
    for (const auto &text : label.texts)
      texts.append(text.data);
    EXPECT_EQ(texts, QStringList({QStringLiteral("Part%1").arg(3 + i),
                                  QStringLiteral("%1").arg(98 + 5 * i, 4, 10, QLatin1Char('0'))}));
    const barcode_readback::Decoded code =
        barcode_readback::read(label.page.convertToFormat(QImage::Format_Grayscale8));
    EXPECT_EQ(code.text, expectedCodes[i]) << "the label differs from its page in the preview";
  }
  // The record moved on past the ten.
  EXPECT_EQ(LabelEditorController::instance().dataLinker()->currentRecordIndex, 12);
}

// In a 1600 x 1000 window the data-link dialog of the code's link is as tall as its
// content: its choices and Confirm are there without scrolling.
TEST_F(DataPrintStartup, TheDataLinkDialogIsAsTallAsItsContent) {
  window->resize(1600, 1000);
  ASSERT_NO_FATAL_FAILURE(startWithTheLabel());
  LabelEditorController &editor = LabelEditorController::instance();
  for (const char *uuid : {"code", "serial"}) {
    SCOPED_TRACE(uuid);
    WidgetSpecificController *element = editor.widgetManager()->element(QString::fromLatin1(uuid));
    ASSERT_NE(element, nullptr);
    editor.setCurrentWidgetController(element);
    pass(300);
    editor.dataLinker()->openExisitingLinker(element->dataLinkers().front(), element);
    pass(800);
    auto *dialog = window->findChild<DataLinkerOverlay *>();
    ASSERT_NE(dialog, nullptr);
    const int content = dialog->panelScroll()->widget()->sizeHint().height();
    if (const QByteArray dir = qgetenv("ZANTOR_SCREENS_DIR"); !dir.isEmpty())
      window->grab().save(QString::fromUtf8(dir) +
                          QStringLiteral("/data_link_dialog_%1.png").arg(QLatin1String(uuid)));
    EXPECT_GT(dialog->panel()->height(), 150) << "content " << content << ", dialog " << dialog->height();
    EXPECT_EQ(dialog->panelScroll()->verticalScrollBar()->maximum(), 0)
        << "panel " << dialog->panel()->height() << ", content " << content << ", dialog "
        << dialog->height();
    dialog->handleCancel();
    pass(800);
  }
}

}  // namespace

namespace {

// The desktop's data-fed QR keeps the box it was designed with for every record: a longer
// record takes smaller modules, so its code stays on the label and reads back as the
// preview shows it.
TEST_F(DataPrintStartup, AWorkbookFedQrPrintsWhatThePreviewShowsForEveryRecord) {
  const std::string longName = "L300-" + std::string(295, 'x');
  ASSERT_NO_FATAL_FAILURE(startWith(
      [&] {
        return writeQrLabel({"Grüße Ωmega 中文", "B-2", longName.c_str()});
      },
      1));
  PrintSidebar *bar = openPreview();
  ASSERT_NE(bar, nullptr);
  QTest::mouseClick(bar->amountField(), Qt::LeftButton);
  QTest::keyClick(bar->amountField(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(bar->amountField(), QStringLiteral("3"));
  QTest::keyClick(bar->amountField(), Qt::Key_Return);
  pass(300);
  QStringList previewed;
  for (int page = 1; page <= 3; ++page) {
    pass(300);
    previewed.append(barcode_readback::read(
                         preview()->leftViewport()->captureLive(3).convertToFormat(QImage::Format_Grayscale8))
                         .text);
    if (page < 3)
      QTest::mouseClick(preview()->pageChanger()->nextButton(), Qt::LeftButton);
  }
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 60));
  QTest::keyClick(bar, Qt::Key_Return);
  passUntil([&] { return !preview() && sim->state().printedLabels().labels.size() == 3; });
  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  QStringList read;
  for (const printer_sim::PrintedLabel &label : printed.labels)
    read.append(barcode_readback::read(label.page.convertToFormat(QImage::Format_Grayscale8)).text);
  ASSERT_EQ(printed.labels.size(), 3u) << printed.errors.join("; ").toStdString();
  for (const printer_sim::PrintedLabel &label : printed.labels) {
    ASSERT_EQ(label.codes2d.size(), 1u);
    const printer_sim::PrintedCode2D &code = label.codes2d.front();
    EXPECT_LE(code.x + code.columns * code.moduleDots, label.page.width()) << "the code runs past the label";
  }
  EXPECT_EQ(read, previewed);
}

// A Data Matrix fed by records of 3 to 300 characters, printed 11 at once through the
// running program: every code inside the box it was designed in, at whole dots a module,
// each read back; after the job the element is as designed.
TEST_F(DataPrintStartup, AGrowingColumnPrintsEveryRecordInsideTheDesignedBox) {
  const std::vector<int> lengths{3, 10, 20, 40, 60, 80, 100, 150, 200, 250, 300};
  std::vector<std::string> records;
  unsigned state = 409;
  for (const int length : lengths) {
    std::string text;
    for (int i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      text += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[(state >> 16) % 36];
    }
    records.push_back(text);
  }
  ASSERT_NO_FATAL_FAILURE(startWith([&] { return writeDataMatrixLabel(records); }, 1));
  auto *dm = dynamic_cast<Barcode2DController *>(
      LabelEditorController::instance().widgetManager()->labelItemsDisplay.front().get());
  ASSERT_NE(dm, nullptr);
  const int designed = dm->xDimension();
  const double designedWidth = dm->width();
  const int boxDots = 10 * designed;  // the first record is 10 x 10 modules
  const int origin = int(5 * 203 / 25.4);
  PrintSidebar *bar = openPreview();
  ASSERT_NE(bar, nullptr);
  const std::vector<printer_sim::PrintedLabel> labels = printFromPreview(bar, int(records.size()));
  ASSERT_EQ(labels.size(), records.size());
  for (size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1));
    ASSERT_EQ(labels[i].codes2d.size(), 1u);
    const printer_sim::PrintedCode2D &code = labels[i].codes2d.front();
    EXPECT_EQ(code.x, origin);
    EXPECT_LE(code.columns * code.moduleDots, boxDots) << "the code runs out of its box";
    EXPECT_GE(code.moduleDots, 1);
    EXPECT_EQ(code.moduleDots, std::min(designed, boxDots / code.columns))
        << "not the largest module that fits";
    const QImage page = labels[i].page.convertToFormat(QImage::Format_Grayscale8);
    const QImage around = page.copy(origin - 16, origin - 16, boxDots + 32, boxDots + 32);
    const barcode_readback::Decoded read = barcode_readback::read(
        around.scaled(around.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    EXPECT_EQ(read.text.toStdString(), records[i]);
  }
  // The label is as designed.
  LabelEditorController::instance().dataLinker()->gotoRecord(0);
  pass(1500);
  EXPECT_EQ(dm->xDimension(), designed);
  EXPECT_NEAR(dm->width(), designedWidth, 1e-6);
  EXPECT_NEAR(dm->returnCopyValues()["values"]["width"].get<double>(), designedWidth, 1e-6);
}

}  // namespace

namespace {

// A printer that stops taking jobs in the middle of ten labels from record 3: the labels
// it took count, the preview stays open on the first record it did not take, and the
// next print from there prints the rest, none twice and none skipped.
TEST_F(DataPrintStartup, APrinterLostMidJobLeavesThePreviewOnTheFirstRecordItDidNotTake) {
  ASSERT_NO_FATAL_FAILURE(startWithTheLabel());
  PrintSidebar *bar = openPreview();
  ASSERT_NE(bar, nullptr);
  // The fourth job is the last the printer takes.
  printTenFromTheThird(bar, [](printer_sim::Faults &f) { f.rawRefuseAfterJobs = 4; });
  ASSERT_TRUE(passUntil([&] { return bar->printJob()->sentLabels() == 4 && !bar->printJob()->isRunning(); }))
      << "sent " << bar->printJob()->sentLabels();
  pass(1500);
  ASSERT_NE(preview(), nullptr) << "the preview closed on the failed job";
  EXPECT_EQ(LabelEditorController::instance().dataLinker()->currentRecordIndex, 6)
      << "the next print does not start at the first record not printed";
  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  ASSERT_EQ(printed.labels.size(), 4u);
  QStringList names;
  for (const printer_sim::PrintedLabel &label : printed.labels)
    names.append(label.texts.empty() ? QString() : label.texts.front().data);
  EXPECT_EQ(names, QStringList({QStringLiteral("Part3"), QStringLiteral("Part4"), QStringLiteral("Part5"),
                                QStringLiteral("Part6")}));
}

}  // namespace

namespace {

// The texts of the dialogs on screen.
QStringList shownDialogTexts() {
  QStringList texts;
  for (QWidget *widget : QApplication::allWidgets()) {
    if (!widget->isVisible())
      continue;
    if (auto *tip = qobject_cast<shell::DialogTips *>(widget))
      texts.append(tip->showMessage());
    if (auto *question = qobject_cast<shell::DialogTipsWithCancel *>(widget))
      texts.append(question->showMessage());
  }
  return texts;
}

// The printer's program ends while it takes the fourth of ten labels from record 3; until
// the loss prompt is up.
class PrinterGoneMidJob : public DataPrintStartup {
 protected:
  PrintSidebar *loseThePrinterMidJob() {
    startWithTheLabel();
    PrintSidebar *bar = openPreview();
    if (!bar)
      return nullptr;
    // A label is some 330 bytes, each on a connection of its own: the printer takes a
    // third of one per 100 ms of the test clock, so the job moves only as the clock
    // does. A printer that took a label at once left the job to the threads' pace, and
    // on a loaded machine it ended before the steps below could stop the printer.
    printTenFromTheThird(bar, [](printer_sim::Faults &f) { f.rawSlowReaderBytes = 110; });
    EXPECT_TRUE(testing_support::settleBeforeClockMoves(10000));
    EXPECT_TRUE(sim->state().printedLabels().labels.empty() && bar->printJob()->isRunning())
        << "the job went on while the test clock stood still: " << sim->state().printedLabels().labels.size()
        << " labels";
    EXPECT_TRUE(passUntil([&] { return sim->state().printedLabels().labels.size() >= 3; }));
    EXPECT_TRUE(bar->printJob()->isRunning());
    sim->stop();
    EXPECT_TRUE(passUntil([&] { return !bar->printJob()->isRunning(); }));
    EXPECT_TRUE(passUntil([&] { return lossPrompt() != nullptr; }))
        << shownDialogTexts().join(" | ").toStdString();
    return bar;
  }
  shell::DialogTipsWithCancel *lossPrompt() const {
    const QString loss = i18n::tr(QStringLiteral("reconnectTips")).trimmed();
    for (QWidget *widget : QApplication::allWidgets()) {
      auto *question = qobject_cast<shell::DialogTipsWithCancel *>(widget);
      if (question && question->isVisible() && question->showMessage().trimmed() == loss)
        return question;
    }
    return nullptr;
  }
};

// The loss is told as a loss, never as another user taking the printer over.
TEST_F(PrinterGoneMidJob, IsALossNotAnotherUsersTakeover) {
  ASSERT_NE(loseThePrinterMidJob(), nullptr);
  EXPECT_FALSE(linkNotices().isTakeoverPromptShown()) << log.text().toStdString();
  const QStringList texts = shownDialogTexts();
  EXPECT_FALSE(texts.join('|').contains(QStringLiteral("another user"))) << texts.join(" | ").toStdString();
}

// The printer back and Reconnect pressed: the sidebar shows the printer again, and a new
// Print from where the preview stands prints the rest, at most one label twice and none
// skipped.
TEST_F(PrinterGoneMidJob, AfterReconnectThePrinterIsChosenAndTheRestPrints) {
  PrintSidebar *bar = loseThePrinterMidJob();
  ASSERT_NE(bar, nullptr);
  shell::DialogTipsWithCancel *prompt = lossPrompt();
  ASSERT_NE(prompt, nullptr);
  const printer_sim::InterpretedJob first = sim->state().printedLabels();
  QStringList names;
  for (const printer_sim::PrintedLabel &label : first.labels)
    names.append(label.texts.empty() ? QString() : label.texts.front().data);
  ASSERT_TRUE(sim->start());
  QTest::mouseClick(prompt->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(passUntil([] { return globals::isConnected; })) << log.text().toStdString();
  pass(1500);
  ASSERT_NE(preview(), nullptr);
  const QString shown = bar->printerDropDown()->shownText();
  EXPECT_TRUE(shown.contains(address)) << "the printer field shows " << shown.toStdString();
  // The rest from where the preview stands.
  const int from = LabelEditorController::instance().dataLinker()->currentRecordIndex + 1;
  const int rest = 12 - from + 1;
  ASSERT_GE(rest, 1);
  sim->state().clearRawRecording();
  typeInto(bar->amountField(), QString::number(rest));
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 60));
  QTest::keyClick(bar, Qt::Key_Return);
  ASSERT_TRUE(passUntil([&] {
    return !bar->printJob()->isRunning() && bar->printJob()->sentLabels() == rest;
  })) << "sent "
      << bar->printJob()->sentLabels();
  pass(300);
  for (const printer_sim::PrintedLabel &label : sim->state().printedLabels().labels)
    names.append(label.texts.empty() ? QString() : label.texts.front().data);
  names.removeDuplicates();  // one label may be printed twice
  QStringList expected;
  for (int n = 3; n <= 12; ++n)
    expected.append(QStringLiteral("Part%1").arg(n));
  EXPECT_EQ(names, expected);
}

}  // namespace

namespace {

// Row n's name: "Partn", from row `first` on one far wider than the 40 mm label.
std::string nameReachingPastTheEdgeFrom(int first, int n) {
  const std::string name = "Part" + std::to_string(n);
  return n < first ? name : name + " of a name far too long for a label forty millimetres wide";
}

// The tips of the print preview: its word on the label's edge and the hover tips of its
// controls, through the real start-up by clicks and keys.
class PreviewTips : public DataPrintStartup {
 protected:
  void startWithNamesPastTheEdgeFrom(int first) {
    // For a run by hand: the label and its workbook stay where the log says.
    if (qEnvironmentVariableIsSet("ZANTOR_KEEP_LABELS")) {
      files.setAutoRemove(false);
      std::cout << "label and workbook kept in " << files.path().toStdString() << std::endl;
    }
    startWith(
        [this, first] {
          return writeLabel([first](int n) { return nameReachingPastTheEdgeFrom(first, n); });
        },
        3);
  }
  // The preview's word on the edge, on screen and not on its way out.
  static QList<shell::DialogTips *> edgeTips() {
    const QString edge = i18n::tr(QStringLiteral("previewWidgetOutOfBounds"));
    QList<shell::DialogTips *> shown;
    for (QWidget *widget : QApplication::allWidgets()) {
      auto *tip = qobject_cast<shell::DialogTips *>(widget);
      if (tip && tip->isVisible() && tip->isShownFlag() && tip->showMessage() == edge)
        shown.append(tip);
    }
    return shown;
  }
  WidgetSpecificController *nameElement() const {
    return LabelEditorController::instance().widgetManager()->element(QStringLiteral("name"));
  }
};

// A print of record 1, whose next record reaches past the edge: the pages of record 2
// are made as the preview closes, and the preview's word on the edge goes with it
// instead of standing over the editor. Opened again on record 2 the preview tells it
// once, and takes it down when it closes.
TEST_F(PreviewTips, AfterAPrintThePreviewsEdgeTipIsNotLeftOverTheEditor) {
  ASSERT_NO_FATAL_FAILURE(startWithNamesPastTheEdgeFrom(2));
  PrintSidebar *bar = openPreview();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(edgeTips().isEmpty()) << "record 1 lies inside the label";
  for (int print = 1; print <= 3; ++print) {
    SCOPED_TRACE("print " + std::to_string(print));
    const std::vector<printer_sim::PrintedLabel> labels = printFromPreview(bar, 1);
    ASSERT_EQ(labels.size(), 1u);
    pass(1500);
    ASSERT_EQ(preview(), nullptr);
    EXPECT_EQ(LabelEditorController::instance().dataLinker()->currentRecordIndex, 1);
    ASSERT_TRUE(nameElement()->isOutOfLabelBounds()) << "the fixture's next record lies inside the label";
    EXPECT_TRUE(edgeTips().isEmpty()) << "the preview's edge tip stands over the editor";
    // Back to record 1 for the next round.
    LabelEditorController::instance().dataLinker()->gotoRecord(0);
    pass(300);
    bar = openPreview();
    ASSERT_NE(bar, nullptr);
  }
  QTest::keyClick(window.get(), Qt::Key_Escape);
  pass(1500);
  ASSERT_EQ(preview(), nullptr);
  LabelEditorController::instance().dataLinker()->gotoRecord(1);
  pass(300);
  bar = openPreview();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(edgeTips().size(), 1) << "the preview opened on record 2 does not tell of the edge";
  QTest::keyClick(window.get(), Qt::Key_Escape);
  pass(1500);
  EXPECT_EQ(preview(), nullptr);
  EXPECT_TRUE(edgeTips().isEmpty()) << "the preview's edge tip outlived the preview";
}

// The preview opened on a record past the edge tells of it once; the user closes the
// tip, then types an amount into P and goes on to the record box by a click: the
// amount taken in makes the pages again, and no tip comes again to take the record
// box's click or keys.
TEST_F(PreviewTips, TheEdgeTipIsToldOnceAndTheNextFieldsClickAndKeysReachIt) {
  ASSERT_NO_FATAL_FAILURE(startWithNamesPastTheEdgeFrom(1));
  PrintSidebar *bar = openPreview();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(edgeTips().size(), 1) << "the preview does not tell of the edge";
  QTest::mouseClick(edgeTips().front()->confirmButton(), Qt::LeftButton);
  pass(800);
  ASSERT_TRUE(edgeTips().isEmpty());
  for (const char *amount : {"3", "4"}) {
    SCOPED_TRACE(amount);
    QTest::mouseClick(bar->amountField(), Qt::LeftButton);
    ASSERT_TRUE(bar->amountField()->hasFocus()) << "the click in P did not reach it";
    QTest::keyClick(bar->amountField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(bar->amountField(), QString::fromLatin1(amount));
    QLineEdit *record = bar->recordNavigator()->field();
    QTest::mouseClick(record, Qt::LeftButton);
    pass(300);  // the pages made again for the amount
    EXPECT_TRUE(edgeTips().isEmpty()) << "the edge tip came again";
    EXPECT_TRUE(record->hasFocus()) << "the click in the record box did not reach it";
    QTest::keyClick(record, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(record, QStringLiteral("2"));
    QTest::keyClick(record, Qt::Key_Return);
    pass(500);
    EXPECT_EQ(record->text(), QStringLiteral("2"));
    EXPECT_EQ(LabelEditorController::instance().dataLinker()->currentRecordIndex, 1);
    EXPECT_EQ(LabelEditorController::instance().printAndPreview()->totalPages, QByteArray(amount).toInt());
    EXPECT_TRUE(edgeTips().isEmpty()) << "the edge tip came again";
    typeInto(record, QStringLiteral("1"));
  }
  EXPECT_TRUE(jobs().empty());
}

// Every control of the overlay and its sidebar that explains itself does so with the
// project's hover tip, found by walking the overlay: no Qt tooltip (a window of its own,
// which takes the next click and can stay after the preview closed); each bubble lets
// the pointer through to what lies under it, stands inside the window (the page
// changer's above its button) and goes with the pointer; one showing when the preview
// closes goes with it.
TEST_F(PreviewTips, EveryTipOfTheOverlayLetsThePointerThroughAndGoesWithThePreview) {
  ASSERT_NO_FATAL_FAILURE(startWithTheLabel());
  ASSERT_NE(openPreview(), nullptr);
  PrintAndPreviewOverlay *overlay = preview();
  QStringList qtTips;
  for (QWidget *widget : overlay->findChildren<QWidget *>())
    if (!widget->toolTip().isEmpty())
      qtTips.append(QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"") +
                    widget->toolTip() + QLatin1Char('"'));
  EXPECT_TRUE(qtTips.isEmpty()) << "Qt tooltips: " << qtTips.join(", ").toStdString();

  const QList<ui_widgets::TooltipHover *> hovers = overlay->findChildren<ui_widgets::TooltipHover *>();
  QStringList messages;
  QSet<QObject *> targets;
  for (ui_widgets::TooltipHover *hover : hovers) {
    auto *target = qobject_cast<QWidget *>(hover->parent());
    ASSERT_NE(target, nullptr);
    if (!target->isVisible())
      continue;
    SCOPED_TRACE(hover->message().toStdString());
    messages.append(hover->message());
    targets.insert(target);
    const QPointF at = QRectF(target->rect()).center();
    QEnterEvent enter(at, target->mapToGlobal(at), target->mapToGlobal(at));
    QApplication::sendEvent(target, &enter);
    pass(ui_widgets::TooltipHover::HoverWaitMs + 40);
    ASSERT_TRUE(hover->isShowing());
    ui_widgets::TooltipBubble *bubble = hover->bubble();
    const QRect box = bubble->geometry();
    EXPECT_TRUE(window->rect().contains(box)) << "the tip stands outside the window";
    EXPECT_NE(window->childAt(box.center()), bubble) << "the tip takes the pointer";
    const QRect button(target->mapTo(window.get(), QPoint(0, 0)), target->size());
    if (qobject_cast<QToolButton *>(target))
      EXPECT_LE(box.bottom(), button.top()) << "the page changer's tip is not above its button";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(target, &leave);
    EXPECT_FALSE(hover->isShowing());
  }
  ChangePageNum *changer = overlay->pageChanger();
  for (QToolButton *button :
       {changer->doublePageButton(), changer->zoomOutButton(), changer->zoomInButton(), changer->fitButton(),
        changer->firstButton(), changer->previousButton(), changer->nextButton(), changer->lastButton()})
    EXPECT_TRUE(targets.contains(button)) << ChangePageNum::buttonIcon(button).toStdString();
  for (const char *key :
       {"printAmount", "printCopies", "DEF_LANG_VERTICAL_OFFSET", "DEF_LANG_HORIZONTAL_OFFSET"})
    EXPECT_TRUE(messages.contains(i18n::tr(QString::fromLatin1(key)))) << key;

  // A tip showing when the preview closes goes with it.
  QToolButton *next = changer->nextButton();
  const QPointF at = QRectF(next->rect()).center();
  QEnterEvent enter(at, next->mapToGlobal(at), next->mapToGlobal(at));
  QApplication::sendEvent(next, &enter);
  pass(ui_widgets::TooltipHover::HoverWaitMs + 40);
  ASSERT_NE(ChangePageNum::tipHover(next), nullptr);
  ASSERT_TRUE(ChangePageNum::tipHover(next)->isShowing());
  QTest::keyClick(window.get(), Qt::Key_Escape);
  pass(1500);
  ASSERT_EQ(preview(), nullptr);
  QStringList left;
  for (QWidget *widget : QApplication::allWidgets())
    if (auto *bubble = qobject_cast<ui_widgets::TooltipBubble *>(widget); bubble && bubble->isVisible())
      left.append(bubble->message());
  EXPECT_TRUE(left.isEmpty()) << "tips left after the preview closed: " << left.join(", ").toStdString();
  EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
}

}  // namespace
