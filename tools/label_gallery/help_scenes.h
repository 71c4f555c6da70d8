#pragma once

#include "core/manual_clock.h"

#include <QString>

namespace help_scenes {

// Writes the user manual in English and in Chinese at 1280 x 720 (sections 0, 3 at its
// link bullet, 7 at its tip boxes and 15 at its first and its last table) and the intro video normal and
// enlarged with a decoded frame into dir/help; the number that failed.
int writePictures(const QString &dir, core::ManualClock &clock);

}  // namespace help_scenes
