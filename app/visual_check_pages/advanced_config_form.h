#pragma once

#include "visual_check/visual_passthrough_features.h"

#include <QString>

#include <optional>

struct OcrMatchLevel;

namespace visual_check {

// What the advanced settings dialog holds while it is open: made from what was just
// read from the camera side, dropped when the dialog closes (nothing is kept locally).
struct AdvancedConfigForm {
  QString thresholdText;
  bool colorReverseKeyPresent = false;
  bool colorReverse = false;
  bool switchTapped = false;
  bool levelRead = false;
  int level = 0;
  bool segmentTapped = false;
  bool saving = false;

  // On for "true", "1", "yes" and "on" in any case with blanks around; off otherwise.
  static bool parseBool(const std::optional<QString> &text);
  static AdvancedConfigForm fromRead(const AdvancedConfig &read, const std::optional<OcrMatchLevel> &level);

  void tapSwitch();
  void tapSegment(int index);
  // The map the save writes: the colour reverse when it was read or touched, then the
  // threshold as typed when it is a whole number. Other keys read are not written back.
  AdvancedConfig saveMap() const;
  // The match level is written only when one was read or a segment was tapped.
  bool writesLevel() const { return levelRead || segmentTapped; }
};

}  // namespace visual_check
