#include "ui/corvane_event_log.h"

std::shared_ptr<CorvaneEventLog> g_eventLog;

CorvaneEventLog::CorvaneEventLog() : OEventLog(OString("Tavrine Corvane V3")) {
  Tags().Add(25, [this] { return GetContextName(); });
}

void CorvaneEventLog::SetContextName(const OString &name) {
  std::lock_guard<std::mutex> lock(contextLock_);
  contextName_ = name;
}

OString CorvaneEventLog::GetContextName() {
  std::lock_guard<std::mutex> lock(contextLock_);
  OString copy = contextName_;
  copy.MakeUnique();
  return copy;
}

std::shared_ptr<CorvaneEventLog> CreateEventLog() {
  return std::make_shared<CorvaneEventLog>();
}
