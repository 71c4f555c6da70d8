#pragma once

#include "core/manual_clock.h"
#include "label_editor/canvas/element_item.h"
#include "label_editor/canvas/elements/line_widget_view.h"
#include "label_editor/canvas/elements/unfill_box_view.h"
#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "support/test_elements.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// An editor shown on a canvas of 900 x 700 pixels, the test clock, and pointer helpers
// that press, move and release on the canvas at canvas points. `origin` is the canvas
// point under the viewport pixel (100, 100), so whole offsets from it are whole pixels
// at zoom 1.
class CanvasFixture : public ::testing::Test {
 protected:
  CanvasFixture() { show(1.0); }

  void show(double zoom) {
    view.reset();
    editor.setZoom(zoom);
    view = std::make_unique<LabelCanvasView>(&editor);
    view->resize(900, 700);
    view->show();
    view->centreOnCanvas(QPointF(5000, 5000));
    QApplication::processEvents();
    origin = view->mapToScene(QPoint(100, 100));
  }

  FillBoxesController *addBox(const QString &id, QPointF offset, double w, double h, double rotation = 0,
                              QRgb fill = 0) {
    auto box = std::make_shared<FillBoxesController>(&editor, id);
    editor.addLabelItem(box, storedEntry(id));
    place(box.get(), offset, w, h, rotation);
    box->updateFillColor(fill);
    return box.get();
  }

  LineWidgetController *addLine(const QString &id, QPointF offset, double w, double h, double border = 1) {
    auto line = std::make_shared<LineWidgetController>(&editor, id);
    editor.addLabelItem(line, storedEntry(id));
    place(line.get(), offset, w, h, 0);
    line->updateBorder(border, false);
    return line.get();
  }

  // Registered as a restored element, so that no delayed focus of a new one runs.
  static nlohmann::ordered_json storedEntry(const QString &id) {
    return {{"uuid", id.toStdString()}, {"values", nlohmann::ordered_json::object()}};
  }

  void place(WidgetSpecificController *element, QPointF offset, double w, double h, double rotation) {
    element->setXPos(origin.x() + offset.x());
    element->setYPos(origin.y() + offset.y());
    element->setWidthValue(w);
    element->setHeightValue(h);
    element->setRotationValue(rotation);
    element->notifyListeners();
  }

  template <typename T>
  T *itemOf(WidgetSpecificController *element) {
    return dynamic_cast<T *>(view->itemFor(element));
  }

  // Where pictures for review go: $ZANTOR_SCREENS_DIR, else /tmp/label_canvas_screens.
  static QString screensDir() {
    const QString dir =
        qEnvironmentVariable("ZANTOR_SCREENS_DIR", QStringLiteral("/tmp/label_canvas_screens"));
    QDir().mkpath(dir);
    return dir;
  }
  // The canvas once the handles have faded in, also saved as <name>.png for review.
  QImage grabScreen(const QString &name) {
    clock.advance(300);
    QApplication::processEvents();
    const QImage image = view->grab().toImage();
    image.save(screensDir() + "/" + name + ".png");
    return image;
  }

  QPoint at(QPointF canvasPoint) const { return view->mapFromScene(canvasPoint); }
  QPoint atOffset(QPointF offset) const { return at(origin + offset); }

  void press(QPoint p, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(view->viewport(), Qt::LeftButton, mods, p);
    _last = p;
  }
  void moveBy(QPoint delta, Qt::KeyboardModifiers mods = {}) {
    _last += delta;
    QTest::mouseEvent(QTest::MouseMove, view->viewport(), Qt::NoButton, mods, _last);
  }
  void release(Qt::KeyboardModifiers mods = {}) {
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, mods, _last);
  }
  void click(QPoint p, Qt::KeyboardModifiers mods = {}) {
    press(p, mods);
    release(mods);
  }
  void dragFrom(QPoint p, QPoint delta, Qt::KeyboardModifiers mods = {}) {
    press(p, mods);
    moveBy(delta, mods);
    release(mods);
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  ScopedInterfaceLanguage english{false};
  LabelEditorController editor;
  std::unique_ptr<LabelCanvasView> view;
  QPointF origin;

 private:
  QPoint _last;
};
