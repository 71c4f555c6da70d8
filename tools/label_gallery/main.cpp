// Pictures of the label editor's canvas, page and the panels' shared controls: with --write-png DIR it writes
// DIR/<state>.png for each state on the offscreen platform, with time driven by a manual clock.
#include "barcode2d_panel_scenes.h"
#include "chrome_scenes.h"
#include "compat_printer_scenes.h"
#include "context_menu_scenes.h"
#include "control_scenes.h"
#include "core/manual_clock.h"
#include "data_linking_scenes.h"
#include "help_scenes.h"
#include "label_editor/canvas/elements/line_widget_view.h"
#include "label_editor/canvas/elements/unfill_box_view.h"
#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "page_scenes.h"
#include "print_scenes.h"
#include "sidebar_scenes.h"
#include "tab_bar_scenes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// One canvas with its editor; the scene adds its elements relative to `origin`.
struct GalleryCanvas {
  // The zoom is set before the view exists, so the view starts with it. The origin is read last,
  // after the view has its size and centre: it is the scene point under pixel (80, 80), so
  // elements placed relative to it start near the visible top left corner at either zoom.
  explicit GalleryCanvas(double zoom) {
    editor.setZoom(zoom);
    view = std::make_unique<LabelCanvasView>(&editor);
    view->resize(640, 420);
    view->show();
    view->centreOnCanvas(QPointF(5000, 5000));
    origin = view->mapToScene(QPoint(80, 80));
  }
  // The id is given both to the element and to its JSON entry, and the two must agree. Position is
  // the origin plus the offset, and listeners are told once, after the whole geometry is set. The
  // returned pointer does not own the element.
  template <typename T>
  T *add(const QString &id, QPointF offset, double w, double h, double rotation = 0) {
    auto element = std::make_shared<T>(&editor, id);
    editor.addLabelItem(element, nlohmann::ordered_json{{"uuid", id.toStdString()},
                                                        {"values", nlohmann::ordered_json::object()}});
    element->setXPos(origin.x() + offset.x());
    element->setYPos(origin.y() + offset.y());
    element->setWidthValue(w);
    element->setHeightValue(h);
    element->setRotationValue(rotation);
    element->notifyListeners();
    return element.get();
  }
  // Finds the view drawn for an element. T has to be the view class that belongs to it, such as
  // UnFilledBoxes for a FillBoxesController, because the cast gives null otherwise and the scenes
  // use the result directly.
  template <typename T>
  T *item(WidgetSpecificController *element) {
    return dynamic_cast<T *>(view->itemFor(element));
  }

  // Declared before the view, which holds a pointer to it, so the view is destroyed first.
  LabelEditorController editor;
  std::unique_ptr<LabelCanvasView> view;
  QPointF origin;
};

// The zoom is fixed when the canvas is constructed, before build runs. The name becomes the file
// name and has to be unique.
struct GalleryScene {
  QString name;
  double zoom;
  std::function<void(GalleryCanvas &)> build;
};

