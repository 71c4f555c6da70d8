#pragma once

#include <optional>

// The options a Codabar or EAN/UPC options command changes: each one given is written,
// each one absent is left as it is.
struct MobileCodabarOptionChange {
  std::optional<bool> mod16Check;
  std::optional<bool> showStartStopChar;
  std::optional<int> startChar;  // 0..3 for A..D
  std::optional<int> stopChar;
};

struct MobileEanUpcOptionChange {
  std::optional<double> guardBarHeight;  // mm, 0..20
  std::optional<int> supplement;         // add-on digits: 2, 5, or none
};
