#pragma once

#include "shell/overlay_controllers.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

// The dashboard's screens on their own: a stopped clock, an empty service locator and
// an offscreen main window that the overlays cover.
class DashboardFixture : public ::testing::Test {
 protected:
  DashboardFixture();
  ~DashboardFixture() override;

  core::ManualClock &clock() { return log.clock(); }
  // Moves the clock through every timer due on the way, running the events.
  void advance(qint64 ms);
  void settle(int rounds = 5);
  // Grabs the main window to /tmp/dashboard_<name>.png (to look at a screen).
  void grab(const QString &name);

  LogCapture log;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<shell::OverlayControllers> controllers;
};