std::vector<GalleryScene> galleryScenes() {
  // Shared by the first two scenes, which differ only in zoom.
  const auto selectedBox = [](GalleryCanvas &c) {
    c.add<FillBoxesController>("box", QPointF(60, 40), 100, 60)->requestFocus();
  };
  return {
      {"box_selected_zoom1", 1, selectedBox},
      {"box_selected_zoom3", 3, selectedBox},
      {"box_rotated_rounded", 1,
       [](GalleryCanvas &c) {
         // The last argument is the rotation, 30 here.
         auto *box = c.add<FillBoxesController>("rounded", QPointF(140, 20), 200, 110, 30);
         box->updateBoxShape(BoxShapeType::roundedRectangle);
         box->updateCornerRadius(4);
         box->updateFillColor(0xFFB0C4DE);
         box->requestFocus();
       }},
      {"box_flipped_mid_drag", 1,
       [](GalleryCanvas &c) {
         auto *box = c.add<FillBoxesController>("box", QPointF(300, 160), 120, 80);
         box->requestFocus();
         HandleItem *corner = c.item<UnFilledBoxes>(box)->cornerHandle(2);
         corner->onPanStart();
         // The drag is longer than the box in both directions: 120 - 180 = -60 and 80 - 120 = -40,
         // so the corner passes the opposite one and the box flips. The pan is not ended, which
         // keeps the picture in mid-drag.
         corner->onPanUpdate(QPointF(-180, -120));
       }},
      {"line_handles_snap_marks", 1,
       [](GalleryCanvas &c) {
         auto *target = c.add<FillBoxesController>("target", QPointF(40, 40), 140, 90);
         target->updateFillColor(0xFFDDDDDD);
         auto *line = c.add<LineWidgetController>("line", QPointF(260, 80), 200, 140);
         line->updateBorder(3, false);
         line->requestFocus();
         HandleItem *start = c.item<LineWidget>(line)->endHandle(0);
         start->onPanStart();
         // The pan is the way from the line's position to a point beside the target. The target is
         // 140 wide and 90 high, so (141, 45) lies one unit past the middle of its right side,
         // close enough to bring up the snap marks. With the offsets above the pan comes to (-79,
         // 5).
         start->onPanUpdate(QPointF(target->xPos() + 141 - line->xPos(), target->yPos() + 45 - line->yPos()));
       }},
      {"text_selected", 1,
       [](GalleryCanvas &c) {
         auto *text = c.add<TextWidgetController>("text", QPointF(60, 60), 160, 40);
         text->updateFontSize(QStringLiteral("16"), false);
         text->requestFocus();
       }},
      {"text_rotated_reversed", 1,
       [](GalleryCanvas &c) {
         auto *text = c.add<TextWidgetController>("text", QPointF(220, 60), 160, 40, 90);
         text->updateFontSize(QStringLiteral("16"), false);
         text->updateTextBackReverse(true, false);
         text->requestFocus();
       }},
  };
}

// Creates the folder that the other scene groups write into, then runs them all and returns an
// exit code, not a count.
int writePictures(const QString &dir) {
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "label_gallery: cannot create %s\n", qPrintable(dir));
    return 1;
  }
  core::ManualClock clock;
  // Installed before the first canvas is built and kept until the last group is done. It is
  // declared after the clock, so it is released before the clock is destroyed.
  core::ScopedClock scoped(clock);
  int failures = 0;
  for (const GalleryScene &scene : galleryScenes()) {
    // A new canvas and editor for each scene, so no selection or half-finished drag carries over.
    GalleryCanvas canvas(scene.zoom);
    scene.build(canvas);
    clock.advance(1000);  // the handles have faded in
    QCoreApplication::processEvents();
    const QString file = QDir(dir).filePath(scene.name + QStringLiteral(".png"));
    if (!canvas.view->grab().save(file, "PNG")) {
      std::fprintf(stderr, "label_gallery: cannot write %s\n", qPrintable(file));
      ++failures;
    }
  }
  // The groups share one clock and run whatever the earlier ones returned, so one run reports all
  // the pictures that failed.
  failures += control_scenes::writePictures(dir, clock);
  failures += sidebar_scenes::writePictures(dir, clock);
  failures += barcode2d_panel_scenes::writePictures(dir, clock);
  failures += page_scenes::writePictures(dir, clock);
  failures += data_linking_scenes::writePictures(dir, clock);
  failures += tab_bar_scenes::writePictures(dir, clock);
  failures += compat_printer_scenes::writePictures(dir, clock);
  failures += context_menu_scenes::writePictures(dir, clock);
  failures += print_scenes::writePictures(dir, clock);
  failures += chrome_scenes::writePictures(dir, clock);
  failures += help_scenes::writePictures(dir, clock);
  // The count is reduced to 0 or 1 because many systems keep only the low eight bits of an exit
  // code, where 256 failures would read as success.
  return failures == 0 ? 0 : 1;
}

}  // namespace

// Exits with 0 when all pictures were written, 1 when something failed and 2 when the folder
// option is missing. The application object comes first because the widgets need it.
int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption png(QStringLiteral("write-png"),
                               QStringLiteral("Write one picture per state into DIR."),
                               QStringLiteral("DIR"));
  parser.addOption(png);
  // Handles --help and unknown options itself by ending the program, so the code below sees only
  // valid arguments.
  parser.process(app);
  if (!parser.isSet(png)) {
    std::fprintf(stderr, "label_gallery: --write-png DIR is required\n");
    return 2;
  }
  return writePictures(parser.value(png));
}
