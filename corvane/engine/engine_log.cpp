#include "engine/engine_log.h"

#include "analysis/analysis_log.h"

// The engine and the analysis share one log: the slot is the analysis module's.
namespace engine_log {

void SetLog(std::shared_ptr<OEventLog> log) {
  analysis_log::SetLog(std::move(log));
}

std::shared_ptr<OEventLog> Log() {
  return analysis_log::Log();
}

bool IsEnabled(std::uint32_t mask) {
  return analysis_log::IsEnabled(mask);
}

void Write(const char *context, const OString &text, std::uint32_t mask) {
  analysis_log::Write(context, text, mask);
}

void WriteAlways(const char *context, const OString &text, std::uint32_t mask) {
  analysis_log::WriteAlways(context, text, mask);
}

void WriteText(const OString &text, std::uint32_t mask) {
  auto log = Log();
  if (log && log->IsEnabled(mask)) {
    log->Log(text, mask);
  }
}

}  // namespace engine_log
