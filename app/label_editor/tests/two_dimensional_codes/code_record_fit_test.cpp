// Codes fed from a workbook column whose records grow from 3 to 300 characters: every
// record prints inside the box the code was designed with, at whole dots a module, and
// reads back; a record that cannot fit at one dot a module stops the job naming it; the
// print and the record steps never change the designed element.
#include "two_dimensional_codes/code2d_fixture.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/services/print_command_service.h"
#include "label_editor/services/print_transport_service.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"
#include "support/workbook_files.h"
#include "testing/barcode_readback/barcode_readback.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace code_record_fit_test {

// Records of the given lengths, upper-case letters and digits that look random (what a
// column of serial or batch texts holds).
std::vector<std::string> recordsOfLengths(const std::vector<int> &lengths) {
  static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<std::string> records;
  unsigned state = 409;
  for (const int length : lengths) {
    std::string text;
    for (int i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      text += alphabet[(state >> 16) % 36];
    }
    records.push_back(text);
  }
  return records;
}

const std::vector<int> kGrowingLengths{3, 10, 20, 40, 60, 80, 100, 150, 200, 250, 300};

// The program in Czech while it lives.
class CzechForTheTest {
 public:
  explicit CzechForTheTest(core::ManualClock &clock) {
    auto &localization =
        static_cast<i18n::AppLocalization &>(core::ServiceLocator::instance().put<Localization>(
            std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en")))));
    finishOnClock(clock, localization.setLanguage(2));
  }
  ~CzechForTheTest() { core::ServiceLocator::instance().remove<Localization>(); }
  CzechForTheTest(const CzechForTheTest &) = delete;
  CzechForTheTest &operator=(const CzechForTheTest &) = delete;
};

class CodeRecordFit : public Code2DFixture {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    LabelSettingsManager *s = editor.settingsManager();
    s->labelWidth = 104;
    s->labelHeight = 75;
    s->paperWidth = 104;
    s->paperLeftMargin = 0;
    s->numCols = 1;
    s->printAmount = 1;
    s->isContinuousPaper = false;
    s->laidOutLabelPosition = QPointF(canvas_units::centre - 104 * canvas_units::perMm / 2,
                                      canvas_units::centre - 75 * canvas_units::perMm / 2);
    QString error;
    sim = startPrintPortPrinter(&error);
    ASSERT_TRUE(sim) << error.toStdString();
  }
  void TearDown() override {
    if (sim)
      sim->stop();
    testing_support::resetPrinterGlobals();
  }

  // A workbook of one column holding the records, linked to the element.
  void linkToColumn(WidgetSpecificController &element, const std::vector<std::string> &records) {
    const QString book = dir.filePath(QStringLiteral("records%1.xlsx").arg(++books));
    std::vector<std::vector<const char *>> rows{{"record"}};
    for (const std::string &record : records)
      rows.push_back({record.c_str()});
    ASSERT_TRUE(workbook_files::writeTextSheet(book, "Records", rows));
    element.removeLinkFromList(element.dataLinkers().front().get());
    auto column = std::make_shared<ExcelLinkInformation>();
    column->setDataLinker(editor.dataLinker());
    editor.dataLinker()->addLinker(&element, column);
    column->changeFilePath(book);
    column->setCellSelection(CellSelection{1, 0, QStringLiteral("Column_0"), QStringLiteral("Records")});
    finishOnClock(clock, column->readExcelFile());
    element.updateData(false);
  }

  // A code of the kind at (5 mm, 5 mm) on the label, designed with its first record.
  template <class Element>
  Element *place(std::shared_ptr<Element> element, const std::vector<std::string> &records) {
    const QPointF label = editor.settingsManager()->getLabelPosition();
    element->setXPos(label.x() + 5 * canvas_units::perMm);
    element->setYPos(label.y() + 5 * canvas_units::perMm);
    auto *placed = static_cast<Element *>(editor.addLabelItem(element));
    linkToColumn(*placed, records);
    return placed;
  }

  // Prints `amount` labels from the present record; the printed labels.
  std::vector<printer_sim::PrintedLabel> print(int amount, PrintJobViewModel **jobOut = nullptr) {
    editor.settingsManager()->printAmount = amount;
    sim->state().clearRawRecording();
    job = std::make_unique<PrintJobViewModel>(&editor, &transport);
    if (jobOut)
      *jobOut = job.get();
    jobError.clear();
    try {
      jobFinished = runPrintJobOnSimulator(*job, *sim, clock);
    } catch (const std::exception &error) {
      // A label that cannot be built ends the job with its reason; the sidebar counts what
      // was sent, as here.
      jobFinished = false;
      jobError = QString::fromUtf8(error.what());
      editor.onPrintDone(job->printedCount().value_or(0));
    }
    waitForPrintedLabels(*sim, size_t(job->sentLabels()));
    const printer_sim::InterpretedJob printed = sim->state().printedLabels();
    EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
    return std::vector<printer_sim::PrintedLabel>(printed.labels.begin(), printed.labels.end());
  }

  // The black dots' bounding box on the page.
  static QRect inkBox(const QImage &page) {
    const QImage mono = page.convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    for (int y = 0; y < mono.height(); ++y) {
      const uchar *line = mono.constScanLine(y);
      for (int x = 0; x < mono.width(); ++x)
        if (line[x] < 128)
          box |= QRect(x, y, 1, 1);
    }
    return box;
  }

  // What a reader reads on the page: the code with a white margin, enlarged four times
  // without smoothing (a code at one dot a module is too fine for the reader as it is).
  static QString read(const QImage &page) {
    const QRect ink = inkBox(page);
    if (ink.isEmpty())
      return {};
    const QImage gray = page.copy(ink.adjusted(-16, -16, 16, 16)).convertToFormat(QImage::Format_Grayscale8);
    const barcode_readback::Decoded decoded =
        barcode_readback::read(gray.scaled(gray.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    return decoded.valid ? decoded.text : QString();
  }

  // The symbol of the data at one dot a module, in dots (the kind's settings of the
  // element, a fresh element of that kind with the data as a constant).
  QSize symbolDotsAtOneModule(LabelWidgetType kind, const std::string &data, nlohmann::ordered_json values) {
    auto probe = make(kind, QStringLiteral("probe%1").arg(++probes));
    values["x_dimension"] = 1;
    probe->updateAllValues(code2dWithData(data.c_str(), values));
    return QSize(qRound(probe->width() / dot()), qRound(probe->height() / dot()));
  }

  QTemporaryDir dir;
  int books = 0;
  int probes = 0;
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  PrintTransportService transport;
  std::unique_ptr<PrintJobViewModel> job;
  bool jobFinished = false;
  QString jobError;
};

struct Code2DCase {
  const char *name;
  LabelWidgetType::Value kind;
  BarcodePrintMode mode;
  int designModule;
  const char *settings;  // the kind's values as JSON
  size_t records;        // how many of the growing records the case prints
};

class Code2DRecordFit : public CodeRecordFit, public ::testing::WithParamInterface<Code2DCase> {};

// Every record at the largest whole module size that fits the designed box (never larger
// than designed), inside that box, read back as its record; the design is the same after
// the job, and a second print of the first record is the first one again.
TEST_P(Code2DRecordFit, EveryRecordPrintsInsideTheDesignedBoxAndTheDesignStays) {
  const Code2DCase &c = GetParam();
  editor.settingsManager()->barcodePrintMode = c.mode;
  std::vector<std::string> records = recordsOfLengths(kGrowingLengths);
  records.resize(c.records);
  const nlohmann::ordered_json settings = nlohmann::ordered_json::parse(c.settings);
  auto fresh = make(LabelWidgetType(c.kind), QStringLiteral("code"));
  nlohmann::ordered_json values = code2dWithData(records.front().c_str(), settings);
  values["x_dimension"] = c.designModule;
  fresh->updateAllValues(values);
  fresh->updateXDimension(c.designModule, false);
  Barcode2DController *code = place(fresh, records);
  const QSizeF designed(code->width(), code->height());
  const nlohmann::ordered_json storedBefore = code->returnCopyValues()["values"];
  const QSize box(qRound(designed.width() / dot()), qRound(designed.height() / dot()));
  const QPoint origin(int(5 * 203 / 25.4), int(5 * 203 / 25.4));

  const std::vector<printer_sim::PrintedLabel> labels = print(int(records.size()));
  ASSERT_TRUE(jobFinished) << jobError.toStdString();
  ASSERT_EQ(labels.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1) + " (" + std::to_string(records[i].size()) +
                 " characters)");
    const QSize unit = symbolDotsAtOneModule(LabelWidgetType(c.kind), records[i], settings);
    const int fits = std::min(box.width() / unit.width(), box.height() / unit.height());
    ASSERT_GE(fits, 1) << "the case's records must fit its box";
    const int module = std::min(fits, c.designModule);
    const QRect ink = inkBox(labels[i].page);
    EXPECT_EQ(ink.topLeft(), origin);
    EXPECT_EQ(ink.size(), unit * module) << "whole dots a module, the largest that fits";
    EXPECT_LE(ink.right(), origin.x() + box.width() - 1) << "the code runs out of its box";
    EXPECT_LE(ink.bottom(), origin.y() + box.height() - 1) << "the code runs out of its box";
    EXPECT_EQ(read(labels[i].page), QString::fromStdString(records[i]));
    for (const printer_sim::PrintedCode2D &native : labels[i].codes2d)
      EXPECT_EQ(native.moduleDots, module);
  }

  // The job changed nothing of the label.
  editor.dataLinker()->gotoRecord(0);
  EXPECT_EQ(code->xDimension(), c.designModule);
  EXPECT_NEAR(code->width(), designed.width(), 1e-6);
  EXPECT_NEAR(code->height(), designed.height(), 1e-6);
  EXPECT_EQ(code->returnCopyValues()["values"].dump(), storedBefore.dump());
  const std::vector<printer_sim::PrintedLabel> again = print(1);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(inkBox(again.front().page), inkBox(labels.front().page));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Code2DRecordFit,
    ::testing::Values(Code2DCase{"QrGraphic", LabelWidgetType::qrCode, BarcodePrintMode::image, 6, "{}", 11},
                      Code2DCase{"QrNative", LabelWidgetType::qrCode, BarcodePrintMode::command, 6, "{}", 11},
                      Code2DCase{"DataMatrixGraphic", LabelWidgetType::dataMatrix, BarcodePrintMode::image, 8,
                                 R"({"forceSquare": true})", 11},
                      Code2DCase{"DataMatrixNative", LabelWidgetType::dataMatrix, BarcodePrintMode::command,
                                 8, R"({"forceSquare": true})", 11},
                      Code2DCase{"Pdf417", LabelWidgetType::pdf417, BarcodePrintMode::image, 4,
                                 R"({"cols": 6})", 5}),
    [](const ::testing::TestParamInfo<Code2DCase> &info) { return std::string(info.param.name); });

// Stepping the editor's records and previewing them leave the designed element as it is:
// a long record shows smaller modules in the same box, and the first record is the
// design again.
TEST_F(CodeRecordFit, SteppingAndPreviewingRecordsKeepTheDesignedBox) {
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::image;
  const std::vector<std::string> records = recordsOfLengths({3, 20, 300});
  Barcode2DController *qr = place(encoded(LabelWidgetType::qrCode, QStringLiteral("qr")), records);
  const QSizeF designed(qr->width(), qr->height());
  const nlohmann::ordered_json stored = qr->returnCopyValues()["values"];
  editor.dataLinker()->gotoRecord(2);
  EXPECT_LT(qr->width(), designed.width()) << "a long record takes smaller modules";
  EXPECT_EQ(qr->returnCopyValues()["values"]["width"], stored["width"])
      << "a record's symbol saved as the design";
  EXPECT_EQ(qr->returnCopyValues()["values"]["x_dimension"], stored["x_dimension"]);

  // The preview of the record selector's last record, one label: the copy is in the box.
  PrintAndPreviewController &preview = *editor.printAndPreview();
  editor.settingsManager()->printAmount = 1;
  finishOnClock(clock, preview.createPreviewControllers());
  const auto copies = preview.getPreviewWidgets(1);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_LE(copies.front()->width(), designed.width() + 1e-6);
  EXPECT_FALSE(copies.front()->isOutOfLabelBounds());
  preview.clearPreviewControllers();

  editor.dataLinker()->gotoRecord(0);
  EXPECT_NEAR(qr->width(), designed.width(), 1e-6);
  EXPECT_EQ(qr->returnCopyValues()["values"].dump(), stored.dump());
}

// A record whose symbol is larger than the box even at one dot a module stops the job
// before its label, naming the record and the element in the user's language; the labels
// before it are printed and counted.
TEST_F(CodeRecordFit, ARecordThatCannotFitStopsTheJobNamingItInTheUsersLanguage) {
  const CzechForTheTest czech(clock);
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::image;
  const std::vector<std::string> records = recordsOfLengths({3, 10, 300});
  auto fresh = encoded(LabelWidgetType::qrCode, QStringLiteral("qr"));
  fresh->updateXDimension(1, false);
  Barcode2DController *qr = place(fresh, records);
  PrintJobViewModel *running = nullptr;
  const std::vector<printer_sim::PrintedLabel> labels = print(3, &running);
  EXPECT_FALSE(jobFinished);
  EXPECT_EQ(labels.size(), 2u);
  EXPECT_EQ(running->printedCount(), 2);
  EXPECT_EQ(jobError.toStdString(),
            (qr->name() + QStringLiteral(": ") + i18n::tr(QStringLiteral("codeRecordDoesNotFit")).arg(3))
                .toStdString());
  EXPECT_TRUE(jobError.startsWith(qr->name() + QStringLiteral(": Záznam 3 "))) << jobError.toStdString();
  // The position is the record that did not print.
  EXPECT_EQ(editor.dataLinker()->currentRecordIndex, 2);
}

// An empty cell prints its label without the code, and the job goes on.
TEST_F(CodeRecordFit, AnEmptyRecordPrintsWithoutItsCodeAndTheJobGoesOn) {
  for (const BarcodePrintMode mode : {BarcodePrintMode::image, BarcodePrintMode::command}) {
    SCOPED_TRACE(mode == BarcodePrintMode::image ? "graphic" : "native");
    editor.settingsManager()->barcodePrintMode = mode;
    Barcode2DController *qr =
        place(encoded(LabelWidgetType::qrCode, QStringLiteral("qr%1").arg(int(mode))), {"A-1", "", "C-3"});
    const std::vector<printer_sim::PrintedLabel> labels = print(3);
    EXPECT_TRUE(jobFinished) << jobError.toStdString();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(read(labels[0].page), QStringLiteral("A-1"));
    EXPECT_TRUE(inkBox(labels[1].page).isEmpty());
    EXPECT_EQ(read(labels[2].page), QStringLiteral("C-3"));
    editor.removeAWidget(qr);
    editor.dataLinker()->gotoRecord(0);
  }
}

struct PreviewPrintCase {
  const char *name;
  LabelWidgetType::Value kind;
  BarcodePrintMode mode;
  std::vector<std::string> records;
};

class PreviewIsThePrint : public CodeRecordFit, public ::testing::WithParamInterface<PreviewPrintCase> {
 protected:
  // The element's preview copy of the present record, drawn at the print resolution.
  QImage previewPicture(WidgetSpecificController **copyOut) {
    PrintAndPreviewController &preview = *editor.printAndPreview();
    editor.settingsManager()->printAmount = 1;
    finishOnClock(clock, preview.createPreviewControllers());
    const auto copies = preview.getPreviewWidgets(1);
    EXPECT_EQ(copies.size(), 1);
    if (copies.isEmpty())
      return {};
    held = copies.front();
    *copyOut = held.get();
    held->setViewMounted(true);  // on the preview's canvas
    return QImage::fromData(held->captureAllWidgetToImage(CaptureImageFormat::png,
                                                          WidgetSpecificController::dotsPerCanvasUnit(203)));
  }
  static bool overflows(const WidgetSpecificController &copy) {
    if (const auto *code = dynamic_cast<const Barcode2DController *>(&copy))
      return code->recordOverflowsBox();
    if (const auto *code = dynamic_cast<const Barcode1DController *>(&copy))
      return code->recordOverflowsBox();
    return false;
  }
  std::shared_ptr<WidgetSpecificController> held;
};

// The preview page of each record is the printed label of that record: the same symbol
// at the same size, read back as the record; a record the box cannot hold at one dot a
// module is shown so and stops the print, naming it.
TEST_P(PreviewIsThePrint, ForEveryRecordLength) {
  const PreviewPrintCase &c = GetParam();
  // Refusals are said in the user's language.
  const CzechForTheTest czech(clock);
  editor.settingsManager()->barcodePrintMode = c.mode;
  auto element = ElementFactory::create(LabelWidgetType(c.kind), &editor, QStringLiteral("code"));
  if (auto *code = dynamic_cast<Barcode2DController *>(element.get()))
    code->regenerateBarcode();
  // A text prints its view's picture, as on the canvas.
  element->setViewMounted(true);
  WidgetSpecificController *code = place(element, c.records);
  for (size_t i = 0; i < c.records.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1) + " (" + std::to_string(c.records[i].size()) +
                 " characters)");
    editor.dataLinker()->gotoRecord(int(i));
    WidgetSpecificController *copy = nullptr;
    const QImage shown = previewPicture(&copy);
    ASSERT_TRUE(copy);
    const bool tooLarge = overflows(*copy);
    const auto *refusing = dynamic_cast<const Barcode1DController *>(copy);
    const std::optional<QString> refused = refusing ? refusing->cachedError() : std::nullopt;
    const std::vector<printer_sim::PrintedLabel> labels = print(1);
    editor.printAndPreview()->clearPreviewControllers();
    held.reset();
    if (refused) {
      // Said in the user's language, naming the record; the encoder's words follow.
      EXPECT_FALSE(jobFinished);
      EXPECT_TRUE(labels.empty());
      EXPECT_EQ(jobError, code->name() + QStringLiteral(": ") +
                              i18n::tr(QStringLiteral("codeRecordRefused")).arg(int(i) + 1).arg(*refused));
      EXPECT_TRUE(jobError.startsWith(code->name() + QStringLiteral(": Záznam %1 ").arg(int(i) + 1)))
          << jobError.toStdString();
      continue;
    }
    if (tooLarge) {
      EXPECT_FALSE(jobFinished);
      EXPECT_TRUE(labels.empty());
      EXPECT_EQ(jobError, code->name() + QStringLiteral(": ") +
                              i18n::tr(QStringLiteral("codeRecordDoesNotFit")).arg(int(i) + 1));
      continue;
    }
    ASSERT_TRUE(jobFinished) << jobError.toStdString();
    ASSERT_EQ(labels.size(), 1u);
    if (c.kind == LabelWidgetType::text) {
      // The text's ink on the label is the preview's, as far as the label reaches.
      const QRect printedInk = inkBox(labels.front().page);
      const QRect shownInk = inkBox(shown);
      ASSERT_FALSE(printedInk.isEmpty());
      const QPoint shift = printedInk.topLeft() - shownInk.topLeft();
      // What of the preview's text lies on the label.
      const QRect onLabel = QRect(-shift, labels.front().page.size()) & shown.rect();
      const QRect expected = inkBox(shown.copy(onLabel));
      EXPECT_LE(std::abs(printedInk.width() - expected.width()), 1) << "the preview's text has another width";
      EXPECT_LE(std::abs(printedInk.height() - expected.height()), 1)
          << "the preview's text has another height";
      // At the element's place: 5 mm from the label's top left.
      const int place = int(5 * 203 / 25.4);
      EXPECT_LE(std::abs(shift.x() - place), 2) << "the text prints elsewhere";
      EXPECT_LE(std::abs(shift.y() - place), 2) << "the text prints elsewhere";
      continue;
    }
    const QString printed = read(labels.front().page);
    // An EAN-13 reads with its check digit.
    EXPECT_TRUE(printed.startsWith(QString::fromStdString(c.records[i])))
        << "the printed code does not read back: " << printed.toStdString();
    EXPECT_FALSE(printed.isEmpty());
    EXPECT_EQ(read(shown), printed) << "the preview shows another code";
    if (c.mode == BarcodePrintMode::image) {
      EXPECT_EQ(inkBox(shown).size(), inkBox(labels.front().page).size())
          << "the preview's code has another size";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PreviewIsThePrint,
    ::testing::Values(PreviewPrintCase{"Code128", LabelWidgetType::code128, BarcodePrintMode::image,
                                       recordsOfLengths({10, 3, 12, 20, 40, 60, 80, 100, 150, 200, 250,
                                                         300})},
                      PreviewPrintCase{"Code128Native", LabelWidgetType::code128, BarcodePrintMode::command,
                                       recordsOfLengths({10, 3, 12, 20, 40, 60})},
                      PreviewPrintCase{"Code39", LabelWidgetType::code39, BarcodePrintMode::image,
                                       recordsOfLengths({6, 3, 7, 20, 40})},
                      // Twelve digits take their check digit; a wrong check digit, letters
                      // and too many digits are refused.
                      PreviewPrintCase{"Ean13",
                                       LabelWidgetType::ean13,
                                       BarcodePrintMode::image,
                                       {"590123412345", "400638133393", "5901234123458", "978030640615",
                                        "59012341234A", "59012341234567890"}},
                      PreviewPrintCase{"Text", LabelWidgetType::text, BarcodePrintMode::image,
                                       recordsOfLengths({3, 10, 20, 40, 60, 80, 100})},
                      PreviewPrintCase{"Qr", LabelWidgetType::qrCode, BarcodePrintMode::image,
                                       recordsOfLengths(kGrowingLengths)},
                      PreviewPrintCase{"DataMatrix", LabelWidgetType::dataMatrix, BarcodePrintMode::image,
                                       recordsOfLengths(kGrowingLengths)},
                      PreviewPrintCase{"Pdf417", LabelWidgetType::pdf417, BarcodePrintMode::image,
                                       recordsOfLengths({3, 10, 20, 40, 60, 80, 100, 150, 200, 250, 300})}),
    [](const ::testing::TestParamInfo<PreviewPrintCase> &info) { return std::string(info.param.name); });

// The print draws each label from the copy its preview page draws: a copy moved on its
// page prints moved, and the job never moves the document's own elements to its records.
TEST_F(CodeRecordFit, EachLabelIsDrawnFromItsPreviewPagesCopy) {
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::image;
  const std::vector<std::string> records = recordsOfLengths({3, 10, 20});
  Barcode2DController *qr = place(encoded(LabelWidgetType::qrCode, QStringLiteral("qr")), records);
  const nlohmann::ordered_json stored = qr->returnCopyValues()["values"];
  PrintAndPreviewController &preview = *editor.printAndPreview();
  editor.settingsManager()->printAmount = 3;
  preview.showPrintAndPreview();
  finishOnClock(clock, preview.createPreviewControllers());
  const auto shown = preview.getPreviewWidgets(1);
  ASSERT_EQ(shown.size(), 1);
  // What only page 1's copy holds: its code 2 mm further right.
  shown.front()->setXPos(shown.front()->xPos() + 2 * canvas_units::perMm);

  for (int label = 1; label <= 3; ++label) {
    const QByteArray bytes = finishOnClock(clock, editor.generateGlobalCommand(label));
    EXPECT_EQ(qr->pageIndex(), 0) << "the job moved the document's element to record " << label;
    const std::optional<PrintedGraphic> code = findGraphic(bytes);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->x, int((label == 1 ? 5 + 2 : 5) * 203 / 25.4))
        << "label " << label << " is not its page's copy";
  }
  EXPECT_EQ(qr->returnCopyValues()["values"].dump(), stored.dump());

