#pragma once

#include "../../../mobile_settings/tests/support/maintenance_sim_fixture.h"

#include "shell/widgets/design_units.h"
#include "testing/saved_screens.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace maintenance_pages_test {

using nlohmann::ordered_json;

// The maintenance persona's printer, and a phone-sized scale root the pages are shown in.
class MaintenancePagesTest : public maintenance_sim_test::MaintenanceOnSimTest {
 protected:
  void SetUp() override {
    MaintenanceOnSimTest::SetUp();
    root = std::make_unique<QWidget>();
    root->setProperty(ui_widgets::DesignUnits::ScaleRootProperty, true);
    root->resize(390, 844);
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(0, 0, 0, 0);
  }
  void TearDown() override {
    root.reset();
    MaintenanceOnSimTest::TearDown();
  }
  // The printer's tasks and log in the controller, as the page's load leaves them.
  void loadData(bool switchOn = true) {
    ASSERT_TRUE(run(controller->retrieveMaintenanceLog(), 5000));
    ASSERT_TRUE(run(controller->updateMaintenanceData(), 5000));
    controller->setTimeIntervalEnabled(switchOn);
    controller->setMaintenancePartImgPath(QStringLiteral("QV Series"));
  }
  template <class Page>
  Page *show(Page *page) {
    root->layout()->addWidget(page);
    root->show();
    QCoreApplication::processEvents();
    return page;
  }
  // After the animations have run (the picture's fade-in), unless told to draw at once.
  void save(const char *name, bool settled = true) {
    if (settled) {
      stepClockSettled(600);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(testing_support::saveScreenImage(root->grab().toImage(), QString::fromLatin1(name)));
  }

  std::unique_ptr<QWidget> root;
};

}  // namespace maintenance_pages_test
