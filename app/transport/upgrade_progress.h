#pragma once

#include <QString>

#include <optional>

// One firmware-upload progress line of the status port, as the progress bar shows
// it: "42,3/5" or "42,file.bin,3/5" (percentage, then the step).
struct UploadProgressLine {
  double value = 0;  // 0.0 to 1.0
  QString text;      // step + " - " + percent + "%"
  QString step;      // "3/5"
  // The percentage is 100 and the step is the last one ("5/5").
  bool lastStepComplete = false;
};

// Null when the line is not a progress line (no comma, or not exactly percentage and
// step); error gets the parse failure of a line that looked like one.
std::optional<UploadProgressLine> parseUploadProgress(const QString &text, QString *error = nullptr);
