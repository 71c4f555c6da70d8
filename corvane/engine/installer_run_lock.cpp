#include "engine/installer_run_lock.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win_kernel.h"
#include "platform/win_system.h"

namespace installer_run_lock {

// The holder's note: named memory that lives while the holder keeps it open, so that a
// run that waits can name the other; nothing of it is left on disk or in the registry.
constexpr const char16_t *kNoteName = u"Global\\Tavrine Corvane Installer Run Note";
// A command line is shown, never run: a note longer than this is cut.
constexpr std::size_t kNoteChars = 1024;

}  // namespace installer_run_lock

InstallerRunLock::InstallerRunLock() : mutex_(u"Tavrine Corvane Installer Run") {}

win::SystemMutex::Wait InstallerRunLock::Acquire(win::DWORD milliseconds) {
  const bool held = Held();
  const win::SystemMutex::Wait wait = mutex_.Acquire(milliseconds);
  if (held || !Held()) {
    return wait;
  }
  using installer_run_lock::kNoteChars;
  win::IKernel &kernel = win::kernel();
  win::SECURITY_ATTRIBUTES security;
  security.lpSecurityDescriptorSddl = u"D:(A;;GA;;;SY)(A;;GA;;;BA)";
  note_ = kernel.CreateFileMappingW(win::INVALID_HANDLE_VALUE, &security, win::PAGE_READWRITE, 0,
                                    static_cast<win::DWORD>(kNoteChars * sizeof(char16_t)),
                                    installer_run_lock::kNoteName);
  if (note_ == win::INVALID_HANDLE_VALUE) {
    note_ = nullptr;
  }
  void *view =
      note_ ? kernel.MapViewOfFile(note_, win::FILE_MAP_WRITE, 0, 0, kNoteChars * sizeof(char16_t)) : nullptr;
  if (view) {
    OString text("process ");
    text += static_cast<int>(kernel.GetCurrentProcessId());
    text += ": ";
    text += OString(kernel.GetCommandLineW());
    const std::size_t chars =
        std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), kNoteChars - 1);
    std::memset(view, 0, kNoteChars * sizeof(char16_t));
    std::memcpy(view, text.GetWide(), chars * sizeof(char16_t));
    kernel.UnmapViewOfFile(view);
  }
  return wait;
}

void InstallerRunLock::Release() {
  if (note_) {
    win::kernel().CloseHandle(note_);
    note_ = nullptr;
  }
  mutex_.Close();
}

OString InstallerRunLock::DescribeHolder() {
  using installer_run_lock::kNoteChars;
  win::IKernel &kernel = win::kernel();
  win::HANDLE note = kernel.OpenFileMappingW(win::FILE_MAP_READ, win::FALSE, installer_run_lock::kNoteName);
  if (!note || note == win::INVALID_HANDLE_VALUE) {
    return OString();
  }
  std::u16string text;
  if (const void *view =
          kernel.MapViewOfFile(note, win::FILE_MAP_READ, 0, 0, kNoteChars * sizeof(char16_t))) {
    const auto *chars = static_cast<const char16_t *>(view);
    for (std::size_t i = 0; i < kNoteChars - 1 && chars[i] != 0; ++i) {
      text.push_back(chars[i] < 0x20 ? u' ' : chars[i]);  // one line, whatever the note holds
    }
    kernel.UnmapViewOfFile(view);
  }
  kernel.CloseHandle(note);
  return OString(text.c_str());
}
