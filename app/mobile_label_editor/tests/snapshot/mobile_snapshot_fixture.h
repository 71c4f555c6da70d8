#pragma once

#include "link/globals.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

// A fresh controller and the printer at a known resolution (1: 300 dpi, unless a test
// sets another); the spreadsheet cache emptied around each test.
class MobileSnapshotFixture : public testing::Test {
 protected:
  using Json = nlohmann::ordered_json;

  MobileSnapshotFixture() {
    savedSeries = globals::printerSeries;
    globals::printerSeries = Json::object();
    globals::printerSeries["tphDpi"] = 1;
    MobileExcelCache::clear();
  }
  ~MobileSnapshotFixture() override {
    globals::printerSeries = savedSeries;
    MobileExcelCache::clear();
  }

  // A snapshot holding only the given shape entries.
  static Json withShapes(std::initializer_list<Json> entries) {
    Json map = Json::object();
    map["snapshotSchemaVersion"] = 3;
    map["shapes"] = Json::array();
    for (const auto &entry : entries) {
      map["shapes"].push_back(entry);
    }
    return map;
  }

  Json savedSeries;
  MobileLabelContentEditorController controller;
};
