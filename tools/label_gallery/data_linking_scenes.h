#pragma once

#include "core/manual_clock.h"

#include <QString>

namespace data_linking_scenes {

// Writes one picture per data-linking screen (the data area, its chips and their menu,
// the data-link dialog, the advanced-options dialog and its help) into dir; the
// number that failed.
int writePictures(const QString &dir, core::ManualClock &clock);

}  // namespace data_linking_scenes
