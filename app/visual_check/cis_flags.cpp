/*
 * Reads the shared link state on each call and yields the printer's address, or nothing without an
 * Ethernet link.
 */
#include "visual_check/cis_flags.h"

#include "link/globals.h"

namespace cis_flags {

std::optional<QString> connectedPrinterIp() {
  constexpr int kEthernet = 1;
  if (!globals::isConnected || globals::connectType != kEthernet || globals::currentIp.isEmpty())
    return std::nullopt;
  return globals::currentIp;
}

}  // namespace cis_flags
