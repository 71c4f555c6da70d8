// A phone label saved as a label document and opened by the desktop editor with every
// element, and the same file reopened on the phone through its snapshot.
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include "barcode_readback/barcode_readback.h"
#include "core/manual_clock.h"
#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/printer_profile.h"
#include "label_editor/services/print_transport_service.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "print/printed_region.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"
#include "testing/event_pump.h"
#include "testing/print_port_printer.h"
#include "testing/printer_globals_reset.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DocumentOpenProfile : public PrinterProfile {
 public:
  int dpiIndex() const override { return 1; }
};

// The save dialog answered with one path.
class DocumentOpenPicker : public MobileFilePicker {
 public:
  QString path;
  QCoro::Task<std::optional<QString>> pickFile(QStringList) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QString>> saveFile(QString, QString, QStringList) override {
    std::optional<QString> answer = path;
    co_return answer;
  }
};

QByteArray documentFramePng() {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::black);
  QPainter(&picture).fillRect(10, 8, 20, 14, Qt::white);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

class PhoneDocumentOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    globals::compatibilityMode = false;
    globals::compatPrinterDpiIndex = 1;
    editor.setPrinterProfile(&profile);
    picker->path = folder.filePath(QStringLiteral("phone.znte"));
    MobileFilePicker::setCurrent(picker);
    document.document().setLabelWidth(80);
    document.document().setLabelHeight(60);
    document.document().setPaperWidth(80);
    document.document().setPaperLeftMargin(0);
    document.document().setColsGaps(0);
    document.document().setNumCols(1);
    document.document().setPrintAmount(1);
  }
  void TearDown() override {
    if (sim)
      sim->stop();
    globals::allProperty = nlohmann::ordered_json::object();
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    MobileFilePicker::setCurrent(nullptr);
    editor.setPrinterProfile(nullptr);
    testing_support::resetPrinterGlobals();
  }

  MobileShapePtr add(MobileShapeType type, double x, double y, double w, double h) {
    auto shape = std::make_shared<MobileShape>(type, x, y, w, h);
    MobileShapeList shapes = document.document().shapes();
    shapes.push_back(shape);
    document.document().setShapes(shapes);
    return shape;
  }

  // Runs a task with the clock moving on, as the program's timers need.
  template <class T>
  T finish(QCoro::Task<T> task) {
    RunningTask<T> running(std::move(task));
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return running.done(); }, 60000,
                                                    QEventLoop::AllEvents, [&] { clock.advance(1); }));
    return running.takeIfDone().value_or(T{});
  }

  // A network printer on a loopback address of its own, made the current target.
  void startPrinter() {
    QString error;
    sim = testing_support::startPrintPortPrinter(printer_sim::Persona::rfidModel(false), &error);
    ASSERT_NE(sim, nullptr) << error.toStdString();
  }
  // The desktop editor's print job to the simulator; the labels it printed.
  printer_sim::InterpretedJob print() {
    PrintTransportService transport;
    PrintJobViewModel job(&editor, &transport);
    RunningTask<bool> running(job.run());
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return running.done(); }, 60000,
                                                    QEventLoop::AllEvents,
                                                    [&] {
                                                      sim->sync();
                                                      clock.advance(1);
                                                    }));
    EXPECT_TRUE(running.takeIfDone().value_or(false)) << job.lastError().toStdString();
    EXPECT_TRUE(
        testing_support::processEventsUntil([&] { return !sim->state().printedLabels().labels.empty(); },
                                            20000, QEventLoop::AllEvents, [&] { sim->sync(); }));
    return sim->state().printedLabels();
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  DocumentOpenProfile profile;
  LabelEditorController editor;
  MobileLabelContentEditorController document;
  std::shared_ptr<DocumentOpenPicker> picker = std::make_shared<DocumentOpenPicker>();
  QTemporaryDir folder;
};

}  // namespace

