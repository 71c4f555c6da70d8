/*
 * Gives each undo test its own controller and a known printer setting, and puts the process-wide
 * state back afterwards.
 */
#pragma once

#include "link/globals.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_editor_state.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

// A fresh controller with the printer at 300 dpi; helpers that make an undoable edit the
// way the editing operations do: record first, then change in place and refresh.
class MobileUndoFixture : public testing::Test {
 protected:
  using Json = nlohmann::ordered_json;

  // The members are built before this body runs, so the 300 dpi holds only for code that reads the
  // global map later. The old map is saved before it is replaced.
  MobileUndoFixture() {
    savedSeries = globals::printerSeries;
    globals::printerSeries = Json::object();
    globals::printerSeries["tphDpi"] = 1;
    MobileExcelCache::clear();
  }
  ~MobileUndoFixture() override {
    globals::printerSeries = savedSeries;
    MobileExcelCache::clear();
  }

  static MobileShapePtr textShape(const QString &text, double x = 10, double y = 10) {
    MobileShapeFields fields;
    fields.textContent = text;
    return std::make_shared<MobileShape>(MobileShapeType::text, x, y, 20, 5, fields);
  }

  static MobileSharedVariableLinkerPtr variable(const QString &name, const QString &data) {
    return std::make_shared<MobileSharedVariableLinker>(name, std::make_shared<MobileConstLinker>(data));
  }

  // The push must come first: a state holds the document as it is at the call, so pushing after
  // the change would make undo a step to the same document.
  template <typename Change>
  void edit(Change &&change) {
    controller.document().pushUndoState();
    change();
    controller.document().refreshShapes();
  }

  std::string dump() const { return controller.document().createContentSnapshot().dump(); }

  Json savedSeries;
  MobileLabelContentEditorController controller;
};
