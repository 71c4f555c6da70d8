// One keystroke into a long multi-line text shape, from the sheet's change through the
// re-measure, costs little more than laying that text out once at the shape's width.

#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/text/mobile_text_layout_policy.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include "testing/bench_timing.h"

// The same text goes through two routes, a bare Qt layout and the open sheet's change handler, and
// the two times are compared as a ratio, so the result depends less on the machine's speed.
TEST(MobileTextKeystrokeBench, OneKeystrokeStaysNearOneLayoutOfTheText) {
  MobileLabelContentEditorController controller;
  controller.document().setLabelWidth(104);
  controller.document().setLabelHeight(75);
  controller.setFrameScheduler(std::make_shared<ManualFrameScheduler>());
  QString text;
  // Eight words and then a line end repeat, giving a mix of wrapped and hard line breaks. The last
  // piece can overshoot 2000 characters, which the truncation below cuts back.
  for (int i = 0; text.size() < 2000; ++i) {
    text += (i % 9 == 8) ? QStringLiteral("line end\n") : QStringLiteral("word%1 ").arg(i);
  }
  text.truncate(2000);
  MobileShapeFields fields;
  fields.textContent = text;
  fields.isMultiLine = true;
  controller.document().setShapes(
      {std::make_shared<MobileShape>(MobileShapeType::text, 52, 37, 60, 40, fields)});
  controller.editing().setSelectedShapeIndex(0);
  MobileTextSheetOptions options;
  options.initialText = text;
  // The callback holds the controller by reference, so the controller has to outlive the open
  // sheet.
  options.onChanged = [&controller](const QString &t) {
    controller.editing().updateSelectedTextShapeContent(t);
  };
  controller.editing().openTextSheet(MobileKeyboardType::multiline, options);
  const MobileShape &shape = *controller.document().shapes().front();

  // The floor: one layout of the same text in the same font at the same width.
  const QFont font = MobileTextLayoutPolicy::textStyleFor(shape).font();
  QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  const double widthPx = shape.width * MobileTextLayoutPolicy::kBasePixelsPerMm;
  QString paragraph = text;
  // QTextLayout does not break a line at a line feed, only at the line separator character;
  // without the swap the floor would lay out fewer lines than the text has.
  paragraph.replace(QLatin1Char('\n'), QChar::LineSeparator);
  // Each run adds its height to a volatile, so the compiler cannot discard the layout as unused
  // work.
  volatile double sink = 0;
  const auto floorRun = [&] {
    QTextLayout layout(paragraph, font, &device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    // createLine returns an invalid line once the text is used up. The width must be set before
    // the height is read, because it decides where the line ends.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(widthPx);
      line.setPosition(QPointF(0, height));
      height += line.height();
    }
    layout.endLayout();
    sink = sink + height;
  };
  // Alternate edits so every keystroke changes the text.
  int keystroke = 0;
  const auto subjectRun = [&] {
    // The letter is added to the original text, not to the last edit, so the length stays at 2001
    // characters and late runs cost no more than early ones. The letters run from a to z and then
    // start again.
    controller.editing().onTextSheetChanged(text + QChar(u'a' + (keystroke++ % 26)));
  };
  // Unmeasured runs first, so that font loading and cold caches do not count in the first round.
  for (int warm = 0; warm < 5; ++warm) {
    floorRun();
    subjectRun();
  }
  std::vector<double> floors, subjects;
  constexpr int kRuns = 20;
  // Both routes are timed within each round, so a busy spell on the machine tends to weigh on both
  // sides of that round's ratio.
  for (int round = 0; round < 5; ++round) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kRuns; ++i) {
      floorRun();
    }
    floors.push_back(double(t.nsecsElapsed()) / kRuns);
    t.restart();
    for (int i = 0; i < kRuns; ++i) {
      subjectRun();
    }
    subjects.push_back(double(t.nsecsElapsed()) / kRuns);
  }
  controller.editing().commitTextSheet();
  // The 5 warm-up and 100 timed keystrokes leave a single undo step once the sheet is committed.
  EXPECT_EQ(controller.document().undoStack().size(), 1u);  // every keystroke in one step
  // The fastest round is the one least disturbed by other work.
  const double floor = *std::min_element(floors.begin(), floors.end());
  const double subject = *std::min_element(subjects.begin(), subjects.end());
  RecordProperty("floor_ns", std::to_string(floor));
  RecordProperty("subject_ns", std::to_string(subject));
  std::printf("keystroke into 2000 characters: layout %.0f ns, keystroke %.0f ns, ratio %.2f\n", floor,
              subject, subject / floor);
  testing_support::reportSpeedBound({.name = "MobileTextKeystrokeBench: keystroke against one layout",
                                     .figure = double(subject),
                                     .floor = double(floor),
                                     .unit = "ns",
                                     .bound = 3,
                                     // the median of the rounds' own ratios, judged at any load
                                     .ratio = testing_support::medianRatioOf(subjects, floors)});
}
