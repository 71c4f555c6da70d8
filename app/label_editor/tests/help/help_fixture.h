#pragma once

#include "core/manual_clock.h"
#include "shell/overlay_controllers.h"
#include "testing/clock_steps.h"
#include "video_player/mpv_player.h"

#include "core/sdk_log.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// The application log written to a folder of the test's own while it lives.
class HelpLogCapture {
 public:
  HelpLogCapture() { sdk_func::setLogDirectory(_dir.path()); }
  ~HelpLogCapture() { sdk_func::setLogDirectory({}); }
  static QString text() {
    QFile file(sdk_func::getLogFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

 private:
  QTemporaryDir _dir;
};

// A window that overlays cover, its own overlay overlays and the test clock; players
// made meanwhile play without sound.
class HelpFixture : public ::testing::Test {
 protected:
  HelpFixture() {
    MpvPlayer::setExtraOptions({{"ao", "null"}});
    window = std::make_unique<QWidget>();
    window->resize(1280, 720);
    window->show();
    QApplication::setActiveWindow(window.get());
    shell::overlay_host::setRoot(window.get());
    step(0);
  }
  ~HelpFixture() override {
    overlays.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shell::overlay_host::setRoot(nullptr);
    window.reset();
  }

  void step(qint64 ms) {
    testing_support::stepClock(clock, ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void resizeWindow(int w, int h) {
    window->resize(w, h);
    QApplication::processEvents();
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  std::unique_ptr<QWidget> window;
  std::unique_ptr<shell::OverlayControllers> overlays = std::make_unique<shell::OverlayControllers>();
};
