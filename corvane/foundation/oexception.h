#pragma once
// OException, the library's one exception (a Windows error code and a text), and
// OExceptionHandler, the last line of defence of a unit of work: while it exists,
// processor faults of its thread arrive as OException; what escapes is reported to the
// event log, standard error or a message box, and faults leave a crash dump.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win_debug.h"

class OEventLog;

class OException {
 public:
  // Without a text, the system's message of the code (of 1359 for codes below 1).
  OException(std::int32_t code, const char *text = nullptr, const win::EXCEPTION_POINTERS *context = nullptr);
  virtual ~OException();
  OException(const OException &other);
  OException &operator=(const OException &other);

  std::int32_t GetCode() const { return code_; }
  // Null when the exception has no text.
  const char *GetText() const { return hasText_ ? text_.c_str() : nullptr; }
  const win::EXCEPTION_POINTERS *GetContext() const { return context_; }

 private:
  std::int32_t code_;
  std::string text_;
  bool hasText_ = false;
  const win::EXCEPTION_POINTERS *context_;
};

// A standard exception's message, caught by the handler's users.
struct OStdException {
  const char *text;
};

class OExceptionHandler {
 public:
  static constexpr std::uint32_t kToEventLog = 1;
  static constexpr std::uint32_t kToMessageBox = 2;
  static constexpr std::uint32_t kToStandardError = 4;
  static constexpr std::uint32_t kSetLastError = 8;

  // contextName must outlive the handler (a literal).
  OExceptionHandler(const char *contextName, std::uint32_t flags);
  virtual ~OExceptionHandler();
  OExceptionHandler(const OExceptionHandler &) = delete;
  OExceptionHandler &operator=(const OExceptionHandler &) = delete;

  void SetEventLog(std::shared_ptr<OEventLog> log);
  virtual void HandleException(const OException &exception);
  void HandleBadAlloc();
  void HandleStdException(const OStdException &exception);

 private:
  win::SeTranslator previous_;
  const char *contextName_;
  std::uint32_t flags_;
  std::shared_ptr<OEventLog> log_;
};

// The translator the handler installs: throws the OException a fault becomes.
void TranslateStructuredException(unsigned code, win::EXCEPTION_POINTERS *pointers);
