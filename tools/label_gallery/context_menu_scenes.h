#pragma once

#include "core/manual_clock.h"

#include <QString>

namespace context_menu_scenes {

// Writes the canvas's right-click menu with nothing selected, with three selected,
// with its sections collapsed and with a hovered row into dir; the number that failed.
int writePictures(const QString &dir, core::ManualClock &clock);

}  // namespace context_menu_scenes
