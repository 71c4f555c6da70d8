#pragma once
// OMiniDump: the process's crash dumps, numbered files "tvcrash_NNNN.dmp" in the common
// application-data folder's "Tavrine\Drivers\Dump\", at most one per 60 s, one thread
// at a time.

#include <memory>

#include "foundation/ostring.h"
#include "platform/win_debug.h"

class OEventLog;

class OMiniDump {
 public:
  // Prepares the dump lock and folder once per process.
  OMiniDump();

  // 0 dump written; 1 dump folder missing; 6 no dump for any other reason.
  int MiniDumpGenerate(const win::EXCEPTION_POINTERS *pointers, std::shared_ptr<OEventLog> log);

  // The one object of the process, made by the first exception handler.
  static OMiniDump &Instance();
  static const OString &DumpFolder();
};
