// A phone label saved as a label document and opened by the desktop editor with every
// element, and the same file reopened on the phone through its snapshot.
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include "core/manual_clock.h"
#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/models/printer_profile.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile_label_editor/mobile_file_picker.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "testing/event_pump.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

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
    document.setLabelWidth(80);
    document.setLabelHeight(60);
    document.setPaperWidth(80);
    document.setPaperLeftMargin(0);
    document.setColsGaps(0);
    document.setNumCols(1);
    document.setPrintAmount(1);
  }
  void TearDown() override {
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    MobileFilePicker::setCurrent(nullptr);
    editor.setPrinterProfile(nullptr);
    testing_support::resetPrinterGlobals();
  }

  MobileShapePtr add(MobileShapeType type, double x, double y, double w, double h) {
    auto shape = std::make_shared<MobileShape>(type, x, y, w, h);
    MobileShapeList shapes = document.shapes();
    shapes.push_back(shape);
    document.setShapes(shapes);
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

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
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
  document.rfidShape->textContent = QStringLiteral("E2801160");

  const auto written = finish(document.saveToZnte());
  ASSERT_TRUE(written);
  const nlohmann::ordered_json phoneSnapshot = document.createContentSnapshot();

  ASSERT_TRUE(finish(editor.computerFiles()->retrieveStateFromFile(*written)));
  EXPECT_EQ(editor.labelItems().size(), 7);  // six shapes and the RFID element
  // Every shape's element under the id the save gave it.
  for (const MobileShapePtr &shape : document.shapes()) {
    ASSERT_TRUE(shape->sourceZnteUuid);
    EXPECT_TRUE(editor.labelItems().contains(*shape->sourceZnteUuid)) << shape->sourceZnteUuid->toStdString();
  }

  // The phone reopens the same file through its snapshot.
  MobileLabelContentEditorController reopened;
  ASSERT_TRUE(reopened.loadZnteFile(*written));
  EXPECT_EQ(reopened.createContentSnapshot(), phoneSnapshot);
}
