#pragma once

#include "core/manual_clock.h"

#include <QString>

namespace sidebar_scenes {

// Writes one picture per property-panel screen (the label settings alone, a box, a
// text, a locked element, the kind menu open) into dir; the number that failed.
int writePictures(const QString &dir, core::ManualClock &clock);

}  // namespace sidebar_scenes
