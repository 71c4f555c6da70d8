#pragma once
// The event log the engine writes through: the program's shared log, set by the
// start-up (none: nothing is logged). Every line is "<Class>::<method>: <text>", built
// only after the log has said that its mask is on.

#include <cstdint>
#include <memory>

#include "foundation/oevent_log.h"

namespace engine_log {

constexpr std::uint32_t kTicketDetails = 0x1;

void SetLog(std::shared_ptr<OEventLog> log);
std::shared_ptr<OEventLog> Log();
bool IsEnabled(std::uint32_t mask);
// Writes context + ": " + text when the mask is on.
void Write(const char *context, const OString &text, std::uint32_t mask);
// Writes context + ": " + text whatever the masks say.
void WriteAlways(const char *context, const OString &text, std::uint32_t mask);
// Writes a text that names its own context.
void WriteText(const OString &text, std::uint32_t mask);

}  // namespace engine_log
