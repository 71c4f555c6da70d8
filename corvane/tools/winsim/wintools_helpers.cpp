// regsvr32, rundll32 (a status monitor's close), cscript with Prnport.vbs and the
// driver package's 64-bit port helper, each doing in the simulated system what the
// real program does in Windows.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/linux/sim_devices.h"
#include "platform/linux/sim_internal.h"
#include "platform/linux/sim_spooler.h"
#include "platform/win_kernel.h"
#include "platform/win_strings.h"
#include "platform/win_system.h"
#include "platform/win_user.h"
#include "tools/winsim/wintools.h"

namespace wintools {
namespace helpers {

// The port page's messages: the outcome of a configuration, and the request and release
// of the chosen model's information block in the named memory "ShareMemory".
constexpr win::UINT kConfigurePortDone = 0xBE02;
constexpr win::UINT kModelInfoRequest = 0xBE04;
constexpr win::UINT kModelInfoRelease = 0xBE05;
// The name takes 261 characters of two bytes, which is 522, so the TLS byte stands right behind it
// at offset 522 and the block ends one byte later.
constexpr std::size_t kModelInfoBytes = 524;
constexpr std::size_t kModelInfoTlsOffset = 522;

// Puts the text in quotes and escapes quotes and backslashes, so the path C:\a is written as
// "C:\\a" in the log lines.
std::string JsonText(const std::string &text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
    }
    out.push_back(c);
  }
  return out + "\"";
}

// The device removals of the helper, in the 64-bit process.
int RemoveDevices(const std::function<bool(win::HDEVINFO, win::SP_DEVINFO_DATA &)> &wanted,
                  const win::GUID *cls, const char16_t *enumerator, win::DWORD flags) {
  win::ISetupApi &api = win::setupApi();
  win::HDEVINFO set = api.SetupDiGetClassDevsW(cls, enumerator, nullptr, flags);
  // SetupDiGetClassDevsW reports failure with INVALID_HANDLE_VALUE, not with null, hence the cast.
  if (set == reinterpret_cast<win::HDEVINFO>(win::INVALID_HANDLE_VALUE)) {
    return static_cast<int>(win::kernel().GetLastError());
  }
  win::SP_DEVINFO_DATA device;
  // A failed removal does not stop the walk. The code of the last failure is returned, and 0 means
  // that every wanted device was removed or that there was none.
  int failure = 0;
  for (win::DWORD i = 0; api.SetupDiEnumDeviceInfo(set, i, &device); ++i) {
    if (wanted(set, device) && !api.SetupDiCallClassInstaller(win::DIF_REMOVE, set, &device)) {
      failure = static_cast<int>(win::kernel().GetLastError());
    }
  }
  api.SetupDiDestroyDeviceInfoList(set);
  return failure;
}

// A device without a PortName gives an empty text, which matches no port the helper is asked to
// remove unless that is empty as well.
std::string PortOf(win::HDEVINFO set, win::SP_DEVINFO_DATA &device) {
  win::WCHAR port[260] = {};
  win::DWORD type = 0, required = 0;
  if (!win::setupApi().SetupDiGetCustomDevicePropertyW(
          set, &device, u"PortName", 0, &type, reinterpret_cast<win::BYTE *>(port), sizeof port, &required)) {
    return std::string();
  }
  return win::Utf16ToUtf8(port);
}

// A phantom is a device that is still registered but not present. Only these two answers count;
// after another error the device is taken as present and so is not removed.
bool Phantom(win::SP_DEVINFO_DATA &device) {
  win::ULONG status = 0, problem = 0;
  win::CONFIGRET rc = win::setupApi().CM_Get_DevNode_Status(&status, &problem, device.DevInst, 0);
  return rc == win::CR_NO_SUCH_DEVINST || rc == win::CR_NO_SUCH_VALUE;
}

