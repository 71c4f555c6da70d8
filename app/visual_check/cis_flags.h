#pragma once

#include <QString>

#include <optional>

// The CIS views of the visual check are switched off in this build; nothing creates
// their controller, and nothing depends on the flag being true.
namespace cis_flags {

inline constexpr bool kCisRuntimeEnabled = false;

// The one question the page would ask the CIS side: the printer's address when the
// link is up over Ethernet and the address is known, else none.
std::optional<QString> connectedPrinterIp();

}  // namespace cis_flags
