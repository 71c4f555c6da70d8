#pragma once
// The event log and the debugger output.

#include "platform/win_types.h"

namespace win {

constexpr WORD EVENTLOG_SUCCESS = 0x0000;
constexpr WORD EVENTLOG_ERROR_TYPE = 0x0001;
constexpr WORD EVENTLOG_WARNING_TYPE = 0x0002;
constexpr WORD EVENTLOG_INFORMATION_TYPE = 0x0004;

class IEventLog {
 public:
  virtual ~IEventLog() = default;

  // server null: the local computer. The handle is closed with DeregisterEventSource.
  virtual HANDLE RegisterEventSourceW(LPCWSTR server, LPCWSTR sourceName) = 0;
  virtual BOOL DeregisterEventSource(HANDLE eventSource) = 0;
  virtual BOOL ReportEventW(HANDLE eventSource, WORD type, WORD category, DWORD eventId, const void *userSid,
                            WORD stringCount, DWORD dataSize, LPCWSTR *strings, const void *data) = 0;
  virtual void OutputDebugStringW(LPCWSTR text) = 0;
};

}  // namespace win
