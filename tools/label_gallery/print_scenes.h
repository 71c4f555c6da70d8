#pragma once

#include "core/manual_clock.h"

#include <QString>

namespace print_scenes {

// Writes the print preview over a 1200 x 720 window into dir: a single page of a label
// with a text, a box and a line and the print sidebar, double page with its right half
// empty, a reversed label, a page loading, a running job's progress and the failed
// send's tip; the number that failed.
int writePictures(const QString &dir, core::ManualClock &clock);

}  // namespace print_scenes
