#pragma once

#include "core/manual_clock.h"

#include <QString>

namespace page_scenes {

// Writes the editor page with one text and one box in a 1200 x 720 and a 1920 x 1080
// window (each less the navigation sidebar) into dir; the number that failed.
int writePictures(const QString &dir, core::ManualClock &clock);

}  // namespace page_scenes
