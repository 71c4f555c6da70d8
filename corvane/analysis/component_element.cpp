#include "analysis/component_element.h"

#include <vector>

#include "analysis/analysis_log.h"
#include "analysis/registry_key.h"
#include "foundation/system_utils.h"
#include "platform/win_clock.h"
#include "platform/win_files.h"
#include "platform/win_system.h"

namespace component_element {

constexpr win::DWORD kRegsvrPauseMs = 1000;
constexpr win::ULONGLONG kMonitorCloseWaitMs = 10000;
constexpr win::DWORD kMonitorPollMs = 1000;
constexpr int kLibraryOffset = 9;  // "RUNDLL32" and one separating character

bool FileExists(const OString &path) {
  return win::files().GetFileAttributesW(path.GetWide()) != win::INVALID_FILE_ATTRIBUTES;
}

// The monitor's close command: the text up to and including ",StatusMonitor ", then
// " close " and the first double-quoted argument after it.
OString CloseCommand(const OString &text, int entry) {
  const OString marker(",StatusMonitor ");
  OString command = text.Left(entry + marker.GetLength()) + " close ";
  const int open = text.Find('"', entry);
  if (open >= 0) {
    const int close = text.Find('"', open + 1);
    command += close >= 0 ? text.Mid(open, close - open + 1) : text.Mid(open);
  }
  return command;
}

}  // namespace component_element

const RunKeyPath kStatusMonitorRunKeys[4] = {
    {win::HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce"},
    {win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx"},
};

bool IsStatusMonitorEntry(const OString &text) {
  OString upper = text;
  upper.MakeUpper();
  return upper.Find(u"RUNDLL32") >= 0 && text.Find(u",StatusMonitor ") >= 0;
}

ComponentElement::ComponentElement() : InstallationElement(OString("component")) {}

AutomationElement::AutomationElement(const OString &name) : libraryPath_("") {
  SetName(name);
}

void GetAutomationLibraryCandidates(OStringArray &candidates) {
  candidates.Add(GetSystemDirectoryPath() + "\\tvdal.dll");
  candidates.Add(GetWindowsDirectoryPath() + "\\tvdal.exe");
  candidates.Add(GetWindowsDirectoryPath() + "\\tvdal_nc.exe");
}

OString FindAutomationLibrary() {
  OStringArray candidates;
  GetAutomationLibraryCandidates(candidates);
  OString found("");
  for (int i = 0; i < candidates.GetSize(); ++i) {
    if (component_element::FileExists(candidates[i])) {
      found = candidates[i];
    }
  }
  return found;
}

bool AutomationElement::Remove() {
  // A removal line names the component only: the library is where the firm installs it.
  OString library = libraryPath_.GetLength() > 0 ? libraryPath_ : FindAutomationLibrary();
  if (library.GetLength() == 0) {
    analysis_log::Write("AutomationElement::Remove",
                        OString("No automation library found; nothing to unregister"),
                        OEventLog::kDetailInfo);
    return true;
  }
  const OString command = "regsvr32 \"" + library + "\" -u -s";
  analysis_log::Write("AutomationElement::Remove", "Run command line \"" + command + "\"",
                      OEventLog::kDetailInfo);
  const bool started = StartProcess(command, 0);
  win::clock().Sleep(component_element::kRegsvrPauseMs);
  return started;
}

StatusMonitorElement::StatusMonitorElement(const OString &printerName)
    : InstallationElement(OString("statusmonitor")) {
  SetName(printerName);
}

bool StatusMonitorElement::Remove() {
  const int view = IsWow64() ? 2 : 0;
  for (const auto &key : kStatusMonitorRunKeys) {
    RemoveRunEntries(key.root, OString(key.path), view);
  }
  for (const auto &key : kStatusMonitorRunKeys) {
    OStringArray subkeys;
    {
      RegistryKey parent(view);
      if (parent.Open(key.root, OString(key.path))) {
        parent.EnumSubKeys(subkeys);
      }
    }
    for (int i = 0; i < subkeys.GetSize(); ++i) {
      RemoveRunEntries(key.root, OString(key.path) + "\\" + subkeys[i], view);
    }
  }
  return true;
}

void StatusMonitorElement::RemoveRunEntries(win::HKEY root, const OString &keyPath, int view) {
  using namespace component_element;
  OString printer = GetName();
  const int slash = printer.ReverseFind(u'\\');
  if (slash >= 0) {
    printer = printer.Mid(slash + 1);
  }
  RegistryKey key(view);
  if (!key.Open(root, keyPath)) {
    return;
  }
  OStringArray names;
  key.EnumValueNames(names);
  std::vector<OString> waiting;
  for (int i = 0; i < names.GetSize(); ++i) {
    if (names[i].Find(printer.GetWide()) < 0) {
      continue;
    }
    const OString text = key.QueryString(names[i], OString(""));
    if (!IsStatusMonitorEntry(text)) {
      continue;
    }
    OString upper = text;
    upper.MakeUpper();
    const int rundll = upper.Find(u"RUNDLL32");
    const int entry = text.Find(u",StatusMonitor ");
    const int start = rundll + kLibraryOffset;
    const OString library = entry > start ? text.Mid(start, entry - start) : OString("");
    if (FileExists(library)) {
      waiting.push_back(names[i]);
      StartProcess(CloseCommand(text, entry), 0);
    } else {
      key.DeleteValue(names[i]);
    }
  }
  if (!waiting.empty()) {
    win::IClock &clock = win::clock();
    const win::ULONGLONG started = clock.GetTickCount64();
    for (;;) {
      std::vector<OString> still;
      for (const OString &name : waiting) {
        if (key.QueryString(name, OString("")).GetLength() > 0) {
          still.push_back(name);
        }
      }
      waiting.swap(still);
      if (waiting.empty() || clock.GetTickCount64() - started >= kMonitorCloseWaitMs) {
        break;
      }
      clock.Sleep(kMonitorPollMs);
    }
  }
  for (const OString &name : waiting) {
    key.DeleteValue(name);
  }
  key.Close();
}
