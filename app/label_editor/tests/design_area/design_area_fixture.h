#pragma once

#include "core/manual_clock.h"
#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/views/design_area/design_area.h"
#include "label_editor/views/design_area/multi_select_area.h"
#include "label_editor/views/design_area/ruler_widget.h"
#include "label_editor/views/design_area/zoom_im_out.h"
#include "support/test_elements.h"
#include "testing/clock_steps.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

// An editor with its design area shown as a window of its own (1200 x 900 unless a
// test asks otherwise), the test clock, and pointer and wheel helpers that act on the
// canvas at design-area points.
class DesignAreaFixture : public ::testing::Test {
 protected:
  ~DesignAreaFixture() override {
    EditableArea::setContextMenuHook({});
    EditableArea::setLabelDetailsDialogFactory({});
    EditableArea::setGlobalKeyHandler({});
    area.reset();
  }

  void showArea(QSize size = QSize(1200, 900)) {
    area = std::make_unique<EditableArea>(&editor);
    area->resize(size);
    area->show();
    // The first view comes after the first frame.
    testing_support::stepClock(clock, 0);
  }

  QWidget *port() const { return area->canvasView()->viewport(); }
  QPoint onPort(QPointF areaPoint) const { return port()->mapFrom(area.get(), areaPoint.toPoint()); }

  void wheel(QPointF at, QPoint angleDelta, Qt::KeyboardModifiers mods = {}) {
    const QPointF local = onPort(at);
    QWheelEvent event(local, port()->mapToGlobal(local), QPoint(), angleDelta, Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(port(), &event);
  }

  void press(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    _last = onPort(at);
    QTest::mousePress(port(), button, {}, _last);
  }
  void moveTo(QPointF at) {
    _last = onPort(at);
    QMouseEvent event(QEvent::MouseMove, QPointF(_last), port()->mapToGlobal(QPointF(_last)), Qt::NoButton,
                      _held, {});
    QApplication::sendEvent(port(), &event);
  }
  void release(Qt::MouseButton button = Qt::LeftButton) { QTest::mouseRelease(port(), button, {}, _last); }
  void drag(QPointF from, QPointF to, int steps = 4) {
    press(from);
    _held = Qt::LeftButton;
    for (int i = 1; i <= steps; ++i)
      moveTo(from + (to - from) * (double(i) / steps));
    release();
    _held = Qt::NoButton;
  }
  void click(QPointF at) {
    press(at);
    release();
  }

  // A box at a canvas position and size (canvas units), registered as a stored element.
  FillBoxesController *addBox(const QString &id, QRectF canvasRect) {
    auto box = std::make_shared<FillBoxesController>(&editor, id);
    editor.addLabelItem(box, nlohmann::ordered_json{{"uuid", id.toStdString()},
                                                    {"values", nlohmann::ordered_json::object()}});
    box->setXPos(canvasRect.x());
    box->setYPos(canvasRect.y());
    box->setWidthValue(canvasRect.width());
    box->setHeightValue(canvasRect.height());
    box->notifyListeners();
    return box.get();
  }

  // The design-area point of a canvas point (no canvas rotation).
  QPointF onArea(QPointF canvasPoint) const { return area->viewTransform().map(canvasPoint); }

  // Where pictures for review go: $ZANTOR_SCREENS_DIR, else /tmp/design_area_screens.
  static QString screensDir() {
    const QString dir =
        qEnvironmentVariable("ZANTOR_SCREENS_DIR", QStringLiteral("/tmp/design_area_screens"));
    QDir().mkpath(dir);
    return dir;
  }
  QImage grabScreen(const QString &name) {
    testing_support::stepClock(clock, 400);
    const QImage image = area->grab().toImage();
    image.save(screensDir() + "/" + name + ".png");
    return image;
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  ScopedInterfaceLanguage english{false};
  LabelEditorController editor;
  std::unique_ptr<EditableArea> area;
  Qt::MouseButtons _held = Qt::NoButton;

 private:
  QPoint _last;
};
