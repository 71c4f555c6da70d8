#pragma once

#include "label_editor/services/data_pipeline_config.h"

#include <QString>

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
