// The spooler of the simulated system: its coupling to the "Spooler" service, the
// drivers and monitors it has seen, the files it holds loaded, printer handles, the
// printers and connections, printer data and the default printer. Drivers, monitors,
// ports and configuration channels are in sim_spooler_catalog.cpp, device modes and jobs
// in sim_spooler_devmode.cpp, printer data and the default printer in
// sim_spooler_data.cpp, its registry keys in sim_spool_key.cpp.
#include "platform/linux/sim_spooler.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/linux/sim_spooler_internal.h"
#include "platform/linux/sim_spooler_pack.h"
#include "platform/win_strings.h"

namespace win::sim {

// These paths name no hive: this one is opened below HKEY_LOCAL_MACHINE, kWindowsUserKey below
// HKEY_CURRENT_USER.
const char16_t *const kPrintKey = u"SYSTEM\\CurrentControlSet\\Control\\Print";
const char16_t *const kLocalPortsKey = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports";
const char16_t *const kWindowsUserKey = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

namespace spooler_core {

// Below HKEY_CURRENT_USER, one subkey per connection. A key name cannot hold a backslash, so
// commas take its place: "\\srv\laser" is kept as ",,srv,laser".
const char16_t *const kConnectionsKey = u"Printers\\Connections";

// The name goes in as it stands, so one with a backslash would address a deeper key.
// ValidPrinterName refuses such names.
std::u16string PrintersPath(const std::u16string &name) {
  return std::u16string(kPrintKey) + u"\\Printers\\" + name;
}

// A null pointer and an empty string both count as "not given" in the records callers pass.
bool Empty(LPCWSTR text) {
  return !text || !*text;
}

// The null test is needed because building a std::u16string from a null pointer is undefined.
std::u16string Text(LPCWSTR text) {
  return text ? std::u16string(text) : std::u16string();
}

// Compares without regard to case. The database keys are folded with the same FoldCase, so a name
// that matches here also finds its rows there.
bool SameName(const std::u16string &a, const std::u16string &b) {
  return FoldCase(a) == FoldCase(b);
}

// A printer name the spooler accepts: not empty, no backslash or comma, at most 220
// characters.
bool ValidPrinterName(const std::u16string &name) {
  // The backslash separates key levels, and the comma ends the printer name in the "Device" value
  // that DeletePrinter cuts at its first comma.
  return !name.empty() && name.size() <= 220 && name.find_first_of(u"\\,") == std::u16string::npos;
}

// "\\server\printer" split; false for anything else.
bool SplitConnection(const std::u16string &name, std::u16string &server, std::u16string &printer) {
  // The shortest name that can pass is "\\a\b", five characters.
  if (name.size() < 5 || name.compare(0, 2, u"\\\\") != 0) {
    return false;
  }
  // The search starts behind the two leading backslashes. In "\\srv\laser" it finds index 5, so
  // the server is the 3 characters from index 2 and the printer starts at index 6. A hit at 2
  // means an empty server, a hit on the last character an empty printer.
  std::size_t slash = name.find(u'\\', 2);
  if (slash == std::u16string::npos || slash == 2 || slash + 1 >= name.size()) {
    return false;
  }
  server = name.substr(2, slash - 2);
  printer = name.substr(slash + 1);
  // Commas are refused because the connection's key name uses them as separators. Both outputs are
  // already filled when this test fails, so a caller may use them only after true.
  return printer.find(u'\\') == std::u16string::npos && printer.find(u',') == std::u16string::npos &&
         server.find(u',') == std::u16string::npos;
}

}  // namespace spooler_core

// ---- The spooler and its service ----

SimSpooler::SimSpooler(SimContext &ctx) : ctx_(ctx) {
  // IF NOT EXISTS keeps what an earlier run or another process stored. The CHECK holds
  // spooler_meta to one row, and AUTOINCREMENT keeps the id of a deleted job from being given out
  // again.
  ctx_.db.Exec(
      "CREATE TABLE IF NOT EXISTS spooler_meta(id INTEGER PRIMARY KEY CHECK(id = 1), run INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS spooler_known(kind TEXT NOT NULL, key BLOB NOT NULL, PRIMARY KEY(kind, "
      "key));"
      "CREATE TABLE IF NOT EXISTS spooler_images(dev INTEGER NOT NULL, ino INTEGER NOT NULL, PRIMARY "
      "KEY(dev, "
      "ino));"
      "CREATE TABLE IF NOT EXISTS spooler_jobs(id INTEGER PRIMARY KEY AUTOINCREMENT, printer BLOB NOT NULL, "
      "document BLOB NOT NULL, user BLOB NOT NULL, status INTEGER NOT NULL, pages INTEGER NOT NULL, "
      "submitted "
      "INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS spooler_denied(printer BLOB PRIMARY KEY)");
  // The two callbacks capture this, so they are set under the mutex that guards them and the
  // destructor takes them out again.
  std::lock_guard<std::mutex> lock(ctx_.stateMutex);
  ctx_.heldImage = [this](const std::string &host) { return HoldsImage(host); };
  ctx_.serviceStarted = [this](const std::u16string &folded, long long runs) {
    if (folded == FoldCase(u"Spooler")) {
      // A reported start always rebuilds, which is why it passes true and skips the comparison
      // with the stored run.
      Refresh(runs, true);
    }
  };
}

// Both callbacks point at this object; left in the context, they would be called on a destroyed
// spooler.
SimSpooler::~SimSpooler() {
  std::lock_guard<std::mutex> lock(ctx_.stateMutex);
  ctx_.heldImage = nullptr;
  ctx_.serviceStarted = nullptr;
}

// The gate that calls pass before they touch spooler state. It fails with
// ERROR_RPC_S_SERVER_UNAVAILABLE while the service is not running, catches up with a service start
// this database has not recorded, lets pending device work settle and leaves the last error at
// ERROR_SUCCESS. Callers can return at once on false, as the error is already set.
bool SimSpooler::Alive() {
  DWORD state = SERVICE_RUNNING;
  long long runs = 1;
  if (!ServiceRuns(ctx_, u"Spooler", state, runs)) {
    state = SERVICE_RUNNING;  // a machine without the service: the spooler always runs
    runs = 1;
  }
  if (state != SERVICE_RUNNING) {
    LastError() = ERROR_RPC_S_SERVER_UNAVAILABLE;
    return false;
  }
  // A database without a row leaves this at -1, so with runs at 1 the first call goes on to
  // Refresh.
  long long seen = -1;
  {
    // The lock ends with this block, so the row can change before Refresh begins. Refresh
    // therefore reads it again inside its transaction.
    std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
    Stmt s(ctx_.db, "SELECT run FROM spooler_meta WHERE id = 1");
    if (s.Step()) {
      seen = s.Int(0);
    }
  }
  if (seen != runs) {
    Refresh(runs, false);
  }
  // The callback is copied under the lock and called after it is released: stateMutex is not
  // recursive, so a callback that locks it would otherwise deadlock.
  std::function<void()> settle;
  {
    std::lock_guard<std::mutex> lock(ctx_.stateMutex);
    settle = ctx_.pnpSettle;
  }
  if (settle) {
    settle();
  }
  LastError() = ERROR_SUCCESS;
  return true;
}

// A new start: the spooler reads the drivers and monitors the registry holds now and
// loads the files of the drivers its printers use and of the monitors.
void SimSpooler::Refresh(long long run, bool started) {
  // Everything is rebuilt in one transaction, so the known names, the held files and the run
  // number they belong to change together.
  ctx_.db.Transaction([&] {
    if (!started) {
      // Two processes can both see run 4 stored while the service is at run 5. The second to get
      // here finds 5 and leaves the first one's work alone; rebuilding would drop nothing useful
      // but repeat it all.
      Stmt s(ctx_.db, "SELECT run FROM spooler_meta WHERE id = 1");
      if (s.Step() && s.Int(0) == run) {
        return true;  // another process was first
      }
    }
    // The old sets go first, so drivers and monitors removed from the registry since the last
    // start are forgotten, and files they used are released.
    ctx_.db.Exec("DELETE FROM spooler_known; DELETE FROM spooler_images");
    for (const std::u16string environment : {u"Windows x64", u"Windows NT x86"}) {
      for (const auto &driver : Drivers(environment, false)) {
        // The key has the form "Windows x64\3\Name". With environment and version in it, the same
        // driver name in two versions makes two entries.
        Know("driver", environment + u"\\" + FromUtf8(std::to_string(driver.version)) + u"\\" + driver.name,
             true);
      }
    }
    for (const auto &[name, dll] : Monitors()) {
      Know("monitor", name, true);
    }
    for (const auto &printer : Printers()) {
      SpoolDriver driver;
      // Only drivers that some printer uses get their files held. A printer whose driver is not
      // found adds nothing and does not stop the refresh.
      if (FindDriver(NativeEnvironment(), printer.driver, driver)) {
        HoldDriverFiles(driver);
      }
    }
    // Monitor files are held whether or not a printer uses them. The registry gives the file name,
    // which is looked up in System32.
    for (const auto &[name, dll] : Monitors()) {
      HoldFile(FromUtf8(ctx_.machine.windowsDirectory) + u"\\System32\\" + dll);
    }
    ReadJobFiles();
    // REPLACE on the fixed id 1 overwrites the single row instead of failing on it.
    Stmt s(ctx_.db, "INSERT OR REPLACE INTO spooler_meta(id, run) VALUES(1, ?)");
    s.Bind(1, run);
    s.Step();
    return true;
  });
}

bool SimSpooler::Known(const char *kind, const std::u16string &key) {
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  Stmt s(ctx_.db, "SELECT 1 FROM spooler_known WHERE kind = ? AND key = ?");
  // The kind is bound as a blob here and in Know. SQLite never treats a text value and a blob as
  // equal, so both methods have to bind it the same way or no row would be found. Folding the key
  // makes the lookup independent of case.
  s.BindBlob(1, kind, static_cast<int>(std::strlen(kind))).Bind(2, FoldCase(key));
  return s.Step();
}

// Adds the name when known is true and removes it when false. Either may be repeated: a second
// insert is ignored, and deleting a missing row does nothing.
void SimSpooler::Know(const char *kind, const std::u16string &key, bool known) {
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  // Both statements take kind and key in the same order, so one pair of binds serves either.
  Stmt s(ctx_.db, known ? "INSERT OR IGNORE INTO spooler_known(kind, key) VALUES(?, ?)"
                        : "DELETE FROM spooler_known WHERE kind = ? AND key = ?");
  s.BindBlob(1, kind, static_cast<int>(std::strlen(kind))).Bind(2, FoldCase(key));
  s.Step();
}

// Holds the dependent files together with the driver, data, configuration and help file. Empty
// entries are passed over, and a file listed twice still gives one row.
void SimSpooler::HoldDriverFiles(const SpoolDriver &driver) {
  std::u16string folder = DriverFolder(driver.environment, driver.version) + u"\\";
  std::vector<std::u16string> files = driver.dependentFiles;
  for (const auto *file : {&driver.driverPath, &driver.dataFile, &driver.configFile, &driver.helpFile}) {
    files.push_back(*file);
  }
  for (const auto &file : files) {
    if (!file.empty()) {
      // A bare name such as "a.dll" lies in the folder of the driver's environment and version; an
      // entry with a backslash is taken as a full path.
      HoldFile(file.find(u'\\') == std::u16string::npos ? folder + file : file);
    }
  }
}

// Remembers the file by device and inode rather than by path, so HoldsImage also recognises it
// under another name or link. A file that is missing or cannot be resolved is skipped without an
// error.
void SimSpooler::HoldFile(const std::u16string &windowsPath) {
  // This is a reference to shared state, not a copy. The old value has to be put back at the end,
  // so a return added between the two assignments would leave redirection switched off for the
  // caller.
  bool &disabled = SimContext::RedirectionDisabled();
  bool wasDisabled = disabled;
  disabled = true;  // the spooler is a native service
  WinPath parsed;
  DWORD error = 0;
  std::string host;
  bool exists = false, parentExists = false;
  struct stat st {};
  if (ctx_.Parse(windowsPath, parsed, error) && ctx_.Host(parsed, host, exists, parentExists) && exists &&
      ::stat(host.c_str(), &st) == 0) {
    std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
    Stmt s(ctx_.db, "INSERT OR IGNORE INTO spooler_images(dev, ino) VALUES(?, ?)");
    s.Bind(1, static_cast<long long>(st.st_dev)).Bind(2, static_cast<long long>(st.st_ino));
    s.Step();
  }
  disabled = wasDisabled;
}

// Answers the context's heldImage callback. A stopped spooler holds nothing, since Alive then
// fails and the result stays false.
bool SimSpooler::HoldsImage(const std::string &host) {
  // Alive changes the last error on success and on failure. The caller is in the middle of a file
  // operation or similar query and must not see that, so the value is restored.
  DWORD saved = LastError();
  struct stat st {};
  bool held = false;
  // Alive has to run before the query: after a service restart it replaces the rows of the
  // previous run.
  if (::stat(host.c_str(), &st) == 0 && Alive()) {
    std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
    Stmt s(ctx_.db, "SELECT 1 FROM spooler_images WHERE dev = ? AND ino = ?");
    s.Bind(1, static_cast<long long>(st.st_dev)).Bind(2, static_cast<long long>(st.st_ino));
    held = s.Step();
  }
  LastError() = saved;
  return held;
}

// ---- Printers in the registry ----

std::vector<SpoolPrinter> SimSpooler::Printers() {
  std::vector<SpoolPrinter> printers;
  SpoolKey key(ctx_.system->registry(), HKEY_LOCAL_MACHINE, std::u16string(kPrintKey) + u"\\Printers", false);
  for (const auto &name : key.SubKeys()) {
    SpoolPrinter printer;
    // Subkeys that ReadPrinter refuses, such as one with a comma in its name, are left out of the
    // list.
    if (ReadPrinter(name, printer)) {
      printers.push_back(printer);
    }
  }
  return printers;
}

// Returns false, with the output untouched, for a name that is not valid or has no key. Missing
// values do not make it fail.
bool SimSpooler::ReadPrinter(const std::u16string &name, SpoolPrinter &out) {
  if (!spooler_core::ValidPrinterName(name)) {
    return false;
  }
  SpoolKey key(ctx_.system->registry(), HKEY_LOCAL_MACHINE, spooler_core::PrintersPath(name), false);
  if (!key.ok()) {
    return false;
  }
  // Starts from a fresh record, so nothing survives from an earlier use of the caller's variable.
  out = SpoolPrinter{};
  // The Name value wins over the key name because SetPrinterW keeps the key when only the case
  // changes: renaming "laser" to "Laser" leaves the key and rewrites this value.
  out.name = key.Has(u"Name") ? key.String(u"Name") : name;
  out.port = key.String(u"Port");
  out.driver = key.String(u"Printer Driver");
  out.printProcessor = key.String(u"Print Processor");
  out.datatype = key.String(u"Datatype");
  out.share = key.String(u"Share Name");
  out.location = key.String(u"Location");
  out.comment = key.String(u"Description");
  out.parameters = key.String(u"Parameters");
  out.separatorFile = key.String(u"Separator File");
  out.attributes = key.Dword(u"Attributes");
  // The second argument is what a missing value reads as, here 1; the two timeouts further down
  // fall back to 15000 and 45000 in the same way.
  out.priority = key.Dword(u"Priority", 1);
  out.defaultPriority = key.Dword(u"Default Priority");
  out.startTime = key.Dword(u"StartTime");
  out.untilTime = key.Dword(u"UntilTime");
  out.status = key.Dword(u"Status");
  out.notSelectedTimeout = key.Dword(u"dnsTimeout", 15000);
  out.retryTimeout = key.Dword(u"txTimeout", 45000);
  out.devmode = key.Binary(u"Default DevMode");
  return true;
}

// Writes the whole record to the key that p.name selects, so a caller that changes one field must
// first fill the rest with ReadPrinter. It does not move a printer: under a new name it makes a
// second key, and SetPrinterW removes the old one.
bool SimSpooler::WritePrinter(const SpoolPrinter &p, bool created) {
  IRegistry &reg = ctx_.system->registry();
  SpoolKey key(reg, HKEY_LOCAL_MACHINE, spooler_core::PrintersPath(p.name), true);
  if (!key.ok()) {
    return false;
  }
  key.SetString(u"Name", p.name);
  key.SetString(u"Port", p.port);
  key.SetString(u"Printer Driver", p.driver);
  key.SetString(u"Print Processor", p.printProcessor);
  key.SetString(u"Datatype", p.datatype);
  key.SetString(u"Share Name", p.share);
  key.SetString(u"Location", p.location);
  key.SetString(u"Description", p.comment);
  key.SetString(u"Parameters", p.parameters);
  key.SetString(u"Separator File", p.separatorFile);
  key.SetDword(u"Attributes", p.attributes);
  key.SetDword(u"Priority", p.priority);
  key.SetDword(u"Default Priority", p.defaultPriority);
  key.SetDword(u"StartTime", p.startTime);
  key.SetDword(u"UntilTime", p.untilTime);
  key.SetDword(u"Status", p.status);
  key.SetDword(u"dnsTimeout", p.notSelectedTimeout);
  key.SetDword(u"txTimeout", p.retryTimeout);
  key.SetBinary(u"Default DevMode", p.devmode);
  if (created) {
    // Nothing is written through this object; opening it creates the key, so a new printer has a
    // place for its data from the start.
    SpoolKey data(reg, HKEY_LOCAL_MACHINE, spooler_core::PrintersPath(p.name) + u"\\PrinterDriverData", true);
    SpoolKey ds(reg, HKEY_LOCAL_MACHINE, spooler_core::PrintersPath(p.name) + u"\\DsDriver", true);
    SpoolDriver driver;
    // The result is not needed: if the driver is not found, the record stays empty and the
    // language is written as "Unknown".
    FindDriver(NativeEnvironment(), p.driver, driver);
    ds.SetString(u"driverName", p.driver);
    ds.SetMulti(u"printLanguage", driver.printLanguage.empty() ? std::vector<std::u16string>{u"Unknown"}
                                                               : driver.printLanguage);
  }
  return true;
}

// Turns the key names that AddPrinterConnectionW writes back into connection names. Subkeys of
// another form are skipped.
std::vector<std::u16string> SimSpooler::Connections() {
  std::vector<std::u16string> names;
  SpoolKey key(ctx_.system->registry(), HKEY_CURRENT_USER, spooler_core::kConnectionsKey, false);
  for (const auto &sub : key.SubKeys()) {
    // ",,server,printer"
    if (sub.size() > 2 && sub.compare(0, 2, u",,") == 0 && sub.find(u',', 2) != std::u16string::npos) {
      // For ",,srv,laser" the comma is found at index 5; 3 characters from index 2 give "srv", the
      // rest from index 6 gives "laser", and the result is "\\srv\laser".
      std::size_t comma = sub.find(u',', 2);
      names.push_back(u"\\\\" + sub.substr(2, comma - 2) + u"\\" + sub.substr(comma + 1));
    }
  }
  return names;
}

// Server and Xcv handles are refused like unknown ones. The last error is set here, so callers
// just return FALSE on null.
std::shared_ptr<SimSpooler::Handle> SimSpooler::PrinterOf(HANDLE handle) {
  auto object = ctx_.handles.GetAs<Handle>(handle);
  if (!object || (object->kind != Handle::kPrinter && object->kind != Handle::kConnection)) {
    LastError() = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  return object;
}

// ---- Opening ----

BOOL SimSpooler::OpenPrinterW(LPCWSTR name, HANDLE *printer, const PRINTER_DEFAULTSW *defaults) {
  using namespace spooler_core;
  // Without a place for the result nothing else is tried. Once this passes, the output is null
  // until the very end, so a failed call never leaves a stale handle in it.
  if (!printer) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  *printer = nullptr;
  if (!Alive()) {
    return FALSE;
  }
  auto handle = std::make_shared<Handle>();
  // No defaults and a requested access of 0 both mean plain use.
  handle->access = defaults && defaults->DesiredAccess ? defaults->DesiredAccess : PRINTER_ACCESS_USE;
  std::u16string text = Text(name);
  bool wantsAdmin =
      handle->access & (PRINTER_ACCESS_ADMINISTER | SERVER_ACCESS_ADMINISTER | PRINTER_DELETE_ACCESS |
                        0x00040000 | 0x00080000);  // WRITE_DAC, WRITE_OWNER
  // The form of the name decides what is opened, and the order counts: the special prefixes are
  // tested before the text is taken as the name of a local printer.
  if (text.empty()) {
    handle->kind = Handle::kServer;
  } else if (text.rfind(u",XcvMonitor ", 0) == 0) {
    handle->kind = Handle::kXcvMonitor;
    // 12 is the length of ",XcvMonitor " with its trailing space, so ",XcvMonitor Local Port"
    // leaves "Local Port".
    handle->name = text.substr(12);
    auto monitors = Monitors();
    auto found = std::find_if(monitors.begin(), monitors.end(),
                              [&](const auto &m) { return SameName(m.first, handle->name); });
    if (found == monitors.end()) {
      return Fail(ERROR_INVALID_PRINTER_NAME);
    }
    // The handle takes the spelling of the list, not the caller's.
    handle->name = found->first;
  } else if (text.rfind(u",XcvPort ", 0) == 0) {
    handle->kind = Handle::kXcvPort;
    // 9 is the length of ",XcvPort " with its trailing space.
    handle->name = text.substr(9);
    auto ports = Ports();
    auto found = std::find_if(ports.begin(), ports.end(),
                              [&](const SpoolPort &p) { return SameName(p.name, handle->name); });
    if (found == ports.end()) {
      return Fail(ERROR_INVALID_PRINTER_NAME);
    }
    handle->name = found->name;
  } else if (text.rfind(u"\\\\", 0) == 0) {
    // A network printer opens only if the current user already has the connection; no server is
    // asked.
    auto connections = Connections();
    auto found = std::find_if(connections.begin(), connections.end(),
                              [&](const std::u16string &c) { return SameName(c, text); });
    if (found == connections.end()) {
      return Fail(ERROR_INVALID_PRINTER_NAME);
    }
    handle->kind = Handle::kConnection;
    handle->name = *found;
  } else {
    SpoolPrinter stored;
    if (!ReadPrinter(text, stored)) {
      return Fail(ERROR_INVALID_PRINTER_NAME);
    }
    handle->kind = Handle::kPrinter;
    handle->name = stored.name;
    // A row for the printer's folded name refuses delete access only. The same printer still opens
    // for use or administration.
    if (handle->access & PRINTER_DELETE_ACCESS) {
      std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
      Stmt s(ctx_.db, "SELECT 1 FROM spooler_denied WHERE printer = ?");
      s.Bind(1, FoldCase(stored.name));
      if (s.Step()) {
        return Fail(ERROR_ACCESS_DENIED);
      }
    }
  }
  // Tested after the name is resolved, so a wrong name gives ERROR_INVALID_PRINTER_NAME even to a
  // caller without administrator rights.
  if (wantsAdmin && !ctx_.machine.administrator) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  *printer = ctx_.handles.Add(handle);
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

// Takes any kind of spooler handle and does not ask Alive, so handles can still be closed after
// the service has stopped.
BOOL SimSpooler::ClosePrinter(HANDLE printer) {
  if (!ctx_.handles.GetAs<Handle>(printer)) {
    return Fail(ERROR_INVALID_HANDLE);
  }
  ctx_.handles.Remove(printer);
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

// ---- Printer records ----

BOOL SimSpooler::GetPrinterW(HANDLE printer, DWORD level, BYTE *buffer, DWORD bufferBytes, DWORD *needed) {
  // The handle holds just a name and the record is read anew on each call, so changes made through
  // other handles show up. If the printer has been deleted meanwhile, the call fails with
  // ERROR_INVALID_PRINTER_NAME.
  auto handle = PrinterOf(printer);
  if (!handle) {
    return FALSE;
  }
  if (!Alive()) {
    return FALSE;
  }
  SpoolPrinter p;
  // A connection has no key below Printers, so its record is made up from its name and the network
  // attribute.
  if (handle->kind == Handle::kConnection) {
    p.name = handle->name;
    p.attributes = PRINTER_ATTRIBUTE_NETWORK;
  } else if (!ReadPrinter(handle->name, p)) {
    return Fail(ERROR_INVALID_PRINTER_NAME);
  }
  // A list of one lets this method use the same packing as EnumPrintersW; no count is returned,
  // hence the null argument.
  std::vector<SpoolPrinter> one{p};
  // For "\\srv\laser" the search from index 2 finds 5, which leaves "\\srv". Local printers get an
  // empty text, reported as a null server name.
  std::u16string server = handle->kind == Handle::kConnection
                              ? handle->name.substr(0, handle->name.find(u'\\', 2))
                              : std::u16string();
  switch (level) {
    case 1:
      return PackSpoolRecords<PRINTER_INFO_1W>(
          one, buffer, bufferBytes, needed, nullptr,
          [&](SpoolPacker &pk, PRINTER_INFO_1W &r, const SpoolPrinter &x) {
            r.Flags = 0x00800000;  // PRINTER_ENUM_ICON8
            r.pDescription = pk.Text(x.name + u"," + x.driver + u"," + x.location);
            r.pName = pk.Text(x.name);
            r.pComment = pk.Text(x.comment);
          });
    case 2: {
      // Built before packing because the callback captures it by reference. A connection reports
      // no device mode.
      std::vector<BYTE> devmode =
          handle->kind == Handle::kConnection ? std::vector<BYTE>() : PrinterDevmode(p);
      return PackSpoolRecords<PRINTER_INFO_2W>(
          one, buffer, bufferBytes, needed, nullptr,
          [&](SpoolPacker &pk, PRINTER_INFO_2W &r, const SpoolPrinter &x) {
            r.pServerName = server.empty() ? nullptr : pk.Text(server);
            r.pPrinterName = pk.Text(x.name);
            r.pShareName = pk.Text(x.share);
            r.pPortName = pk.Text(x.port);
            r.pDriverName = pk.Text(x.driver);
            r.pComment = pk.Text(x.comment);
            r.pLocation = pk.Text(x.location);
            r.pDevMode = static_cast<DEVMODEW *>(pk.Bytes(devmode));
            r.pSepFile = pk.Text(x.separatorFile);
            r.pPrintProcessor = pk.Text(x.printProcessor);
            r.pDatatype = pk.Text(x.datatype);
            r.pParameters = pk.Text(x.parameters);
            r.Attributes = x.attributes;
            r.Priority = x.priority;
            r.DefaultPriority = x.defaultPriority;
            r.StartTime = x.startTime;
            r.UntilTime = x.untilTime;
            r.Status = x.status;
            r.cJobs = static_cast<DWORD>(Jobs(x.name).size());
          });
    }
    case 5:
      return PackSpoolRecords<PRINTER_INFO_5W>(
          one, buffer, bufferBytes, needed, nullptr,
          [&](SpoolPacker &pk, PRINTER_INFO_5W &r, const SpoolPrinter &x) {
            r.pPrinterName = pk.Text(x.name);
            r.pPortName = pk.Text(x.port);
            r.Attributes = x.attributes;
            r.DeviceNotSelectedTimeout = x.notSelectedTimeout;
            r.TransmissionRetryTimeout = x.retryTimeout;
          });
    case 8: {
      std::vector<BYTE> devmode =
          handle->kind == Handle::kConnection ? std::vector<BYTE>() : PrinterDevmode(p);
      return PackSpoolRecords<PRINTER_INFO_8W>(
          one, buffer, bufferBytes, needed, nullptr,
          [&](SpoolPacker &pk, PRINTER_INFO_8W &r, const SpoolPrinter &) {
            r.pDevMode = static_cast<DEVMODEW *>(pk.Bytes(devmode));
          });
    }
    default:
      return Fail(ERROR_INVALID_LEVEL);
  }
}

namespace spooler_core {

// A device mode given by a caller, as bytes (public part and its private bytes).
std::vector<BYTE> DevmodeBytes(const DEVMODEW *devmode) {
  // An empty result means that no usable device mode was given, and each caller decides what
  // follows: SetPrinterW keeps the old one at level 2 and fails at level 8, AddPrinterW builds a
  // default.
  if (!devmode || devmode->dmSize < 64 || devmode->dmSize > sizeof(DEVMODEW)) {
    return {};
  }
  const BYTE *at = reinterpret_cast<const BYTE *>(devmode);
  // The private bytes must follow the public part directly: a dmSize of 220 with a dmDriverExtra
  // of 100 copies 320 bytes.
  return std::vector<BYTE>(at, at + devmode->dmSize + devmode->dmDriverExtra);
}

}  // namespace spooler_core

// Reads the stored record, changes a copy and writes it back at the end. The checks of each level
// come before the write, so a refused call leaves the registry as it was. The rights are those the
// handle was opened with.
BOOL SimSpooler::SetPrinterW(HANDLE printer, DWORD level, BYTE *info, DWORD command) {
  ChangeScope change(ctx_);
  using namespace spooler_core;
  auto handle = PrinterOf(printer);
  if (!handle) {
    return FALSE;
  }
  if (!Alive()) {
    return FALSE;
  }
  if (handle->kind == Handle::kConnection || !(handle->access & PRINTER_ACCESS_ADMINISTER)) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  SpoolPrinter p;
  if (!ReadPrinter(handle->name, p)) {
    return Fail(ERROR_INVALID_PRINTER_NAME);
  }
  // Level 0 carries a command instead of a record, so info is not looked at.
  if (level == 0) {
    switch (command) {
      case PRINTER_CONTROL_PAUSE:
        p.status |= 1;  // PRINTER_STATUS_PAUSED
        break;
      case PRINTER_CONTROL_RESUME:
        // Clears the paused bit alone: a status of 5 becomes 4.
        p.status &= ~DWORD(1);
        break;
      case PRINTER_CONTROL_PURGE:
        DeleteJobs(p.name, 0);
        break;
      default:
        return Fail(ERROR_INVALID_PRINTER_COMMAND);
    }
    WritePrinter(p, false);
    LastError() = ERROR_SUCCESS;
    return TRUE;
  }
  if (command != 0) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (!info) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // Kept because p.name may be replaced below, while the old key and job rows must still be found.
  std::u16string oldName = p.name;
  if (level == 2) {
    const auto *r = reinterpret_cast<const PRINTER_INFO_2W *>(info);
    std::u16string name = Empty(r->pPrinterName) ? p.name : Text(r->pPrinterName);
    if (!ValidPrinterName(name)) {
      return Fail(ERROR_INVALID_PRINTER_NAME);
    }
    SpoolPrinter other;
    // The comparison comes first because a change of case alone would find the printer itself and
    // be refused as a duplicate.
    if (!SameName(name, p.name) && ReadPrinter(name, other)) {
      return Fail(ERROR_PRINTER_ALREADY_EXISTS);
    }
    std::u16string port = Text(r->pPortName);
    auto ports = Ports();
    // An empty port is not an error here; the stored port stays.
    if (!port.empty() && std::none_of(ports.begin(), ports.end(),
                                      [&](const SpoolPort &x) { return SameName(x.name, port); })) {
      return Fail(ERROR_UNKNOWN_PORT);
    }
    SpoolDriver driver;
    // An empty driver name skips the lookup and keeps the stored driver. Otherwise the record
    // found here supplies the name that is saved, in its stored spelling.
    if (!Empty(r->pDriverName) && !FindDriver(NativeEnvironment(), Text(r->pDriverName), driver)) {
      return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
    }
    if (!Empty(r->pPrintProcessor) && !SameName(Text(r->pPrintProcessor), u"WinPrint")) {
      return Fail(ERROR_UNKNOWN_PRINTPROCESSOR);
    }
    std::u16string share = Text(r->pShareName);
    // Only printers that are shared compete for a share name. p.name is still the old name at this
    // point, which is how the loop passes over the printer's own entry, so the new name may only
    // be assigned after it.
    if ((r->Attributes & PRINTER_ATTRIBUTE_SHARED) && !share.empty()) {
      for (const auto &x : Printers()) {
        if (!SameName(x.name, p.name) && (x.attributes & PRINTER_ATTRIBUTE_SHARED) &&
            SameName(x.share, share)) {
          return Fail(NERR_DuplicateShare);
        }
      }
    }
    p.name = name;
    if (!port.empty()) {
      p.port = port;
    }
    if (!Empty(r->pDriverName)) {
      p.driver = driver.name;
    }
    // From here an empty text clears the stored one, unlike name, port, driver and datatype, where
    // empty means "keep".
    p.share = share;
    p.comment = Text(r->pComment);
    p.location = Text(r->pLocation);
    p.separatorFile = Text(r->pSepFile);
    if (!Empty(r->pDatatype)) {
      p.datatype = Text(r->pDatatype);
    }
    p.parameters = Text(r->pParameters);
    // The local attribute is added whatever the caller passes, since only local printers get this
    // far.
    p.attributes = r->Attributes | PRINTER_ATTRIBUTE_LOCAL;
    // Zero keeps the old priority.
    p.priority = r->Priority ? r->Priority : p.priority;
    p.defaultPriority = r->DefaultPriority;
    p.startTime = r->StartTime;
    p.untilTime = r->UntilTime;
    std::vector<BYTE> devmode = DevmodeBytes(r->pDevMode);
    if (!devmode.empty()) {
      p.devmode = devmode;
    }
  } else if (level == 5) {
    const auto *r = reinterpret_cast<const PRINTER_INFO_5W *>(info);
    std::u16string port = Text(r->pPortName);
    auto ports = Ports();
    if (!port.empty()) {
      if (std::none_of(ports.begin(), ports.end(),
                       [&](const SpoolPort &x) { return SameName(x.name, port); })) {
        return Fail(ERROR_UNKNOWN_PORT);
      }
      p.port = port;
    }
    p.attributes = r->Attributes | PRINTER_ATTRIBUTE_LOCAL;
    p.notSelectedTimeout = r->DeviceNotSelectedTimeout;
    p.retryTimeout = r->TransmissionRetryTimeout;
  } else if (level == 8) {
    const auto *r = reinterpret_cast<const PRINTER_INFO_8W *>(info);
    std::vector<BYTE> devmode = DevmodeBytes(r->pDevMode);
    // The device mode is all that level 8 carries, so without a usable one there is nothing to
    // set.
    if (devmode.empty()) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    p.devmode = devmode;
  } else {
    return Fail(ERROR_INVALID_LEVEL);
  }
  // Names that differ only in case select the same registry key, so moving it would end by
  // deleting the key just written.
  if (!SameName(oldName, p.name)) {
    // A new name: the key moves, with the printer's data below it.
    IRegistry &reg = ctx_.system->registry();
    // The new key and its two data subkeys are made first, then filled from the old ones. If this
    // write fails, the printer is still whole under its old name.
    if (!WritePrinter(p, true)) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    for (const char16_t *sub : {u"PrinterDriverData", u"DsDriver"}) {
      CopySpoolValues(reg, PrintersPath(oldName) + u"\\" + sub, PrintersPath(p.name) + u"\\" + sub);
    }
    // Has to follow the copy, because the printer's data lies below the old key.
    DeleteSpoolKey(reg, HKEY_LOCAL_MACHINE, PrintersPath(oldName));
    {
      // Jobs are stored under the folded printer name. The rows must change before Jobs is asked
      // for the new name, or the loop that rewrites the job files would find none.
      std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
      Stmt s(ctx_.db, "UPDATE spooler_jobs SET printer = ? WHERE printer = ?");
      s.Bind(1, FoldCase(p.name)).Bind(2, FoldCase(oldName));
      s.Step();
    }
    for (const SpoolJob &job : Jobs(p.name)) {
      WriteJobFiles(job);
    }
    // The handle finds its printer by name, so it has to follow the rename for the next call
    // through it to work.
    handle->name = p.name;
  } else if (!WritePrinter(p, false)) {  // a change of case only: the key stays, its Name changes
    return Fail(ERROR_ACCESS_DENIED);
  } else {
    handle->name = p.name;
  }
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

// Checks the whole record before it writes anything, and returns an open handle to the new
// printer, which the caller closes with ClosePrinter. Every failure gives null with the last error
// set.
HANDLE SimSpooler::AddPrinterW(LPWSTR server, DWORD level, BYTE *info) {
  ChangeScope change(ctx_);
  using namespace spooler_core;
  if (!Empty(server)) {
    Fail(ERROR_INVALID_NAME);  // only this machine is simulated
    return nullptr;
  }
  // Lets the service stop in the middle of a sequence. With the value 3, two calls pass and the
  // third stops the service just before Alive, which then fails; the counter moves on, so later
  // calls do not stop it again. At 0 nothing is counted.
  if (stopAtAddPrinter_ > 0 && ++addPrinterCalls_ == stopAtAddPrinter_) {
    SetServiceState(ctx_, u"Spooler", SERVICE_STOPPED);
  }
  if (!Alive()) {
    return nullptr;
  }
  if (level != 2) {
    Fail(ERROR_INVALID_LEVEL);
    return nullptr;
  }
  if (!info) {
    Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!ctx_.machine.administrator) {
    Fail(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const auto *r = reinterpret_cast<const PRINTER_INFO_2W *>(info);
  SpoolPrinter p;
  p.name = Text(r->pPrinterName);
  if (!ValidPrinterName(p.name)) {
    Fail(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  SpoolPrinter existing;
  if (ReadPrinter(p.name, existing)) {
    Fail(ERROR_PRINTER_ALREADY_EXISTS);
    return nullptr;
  }
  auto ports = Ports();
  std::u16string port = Text(r->pPortName);
  // An empty port never matches, so a new printer must name an existing one, whereas SetPrinterW
  // takes empty as "no change".
  auto foundPort = std::find_if(ports.begin(), ports.end(),
                                [&](const SpoolPort &x) { return !port.empty() && SameName(x.name, port); });
  if (foundPort == ports.end()) {
    Fail(ERROR_UNKNOWN_PORT);
    return nullptr;
  }
  SpoolDriver driver;
  if (!FindDriver(NativeEnvironment(), Text(r->pDriverName), driver)) {
    Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
    return nullptr;
  }
  // Required here, and WinPrint in any case is the one name accepted.
  if (Empty(r->pPrintProcessor) || !SameName(Text(r->pPrintProcessor), u"WinPrint")) {
    Fail(ERROR_UNKNOWN_PRINTPROCESSOR);
    return nullptr;
  }
  p.share = Text(r->pShareName);
  // The printer is not in the list yet, so there is no own entry to pass over.
  if ((r->Attributes & PRINTER_ATTRIBUTE_SHARED) && !p.share.empty()) {
    for (const auto &x : Printers()) {
      if ((x.attributes & PRINTER_ATTRIBUTE_SHARED) && SameName(x.share, p.share)) {
        Fail(NERR_DuplicateShare);
        return nullptr;
      }
    }
  }
  // Port and driver are saved in the spelling of the lists they were found in, not the caller's.
  p.port = foundPort->name;
  p.driver = driver.name;
  p.printProcessor = Text(r->pPrintProcessor);
  p.datatype = Empty(r->pDatatype) ? std::u16string(u"RAW") : Text(r->pDatatype);
  p.comment = Text(r->pComment);
  p.location = Text(r->pLocation);
  p.parameters = Text(r->pParameters);
  p.separatorFile = Text(r->pSepFile);
  p.attributes = r->Attributes | PRINTER_ATTRIBUTE_LOCAL;
  p.priority = r->Priority ? r->Priority : 1;
  p.defaultPriority = r->DefaultPriority;
  p.startTime = r->StartTime;
  p.untilTime = r->UntilTime;
  p.devmode = DevmodeBytes(r->pDevMode);
  // A missing or unusable device mode is no error: the driver supplies the default for this
  // printer.
  if (p.devmode.empty()) {
    p.devmode = DefaultDevmode(driver, p.name);
  }
  if (!WritePrinter(p, true)) {
    Fail(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // Refresh holds driver files only at a service start; this adds those of the new printer to the
  // current run.
  HoldDriverFiles(driver);
  auto handle = std::make_shared<Handle>();
  handle->kind = Handle::kPrinter;
  handle->name = p.name;
  // Full access lets the caller go on to SetPrinterW or DeletePrinter without opening the printer
  // again.
  handle->access = PRINTER_ALL_ACCESS;
  LastError() = ERROR_SUCCESS;
  return ctx_.handles.Add(handle);
}

// Needs a local printer opened with delete access; connections go through
// DeletePrinterConnectionW. The handle stays valid until it is closed, but reading the printer
// through it fails from then on.
BOOL SimSpooler::DeletePrinter(HANDLE printer) {
  ChangeScope change(ctx_);
  auto handle = PrinterOf(printer);
  if (!handle) {
    return FALSE;
  }
  if (!Alive()) {
    return FALSE;
  }
  if (handle->kind != Handle::kPrinter || !(handle->access & PRINTER_DELETE_ACCESS)) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  IRegistry &reg = ctx_.system->registry();
  // The key goes first, so if it cannot be deleted, the jobs and the default printer are left
  // alone.
  if (!DeleteSpoolKey(reg, HKEY_LOCAL_MACHINE, spooler_core::PrintersPath(handle->name))) {
    return Fail(ERROR_INVALID_PRINTER_NAME);
  }
  DeleteJobs(handle->name, 0);
  // The default printer that is gone is the default no more.
  SpoolKey windows(reg, HKEY_CURRENT_USER, kWindowsUserKey, false);
  std::u16string device = windows.String(u"Device");
  // The value begins with the printer name, as in "Laser,winspool,Ne00:", and the cut at the first
  // comma gives "Laser". Without a comma the whole text is compared.
  if (spooler_core::SameName(device.substr(0, device.find(u',')), handle->name)) {
    SpoolerAsSystem system;
    reg.RegDeleteValueW(windows.get(), u"Device");
  }
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

// Records the connection for the current user and does not check that the server or printer
// exists. Adding the same one again just rewrites its two values.
BOOL SimSpooler::AddPrinterConnectionW(LPWSTR name) {
  std::u16string server, printer;
  if (!Alive()) {
    return FALSE;
  }
  if (!spooler_core::SplitConnection(spooler_core::Text(name), server, printer)) {
    return Fail(ERROR_INVALID_PRINTER_NAME);
  }
  // The key name itself carries the connection, and Connections rebuilds the name from it.
  SpoolKey key(ctx_.system->registry(), HKEY_CURRENT_USER,
               std::u16string(spooler_core::kConnectionsKey) + u"\\,," + server + u"," + printer, true);
  if (!key.ok()) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  key.SetString(u"Server", u"\\\\" + server);
  key.SetString(u"Provider", u"win32spl.dll");
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

BOOL SimSpooler::DeletePrinterConnectionW(LPWSTR name) {
  std::u16string server, printer;
  if (!Alive()) {
    return FALSE;
  }
  if (!spooler_core::SplitConnection(spooler_core::Text(name), server, printer)) {
    return Fail(ERROR_INVALID_PRINTER_NAME);
  }
  // Must be put together exactly as in AddPrinterConnectionW, or an existing connection would not
  // be found.
  std::u16string path = std::u16string(spooler_core::kConnectionsKey) + u"\\,," + server + u"," + printer;
  {
    // Opened just to see whether the connection exists, so an unknown one is reported as a wrong
    // name. The inner block closes the key before it is deleted.
    SpoolKey key(ctx_.system->registry(), HKEY_CURRENT_USER, path, false);
    if (!key.ok()) {
      return Fail(ERROR_INVALID_PRINTER_NAME);
    }
  }
  DeleteSpoolKey(ctx_.system->registry(), HKEY_CURRENT_USER, path);
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

BOOL SimSpooler::EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, BYTE *buffer, DWORD bufferBytes,
                               DWORD *needed, DWORD *returned) {
  if (!spooler_core::Empty(name)) {
    return Fail(ERROR_INVALID_NAME);  // only this machine is simulated
  }
  if (!Alive()) {
    return FALSE;
  }
  if (level != 1 && level != 2) {
    return Fail(ERROR_INVALID_LEVEL);
  }
  std::vector<SpoolPrinter> printers;
  // The shared flag narrows the list even together with the local one: both flags give shared
  // printers only.
  if (flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_SHARED)) {
    for (const auto &p : Printers()) {
      if (!(flags & PRINTER_ENUM_SHARED) || (p.attributes & PRINTER_ATTRIBUTE_SHARED)) {
        printers.push_back(p);
      }
    }
  }
  if (flags & PRINTER_ENUM_CONNECTIONS) {
    for (const auto &c : Connections()) {
      SpoolPrinter p;
      p.name = c;
      // Cleared so that no default text of a new SpoolPrinter is reported for a connection.
      p.printProcessor.clear();
      p.datatype.clear();
      p.attributes = PRINTER_ATTRIBUTE_NETWORK;
      printers.push_back(p);
    }
  }
  if (level == 1) {
    return PackSpoolRecords<PRINTER_INFO_1W>(printers, buffer, bufferBytes, needed, returned,
                                             [](SpoolPacker &pk, PRINTER_INFO_1W &r, const SpoolPrinter &x) {
                                               r.Flags = 0x00800000;  // PRINTER_ENUM_ICON8
                                               r.pDescription =
                                                   pk.Text(x.name + u"," + x.driver + u"," + x.location);
                                               r.pName = pk.Text(x.name);
                                               r.pComment = pk.Text(x.comment);
                                             });
  }
  std::vector<std::vector<BYTE>> devmodes;
  for (const auto &p : printers) {
    // One entry per printer, empty for connections, so that devmodes[i] belongs to printers[i].
    devmodes.push_back(p.attributes & PRINTER_ATTRIBUTE_NETWORK ? std::vector<BYTE>() : PrinterDevmode(p));
  }
  // Positions are packed instead of printers, because the callback needs the index to reach both
  // the record and its device mode.
  std::vector<std::size_t> order(printers.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  return PackSpoolRecords<PRINTER_INFO_2W>(
      order, buffer, bufferBytes, needed, returned, [&](SpoolPacker &pk, PRINTER_INFO_2W &r, std::size_t i) {
        const SpoolPrinter &x = printers[i];
        bool connection = x.attributes & PRINTER_ATTRIBUTE_NETWORK;
        r.pServerName = connection ? pk.Text(x.name.substr(0, x.name.find(u'\\', 2))) : nullptr;
        r.pPrinterName = pk.Text(x.name);
        r.pShareName = pk.Text(x.share);
        r.pPortName = pk.Text(x.port);
        r.pDriverName = pk.Text(x.driver);
        r.pComment = pk.Text(x.comment);
        r.pLocation = pk.Text(x.location);
        r.pDevMode = static_cast<DEVMODEW *>(pk.Bytes(devmodes[i]));
        r.pSepFile = pk.Text(x.separatorFile);
        r.pPrintProcessor = pk.Text(x.printProcessor);
        r.pDatatype = pk.Text(x.datatype);
        r.pParameters = pk.Text(x.parameters);
        r.Attributes = x.attributes;
        r.Priority = x.priority;
        r.DefaultPriority = x.defaultPriority;
        r.StartTime = x.startTime;
        r.UntilTime = x.untilTime;
        r.Status = x.status;
        // Jobs are looked up for local printers only; a connection reports none.
        r.cJobs = connection ? 0 : static_cast<DWORD>(Jobs(x.name).size());
      });
}

// The spooler keeps a reference to the context and its destructor still uses it, so the context
// must outlive the returned object.
std::unique_ptr<ISpooler> MakeSpooler(SimContext &ctx) {
  return std::make_unique<SimSpooler>(ctx);
}

}  // namespace win::sim