  // A job starts from copies of the elements as they are now, which the pages show.
  const std::vector<printer_sim::PrintedLabel> labels = print(3);
  ASSERT_TRUE(jobFinished) << jobError.toStdString();
  ASSERT_EQ(labels.size(), 3u);
  const int place = int(5 * 203 / 25.4);
  for (size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1));
    EXPECT_EQ(read(labels[i].page), QString::fromStdString(records[i]));
    EXPECT_EQ(inkBox(labels[i].page).topLeft(), QPoint(place, place));
  }
  EXPECT_EQ(qr->pageIndex(), 0);
  EXPECT_EQ(preview.getPreviewWidgets(1).front()->xPos(), shown.front()->xPos() - 2 * canvas_units::perMm)
      << "the pages do not show the copies the job printed";
  preview.onDismiss();
}

struct SameBytesCase {
  const char *name;
  int columns;
  int copies;
  double offsetLeft;
  double offsetTop;
  bool previewShown;  // on a page of its own origin, or the print alone
};

class PrintedBytes : public CodeRecordFit, public ::testing::WithParamInterface<SameBytesCase> {};

// A label printed from its records' copies is, byte for byte, the label its elements
// print when moved on record by record: a text and a QR from the workbook, a constant
// Code 128, a line and a box, under print offsets, in one or two columns.
TEST_P(PrintedBytes, AreThoseOfTheElementsMovedOnRecordByRecord) {
  const SameBytesCase &c = GetParam();
  LabelSettingsManager &settings = *editor.settingsManager();
  settings.barcodePrintMode = BarcodePrintMode::image;
  settings.numCols = c.columns;
  settings.colsGaps = 2;
  settings.paperWidth = c.columns * 104 + (c.columns - 1) * 2;
  settings.printAmount = 3;
  settings.printCopies = c.copies;
  settings.offsetLeft = c.offsetLeft;
  settings.offsetTop = c.offsetTop;
  const std::vector<std::string> records = recordsOfLengths({3, 12, 40});
  const QPointF label = settings.getLabelPosition();
  const auto at = [&](const std::shared_ptr<WidgetSpecificController> &element, double x, double y) {
    element->setXPos(label.x() + x * canvas_units::perMm);
    element->setYPos(label.y() + y * canvas_units::perMm);
    element->setViewMounted(true);  // on the editor's canvas
    return editor.addLabelItem(element);
  };
  auto text = ElementFactory::create(LabelWidgetType::text, &editor, QStringLiteral("text"));
  text->setViewMounted(true);
  place(text, records);
  place(encoded(LabelWidgetType::qrCode, QStringLiteral("qr")), records)
      ->setXPos(label.x() + 60 * canvas_units::perMm);
  auto code128 = ElementFactory::create(LabelWidgetType::code128, &editor, QStringLiteral("c128"));
  code128->updateAllValues(code2dWithData("ZN-0042"));
  at(code128, 10, 40);
  at(ElementFactory::create(LabelWidgetType::line, &editor, QStringLiteral("line")), 3, 60);
  at(ElementFactory::create(LabelWidgetType::unfilledBox, &editor, QStringLiteral("box")), 70, 50);
  PrintAndPreviewController &preview = *editor.printAndPreview();
  if (c.previewShown) {
    preview.previewLabelOrigin = [] { return std::optional<QPointF>(QPointF(1234.5, 678.25)); };
    preview.showPrintAndPreview();
    finishOnClock(clock, preview.createPreviewControllers());
  }

  const int total = c.columns < 2 ? 3 : 3 * c.copies;
  QByteArray fromCopies;
  for (int n = 1; n <= total; ++n)
    fromCopies += finishOnClock(clock, editor.generateGlobalCommand(n));
  const auto own = editor.widgetManager()->labelItemsDisplay;
  // Without the preview the job moves the elements itself: back to the first record.
  for (const auto &element : own)
    element->updatePageIndex(0);
  std::vector<ElementCommandSource *> sources;
  for (const auto &element : own)
    sources.push_back(element.get());
  QByteArray fromElements;
  for (int n = 1; n <= total; ++n)
    fromElements +=
        finishOnClock(clock, PrintCommandService::buildLabelCommand(
                                 203, sources, editor.buildPrintJobContext(), n, editor.rfidWidget()));
  for (const auto &element : own)
    element->updatePageIndex(0);
  preview.onDismiss();
  preview.previewLabelOrigin = nullptr;

  ASSERT_TRUE(findGraphic(fromElements)) << "the label printed no picture";
  EXPECT_EQ(fromCopies.size(), fromElements.size());
  EXPECT_TRUE(fromCopies == fromElements) << "the labels from the copies differ from the elements'";
}

INSTANTIATE_TEST_SUITE_P(Labels, PrintedBytes,
                         ::testing::Values(SameBytesCase{"OneColumn", 1, 1, 0, 0, false},
                                           SameBytesCase{"Offsets", 1, 2, 1.5, -0.75, false},
                                           SameBytesCase{"OffsetsOnAShownPreview", 1, 1, 1.5, -0.75, true},
                                           SameBytesCase{"TwoColumnsOfCopies", 2, 2, 0.5, 0.25, true}),
                         [](const ::testing::TestParamInfo<SameBytesCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace code_record_fit_test