TEST_F(PhoneDocumentOpen, TheDesktopOpensTheSavedLabelAndThePhoneReopensItsSnapshot) {
  auto rect = add(MobileShapeType::rect, 10, 8, 14, 10);
  rect->thickness = 0.5;
  auto line = add(MobileShapeType::line, 40, 8, 16, 0.5);
  line->thickness = 0.5;
  auto text = add(MobileShapeType::text, 68, 8, 16, 6);
  text->textContent = QStringLiteral("Zan");
  auto code = add(MobileShapeType::barcode, 22, 28, 40, 12);
  code->barcodeData = QStringLiteral("ZAN128");
  auto image = add(MobileShapeType::image, 12, 48, 16, 12);
  image->imageBytes = documentFramePng();
  auto table = add(MobileShapeType::sheet, 52, 48, 24, 14);
  table->tableRows = 2;
  table->tableCols = 2;
  table->thickness = 0.3;
  document.codes().restoreRfidText(QStringLiteral("E2801160"));

  const auto written = finish(document.document().saveToZnte());
  ASSERT_TRUE(written);
  const nlohmann::ordered_json phoneSnapshot = document.document().createContentSnapshot();

  ASSERT_TRUE(finish(editor.computerFiles()->retrieveStateFromFile(*written)));
  EXPECT_EQ(editor.labelItems().size(), 7);  // six shapes and the RFID element
  // Every shape's element under the id the save gave it.
  for (const MobileShapePtr &shape : document.document().shapes()) {
    ASSERT_TRUE(shape->sourceZnteUuid);
    EXPECT_TRUE(editor.labelItems().contains(*shape->sourceZnteUuid)) << shape->sourceZnteUuid->toStdString();
  }

  // The phone reopens the same file through its snapshot.
  MobileLabelContentEditorController reopened;
  ASSERT_TRUE(reopened.document().loadZnteFile(*written));
  EXPECT_EQ(reopened.document().createContentSnapshot(), phoneSnapshot);
}

