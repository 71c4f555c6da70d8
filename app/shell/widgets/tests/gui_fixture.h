#pragma once

#include "core/manual_clock.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// A shown, active 800 by 600 window on the offscreen platform with a manual clock,
// for widget tests that drive time and input by hand.
class GuiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(800, 600);
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->isActiveWindow());
  }

  void TearDown() override {
    window.reset();
    settle();
  }

  // Moves time on, lets queued work run and removed overlays go.
  void advance(qint64 ms) {
    clock.advance(ms);
    settle();
  }

  static void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  // The widget that key events go to.
  static QWidget *focused() { return QApplication::focusWidget(); }

  // Finds the one child of the window of type T, or nullptr.
  template <class T>
  T *overlay() const {
    const auto found = window->findChildren<T *>(Qt::FindDirectChildrenOnly);
    return found.isEmpty() ? nullptr : found.constFirst();
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  std::unique_ptr<QWidget> window;
};
