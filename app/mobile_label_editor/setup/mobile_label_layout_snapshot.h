#pragma once

#include "core/json_fwd.h"

struct MobileLabelFormat;
struct MobilePrintSettings;

// The layout snapshot the draft store keeps, which the label setup page and the editor
// both write: the name, size, shape and column layout, three print settings and the
// printer resolution, in this fixed key order.
nlohmann::ordered_json mobileLabelLayoutSnapshot(const MobileLabelFormat &format,
                                                 const MobilePrintSettings &print, int dpi);
