#pragma once

#include "core/manual_clock.h"

#include <QString>

namespace control_scenes {

// Writes one picture per state of the panels' shared controls into dir; the number of
// pictures that could not be written.
int writePictures(const QString &dir, core::ManualClock &clock);

}  // namespace control_scenes
