#pragma once

#include "core/manual_clock.h"

#include <QString>

namespace chrome_scenes {

// Writes the editor's chrome into dir: the top bar with and without the compatible-
// printer icon, delete on and off, Print & Preview off (topbar/); the file menu with 0
// and 10 recent files, the left bar untitled, saved and failed, the element list with
// selected, hidden and locked rows and both sections collapsed (leftbar/); the welcome
// screen with 0 and 8 recent files (welcome/). The number that failed.
int writePictures(const QString &dir, core::ManualClock &clock);

}  // namespace chrome_scenes
