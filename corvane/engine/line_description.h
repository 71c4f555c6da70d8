#pragma once
// The readable text of a ticket line for the progress and result pages, and the
// shortening of a path to a pixel width.

#include "foundation/ostring.h"

// Measures text as a device context would (the wizard's window font); none: no
// shortening.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual int TextWidth(const OString &text) const = 0;
};

namespace line_description {

enum State { kRunning = 0, kDone = 1, kFailed = 2 };

// The string-table text of the line's command and state with "%1" replaced by the
// switch value ("'%1'" dropped when withName is false); "" for other lines.
OString Describe(const OString &line, const TextMeasure *measure, int width, int state, bool withName);

}  // namespace line_description

// Replaces the folders before the file name by "...", from the last folder towards the
// first, until the path fits the width; unchanged when nothing fits (or nothing to do).
OString CompactPathToWidth(const OString &path, const TextMeasure *measure, int width);
