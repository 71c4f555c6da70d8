#pragma once

#include "core/manual_clock.h"
#include "label_editor/editor/label_editor_controller.h"
#include "support/test_elements.h"

#include <gtest/gtest.h>

#include <memory>

// An editor with the English interface, the test clock, and a design area laid out as
// the canvas lays it out (10000 x 10000, the label centred).
class EditorFixture : public ::testing::Test {
 protected:
  EditorFixture();

  // A registered text element at an anchor and size (canvas units).
  TestTextElement *addText(const QString &uuid, double x = 1000, double y = 1000, double w = 100,
                           double h = 100);

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  ScopedInterfaceLanguage english{false};
  LabelEditorController editor;
};
