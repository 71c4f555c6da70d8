#pragma once

#include "mobile_label_editor/codes/mobile_barcode_layout_inputs.h"
#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"
#include "zint/zint_request.h"

#include <QString>

#include <memory>
#include <optional>

class MobileShape;

// A linear symbol as the encoder lays it out for its data: its width in modules and the
// text it draws under the bars.
struct MobileBarcodeGeometry {
  double moduleCount = 0;
  QString hrtText;
};

// The readable text's width for the font it was measured in; the text itself follows
// from the cache entry's sources and the two start/stop flags.
struct MobileBarcodeHrtWidthMemo {
  QString fontFamily;
  double fontSize = 0;
  bool code39ShowStartStopChar = false;
  bool codabarShowStartStopChar = false;
  double widthMm = 0;
};

// A linear code's layout numbers at a resolution, with the inputs they were made from; none
// made yet while the resolution is 0. The resolution and the numbers come first: a pass reads
// them with the owner of the entry before it.
struct MobileBarcodeLayoutMemo {
  int dpi = 0;
  int xDimension = 0;
  double unitWidthMm = 0;
  double hrtTextWidthMm = 0;
  double minimumWidthMm = 0;
  MobileBarcodeLayoutInputs madeFrom;
};

// The three numbers a layout pass reads of a linear code: its narrowest width, its bars' width
// in its box and their offset from the box's left edge.
struct MobileBarcodeLayoutNumbers {
  double minimumWidthMm = 0;
  double barsWidthMm = 0;
  double barsOffsetXMm = 0;
  bool operator==(const MobileBarcodeLayoutNumbers &) const = default;
};

// One shape's last resolution: the encoder settings it was made for and its geometry, none when the
// encoder failed (a failure is kept like a success, so a failing code is not re-encoded).
struct CachedMobileBarcodeGeometry {
  std::weak_ptr<const MobileShape> owner;  // the shape: its address is trusted only while it lives
  // The numbers a layout pass reads of the code, while the shape keeps their inputs (beside
  // the owner: a pass reads the two of every code).
  MobileBarcodeLayoutMemo layout;
  MobileBarcodeZintSettings spec;
  std::optional<MobileBarcodeGeometry> geometry;
  // What the settings were built from (they are a pure function of these): equal sources
  // answer without building the settings again, which a layout pass would do for every code.
  QString sourceType;
  QString sourceData;
  MobileBarcodeZintOptions sourceOptions;
  // Layout passes ask for the readable text's width of every code: kept with the entry.
  std::optional<MobileBarcodeHrtWidthMemo> hrtWidth;
};

// A 2D symbol's modules: its width and its rows (symbol rows for PDF417).
struct Mobile2DBarcodeGeometry {
  double widthModules = 0;
  double heightModules = 0;
};

namespace mobile_barcode_geometry {
// The fields that decide an encoding: equal settings give equal geometry.
bool sameEncoding(const MobileBarcodeZintSettings &a, const MobileBarcodeZintSettings &b);
// zint's run for the settings with the text on; none when zint refuses the data, gives no
// vector or no width, or throws.
std::optional<MobileBarcodeGeometry> resolveMobileBarcodeGeometry(const MobileBarcodeZintSettings &spec);
// The symbol's width at a multiplier (clamped to 1..30) of dots per module; 0 without a
// positive module count or below 1 dpi.
double mobileBarcodeWidthMm(int dpi, int multiplier, double moduleCount);
// The factor by which the older encoders' widths differ from zint's for a normalised type
// name (1 for the types they agree on).
double olderEncoderWidthFactor(const QString &type);
// zint's run of a 2D request; none when it fails, has no width or rows, or throws.
std::optional<Mobile2DBarcodeGeometry> resolveMobile2DBarcodeGeometry(const ZintRequest &request);
}  // namespace mobile_barcode_geometry
