#include "analysis/analysis_log.h"

#include <mutex>

namespace analysis_log {
namespace {

std::mutex &AnalysisLogMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<OEventLog> &AnalysisLogSlot() {
  static std::shared_ptr<OEventLog> log;
  return log;
}

}  // namespace

std::shared_ptr<OEventLog> Log() {
  std::lock_guard<std::mutex> lock(AnalysisLogMutex());
  return AnalysisLogSlot();
}

void SetLog(std::shared_ptr<OEventLog> log) {
  std::lock_guard<std::mutex> lock(AnalysisLogMutex());
  AnalysisLogSlot() = std::move(log);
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

void WriteAlways(const char *context, const OString &text, std::uint32_t mask) {
  if (auto log = Log()) {
    log->LogUnmasked(OString(context) + ": " + text, mask);
  }
}

}  // namespace analysis_log
