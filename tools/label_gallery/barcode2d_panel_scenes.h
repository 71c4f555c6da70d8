#pragma once

#include "core/manual_clock.h"

#include <QString>

namespace barcode2d_panel_scenes {

// Writes the property panel of each 2D code kind (QR Code, Data Matrix, PDF417, Han
// Xin) into dir, with a Data Matrix on a fixed size and the QR version list open; the
// number that failed.
int writePictures(const QString &dir, core::ManualClock &clock);

}  // namespace barcode2d_panel_scenes
