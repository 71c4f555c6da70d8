#pragma once

#include <QList>
#include <QPointF>
#include <QStringList>

#include <functional>

namespace shell {
class OverlayControllers;
}

// The two windows of the printers page that the firmware page opens, the folder menu
// and the release notes. The printers page hands its openers over when the program's
// modules are installed; without them an opening is logged and shows nothing.
namespace firmware_page_windows {

// What the folder menu is opened with: the page's new overlay slot, the controller's
// folder ticks and paths (changed in place), the two callbacks and the menu's corner.
struct PathMenuRequest {
  shell::OverlayControllers *slot = nullptr;
  QList<bool> *selectedFlags = nullptr;
  QStringList *items = nullptr;
  std::function<void(int)> onDelete;
  std::function<void(int)> onPressed;
  QPointF topLeft;
};

void setPathMenuOpener(std::function<void(const PathMenuRequest &)> opener);
void setReleaseNotesOpener(std::function<void()> opener);

void openPathMenu(const PathMenuRequest &request);
void openReleaseNotes();

}  // namespace firmware_page_windows
