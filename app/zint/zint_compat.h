#pragma once

#include "zint/zint_api.h"
#include "zint/zint_numbers.h"
#include "zint/zint_request.h"

#include <variant>

// Turns a request written with the numbers of a newer zint into the settings the
// installed 2.11 library encodes correctly. Where 2.11 has no exact equivalent the
// request maps to the nearest encoding that reads back the same data; where none
// exists it fails, never producing a different symbol.
namespace zint_compat {

// Bits 2.11 knows: the data mode (0..2) and the flags 8 to 128.
inline constexpr int KnownInputModeBits = 0xFF;
// Output options 2.11 knows: 1 to 8192 (COMPLIANT_HEIGHT).
inline constexpr int KnownOutputOptionBits = 0x3FFF;

struct NativeSettings {
  // The request with the numbers sent to the library.
  ZintRequest request;
  // The symbology was changed, so the result reports the request's number instead.
  bool symbologyMapped = false;
};

// The native settings for a request on the given release (ZBarcode_Version form), or
// a failed result when the data cannot be encoded correctly.
std::variant<NativeSettings, zint::BarcodeResult> adapt(const ZintRequest &request, int version);

}  // namespace zint_compat
