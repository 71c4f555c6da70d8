#pragma once

#include "visual_check/payload_io.h"

#include <functional>
#include <string>

namespace visual_check_test {

// The message of the FormatError the read raises, or "no error".
inline std::string formatErrorOf(const std::function<void()> &read) {
  try {
    read();
  } catch (const visual_passthrough_codec::FormatError &e) {
    return e.what();
  }
  return "no error";
}

}  // namespace visual_check_test