// A USB-class phantom is the helper's only when it is a printer-class device (the USB
// class also holds phones, keyboards and storage).
bool PrinterClassUsbPhantom(win::HDEVINFO set, win::SP_DEVINFO_DATA &device) {
  if (!Phantom(device)) {
    return false;
  }
  // The buffer starts zeroed and the call may fill all but its last four bytes, so two zero
  // characters remain at the end and the walk below stops even if the list lacks its own ending.
  win::BYTE ids[4096] = {};
  win::DWORD type = 0, required = 0;
  // If the ids cannot be read, the device is not known to be a printer and is kept.
  if (!win::setupApi().SetupDiGetDeviceRegistryPropertyW(set, &device, win::SPDRP_COMPATIBLEIDS, &type, ids,
                                                         sizeof ids - 4, &required)) {
    return false;
  }
  // The ids stand one after another, each with its own terminator, and an empty one ends the list.
  // The step is therefore the id's length plus one.
  for (const char16_t *id = reinterpret_cast<const char16_t *>(ids); *id;
       id += std::char_traits<char16_t>::length(id) + 1) {
    // Looks for a part of the id, because compatible ids can carry more, as in
    // USB\Class_07&SubClass_01&Prot_02.
    if (win::FoldCase(id).find(win::FoldCase(u"USB\\Class_07")) != std::u16string::npos) {
      return true;
    }
  }
  return false;
}

// A test can hold the driver update (while ui/wendlor64-update.hold exists) or have it
// end with a code of its choice (the number in ui/wendlor64-update.exit).
bool HeldUpdate(win::sim::SimSystem &system, int &exitCode) {
  const std::string hold = system.root() + "/ui/wendlor64-update.hold";
  // The wait is bounded: 60000 steps of 5 ms are at least 300 seconds, after which the work goes
  // on even if the file is still there.
  for (int i = 0; i < 60000 && std::filesystem::exists(hold); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::ifstream code(system.root() + "/ui/wendlor64-update.exit");
  // True only when a number could be read. Without the file the result is false and the caller
  // does the real update.
  return static_cast<bool>(code >> exitCode);
}

// The driver update of a hardware-id list: an id that finds a better driver counts; the
// first id whose device has one as good stops the walk and is forced when none counted.
int UpdateDriver(const std::string &ids, const std::string &inf) {
  win::ISetupApi &api = win::setupApi();
  // A single id needs no search for the better match and is forced at once.
  if (ids.find(',') == std::string::npos) {
    return api.UpdateDriverForPlugAndPlayDevicesA(nullptr, ids.c_str(), inf.c_str(), win::INSTALLFLAG_FORCE,
                                                  nullptr)
               ? 0
               : static_cast<int>(win::kernel().GetLastError());
  }
  // any tells whether some id took the driver, and last holds the error of the latest id that
  // failed since then.
  bool any = false;
  int last = 0;
  std::size_t start = 0;
  while (start <= ids.size()) {
    std::size_t comma = ids.find(',', start);
    std::string id = ids.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Going one past the end is what ends the loop. For "A,B" start goes 0, 2, 4, and 4 is more
    // than the length of 3. A trailing comma gives one more, empty id, which is skipped.
    start = comma == std::string::npos ? ids.size() + 1 : comma + 1;
    if (id.empty()) {
      continue;
    }
    // Without INSTALLFLAG_FORCE the driver is installed only where it is better than the present
    // one.
    if (api.UpdateDriverForPlugAndPlayDevicesA(nullptr, id.c_str(), inf.c_str(), 0, nullptr)) {
      any = true;
      // A success clears earlier errors: failure then success returns 0, while success then
      // failure returns that failure's code.
      last = 0;
      continue;
    }
    win::DWORD error = win::kernel().GetLastError();
    if (error == win::ERROR_NO_MORE_ITEMS) {
      // When an earlier id already took the driver nothing is forced, and ERROR_NO_MORE_ITEMS
      // itself becomes the exit code.
      if (any) {
        return static_cast<int>(error);
      }
      return api.UpdateDriverForPlugAndPlayDevicesA(nullptr, id.c_str(), inf.c_str(), win::INSTALLFLAG_FORCE,
                                                    nullptr)
                 ? 0
                 : static_cast<int>(win::kernel().GetLastError());
    }
    last = static_cast<int>(error);
  }
  // If no id took the driver, the separate errors are given up for the one code
  // ERROR_NO_SUCH_DEVINST.
  return any ? last : static_cast<int>(win::ERROR_NO_SUCH_DEVINST);
}

// What the configuring helper reads of the page's model information: the model's name
// and TLS byte as JSON fields, or a "modelInfo" field saying why there are none.
std::string ReadModelInfo(win::HWND page) {
  win::IUser &user = win::user();
  win::IKernel &kernel = win::kernel();
  // SendMessageW returns only after the page has handled the request, so the memory can be opened
  // straight away. An answer other than 1 is a refusal, and then no release is sent.
  if (user.SendMessageW(page, kModelInfoRequest, 0, 0) != 1) {
    return ", \"modelInfo\": \"refused\"";
  }
  // Stays the result when the mapping or its view cannot be opened.
  std::string fields = ", \"modelInfo\": \"unreadable\"";
  win::HANDLE mapping = kernel.OpenFileMappingW(win::FILE_MAP_ALL_ACCESS, win::FALSE, u"ShareMemory");
  const void *view =
      mapping ? kernel.MapViewOfFile(mapping, win::FILE_MAP_ALL_ACCESS, 0, 0, kModelInfoBytes) : nullptr;
  if (view) {
    const auto *bytes = static_cast<const win::BYTE *>(view);
    // The name is terminated within its 261 characters; a block without one is cut there.
    std::u16string name(reinterpret_cast<const char16_t *>(bytes), kModelInfoTlsOffset / 2);
    // Cuts the name at its first zero character; c_str() supplies a terminator if the block has
    // none.
    name.resize(std::char_traits<char16_t>::length(name.c_str()));
    fields = ", \"model\": " + JsonText(win::Utf16ToUtf8(name)) +
             ", \"tls\": " + std::to_string(bytes[kModelInfoTlsOffset]);
    kernel.UnmapViewOfFile(view);
  }
  if (mapping) {
    kernel.CloseHandle(mapping);
  }
  // Sent even when the memory could not be read, since the page has granted the request by then.
  // The view and the handle are closed before it.
  user.SendMessageW(page, kModelInfoRelease, 0, 0);
  return fields;
}

// Declared ahead because Wendlor64 calls it before its definition further down.
int Wendlor64Work(win::sim::SimSystem &system, const Args &args, std::ostream &out, std::string &details);

}  // namespace helpers

