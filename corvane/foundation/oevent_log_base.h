#pragma once
// OEventLogBase: the one writer of an event source in a process, shared by all its
// OEventLog objects. It keeps the source's enabled mask (re-read from the registry at
// most every 5 s), writes each message as a Windows event, echoes errors and warnings
// (and, when switched on, information) to the debugger output, and, when switched on,
// appends one line per event to the source's log file, shared with other processes.

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/olock.h"
#include "foundation/ostring.h"
#include "platform/win_system.h"

class OEventLogBase {
 public:
  static constexpr std::uint32_t kDefaultMask = 0xE0000000;
  static constexpr int kMaxEventChars = 31766;

  // The table's writer for the source, made on first use.
  static std::shared_ptr<OEventLogBase> GetShared(const OString &source);
  // The housekeeping pass: drops writers that no log holds and that are idle.
  static void DropIdleWriters();

  explicit OEventLogBase(const OString &source);
  virtual ~OEventLogBase();
  OEventLogBase(const OEventLogBase &) = delete;
  OEventLogBase &operator=(const OEventLogBase &) = delete;

  bool IsEnabled(std::uint32_t mask);
  bool Write(const OString &text, std::uint32_t mask);
  bool WriteEvent(win::WORD type, const OString &text, std::uint32_t mask);
  void WriteEventToFile(const OString &text, const std::uint8_t (&record)[56]);
  bool RegisterSource(const OString &source);

  const OString &GetSource() const { return source_; }
  const OString &GetFilePath() const { return filePath_; }
  std::uint32_t GetMask() const { return mask_.load(); }
  std::uint32_t GetMaskReadTime() const { return maskReadTime_.load(); }

  // "Errors", "Warnings", "Info", "DetailInfo", "DetailInfoA".."DetailInfoW" or "Unknown".
  static OString CategoryName(std::uint32_t mask);
  // The tick as "0001234.567: ".
  static OString DebugPrefix(std::uint32_t tick);
  // "%m/%d/%Y %H:%M:%S" of the local time.
  static OString FormatLocalTime(const win::SYSTEMTIME &time);

 private:
  std::uint32_t ReadMask();

  std::atomic<std::uint32_t> mask_{kDefaultMask};
  std::atomic<std::uint32_t> maskReadTime_{0};
  OCriticalSection lock_;
  win::HANDLE eventSource_ = nullptr;
  // The system the event source was registered on, to deregister it there.
  std::shared_ptr<win::ISystem> sourceSystem_;
  OString source_;
  OString filePath_;
  bool folderCreated_ = false;
  OString maskPath_;
};
