#pragma once

// Registers the desktop's keep-alive for long phone tasks: a logind idle and sleep
// inhibitor lock while the task runs (none where the machine has no system bus).
namespace logind_keep_alive {

void registerKeepAlivePlatform();

}  // namespace logind_keep_alive
