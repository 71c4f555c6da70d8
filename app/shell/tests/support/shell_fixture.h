#pragma once

#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/service_locator.h"

#include <QMainWindow>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

// A shown 1280 x 720 main window as the overlays' root, a manual clock, memory
// preferences and an empty service locator.
class ShellFixture : public ::testing::Test {
 protected:
  ShellFixture();
  ~ShellFixture() override;

  // Advances the manual clock and lets queued events run.
  void advance(qint64 ms);
  // Children of the window of type T that are visible.
  template <class T>
  int visibleCount() const {
    int n = 0;
    for (T *w : window->findChildren<T *>())
      n += w->isVisible() ? 1 : 0;
    return n;
  }
  // Saves window.grab() as <name>.png under $ZANTOR_SCREENS_DIR when it is set.
  void saveScreen(const QString &name);

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  std::unique_ptr<QMainWindow> window;
};

// Runs the event loop until nothing is left to do now (deferred deletes included).
void flushEvents();
