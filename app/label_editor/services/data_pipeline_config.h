#pragma once

#include <QString>

// One element's data-processing options: a desktop element's, built fresh from its
// fields, and a phone shape's, which is one (the phone stores them under these names).
struct DataPipelineConfig {
  int filterMode = 0;  // 0 none, 1 digits, 2 letters, 3 letters and digits, 4 own characters
  QString filterCustomChars;
  bool trimLeftSpaces = false;
  bool trimRightSpaces = false;
  bool discardLeftEnabled = false;
  int discardLeftCount = 0;
  bool discardRightEnabled = false;
  int discardRightCount = 0;
  bool keepLeftEnabled = false;
  int keepLeftCount = 0;
  bool keepRightEnabled = false;
  int keepRightCount = 0;
  bool minCharCountEnabled = false;
  int minCharCount = 0;
  int padDirection = 0;  // 0 pads before the text, anything else after it
  QString padChars;      // used in turn; a blank when empty
  bool maxCharCountEnabled = false;
  int maxCharCount = 0;
  int maxTruncateSide = 0;  // 0 keeps the start, anything else keeps the end
};
