// A phone text printed as the phone prints it: its picture callback on the older text
// element, the label's commands built by the desktop editor and sent over Ethernet to
// the simulated printer, whose printed page must hold the renderer's own picture dot
// for dot.
#include "mobile_label_editor/print/mobile_image_binarization.h"
#include "mobile_label_editor/print/mobile_text_print_picture.h"

#include "core/manual_clock.h"
#include "label_editor/deprecated/editor_widgets/text_widget.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/printer_profile.h"
#include "label_editor/services/print_transport_service.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile_label_editor/mobile_shape.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"
#include "testing/event_pump.h"
#include "testing/print_port_printer.h"
#include "testing/printer_globals_reset.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// The index can be changed after construction, so the fixture can build the profile with 0 and set
// each case's resolution in SetUp, before the editor is given the profile.
class RoundTripPrinterProfile : public PrinterProfile {
 public:
  explicit RoundTripPrinterProfile(int index) : index(index) {}
  int dpiIndex() const override { return index; }
  int index;
};

// dpiIndex and dpi must name the same resolution: the first goes to the profile and the globals,
// the second is what the test computes its expected dots with. A mismatched pair stops at the
// check of k.
struct RoundTripCase {
  const char *name;
  int dpiIndex;
  int dpi;
  bool compatibility;
};

class TextPrintRoundTrip : public ::testing::TestWithParam<RoundTripCase> {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    globals::compatibilityMode = GetParam().compatibility;
    globals::compatPrinterDpiIndex = GetParam().dpiIndex;
    profile.index = GetParam().dpiIndex;
    editor.setPrinterProfile(&profile);
    LabelSettingsManager *s = editor.settingsManager();
    s->labelWidth = 40;
    s->labelHeight = 30;
    s->paperWidth = 40;
    s->paperLeftMargin = 0;
    s->offsetLeft = 0;
    s->offsetTop = 0;
    s->numCols = 1;
    s->printAmount = 1;
    s->isContinuousPaper = false;
    s->laidOutDesignAreaSize = QSizeF(canvas_units::designAreaSize, canvas_units::designAreaSize);
    // The 40 x 30 mm label lies in the middle of the design area: its top left is the centre less
    // half of each side, in canvas units.
    s->laidOutLabelPosition = QPointF(canvas_units::centre - 40 * canvas_units::perMm / 2,
                                      canvas_units::centre - 30 * canvas_units::perMm / 2);
    QString error;
    sim = testing_support::startPrintPortPrinter(printer_sim::Persona::current(false), &error);
    ASSERT_NE(sim, nullptr) << error.toStdString();
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped at its assertion, and then there is no simulator to
    // stop.
    if (sim)
      sim->stop();
    testing_support::resetPrinterGlobals();
    globals::allProperty = nlohmann::ordered_json::object();
  }

  // The order of the members counts: the manual clock is in place before the editor and the
  // transport are made and is still there when they are destroyed, and the profile outlives the
  // editor that holds its address.
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  RoundTripPrinterProfile profile{0};
  LabelEditorController editor;
  PrintTransportService transport;
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
};

}  // namespace

