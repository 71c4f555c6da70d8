// The start-up's registration table makes the visual check's controller: permanent,
// and started (its stored rotation loaded).
#include "app_modules.h"

#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "shell/controller_registration.h"
#include "visual_check/visual_check_controller.h"

#include <gtest/gtest.h>

namespace {

TEST(VisualCheckControllerRow, TheRegistrationMakesAStartedPermanentController) {
  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped(prefs);
  prefs.setInt(VisualCheckController::RotationKey, 2);
  auto &locator = core::ServiceLocator::instance();
  locator.clear();
  // The rows come from the program's module list, as at start.
  app_modules::install();
  const QStringList skipped = controller_registration::initializeControllers();
  EXPECT_FALSE(skipped.contains(QStringLiteral("VisualCheckController")));
  auto *controller = locator.tryFind<VisualCheckController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->rotationQuarterTurns, 2);
  locator.resetOrdinary();
  EXPECT_EQ(locator.tryFind<VisualCheckController>(), controller);  // permanent
  locator.clear();
}

}  // namespace
