#pragma once

#include "maintenance/maintenance_controller.h"

#include "core/manual_clock.h"
#include "core/service_locator.h"
#include "link/globals.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>

namespace maintenance_test {

// The moment the clock stands at, in seconds.
inline constexpr qint64 kPartsNow = 1'700'000'000;

// A registered controller (a part reads its time switch and log), the clock at
// kPartsNow, and the printer's reported state (settings, information, label) empty.
class PartsOnFixedClock : public ::testing::Test {
 protected:
  void SetUp() override {
    auto &locator = core::ServiceLocator::instance();
    locator.remove<MaintenanceController>(QString(), true);
    controller = &locator.put<MaintenanceController>(std::make_unique<MaintenanceController>());
    clearPrinterState();
  }
  void TearDown() override {
    core::ServiceLocator::instance().remove<MaintenanceController>(QString(), true);
    clearPrinterState();
  }
  static void clearPrinterState() {
    globals::allProperty = nlohmann::ordered_json::object();
    globals::allInfo = nlohmann::ordered_json::object();
    globals::label = Label();
  }

  core::ManualClock clock{kPartsNow * 1000};
  core::ScopedClock scoped{clock};
  MaintenanceController *controller = nullptr;
};

}  // namespace maintenance_test
