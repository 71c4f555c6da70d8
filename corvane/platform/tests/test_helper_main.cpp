// A second process for the tests, running on the simulated system of CORVANE_SYSROOT:
//   append <mutex> <file> <count> <tag>  appends count lines under the named mutex, each
//                                        written in two pieces (so only the mutex keeps
//                                        lines whole)
//   hold <mutex>                         takes the mutex and ends without releasing it
//   args <file>                          writes its arguments, one a line, to the file
//   exit <code>                          ends with that exit code
//   spew <out> <err> <code>              writes out bytes to its standard output and err
//                                        bytes to its standard error, through the
//                                        system's handles, and ends with code
//   env <name> <file>                    writes the variable's value (or "(unset)")
//   runonce <value> <file>               appends whether the user's RunOnce value is
//                                        still there ("present" or "absent")
//   readshared <name> <size> <file>      copies size bytes of the named shared memory
//                                        into the file
//   dialog                               shows dialog 101 of the program's resources and
//                                        handles messages until its Cancel button is clicked
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win_strings.h"
#include "platform/win_system.h"

namespace {

win::INT_PTR CORVANE_CALLBACK HelperDialogProc(win::HWND, win::UINT message, win::WPARAM wParam,
                                               win::LPARAM) {
  if (message == win::WM_COMMAND && win::LOWORD(wParam) == 2) {
    win::user().PostQuitMessage(0);
    return 1;
  }
  return message == win::WM_INITDIALOG ? 1 : 0;
}

int ShowDialog() {
  win::HMODULE program = win::modules().GetModuleHandleW(nullptr);
  win::HRSRC resource = win::modules().FindResourceW(program, win::MAKEINTRESOURCEW(101), win::RT_DIALOG);
  if (!resource) {
    return 3;
  }
  win::HWND dialog = win::user().CreateDialogIndirectParamW(
      program, win::modules().LockResource(win::modules().LoadResource(program, resource)), nullptr,
      HelperDialogProc, 0);
  if (!dialog) {
    return 4;
  }
  win::MSG msg;
  while (win::user().GetMessageW(&msg, nullptr, 0, 0) > 0) {
    win::user().DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    return 2;
  }
  std::string command = argv[1];
  if (command == "exit" && argc == 3) {
    return std::atoi(argv[2]);
  }
  if (command == "args" && argc >= 3) {
    FILE *f = std::fopen(argv[2], "w");
    for (int i = 3; i < argc; ++i) {
      std::fprintf(f, "%s\n", argv[i]);
    }
    std::fclose(f);
    return 0;
  }
  if (command == "dialog") {
    return ShowDialog();
  }
  if (command == "notify" && argc == 5) {
    // As the port helper reports a configured port: SendNotifyMessageW to the window.
    auto window = reinterpret_cast<void *>(static_cast<std::uintptr_t>(std::strtoull(argv[2], nullptr, 16)));
    return win::systemInfo().SendNotifyMessageW(window,
                                                static_cast<win::UINT>(std::strtoul(argv[3], nullptr, 16)),
                                                std::strtoul(argv[4], nullptr, 10), 0)
               ? 0
               : 7;
  }
  if (command == "modelinfo" && argc == 4) {
    // As the port helper asks a page of another process for the chosen model: the
    // request, the 524 bytes of "ShareMemory", the release.
    auto window =
        reinterpret_cast<win::HWND>(static_cast<std::uintptr_t>(std::strtoull(argv[2], nullptr, 16)));
    if (win::user().SendMessageW(window, 0xBE04, 0, 0) != 1) {
      return 5;
    }
    win::HANDLE mapping = win::kernel().OpenFileMappingW(win::FILE_MAP_ALL_ACCESS, 0, u"ShareMemory");
    void *view =
        mapping ? win::kernel().MapViewOfFile(mapping, win::FILE_MAP_ALL_ACCESS, 0, 0, 524) : nullptr;
    if (!view) {
      return 3;
    }
    FILE *f = std::fopen(argv[3], "wb");
    std::fwrite(view, 1, 524, f);
    std::fclose(f);
    win::kernel().UnmapViewOfFile(view);
    win::kernel().CloseHandle(mapping);
    return win::user().SendMessageW(window, 0xBE05, 0, 0) == 1 ? 0 : 6;
  }
  if (command == "readshared" && argc == 5) {
    win::HANDLE mapping =
        win::kernel().OpenFileMappingW(win::FILE_MAP_ALL_ACCESS, 0, win::Utf8ToUtf16(argv[2]).c_str());
    std::size_t size = std::strtoul(argv[3], nullptr, 10);
    void *view =
        mapping ? win::kernel().MapViewOfFile(mapping, win::FILE_MAP_ALL_ACCESS, 0, 0, size) : nullptr;
    if (!view) {
      return 3;
    }
    FILE *f = std::fopen(argv[4], "wb");
    std::fwrite(view, 1, size, f);
    std::fclose(f);
    win::kernel().UnmapViewOfFile(view);
    win::kernel().CloseHandle(mapping);
    return 0;
  }
  auto &kernel = win::kernel();
  if (command == "spew" && argc == 5) {
    // Each stream in small pieces, the two interleaved, so that a reader that drains
    // one pipe only would see the other fill up.
    long out = std::atol(argv[2]), err = std::atol(argv[3]);
    win::HANDLE handles[2] = {kernel.GetStdHandle(win::STD_OUTPUT_HANDLE),
                              kernel.GetStdHandle(win::STD_ERROR_HANDLE)};
    long left[2] = {out, err};
    for (long i = 0; left[0] > 0 || left[1] > 0; ++i) {
      for (int s = 0; s < 2; ++s) {
        std::string piece;
        for (int k = 0; k < 700 && left[s] > 0; ++k, --left[s]) {
          piece.push_back(static_cast<char>((s ? 'A' : 'a') + (((s ? err : out) - left[s]) % 26)));
        }
        win::DWORD written = 0;
        if (!piece.empty() && !win::files().WriteFile(handles[s], piece.data(),
                                                      static_cast<win::DWORD>(piece.size()), &written)) {
          return 5;
        }
      }
    }
    return std::atoi(argv[4]);
  }
  if (command == "runonce" && argc == 4) {
    win::HKEY key = nullptr;
    bool present = win::registry().RegOpenKeyExW(win::HKEY_CURRENT_USER,
                                                 u"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", 0,
                                                 win::KEY_READ, &key) == win::ERROR_SUCCESS &&
                   win::registry().RegQueryValueExW(key, win::W(argv[2]).c_str(), nullptr, nullptr, nullptr,
                                                    nullptr) == win::ERROR_SUCCESS;
    if (key) {
      win::registry().RegCloseKey(key);
    }
    FILE *f = std::fopen(argv[3], "a");
    std::fputs(present ? "present\n" : "absent\n", f);
    std::fclose(f);
    return 0;
  }
  if (command == "env" && argc == 4) {
    char16_t value[512];
    win::DWORD n = kernel.GetEnvironmentVariableW(win::W(argv[2]).c_str(), value, 512);
    FILE *f = std::fopen(argv[3], "w");
    std::fputs(n || kernel.GetLastError() == win::ERROR_SUCCESS
                   ? win::Utf16ToUtf8(std::u16string(value, n)).c_str()
                   : "(unset)",
               f);
    std::fclose(f);
    return 0;
  }
  if (command == "hold" && argc == 3) {
    win::HANDLE m = kernel.CreateMutexW(nullptr, win::FALSE, win::W(argv[2]).c_str());
    return kernel.WaitForSingleObject(m, win::INFINITE) == win::WAIT_OBJECT_0 ? 0 : 3;
  }
  if (command == "append" && argc == 6) {
    win::HANDLE m = kernel.CreateMutexW(nullptr, win::FALSE, win::W(argv[2]).c_str());
    int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
      if (kernel.WaitForSingleObject(m, 10000) != win::WAIT_OBJECT_0) {
        return 4;
      }
      FILE *f = std::fopen(argv[3], "a");
      std::fprintf(f, "%s %d ", argv[5], i);
      std::fflush(f);
      std::fprintf(f, "end\n");
      std::fclose(f);
      kernel.ReleaseMutex(m);
    }
    kernel.CloseHandle(m);
    return 0;
  }
  return 2;
}
