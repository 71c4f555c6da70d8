#pragma once

#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/service_locator.h"

#include <QMainWindow>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

class ConnectionStatusHolder;
class MenuPageController;
class PrintersController;
class QuickAccessController;
class VisualCheckController;
class Sidebar;
namespace shell {
class DialogTips;
class DialogTipsWithCancel;
}  // namespace shell

// A shown main window (1280 x 720) as the overlays' root, a manual clock, memory
// preferences and the controllers the sidebar reads: the menu, the desktop printer
// list ("pc"), the connection-status holder, quick access and the visual check.
class SidebarFixture : public ::testing::Test {
 public:
  // Clicks the left button at a point of a widget (its centre by default).
  static void click(QWidget *widget, QPoint at = QPoint(-1, -1));

 protected:
  SidebarFixture();
  ~SidebarFixture() override;

  // Moves the test clock through every timer due on the way, running the events.
  void step(qint64 ms);
  // Runs posted events and deferred deletes.
  static void flush();
  // The home page's row: the sidebar in the window at the given width.
  Sidebar &showSidebar(int windowWidth = 1280, int windowHeight = 720);
  // Saves the window as <name>.png under $ZANTOR_SCREENS_DIR (or /tmp/zantor_screens).
  void saveScreen(const QString &name);
  // The tip or confirmation dialog on screen (null when none).
  static shell::DialogTips *shownTip();
  static shell::DialogTipsWithCancel *shownConfirmation();
  // Makes an entry the current, connected printer.
  void connectPrinter(const QString &name, const QString &uid, const QString &model, int connectType);

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  std::unique_ptr<QMainWindow> window;
  MenuPageController *menu = nullptr;
  PrintersController *printers = nullptr;
  ConnectionStatusHolder *holder = nullptr;
  QuickAccessController *quickAccess = nullptr;
  VisualCheckController *visualCheck = nullptr;
  Sidebar *sidebar = nullptr;
};