// The road end to end: the phone saves its label, the desktop editor opens the file,
// prints it with every element where the phone placed it, moves one and saves; the
// phone reopens the file by conversion with the move.
TEST_F(PhoneDocumentOpen, TheDesktopPrintsTheSavedLabelAndItsMoveReachesThePhone) {
  ASSERT_NO_FATAL_FAILURE(startPrinter());
  struct Placed {
    const char *name;
    MobileShapePtr shape;
  };
  std::vector<Placed> placed;
  auto put = [&](const char *name, MobileShapeType type, double x, double y, double w, double h) {
    placed.push_back({name, add(type, x, y, w, h)});
    return placed.back().shape;
  };
  put("rect", MobileShapeType::rect, 10, 8, 14, 10)->thickness = 0.5;
  put("line", MobileShapeType::line, 40, 8, 16, 0.5)->thickness = 0.5;
  put("text", MobileShapeType::text, 68, 8, 16, 6)->textContent = QStringLiteral("Zan");
  put("barcode", MobileShapeType::barcode, 22, 28, 40, 12)->barcodeData = QStringLiteral("ZAN128");
  put("image", MobileShapeType::image, 12, 48, 16, 12)->imageBytes = documentFramePng();
  auto table = put("table", MobileShapeType::sheet, 52, 48, 24, 14);
  table->tableRows = 2;
  table->tableCols = 2;
  table->thickness = 0.3;
  document.codes().restoreRfidText(QStringLiteral("E2801160"));
  const auto written = finish(document.document().saveToZnte());
  ASSERT_TRUE(written);

  ASSERT_TRUE(finish(editor.computerFiles()->openFile(*written)));
  // As the canvas does when it shows the document: the label laid out in the middle of
  // the design area, every element with its view.
  LabelSettingsManager *settings = editor.settingsManager();
  settings->laidOutDesignAreaSize = QSizeF(canvas_units::designAreaSize, canvas_units::designAreaSize);
  settings->laidOutLabelPosition =
      QPointF(canvas_units::centre - settings->labelWidth * canvas_units::perMm / 2,
              canvas_units::centre - settings->labelHeight * canvas_units::perMm / 2);
  for (const auto &element : editor.widgetManager()->labelItemsDisplay)
    element->setViewMounted(true);
  const printer_sim::InterpretedJob printed = print();
  ASSERT_EQ(printed.labels.size(), 1u);
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
  const printer_sim::PrintedLabel &label = printed.labels.front();
  testing_support::saveScreenImage(label.page, QStringLiteral("phone_document_desktop_print"));

  // Dots of the page in each shape's box (centre and size in mm, 300 dpi), and none
  // outside them; the text's picture may outgrow its box to the right.
  const double d = 300 / 25.4;
  std::vector<int> darkIn(placed.size(), 0);
  int stray = 0;
  QPoint firstStray;
  for (int y = 0; y < label.page.height(); ++y) {
    for (int x = 0; x < label.page.width(); ++x) {
      if (label.page.pixelIndex(x, y) != 1)
        continue;
      bool inside = false;
      for (size_t i = 0; i < placed.size(); ++i) {
        const MobileShape &s = *placed[i].shape;
        const double grow = QLatin1String(placed[i].name) == QLatin1String("text") ? 4 : 0;
        const QRectF box(s.x - s.width / 2 - 0.5, s.y - s.height / 2 - 0.5, s.width + 1 + grow, s.height + 1);
        if (x >= box.left() * d && x <= box.right() * d && y >= box.top() * d && y <= box.bottom() * d) {
          ++darkIn[i];
          inside = true;
        }
      }
      if (!inside && stray++ == 0)
        firstStray = QPoint(x, y);
    }
  }
  EXPECT_EQ(stray, 0) << "first stray dot at " << firstStray.x() << "," << firstStray.y();
  for (size_t i = 0; i < placed.size(); ++i)
    EXPECT_GT(darkIn[i], 20) << placed[i].name;
  // The barcode reads back where it was placed (as a picture or the printer's own).
  const MobileShape &code = *placed[3].shape;
  const barcode_readback::Decoded read = barcode_readback::read(printedRegionOf(
      label.page, QRectF(code.x - code.width / 2, code.y - code.height / 2, code.width, code.height), 300));
  EXPECT_EQ(read.text, QStringLiteral("ZAN128"));

  // The desktop moves the box 5 mm right and saves: the phone's snapshot no longer
  // matches, and the file reopens by conversion with the box moved.
  const MobileShape &box = *placed[0].shape;
  const std::shared_ptr<WidgetSpecificController> element =
      editor.widgetManager()->sharedElement(*box.sourceZnteUuid);
  ASSERT_TRUE(element);
  element->setXPos(element->xPos() + 5 * canvas_units::perMm);
  RunningTask<void> saving(editor.computerFiles()->saveFile());
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return saving.done(); }, 20000, QEventLoop::AllEvents,
                                                  [&] { clock.advance(1); }));
  saving.take();
  MobileLabelContentEditorController reopened;
  ASSERT_TRUE(reopened.document().loadZnteFile(*written));
  ASSERT_EQ(reopened.document().shapes().size(), document.document().shapes().size());
  const auto moved = std::find_if(reopened.document().shapes().begin(), reopened.document().shapes().end(),
                                  [&](const MobileShapePtr &s) { return s->type == MobileShapeType::rect; });
  ASSERT_NE(moved, reopened.document().shapes().end());
  EXPECT_NEAR((*moved)->x, box.x + 5, 0.01);
  EXPECT_NEAR((*moved)->y, box.y, 0.01);

  bool wroteEpc = false;
  for (const printer_sim::RfidTagOperation &operation : label.tagOperations)
    wroteEpc = wroteEpc || operation.data.contains(QStringLiteral("E2801160"));
  EXPECT_TRUE(wroteEpc);
}
