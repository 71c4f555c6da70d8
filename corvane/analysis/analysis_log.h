#pragma once
// The event log the analysis and removal elements write through: the same shared log as
// the engine's (engine_log::SetLog hands it on here). Lines are "<Class>::<method>:
// <text>", built only after the log has said that its mask is on.

#include <cstdint>
#include <memory>

#include "foundation/oevent_log.h"

namespace analysis_log {

void SetLog(std::shared_ptr<OEventLog> log);
std::shared_ptr<OEventLog> Log();
bool IsEnabled(std::uint32_t mask);
// Writes context + ": " + text when the mask is on.
void Write(const char *context, const OString &text, std::uint32_t mask);
// Writes context + ": " + text whatever the masks say (a refusal or a failure the user
// must be able to find).
void WriteAlways(const char *context, const OString &text, std::uint32_t mask);

}  // namespace analysis_log
