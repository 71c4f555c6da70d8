#include "foundation/oexception.h"

#include <mutex>
#include <vector>

#include "foundation/oevent_log.h"
#include "foundation/ominidump.h"
#include "foundation/ostring.h"
#include "platform/win_system.h"

namespace {

// The system's message of a code as narrow (ANSI) text; false when it has none.
bool SystemText(std::int32_t code, std::string &out) {
  std::vector<char16_t> wide(1024, 0);
  win::DWORD n = win::systemInfo().FormatMessageW(
      win::FORMAT_MESSAGE_FROM_SYSTEM | win::FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr,
      static_cast<win::DWORD>(code), 0, wide.data(), static_cast<win::DWORD>(wide.size()), nullptr);
  if (n == 0) {
    return false;
  }
  OString text(std::u16string(wide.data(), n).c_str());
  out = text.GetNarrow();
  return true;
}

std::string Trimmed(const char *text) {
  std::string s = text ? text : "";
  const char *blanks = " \t\r\n";
  s.erase(s.find_last_not_of(blanks) + 1);
  s.erase(0, s.find_first_not_of(blanks) == std::string::npos ? s.size() : s.find_first_not_of(blanks));
  return s;
}

}  // namespace

OException::OException(std::int32_t code, const char *text, const win::EXCEPTION_POINTERS *context)
    : code_(code), context_(context) {
  if (text) {
    text_ = text;
    hasText_ = true;
  } else {
    hasText_ = SystemText(code > 0 ? code : static_cast<std::int32_t>(win::ERROR_INTERNAL_ERROR), text_);
  }
}

OException::~OException() = default;
OException::OException(const OException &other) = default;
OException &OException::operator=(const OException &other) = default;

void TranslateStructuredException(unsigned code, win::EXCEPTION_POINTERS *pointers) {
  std::int32_t mapped = static_cast<std::int32_t>(win::ERROR_UNIDENTIFIED_ERROR);
  const char *text = nullptr;
  if (code == win::EXCEPTION_ACCESS_VIOLATION || code == win::EXCEPTION_IN_PAGE_ERROR ||
      code == win::EXCEPTION_DATATYPE_MISALIGNMENT) {
    mapped = static_cast<std::int32_t>(win::ERROR_INVALID_ADDRESS);
  } else if (code == win::EXCEPTION_ILLEGAL_INSTRUCTION) {
    mapped = static_cast<std::int32_t>(win::ERROR_INTERNAL_ERROR);
    text = "Illegal instruction.";
  } else if (code >= win::EXCEPTION_FLT_DENORMAL_OPERAND && code <= win::EXCEPTION_FLT_UNDERFLOW) {
    mapped = static_cast<std::int32_t>(win::ERROR_INTERNAL_ERROR);
    text = "Floating point error.";
  } else if (code == win::EXCEPTION_INT_DIVIDE_BY_ZERO) {
    mapped = static_cast<std::int32_t>(win::ERROR_INTERNAL_ERROR);
    text = "Division by zero.";
  } else if (code == win::EXCEPTION_INT_OVERFLOW) {
    mapped = static_cast<std::int32_t>(win::ERROR_ARITHMETIC_OVERFLOW);
  } else if (code == win::EXCEPTION_STACK_OVERFLOW) {
    mapped = static_cast<std::int32_t>(win::ERROR_STACK_OVERFLOW);
  }
  throw OException(mapped, text, pointers);
}

OExceptionHandler::OExceptionHandler(const char *contextName, std::uint32_t flags)
    : previous_(win::debug().SetSeTranslator(TranslateStructuredException)),
      contextName_(contextName ? contextName : ""),
      flags_(flags) {
  OMiniDump::Instance();
}

OExceptionHandler::~OExceptionHandler() {
  win::debug().SetSeTranslator(previous_);
  log_.reset();
}

void OExceptionHandler::SetEventLog(std::shared_ptr<OEventLog> log) {
  log_ = std::move(log);
}

void OExceptionHandler::HandleException(const OException &exception) {
  char16_t module[win::MAX_PATH + 1] = {};
  win::IKernel &kernel = win::kernel();
  kernel.GetModuleFileNameW(nullptr, module, win::MAX_PATH);
  OString program(module);
  int slash = program.ReverseFind(u'\\');
  if (slash >= 0) {
    program = program.Mid(slash + 1);
  }
  OString message(Trimmed(exception.GetText()).c_str());
  OString context(contextName_);
  if (flags_ & kToStandardError) {
    OString text = OString("+++ ") + program + " exception: " + message + "\r\n" + "Caught in [" + context +
                   "]" + "\r\n";
    const char *narrow = text.GetNarrow();
    win::DWORD written = 0;
    win::files().WriteFile(kernel.GetStdHandle(win::STD_ERROR_HANDLE), narrow,
                           static_cast<win::DWORD>(std::char_traits<char>::length(narrow)), &written);
  }
  if (flags_ & kToMessageBox) {
    OString text = OString("An unrecoverable error occurred, and execution cannot continue.") + "\r\n" +
                   "\r\n" + "Error: " + message + "\r\n" + "Caught in [" + context + "]" + "\r\n";
    OString caption = program + " Error";
    win::systemInfo().MessageBoxW(nullptr, text.GetWide(), caption.GetWide(), win::MB_ICONERROR | win::MB_OK);
  }
  if ((flags_ & kToEventLog) && log_) {
    log_->Log(OString("Error: ") + message + " " + "\r\n" + "Caught in [" + context + "] " + "\r\n",
              0x80000000);
  }
  const win::DWORD lastError =
      exception.GetCode() > 0 ? static_cast<win::DWORD>(exception.GetCode()) : win::ERROR_INTERNAL_ERROR;
  if (flags_ & kSetLastError) {
    kernel.SetLastError(lastError);
  }
  if (exception.GetContext()) {
    OMiniDump::Instance().MiniDumpGenerate(exception.GetContext(), log_);
    if (flags_ & kSetLastError) {
      kernel.SetLastError(lastError);  // the dump's own calls must not leave theirs
    }
  }
}

void OExceptionHandler::HandleBadAlloc() {
  HandleException(OException(14));
}

void OExceptionHandler::HandleStdException(const OStdException &exception) {
  HandleException(OException(static_cast<std::int32_t>(win::ERROR_INTERNAL_ERROR), exception.text));
}
