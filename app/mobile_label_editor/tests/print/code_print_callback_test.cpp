// The picture callbacks on the desktop code elements the adapter builds: a 2D code
// prints each record's own symbol, a linear code its bars and text, read back by ZXing.
#include "mobile_label_editor/print/mobile_code_print_picture.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include "barcode_readback/barcode_readback.h"
#include "core/manual_clock.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/models/printer_profile.h"
#include "mobile_label_editor/mobile_shape.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class CallbackPrinterProfile : public PrinterProfile {
 public:
  int dpiIndex() const override { return 0; }
};

// The 40 pixels of white on each side give the reader a quiet zone: a 100 x 50 picture becomes 180
// x 130. Bytes that are not a PNG decode to a null image, which leaves a blank 80 x 80 field with
// no symbol on it.
QImage callbackPicture(const QByteArray &png) {
  const QImage picture = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
  QImage framed(picture.width() + 80, picture.height() + 80, QImage::Format_RGB32);
  framed.fill(Qt::white);
  QPainter painter(&framed);
  painter.drawImage(40, 40, picture);
  return framed;
}

// Member order matters: the clock is built before the scope object that takes it, and the profile
// before the editor that is given its address, so both are destroyed after their users. The
// constructor body runs once all of them exist.
class CodePrintCallback : public ::testing::Test {
 protected:
  CodePrintCallback() {
    testing_support::resetPrinterGlobals();
    editor.setPrinterProfile(&profile);
  }
  // Takes the profile's address out of the editor while both still exist, then resets the printer
  // globals so that nothing set here reaches the next test.
  ~CodePrintCallback() override {
    editor.setPrinterProfile(nullptr);
    testing_support::resetPrinterGlobals();
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  CallbackPrinterProfile profile;
  LabelEditorController editor;
  // Pixels per canvas unit: 203 dpi is about 7.99 dots per mm, divided by the canvas units in a
  // mm. The callbacks take this scale as their argument.
  const double k = 203 / 25.4 / canvas_units::perMm;
};

}  // namespace

TEST_F(CodePrintCallback, A2DCodeOnSerialRecordsPrintsEachRecordsSymbol) {
  struct Kind {
    LabelWidgetType widget;
    MobileShapeType shape;
    const char *format;
  };
  for (const Kind kind : {Kind{LabelWidgetType::qrCode, MobileShapeType::qrCode, "QRCode"},
                          Kind{LabelWidgetType::dataMatrix, MobileShapeType::dataMatrix, "DataMatrix"}}) {
    // Both kinds go into the same editor, so the shape's number in the name keeps them apart. The
    // cast gives null when the factory makes another type, which the assertion below catches.
    auto made = std::dynamic_pointer_cast<Barcode2DController>(
        ElementFactory::create(kind.widget, &editor, QStringLiteral("c%1").arg(int(kind.shape))));
    ASSERT_TRUE(made);
    auto *element = static_cast<Barcode2DController *>(editor.addLabelItem(made));
    auto serial = std::make_shared<SerialDataLinkInformation>();
    serial->changeSerialData(QStringLiteral("1001"));
    editor.dataLinker()->addLinker(element, serial);
    element->updateData(false);
    auto shape = std::make_shared<MobileShape>(kind.shape, 20, 15, 10, 10);
    // Built once, ahead of the loop: to pass, it must look at the element's data when called and
    // not when made.
    const auto callback = mobile_code_print_picture::code2DCallback(shape, 0, element);
    for (int record = 0; record < 3; ++record) {
      // Moves the element to the record before the picture is asked for; record 2 then has to read
      // 123456781003.
      element->updatePageIndex(record);
      const barcode_readback::Decoded read = barcode_readback::read(callbackPicture(finish(callback(k))));
      EXPECT_EQ(read.format.toStdString(), kind.format);
      // The new element's own constant, then the serial of this record.
      EXPECT_EQ(read.text.toStdString(), "12345678" + std::to_string(1001 + record)) << kind.format;
    }
  }
}

