#pragma once

#include "core/manual_clock.h"

#include <QString>

namespace tab_bar_scenes {

// Writes the document tab bar in its states into dir: one tab, six overflowing, scrolled
// to the end, a hovered inactive tab, an unsaved file tab, a tab's context menu and a
// drag in progress; the number that failed.
int writePictures(const QString &dir, core::ManualClock &clock);

}  // namespace tab_bar_scenes