// Does not load or register the library: it checks that the file exists and records the call. If
// several names are given, the last one counts.
int Regsvr32(win::sim::SimSystem &system, const Args &args, std::ostream &out) {
  std::string library;
  bool unregister = false, silent = false;
  for (const auto &arg : args) {
    if (arg == "-u" || arg == "/u") {
      unregister = true;
    } else if (arg == "-s" || arg == "/s") {
      silent = true;
    } else {
      library = arg;
    }
  }
  bool exists = !library.empty() &&
                win::files().GetFileAttributesW(FullPath(library).c_str()) != win::INVALID_FILE_ATTRIBUTES;
  // Written before the result is decided, so calls for a missing library are in the log too, with
  // "found": false.
  win::sim::AppendShared(system.root() + "/ui/regsvr32.log",
                         "{\"library\": " + helpers::JsonText(library) +
                             ", \"unregister\": " + (unregister ? "true" : "false") +
                             ", \"silent\": " + (silent ? "true" : "false") +
                             ", \"found\": " + (exists ? "true" : "false") + "}\n");
  if (!exists) {
    // The silent switch drops only the message; the exit code is still 3.
    if (!silent) {
      out << "The module \"" << library << "\" failed to load.\n";
    }
    return 3;
  }
  return 0;
}

int Rundll32(win::sim::SimSystem &system, const std::string &line, std::ostream &out) {
  // "<library>,StatusMonitor  close "<printer>"": the printer's monitor closes and takes
  // its Run value with it.
  std::size_t entry = line.find(",StatusMonitor ");
  std::size_t close = line.find(" close \"");
  // Each command line is recorded, including those that ask for nothing this function does.
  win::sim::AppendShared(system.root() + "/ui/rundll32.log",
                         "{\"commandLine\": " + helpers::JsonText(line) + "}\n");
  if (entry == std::string::npos || close == std::string::npos) {
    return 0;
  }
  // The searched text, from the blank before close to the opening quote, is 8 characters long, so
  // close + 8 is where the printer's name starts. For close "Office" the name is Office; without a
  // closing quote it runs to the end of the line.
  std::size_t end = line.find('"', close + 8);
  std::string printer =
      line.substr(close + 8, end == std::string::npos ? std::string::npos : end - close - 8);
  // The quotes are part of what is searched, so that closing "Office" does not also match the
  // entry of "Office 2".
  std::u16string quoted = win::Utf8ToUtf16("\"" + printer + "\"");
  win::IRegistry &reg = win::registry();
  struct RunKey {
    win::HKEY root;
    const char16_t *path;
  } keys[] = {{win::HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
              {win::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"},
              {win::HKEY_LOCAL_MACHINE, u"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run"}};
  for (const auto &k : keys) {
    win::HKEY key = nullptr;
    // A Run key that cannot be opened is passed over and the others are still searched.
    if (reg.RegOpenKeyExW(k.root, k.path, 0, win::KEY_ALL_ACCESS | win::KEY_WOW64_64KEY, &key) !=
        win::ERROR_SUCCESS) {
      continue;
    }
    // The names are collected first and deleted after the walk, because deleting a value during it
    // would shift the indexes and skip entries.
    std::vector<std::u16string> doomed;
    for (win::DWORD i = 0;; ++i) {
      win::WCHAR name[512];
      win::BYTE data[4096];
      // Both sizes are set anew in each pass, since RegEnumValueW overwrites them with the actual
      // lengths. The two bytes held back from data are for the terminator added below.
      win::DWORD nameChars = 512, size = sizeof data - 2, type = 0;
      if (reg.RegEnumValueW(key, i, name, &nameChars, nullptr, &type, data, &size) != win::ERROR_SUCCESS) {
        break;
      }
      // Registry text need not be stored with a terminator, so one is added before the data is
      // read as a string.
      data[size] = data[size + 1] = 0;
      std::u16string text(reinterpret_cast<const char16_t *>(data));
      // Both parts must be present: a value that names the printer but starts something else
      // stays.
      if (text.find(u",StatusMonitor ") != std::u16string::npos &&
          text.find(quoted) != std::u16string::npos) {
        doomed.emplace_back(name, nameChars);
      }
    }
    for (const auto &name : doomed) {
      reg.RegDeleteValueW(key, name.c_str());
    }
    reg.RegCloseKey(key);
  }
  return 0;
}

int Cscript(win::sim::SimSystem &, const Args &args, std::ostream &out) {
  // Prnport.vbs -t -r <port> -n <number>: a Standard TCP/IP port's number.
  if (args.empty() ||
      win::FoldCase(win::Utf8ToUtf16(args[0])).find(win::FoldCase(u"Prnport.vbs")) == std::u16string::npos) {
    out << "Input Error: the simulated script host runs Prnport.vbs only.\n";
    return 1;
  }
  std::string port, number;
  bool update = false;
  // Starts at 1 because args[0] is the script. A switch that takes a value uses up the next
  // argument, and one at the very end without a value is ignored.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-t") {
      update = true;
    } else if (args[i] == "-r" && i + 1 < args.size()) {
      port = args[++i];
    } else if (args[i] == "-n" && i + 1 < args.size()) {
      number = args[++i];
    }
  }
  win::sim::SpoolKey key(
      win::registry(), win::HKEY_LOCAL_MACHINE,
      u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\" +
          win::Utf8ToUtf16(port),
      false);
  // A port that is not registered shows as a key that is not ok. A missing switch or value ends
  // with the same message.
  if (!update || port.empty() || number.empty() || !key.ok()) {
    out << "Unable to set port " << port << ": the port does not exist\n";
    return 1;
  }
  key.SetDword(u"PortNumber", static_cast<win::DWORD>(std::stoul(number)));
  out << "Updated port " << port << "\n";
  return 0;
}

