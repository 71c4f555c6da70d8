#pragma once

#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"

#include <gtest/gtest.h>

#include <limits>

// A controller on a label of the size asked for, frames run by hand, the process-wide
// editor clipboard empty at the start of every case.
class MobileArrangeFixture : public testing::Test {
 protected:
  static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

  MobileArrangeFixture() {
    MobileLabelEditing::shapeClipboard().reset();
    controller.setFrameScheduler(frames);
    label(104, 75);
  }
  ~MobileArrangeFixture() override { MobileLabelEditing::shapeClipboard().reset(); }

  void label(double w, double h) {
    controller.document().setLabelWidth(w);
    controller.document().setLabelHeight(h);
  }
  // A box whose left edge is at left (mm), centred vertically at y.
  MobileShapePtr box(double left, double width, double y = 20, double height = 10) {
    auto shape = std::make_shared<MobileShape>(MobileShapeType::rect, left + width / 2, y, width, height);
    controller.document().setShapes([&] {
      MobileShapeList list = controller.document().shapes();
      list.push_back(shape);
      return list;
    }());
    return shape;
  }
  void select(std::initializer_list<int> indexes) {
    controller.editing().setMultiSelectedIndices(MobileIndexSet(indexes));
    controller.editing().setIsMultiSelectMode(true);
  }
  static double leftOf(const MobileShape &s) { return MobileLabelEditing::shapeAabbMm(s).left(); }

  std::shared_ptr<ManualFrameScheduler> frames = std::make_shared<ManualFrameScheduler>();
  MobileLabelContentEditorController controller;
};
