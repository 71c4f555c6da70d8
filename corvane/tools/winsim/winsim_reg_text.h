#pragma once
// The check winsim import makes before it writes anything: registry text as regedit
// writes it (a header line, key lines in brackets, value lines of the known types).

#include <string>

#include "foundation/ostring_array.h"

namespace winsim {

// True when every line is well formed; otherwise false with "line N: reason" in error.
bool CheckRegistryText(const OStringArray &lines, std::string &error);

}  // namespace winsim
