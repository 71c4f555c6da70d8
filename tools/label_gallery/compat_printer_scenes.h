#pragma once

#include "core/manual_clock.h"

#include <QString>

namespace compat_printer_scenes {

// Writes the compatible-printer settings dialog idle, while it tests the address and
// with the connection question over it into dir; the number that failed.
int writePictures(const QString &dir, core::ManualClock &clock);

}  // namespace compat_printer_scenes