TEST_P(TextPrintRoundTrip, ThePrintedPageHoldsTheRenderersPicture) {
  using OlderText = deprecated::TextWidgetController;
  const double s = canvas_units::perMm;
  auto shape = std::make_shared<MobileShape>(MobileShapeType::text, 20, 15, 24, 8);
  shape->textContent = QStringLiteral("Zantor 42 wide");
  shape->textFontSize = 1.5;
  shape->textAlign = MobileTextAlign::center;
  shape->isTextUnderline = true;

  auto made = std::make_shared<OlderText>(&editor, QStringLiteral("phone1"));
  made->setIsFromMobileShape(true);
  nlohmann::ordered_json entry = made->returnCopyValues();
  // The shape's 20, 15 is the centre of its 24 x 8 mm box, so the element's top left is 20 - 24 /
  // 2 = 8 and 15 - 8 / 2 = 11 mm.
  entry["values"]["displayXPos"] = 8.0;
  entry["values"]["displayYPos"] = 11.0;
  auto *text = static_cast<OlderText *>(editor.addLabelItem(made, entry));
  editor.dataLinker()->addLinker(text, std::make_shared<ConstDataLinkInformation>(shape->textContent));
  text->updateData(false);
  text->setWidthValue(24 * s);
  text->setHeightValue(8 * s);
  const double k = text->imageScale();
  ASSERT_NEAR(k, GetParam().dpi / 25.4 / s, 1e-9);
  // The box's corner is read here, before the print. The callback moves the element itself by half
  // the overflow, so the position has to be read again afterwards to know where the picture went.
  text->printImageOverride =
      mobile_text_print_picture::callback(shape, s, 0, text, text->xPos(), text->yPos());

  // The renderer's own picture, as the printer must print it.
  const MobileTextPicture own = mobile_text_print_picture::draw(MobileTextRenderInput::fromShape(
      *shape, s, 0, mobile_text_print_picture::printedText(*shape, *text), k));
  ASSERT_GT(own.size.width(), 24 * s * k);  // the text overflows its box: the element moves
  // A centred picture under 32 mm wide overflows the 24 mm box by less than 4 mm a side, so it
  // stays between 4 and 36 mm of the 40 mm label.
  ASSERT_LT(own.size.width(), 32 * s * k);  // and stays on the label

  PrintJobViewModel job(&editor, &transport);
  RunningTask<bool> running(job.run());
  // Time stands still under the manual clock, so each round moves it on by one; otherwise a timed
  // wait in the job would not end.
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return running.done(); }, 30000,
                                                  QEventLoop::AllEvents,
                                                  [&] {
                                                    sim->sync();
                                                    clock.advance(1);
                                                  }));
  ASSERT_TRUE(running.take()) << job.lastError().toStdString();
  // The job's end does not show that the simulator has interpreted the whole label, so the page is
  // waited for separately.
  ASSERT_TRUE(
      testing_support::processEventsUntil([&] { return sim->state().printedLabels().labels.size() == 1; },
                                          20000, QEventLoop::AllEvents, [&] { sim->sync(); }));
  // The jobs are joined so that a picture signature is found even if it is cut between two of
  // them.
  QByteArray sent;
  for (const QByteArray &bytes : sim->state().rawJobs())
    sent += bytes;
  // PNG normally, PCX in compatibility mode.
  EXPECT_EQ(sent.contains("\x89PNG"), !GetParam().compatibility);

  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
  ASSERT_EQ(printed.labels.size(), 1u);
  const QImage &page = printed.labels.front().page;
  // Placed where the callback moved the element, truncated to dots.
  const int x0 = int(text->displayXPos() * GetParam().dpi / 25.4);
  // Truncating and rounding can differ by a dot: 11 mm at 203 dpi is 87.91, which gives dot 87,
  // not 88.
  const int y0 = int(text->displayYPos() * GetParam().dpi / 25.4);
  // This format has four bytes a pixel in the order R, G, B, A on every platform, which the 4 * x
  // below relies on.
  const QImage rgba = own.image.convertToFormat(QImage::Format_RGBA8888);
  int differ = 0;
  int dark = 0;
  for (int y = 0; y < rgba.height(); ++y) {
    for (int x = 0; x < rgba.width(); ++x) {
      const bool black = !mobile_image_binarization::isWhiteOnWhite(rgba.constScanLine(y) + 4 * x);
      dark += black ? 1 : 0;
      const QPoint at(x0 + x, y0 + y);
      // Index 1 is a dark dot. A place off the page counts as white, so a black dot of the picture
      // cut off by the edge is a difference.
      const bool printedBlack = page.valid(at) && page.pixelIndex(at) == 1;
      differ += black != printedBlack ? 1 : 0;
    }
  }
  // Without this a blank picture would match a blank page.
  EXPECT_GT(dark, 100);
  if (differ) {  // where the picture did land, to tell a misplacement from other damage
    // Tries each shift of up to 40 dots either way and keeps the one with the fewest differences.
    // A result of 0,0 means that no shift fits better, so the dots themselves are wrong rather
    // than their place.
    int best = differ, bestDx = 0, bestDy = 0;
    for (int dy = -40; dy <= 40; ++dy) {
      for (int dx = -40; dx <= 40; ++dx) {
        int d = 0;
        for (int y = 0; y < rgba.height(); ++y) {
          for (int x = 0; x < rgba.width(); ++x) {
            const bool black = !mobile_image_binarization::isWhiteOnWhite(rgba.constScanLine(y) + 4 * x);
            const QPoint at(x0 + dx + x, y0 + dy + y);
            d += black != (page.valid(at) && page.pixelIndex(at) == 1) ? 1 : 0;
          }
        }
        if (d < best)
          best = d, bestDx = dx, bestDy = dy;
      }
    }
    ADD_FAILURE() << "closest at " << bestDx << "," << bestDy << " with " << best << " dots differing";
  }
  // Not fatal, so the page is saved for a look even when it differs.
  EXPECT_EQ(differ, 0) << GetParam().name;
  testing_support::saveScreenImage(page, QStringLiteral("text_print_round_trip_%1").arg(GetParam().name));
}

// The name becomes part of the test's name and of the saved picture's, so it must be unique and
// hold just letters, digits or underscores. The last case repeats the first in compatibility mode.
INSTANTIATE_TEST_SUITE_P(Resolutions, TextPrintRoundTrip,
                         ::testing::Values(RoundTripCase{"png203", 0, 203, false},
                                           RoundTripCase{"png300", 1, 300, false},
                                           RoundTripCase{"pcx203", 0, 203, true}),
                         [](const ::testing::TestParamInfo<RoundTripCase> &info) { return info.param.name; });