int Wendlor64(win::sim::SimSystem &system, const Args &args, std::ostream &out) {
  // Each run is recorded once its work is done: its arguments, for a configuration what
  // it read of the page's model information, and its exit code.
  std::string joined;
  for (const auto &arg : args) {
    joined += (joined.empty() ? "" : " ") + arg;
  }
  // Only a configuration (-c) fills this in; for other runs it stays empty and adds nothing to the
  // record.
  std::string details;
  const int exitCode = helpers::Wendlor64Work(system, args, out, details);
  // details brings its own leading comma, so the line is complete with or without it:
  // {"arguments": "-r USB001", "exitCode": 0}.
  win::sim::AppendShared(system.root() + "/ui/wendlor64.log",
                         "{\"arguments\": " + helpers::JsonText(joined) + details +
                             ", \"exitCode\": " + std::to_string(exitCode) + "}\n");
  return exitCode;
}

namespace helpers {

// Picks the work by the first argument together with the exact number of arguments, so a known
// switch with a wrong count ends at the usage text. The result is 0 or an error code.
int Wendlor64Work(win::sim::SimSystem &system, const Args &args, std::ostream &out, std::string &details) {
  if (args.size() == 2 && args[0] == "-r") {
    std::string port = args[1];
    return RemoveDevices(
        [&](win::HDEVINFO set, win::SP_DEVINFO_DATA &device) {
          // The port names are compared without regard to case, so usb001 also removes the device
          // on USB001.
          return win::FoldCase(win::Utf8ToUtf16(PortOf(set, device))) ==
                 win::FoldCase(win::Utf8ToUtf16(port));
        },
        nullptr, u"USBPRINT", win::DIGCF_ALLCLASSES);
  }
  if (args.size() == 1 && args[0] == "-p") {
    auto phantom = [](win::HDEVINFO, win::SP_DEVINFO_DATA &device) { return Phantom(device); };
    int failure = 0;
    // In the two printer classes each phantom may go. The flags are 0, without DIGCF_PRESENT,
    // because that flag would leave out the very devices looked for.
    for (const win::GUID *cls : {&win::GUID_DEVCLASS_PRINTER, &win::GUID_DEVCLASS_PNPPRINTERS}) {
      if (int rc = RemoveDevices(phantom, cls, nullptr, 0)) {
        failure = rc;
      }
    }
    // Each pass runs even if an earlier one failed; the code of the last pass that failed is
    // returned.
    if (int rc = RemoveDevices(PrinterClassUsbPhantom, &win::GUID_DEVCLASS_USB, nullptr, 0)) {
      failure = rc;
    }
    // No class is given here, so DIGCF_ALLCLASSES is needed and the enumerator narrows the set.
    if (int rc = RemoveDevices(phantom, nullptr, u"SWD\\PRINTENUM", win::DIGCF_ALLCLASSES)) {
      failure = rc;
    }
    // Goes by enumerator instead of class, and so also reaches USB printers that are registered
    // under another class than USB.
    if (int rc = RemoveDevices(PrinterClassUsbPhantom, nullptr, u"USB", win::DIGCF_ALLCLASSES)) {
      failure = rc;
    }
    return failure;
  }
  if (args.size() == 4 && args[0] == "-u") {
    int exitCode = 0;
    // When a test sets the exit code, the driver is not touched at all.
    if (HeldUpdate(system, exitCode)) {
      return exitCode;
    }
    return UpdateDriver(args[2], args[3]);
  }
  if (args.size() == 3 && (args[0] == "-c" || args[0] == "-a")) {
    // The window handle arrives as hexadecimal text: "1A2B" stands for 0x1A2B.
    void *window = reinterpret_cast<void *>(static_cast<std::uintptr_t>(std::stoul(args[1], nullptr, 16)));
    std::u16string name = win::Utf8ToUtf16(args[2]);
    if (args[0] == "-a") {
      return win::spooler().AddPortW(nullptr, window, name.data())
                 ? 0
                 : static_cast<int>(win::kernel().GetLastError());
    }
    // The port is configured for the model chosen on the page: the helper asks for it first.
    details = ReadModelInfo(static_cast<win::HWND>(window));
    win::BOOL ok = win::spooler().ConfigurePortW(nullptr, window, name.data());
    // The error is fetched before the message is sent, since a later call could overwrite it.
    win::DWORD error = ok ? 0 : win::kernel().GetLastError();
    // The page gets success as 1 or 0 and the error code beside it. SendNotifyMessageW does not
    // wait for a window of another thread, so the helper can finish without the page having
    // handled the message.
    win::systemInfo().SendNotifyMessageW(window, kConfigurePortDone, ok ? 1 : 0,
                                         static_cast<std::intptr_t>(error));
    return static_cast<int>(error);
  }
  out << "usage: Wendlor64 -r PORT | -p | -u HWND \"IDS\" \"INF\" | -c HWND \"PORT\" | -a HWND \"MONITOR\"\n";
  // 87 is Windows' ERROR_INVALID_PARAMETER, as with certutil's unknown arguments.
  return 87;
}

}  // namespace helpers

}  // namespace wintools
