#include "engine/engine_log.h"

#include <mutex>

#include "analysis/analysis_log.h"

namespace engine_log {
namespace {

std::mutex &EngineLogMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<OEventLog> &EngineLogSlot() {
  static std::shared_ptr<OEventLog> log;
  return log;
}

}  // namespace

void SetLog(std::shared_ptr<OEventLog> log) {
  analysis_log::SetLog(log);
  std::lock_guard<std::mutex> lock(EngineLogMutex());
  EngineLogSlot() = std::move(log);
}

std::shared_ptr<OEventLog> Log() {
  std::lock_guard<std::mutex> lock(EngineLogMutex());
  return EngineLogSlot();
}

bool IsEnabled(std::uint32_t mask) {
  auto log = Log();
  return log && log->IsEnabled(mask);
}

void Write(const char *context, const OString &text, std::uint32_t mask) {
  auto log = Log();
  if (log && log->IsEnabled(mask)) {
    log->Log(OString(context) + ": " + text, mask);
  }
}

void WriteText(const OString &text, std::uint32_t mask) {
  auto log = Log();
  if (log && log->IsEnabled(mask)) {
    log->Log(text, mask);
  }
}

}  // namespace engine_log
