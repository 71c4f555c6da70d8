#pragma once

#include <QString>

// One element's data-processing options, built fresh from the element's fields.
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

// The stateless steps that turn an element's joined link texts into what it shows,
// encodes and prints. Lengths and positions are UTF-16 code units.
class DataPipelineService {
 public:
  // Filter, then trimming and cutting, then the length rules.
  static QString process(const QString &text, const DataPipelineConfig &config);
  // "?" takes one character, "*" the rest, anything else is written as it stands.
  static QString applyCharTemplate(const QString &text, const QString &charTemplate);
  // The whitespace of a regular expression's \s in ECMAScript.
  static bool isScriptWhitespace(QChar c);
};
