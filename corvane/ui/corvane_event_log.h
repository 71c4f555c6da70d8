#pragma once
// The program's event log: an OEventLog of the source "Tavrine Corvane V3" whose
// messages carry the current context name (tag 25). g_eventLog is the shared one that
// every subsystem writes through; other threads make logs of their own.

#include <memory>
#include <mutex>

#include "foundation/oevent_log.h"

class CorvaneEventLog : public OEventLog {
 public:
  CorvaneEventLog();
  void SetContextName(const OString &name);
  OString GetContextName();

 private:
  std::mutex contextLock_;
  OString contextName_;
};

std::shared_ptr<CorvaneEventLog> CreateEventLog();

extern std::shared_ptr<CorvaneEventLog> g_eventLog;
