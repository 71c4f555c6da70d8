#pragma once

// A shown window that the controls' lists cover, a manual clock, and a place for
// their pictures ($ZANTOR_SCREENS_DIR, default /tmp/label_editor_screens).
#include "core/manual_clock.h"
#include "shell/overlay_controllers.h"
#include "support/test_elements.h"
#include "testing/clock_steps.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class SidebarControlsTest : public ::testing::Test {
 protected:
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  ScopedInterfaceLanguage english{false};
  std::unique_ptr<QWidget> window;

  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("panelWindow"));
    window->setStyleSheet(QStringLiteral("QWidget#panelWindow { background: #262524; }"));
    window->resize(480, 420);
    window->show();
    window->activateWindow();
    shell::overlay_host::setRoot(window.get());
    QApplication::processEvents();
  }

  void TearDown() override {
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    QApplication::processEvents();
  }

  void step(qint64 ms) { testing_support::stepClock(clock, ms); }

  // A left click in the middle of w (or at pos), as the pointer gives it.
  static void click(QWidget *w, QPoint pos = {}) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, pos.isNull() ? w->rect().center() : pos);
    QApplication::processEvents();
  }

  void saveScreen(const QString &name) {
    QApplication::processEvents();
    const QString dir =
        qEnvironmentVariable("ZANTOR_SCREENS_DIR", QStringLiteral("/tmp/label_editor_screens"));
    QDir().mkpath(dir);
    window->grab().save(dir + "/" + name + ".png");
  }
};