TEST_F(CodePrintCallback, ALinearCodesBarsAndTextStrip) {
  auto made = std::dynamic_pointer_cast<Barcode1DController>(
      ElementFactory::create(LabelWidgetType::code128, &editor, QStringLiteral("bars")));
  ASSERT_TRUE(made);
  auto *element = static_cast<Barcode1DController *>(editor.addLabelItem(made));
  element->updateData(false);
  ASSERT_TRUE(element->cachedVector());
  auto shape = std::make_shared<MobileShape>(MobileShapeType::barcode, 20, 15, 30, 10);
  shape->showHumanReadableText = true;
  const auto bars = mobile_code_print_picture::barsCallback(shape, canvas_units::perMm, 0, Qt::AlignHCenter,
                                                            QStringLiteral("Noto Sans"), false, element);
  const barcode_readback::Decoded read = barcode_readback::read(callbackPicture(finish(bars(k))));
  EXPECT_TRUE(read.valid);
  EXPECT_EQ(read.text, element->displayData());

  const auto strip =
      mobile_code_print_picture::hrtCallback(shape, Qt::AlignHCenter, QStringLiteral("Noto Sans"), element);
  const QImage text = QImage::fromData(finish(strip(k)), "PNG");
  ASSERT_FALSE(text.isNull());
  // The strip's width follows the same rounding to whole pixels as a code's canvas, while its
  // height is 1.4 times the font size in pixels, rounded up.
  EXPECT_EQ(text.width(), mobile_code_print_picture::codeCanvasPixels(element->width(), k));
  EXPECT_EQ(text.height(), int(std::ceil(1.4 * element->fontSize().toDouble() * k)));

  // An element that is gone leaves a required picture empty: the print stops.
  const auto orphan = mobile_code_print_picture::barsCallback(shape, canvas_units::perMm, 0, Qt::AlignHCenter,
                                                              QStringLiteral("Noto Sans"), false, nullptr);
  EXPECT_THROW(finish(orphan(k)), MobileRenderEmptyError);
}

// A phone line is a box of shape ellipse whose picture is the line's: its bytes print,
// and a line without thickness prints nothing at all, not the box's own ellipse.
TEST_F(CodePrintCallback, ALineBoxPrintsTheLinePictureOrNothing) {
  LabelSettingsManager *settings = editor.settingsManager();
  settings->laidOutDesignAreaSize = QSizeF(canvas_units::designAreaSize, canvas_units::designAreaSize);
  // Puts the label's top left corner where the label is centred on the canvas: a 40 mm wide label
  // starts 20 mm left of the centre.
  settings->laidOutLabelPosition =
      QPointF(canvas_units::centre - settings->labelWidth * canvas_units::perMm / 2,
              canvas_units::centre - settings->labelHeight * canvas_units::perMm / 2);
  auto made = std::dynamic_pointer_cast<FillBoxesController>(
      ElementFactory::create(LabelWidgetType::unfilledBox, &editor, QStringLiteral("line")));
  ASSERT_TRUE(made);
  auto *box = static_cast<FillBoxesController *>(editor.addLabelItem(made));
  box->updateBoxShape(BoxShapeType::ellipse);
  const double d = 203 / 25.4;
  for (const double thickness : {0.5, 0.0}) {
    // The lambda runs later, when the command is generated, so it holds d and thickness by value.
    // It ignores the scale it is passed because renderLinePicture is given dots per mm instead.
    box->printImageOverride = [d, thickness](double) {
      return MobilePrintPreviewAdapter::renderLinePicture({0.25, 0.25}, {20.25, 0.25}, d, 20.5, 0.5,
                                                          thickness);
    };
    RunningTask<QByteArray> running(box->generateCommand());
    // Turns the event loop by hand so that work waiting there can go on; the round limit ends the
    // loop if the task never finishes.
    for (int round = 0; !running.done() && round < 100000; ++round)
      QCoreApplication::processEvents();
    const QByteArray command = running.take();
    if (thickness > 0) {
      // Renders the line a second time and looks for those exact bytes within the command, which
      // works only while equal input gives equal picture bytes.
      const QByteArray picture = finish(
          MobilePrintPreviewAdapter::renderLinePicture({0.25, 0.25}, {20.25, 0.25}, d, 20.5, 0.5, thickness));
      EXPECT_TRUE(command.contains(picture));
    } else {
      EXPECT_TRUE(command.isEmpty()) << command.left(40).toStdString();
    }
  }
}
