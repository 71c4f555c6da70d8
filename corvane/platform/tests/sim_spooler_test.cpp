/*
 * Exercises the simulated print spooler through the Win32-style ISpooler calls: printers, drivers,
 * ports, monitors, jobs, connections and driver packages. The fixture builds a machine whose
 * Spooler service runs, and most tests then add a driver, add a printer that uses it, and look at
 * the result from another side, such as an enumeration, the registry or the file system. Stopping
 * and starting the service is part of many tests, because the spooler rereads its stored state at
 * a start and lets go of loaded files at a stop. Calls that fill a buffer are made twice, first
 * for the size and then for the data.
 */
#include <cstring>
#include <vector>

#include "platform/linux/sim_spooler.h"
#include "platform/tests/sim_fixture.h"

namespace win::sim::testing {
namespace {

constexpr const char16_t *kSpoolerDriver = u"ZT410";
constexpr const char16_t *kSpoolerPrinter = u"Zantor ZT410";
// The full path that the spooler makes of the bare file name "ZT410.DLL" which Driver() gives. It
// has to change together with kSpoolerDriver, because tests both compare it and try to delete or
// replace the file there.
constexpr const char16_t *kDriverDll = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZT410.DLL";
constexpr const char16_t *kMonitorDll = u"C:\\Windows\\System32\\tvport.dll";

// A buffer of what a spooler call wrote, with the records at its start.
struct SpoolBuffer {
  // The text pointers in the records point into this storage. A record copied out of it therefore
  // still depends on the buffer, which has to stay alive as long as the copy's texts are read.
  std::vector<BYTE> bytes;
  DWORD count = 0;
  // Treats the start of the buffer as an array of T without checking the type or the index. T must
  // be the structure of the level that was asked for, and i must be below count.
  template <typename T>
  const T &At(DWORD i) const {
    return reinterpret_cast<const T *>(bytes.data())[i];
  }
};

class SimSpoolerTest : public SimFixture {
 protected:
  // The base class sets up first, then the system is made anew from a description in which the
  // Spooler service is running, as spooler calls fail while it is stopped. The clock is shared
  // between the test and the system, so advancing clock_ moves the time that the system sees.
  void SetUp() override {
    SimFixture::SetUp();
    MachineDescription machine;
    machine.services = {{.name = "Spooler", .state = SERVICE_RUNNING}};
    MakeSystem(machine);
    clock_ = std::make_shared<ManualClock>();
    system_->SetClock(clock_);
    // The program is a 32-bit one on 64-bit Windows: it reaches the system folder as the
    // installer does, with redirection off.
    ASSERT_TRUE(system_->files().Wow64DisableWow64FsRedirection(&redirection_));
  }
  // Redirection is restored before the base class tears down, since the call still needs system_.
  void TearDown() override {
    system_->files().Wow64RevertWow64FsRedirection(redirection_);
    SimFixture::TearDown();
  }

  ISpooler &spooler() { return system_->spooler(); }
  // Reaches the simulation behind the interface, for steps such as AddDriver, AddJob and
  // SetDeniedDelete. The cast is to a reference, so another implementation would raise
  // std::bad_cast here instead of giving a null pointer.
  SimSpooler &sim() { return dynamic_cast<SimSpooler &>(system_->spooler()); }
  // Has to be read directly after the call in question, because a later call can replace the
  // value.
  DWORD LastError() { return system_->kernel().GetLastError(); }

  // SERVICE_CONTROL_STOP stops the service and any other value starts it; the tests pass 0 for a
  // start. A stop followed by a start makes the spooler read the registry and its job folder
  // again.
  void SetSpooler(DWORD control) {
    IServices &services = system_->services();
    SC_HANDLE manager = services.OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE service = services.OpenServiceW(manager, u"Spooler", SERVICE_ALL_ACCESS);
    SERVICE_STATUS status;
    if (control == SERVICE_CONTROL_STOP) {
      EXPECT_TRUE(services.ControlService(service, SERVICE_CONTROL_STOP, &status));
    } else {
      EXPECT_TRUE(services.StartServiceW(service, 0, nullptr));
    }
    services.CloseServiceHandle(service);
    services.CloseServiceHandle(manager);
  }

  // Makes the parent folder first, found by cutting the path at its last backslash:
  // "C:\Package\zantor.inf" gives "C:\Package". A path without a backslash does not work here, as
  // resize() would throw on npos. An existing file is replaced. A failed ASSERT leaves only this
  // helper, and the test goes on.
  void WriteFile(const char16_t *path, const std::string &content) {
    IFiles &files = system_->files();
    std::u16string folder(path);
    folder.resize(folder.rfind(u'\\'));
    MakeSpoolFolders(files, folder);
    HANDLE h = files.CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    files.WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written);
    system_->kernel().CloseHandle(h);
  }

  // The firm's monitor with its DLL in the system folder.
  bool AddFirmMonitor() {
    // Written only when absent. Once the monitor is added its DLL is held by the spooler, so a
    // second call that wrote it again would fail on the file and never reach AddMonitorW.
    if (system_->files().GetFileAttributesW(kMonitorDll) == INVALID_FILE_ATTRIBUTES) {
      WriteFile(kMonitorDll, "MZ monitor");
    }
    // The structure holds plain pointers to changeable text, so these are local strings that live
    // until AddMonitorW has returned.
    std::u16string name = kFirmMonitor, environment = u"Windows x64", dll = u"tvport.dll";
    MONITOR_INFO_2W info{name.data(), environment.data(), dll.data()};
    return spooler().AddMonitorW(nullptr, 2, reinterpret_cast<BYTE *>(&info));
  }

  // The version packs four 16-bit words with the highest first, so the default 0x0002000100000000
  // is 2.1.0.0. The file names are bare and are derived from the driver's name; the spooler finds
  // the folder itself.
  SpoolDriver Driver(const std::u16string &name = kSpoolerDriver, ULONGLONG version = 0x0002000100000000ULL) {
    SpoolDriver d;
    d.environment = u"Windows x64";
    d.name = name;
    d.driverPath = name + u".DLL";
    d.dataFile = name + u".GPD";
    d.configFile = name + u"UI.DLL";
    d.driverVersion = version;
    return d;
  }

  // Returns the open handle of the new printer, which the caller closes, or null with the reason
  // in LastError(). The driver must be known beforehand, or the call ends in
  // ERROR_UNKNOWN_PRINTER_DRIVER.
  HANDLE AddPrinter(const char16_t *name, const char16_t *port = u"LPT1:",
                    const char16_t *driver = kSpoolerDriver, const char16_t *processor = u"WinPrint") {
    PRINTER_INFO_2W info{};
    std::u16string n = name, p = port, d = driver, pp = processor;
    info.pPrinterName = n.data();
    info.pPortName = p.data();
    info.pDriverName = d.data();
    info.pPrintProcessor = pp.data();
    // Later checks build on this value: sharing the printer makes it 0x1248, and the direct
    // attribute on top of that makes it 0x124A.
    info.Attributes = 0x1240;
    return spooler().AddPrinterW(nullptr, 2, reinterpret_cast<BYTE *>(&info));
  }

  // Null stands for failure. The access asked for stays with the handle and decides what it may do
  // later. Names that begin with ",XcvMonitor" or ",XcvPort" open a channel to a monitor or a port
  // instead of a printer.
  HANDLE Open(const char16_t *name, DWORD access = PRINTER_ALL_ACCESS) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    HANDLE h = nullptr;
    return spooler().OpenPrinterW(name, &h, &defaults) ? h : nullptr;
  }

  // The size query and then the call, as callers of these functions do.
  template <typename Call>
  SpoolBuffer Query(Call call) {
    // A first call that succeeds without a buffer means an empty list, and count stays 0.
    // Otherwise it must fail with ERROR_INSUFFICIENT_BUFFER and leave the byte size in needed. Any
    // other failure, such as a stopped service, is reported as a test failure here, so tests that
    // expect one call the spooler directly.
    SpoolBuffer out;
    DWORD needed = 0, returned = 0;
    if (call(nullptr, 0, &needed, &returned)) {
      return out;  // nothing to report
    }
    EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, LastError());
    out.bytes.resize(needed);
    // Passes needed twice, by value as the size of the buffer and by address as the place for the
    // new size.
    EXPECT_TRUE(call(out.bytes.data(), needed, &needed, &returned)) << LastError();
    out.count = returned;
    return out;
  }

  SpoolBuffer Printers(DWORD flags, DWORD level) {
    return Query([&](BYTE *b, DWORD n, DWORD *needed, DWORD *returned) {
      return spooler().EnumPrintersW(flags, nullptr, level, b, n, needed, returned);
    });
  }
  SpoolBuffer Drivers(DWORD level) {
    return Query([&](BYTE *b, DWORD n, DWORD *needed, DWORD *returned) {
      return spooler().EnumPrinterDriversW(nullptr, nullptr, level, b, n, needed, returned);
    });
  }
  // GetPrinterW describes one printer and reports no count, so the lambda sets it to 1 to fit the
  // shape that Query expects.
  SpoolBuffer Printer(HANDLE h, DWORD level) {
    return Query([&](BYTE *b, DWORD n, DWORD *needed, DWORD *returned) {
      *returned = 1;
      return spooler().GetPrinterW(h, level, b, n, needed);
    });
  }
  // Reads the current user's Device value, or gives an empty text if it is absent. The size is
  // passed in bytes, 400 for the 200 characters, and building the result from c_str() drops the
  // unused zeros behind the terminator.
  std::u16string DefaultDevice() {
    HKEY key = nullptr;
    std::u16string device(200, u'\0');
    DWORD size = static_cast<DWORD>(device.size() * 2);
    system_->registry().RegOpenKeyExW(HKEY_CURRENT_USER, kWindowsUserKey, 0, KEY_READ, &key);
    LONG result = system_->registry().RegQueryValueExW(key, u"Device", nullptr, nullptr,
                                                       reinterpret_cast<BYTE *>(device.data()), &size);
    system_->registry().RegCloseKey(key);
    return result == ERROR_SUCCESS ? std::u16string(device.c_str()) : std::u16string();
  }

  std::shared_ptr<ManualClock> clock_;
  // The old state that the disabling call hands out; TearDown gives it back to restore the
  // redirection.
  void *redirection_ = nullptr;
};

TEST_F(SimSpoolerTest, AddedPrinterComesBackFromTheEnumerationAndTheRegistry) {
  ASSERT_TRUE(sim().AddDriver(Driver()));
  HANDLE h = AddPrinter(kSpoolerPrinter);
  ASSERT_NE(nullptr, h) << LastError();
  EXPECT_TRUE(spooler().ClosePrinter(h));

  SpoolBuffer all = Printers(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, 2);
  ASSERT_EQ(1u, all.count);
  const auto &p = all.At<PRINTER_INFO_2W>(0);
  EXPECT_EQ(std::u16string(kSpoolerPrinter), p.pPrinterName);
  EXPECT_EQ(std::u16string(u"LPT1:"), p.pPortName);
  EXPECT_EQ(std::u16string(kSpoolerDriver), p.pDriverName);
  EXPECT_EQ(std::u16string(u"WinPrint"), p.pPrintProcessor);
  EXPECT_EQ(0x1240u, p.Attributes);
  ASSERT_NE(nullptr, p.pDevMode);
  EXPECT_EQ(std::u16string(kSpoolerPrinter), p.pDevMode->dmDeviceName);
  // The public part of the device mode is 220 bytes and the driver's private part 64, which
  // together make the 284 bytes that DocumentPropertiesW asks for in a later test.
  EXPECT_EQ(220, p.pDevMode->dmSize);
  EXPECT_EQ(64, p.pDevMode->dmDriverExtra);
  // The record's texts lie inside the buffer it was packed into.
  EXPECT_GE(reinterpret_cast<const BYTE *>(p.pPortName), all.bytes.data());
  EXPECT_LT(reinterpret_cast<const BYTE *>(p.pPortName), all.bytes.data() + all.bytes.size());

  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            system_->registry().RegOpenKeyExW(
                HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Zantor ZT410", 0,
                KEY_READ | KEY_WOW64_64KEY, &key));
  WCHAR driver[64] = {};
  DWORD size = sizeof driver;
  EXPECT_EQ(ERROR_SUCCESS, system_->registry().RegQueryValueExW(key, u"Printer Driver", nullptr, nullptr,
                                                                reinterpret_cast<BYTE *>(driver), &size));
  EXPECT_EQ(std::u16string(kSpoolerDriver), driver);
  system_->registry().RegCloseKey(key);
  HANDLE opened = Open(kSpoolerPrinter);
  ASSERT_NE(nullptr, opened);
  // The test never sets printLanguage, so finding it under DsDriver shows that it came with the
  // added printer.
  WCHAR language[130] = {};
  DWORD type = 0, needed = 0;
  EXPECT_EQ(ERROR_SUCCESS,
            spooler().GetPrinterDataExW(opened, u"DsDriver", u"printLanguage", &type,
                                        reinterpret_cast<BYTE *>(language), sizeof language, &needed));
  EXPECT_EQ(REG_MULTI_SZ, type);
  spooler().ClosePrinter(opened);
}

TEST_F(SimSpoolerTest, AddPrinterRefusesWhatWindowsRefuses) {
  ASSERT_TRUE(sim().AddDriver(Driver()));
  // This printer makes the first two rows duplicates. The second row differs in case alone, so
  // names are compared without regard to case.
  ASSERT_NE(nullptr, AddPrinter(kSpoolerPrinter));
  // A comma is refused in a name because the default printer is stored as "name,winspool,port",
  // and a backslash because it sets off a server's name. The last three rows use an acceptable
  // name and get one other thing wrong each, so the error can be traced to it.
  const struct {
    const char16_t *name;
    const char16_t *port;
    const char16_t *driver;
    const char16_t *processor;
    DWORD error;
  } cases[] = {
      {kSpoolerPrinter, u"LPT1:", kSpoolerDriver, u"WinPrint", ERROR_PRINTER_ALREADY_EXISTS},
      {u"zantor zt410", u"LPT1:", kSpoolerDriver, u"WinPrint", ERROR_PRINTER_ALREADY_EXISTS},
      {u"Left,Right", u"LPT1:", kSpoolerDriver, u"WinPrint", ERROR_INVALID_PRINTER_NAME},
      {u"Left\\Right", u"LPT1:", kSpoolerDriver, u"WinPrint", ERROR_INVALID_PRINTER_NAME},
      {u"", u"LPT1:", kSpoolerDriver, u"WinPrint", ERROR_INVALID_PRINTER_NAME},
      {u"Second", u"LPT9:", kSpoolerDriver, u"WinPrint", ERROR_UNKNOWN_PORT},
      {u"Second", u"LPT1:", u"No Such Driver", u"WinPrint", ERROR_UNKNOWN_PRINTER_DRIVER},
      {u"Second", u"LPT1:", kSpoolerDriver, u"OtherPrint", ERROR_UNKNOWN_PRINTPROCESSOR},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(nullptr, AddPrinter(c.name, c.port, c.driver, c.processor));
    EXPECT_EQ(c.error, LastError()) << Utf16ToUtf8(c.name);
  }
  EXPECT_EQ(nullptr, Open(u"Missing Printer"));
  EXPECT_EQ(ERROR_INVALID_PRINTER_NAME, LastError());
}

TEST_F(SimSpoolerTest, EveryCallFailsWhileTheServiceIsStopped) {
  ASSERT_TRUE(sim().AddDriver(Driver()));
  // Opened before the stop, so that GetPrinterW below is tried on a handle that was good and must
  // fail all the same.
  HANDLE h = AddPrinter(kSpoolerPrinter);
  ASSERT_NE(nullptr, h);
  SetSpooler(SERVICE_CONTROL_STOP);
  DWORD needed = 0, returned = 0;
  WCHAR name[64];
  DWORD chars = 64;
  // The calls run while the table is being initialised, from the first row to the last, and the
  // loop below only looks at the results. The LastError() after the loop is therefore the one left
  // by GetDefaultPrinterW.
  const struct {
    const char *what;
    bool ok;
  } calls[] = {
      {"OpenPrinterW", Open(kSpoolerPrinter) != nullptr},
      {"AddPrinterW", AddPrinter(u"Other") != nullptr},
      {"EnumPrintersW",
       spooler().EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned) != 0},
      {"EnumPrinterDriversW",
       spooler().EnumPrinterDriversW(nullptr, nullptr, 3, nullptr, 0, &needed, &returned) != 0},
      {"EnumPortsW", spooler().EnumPortsW(nullptr, 1, nullptr, 0, &needed, &returned) != 0},
      {"GetPrinterW", spooler().GetPrinterW(h, 2, nullptr, 0, &needed) != 0},
      {"GetDefaultPrinterW", spooler().GetDefaultPrinterW(name, &chars) != 0},
  };
  for (const auto &c : calls) {
    EXPECT_FALSE(c.ok) << c.what;
  }
  EXPECT_EQ(ERROR_RPC_S_SERVER_UNAVAILABLE, LastError());
  EXPECT_EQ(nullptr, Open(kSpoolerPrinter));
  EXPECT_EQ(ERROR_RPC_S_SERVER_UNAVAILABLE, LastError());
  SetSpooler(0);
  // The printer added before the stop can be opened again after the start, so stopping the service
  // does not lose it.
  HANDLE again = Open(kSpoolerPrinter);
  EXPECT_NE(nullptr, again);
  spooler().ClosePrinter(again);
}

TEST_F(SimSpoolerTest, DriverWrittenToTheRegistryCountsAfterTheNextStart) {
  HKEY key = nullptr;
  // Writes the driver's key straight into the registry, past the spooler, in the place where the
  // spooler looks for version 3 drivers of the x64 environment.
  ASSERT_EQ(
      ERROR_SUCCESS,
      system_->registry().RegCreateKeyExW(
          HKEY_LOCAL_MACHINE,
          u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\ZT410",
          0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key, nullptr));
  std::u16string dll = u"ZT410.DLL";
  ASSERT_EQ(ERROR_SUCCESS, system_->registry().RegSetValueExW(key, u"Driver", 0, REG_SZ,
                                                              reinterpret_cast<const BYTE *>(dll.c_str()),
                                                              static_cast<DWORD>((dll.size() + 1) * 2)));
  system_->registry().RegCloseKey(key);

  // The running spooler goes by what it read at its start, so the new key neither shows in the
  // list nor lets a printer use the driver.
  EXPECT_EQ(0u, Drivers(1).count);
  EXPECT_EQ(nullptr, AddPrinter(kSpoolerPrinter));
  EXPECT_EQ(ERROR_UNKNOWN_PRINTER_DRIVER, LastError());

  SetSpooler(SERVICE_CONTROL_STOP);
  SetSpooler(0);
  // The start has picked up the key: the bare "ZT410.DLL" is now reported with its full path, and
  // the version 3 matches the "Version-3" part of the key.
  SpoolBuffer drivers = Drivers(3);
  ASSERT_EQ(1u, drivers.count);
  EXPECT_EQ(std::u16string(u"ZT410"), drivers.At<DRIVER_INFO_3W>(0).pName);
  EXPECT_EQ(std::u16string(kDriverDll), drivers.At<DRIVER_INFO_3W>(0).pDriverPath);
  EXPECT_EQ(3u, drivers.At<DRIVER_INFO_3W>(0).cVersion);
  HANDLE h = AddPrinter(kSpoolerPrinter);
  EXPECT_NE(nullptr, h) << LastError();
  spooler().ClosePrinter(h);
}

// The driver's version as the registry holds it: a QWORD, or the dotted text that an
// upgrade on Vista and later writes ("6.6"); either gives the version's four words.
TEST_F(SimSpoolerTest, ADriversVersionIsReadAsAQwordOrAsDottedText) {
  struct Case {
    const char *name;
    DWORD type;
    std::vector<BYTE> data;
    ULONGLONG version;
  };
  const std::u16string text = u"6.6";
  const std::u16string full = u"6.5.12.3";
  const Case cases[] = {
      {"qword", REG_QWORD, {0, 0, 0, 0, 5, 0, 6, 0}, 0x0006000500000000ULL},
      {"text", REG_SZ,
       std::vector<BYTE>(reinterpret_cast<const BYTE *>(text.c_str()),
                         reinterpret_cast<const BYTE *>(text.c_str() + text.size() + 1)),
       0x0006000600000000ULL},
      {"four numbers", REG_SZ,
       std::vector<BYTE>(reinterpret_cast<const BYTE *>(full.c_str()),
                         reinterpret_cast<const BYTE *>(full.c_str() + full.size() + 1)),
       0x00060005000C0003ULL},
  };
  // Each pass opens the same key and overwrites the same value, so the list keeps one driver. Type
  // and data change together, and the restart of the service is needed for the new value to be
  // read.
  for (const Case &c : cases) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, system_->registry().RegCreateKeyExW(
                                 HKEY_LOCAL_MACHINE,
                                 u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows "
                                 u"x64\\Drivers\\Version-3\\ZT410",
                                 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS,
              system_->registry().RegSetValueExW(key, u"DriverVersion", 0, c.type, c.data.data(),
                                                 static_cast<DWORD>(c.data.size())));
    system_->registry().RegCloseKey(key);
    SetSpooler(SERVICE_CONTROL_STOP);
    SetSpooler(0);
    SpoolBuffer drivers = Drivers(6);
    ASSERT_EQ(1u, drivers.count) << c.name;
    EXPECT_EQ(c.version, drivers.At<DRIVER_INFO_6W>(0).dwlDriverVersion) << c.name;
  }
}

TEST_F(SimSpoolerTest, FilesOfDriversInUseAreHeldLoadedWhileTheServiceRuns) {
  WriteFile(kDriverDll, "MZ driver");
  WriteFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\SPARE.DLL", "MZ spare");
  ASSERT_TRUE(sim().AddDriver(Driver()));
  ASSERT_TRUE(sim().AddDriver(Driver(u"Spare")));
  // Using the driver for a printer is what gets its files loaded. The Spare driver is registered
  // too but has no printer, and serves as the counterexample at the end.
  HANDLE h = AddPrinter(kSpoolerPrinter);
  ASSERT_NE(nullptr, h);
  spooler().ClosePrinter(h);

  std::u16string driver = u"ZT410";
  EXPECT_FALSE(spooler().DeletePrinterDriverW(nullptr, nullptr, driver.data()));
  EXPECT_EQ(ERROR_PRINTER_DRIVER_IN_USE, LastError());

  IFiles &files = system_->files();
  // A loaded file behaves like a running program's image: deleting it is denied, opening it for
  // writing is a sharing violation, and copying over it fails, yet it can be opened for reading.
  EXPECT_FALSE(files.DeleteFileW(kDriverDll));
  EXPECT_EQ(ERROR_ACCESS_DENIED, LastError());
  EXPECT_EQ(INVALID_HANDLE_VALUE,
            files.CreateFileW(kDriverDll, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_EQ(ERROR_SHARING_VIOLATION, LastError());
  EXPECT_FALSE(
      files.CopyFileW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\SPARE.DLL", kDriverDll, FALSE));
  HANDLE reader =
      files.CreateFileW(kDriverDll, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(INVALID_HANDLE_VALUE, reader);
  system_->kernel().CloseHandle(reader);

  std::u16string moved = std::u16string(kDriverDll) + u".del";
  // Renaming a loaded file is allowed, which frees its name for a new file. The hold follows the
  // file to the new name, so deleting it there is still denied until the service stops.
  EXPECT_TRUE(files.MoveFileExW(kDriverDll, moved.c_str(), 0)) << LastError();
  EXPECT_FALSE(files.DeleteFileW(moved.c_str()));
  EXPECT_EQ(ERROR_ACCESS_DENIED, LastError());
  // A driver no printer uses is not loaded.
  EXPECT_TRUE(files.DeleteFileW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\SPARE.DLL"));

  SetSpooler(SERVICE_CONTROL_STOP);
  EXPECT_TRUE(files.DeleteFileW(moved.c_str())) << LastError();
}

TEST_F(SimSpoolerTest, MovesAtTheRestartComeBeforeTheSpoolerLoadsItsFiles) {
  WriteFile(kDriverDll, "MZ old driver");
  ASSERT_TRUE(sim().AddDriver(Driver()));
  HANDLE h = AddPrinter(kSpoolerPrinter);
  ASSERT_NE(nullptr, h);
  spooler().ClosePrinter(h);
  IFiles &files = system_->files();
  std::u16string moved = std::u16string(kDriverDll) + u".del";
  // Clears the name for the new driver while the old file stays loaded. The next call has a null
  // target, which asks for the file to be deleted at the restart.
  ASSERT_TRUE(files.MoveFileExW(kDriverDll, moved.c_str(), 0));
  ASSERT_TRUE(files.MoveFileExW(moved.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  WriteFile(kDriverDll, "MZ new driver");  // the new file is not loaded yet
  // The pending deletion has to run before the spooler starts. The one deleted file is the old
  // driver moved aside, and the spooler then loads whatever carries the driver's name, which is
  // the new file.
  auto report = system_->Restart();
  EXPECT_EQ(1, report.deleted);
  EXPECT_TRUE(report.failures.empty());
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, files.GetFileAttributesW(moved.c_str()));
  // After the restart the spooler holds the new file.
  EXPECT_FALSE(files.DeleteFileW(kDriverDll));
  EXPECT_EQ(ERROR_ACCESS_DENIED, LastError());
}

TEST_F(SimSpoolerTest, MonitorDllIsHeldOnceTheMonitorIsAdded) {
  ASSERT_TRUE(AddFirmMonitor()) << LastError();
  // AddFirmMonitor finds the DLL in place and does not rewrite it, so this failure comes from the
  // spooler and not from the held file.
  EXPECT_FALSE(AddFirmMonitor());
  EXPECT_EQ(ERROR_PRINT_MONITOR_ALREADY_INSTALLED, LastError());
  SpoolBuffer monitors = Query([&](BYTE *b, DWORD n, DWORD *needed, DWORD *returned) {
    return spooler().EnumMonitorsW(nullptr, 1, b, n, needed, returned);
  });
  std::vector<std::u16string> names;
  for (DWORD i = 0; i < monitors.count; ++i) {
    names.emplace_back(monitors.At<MONITOR_INFO_1W>(i).pName);
  }
  // The monitor was added last but does not stand last, so the list does not come in the order of
  // adding.
  EXPECT_EQ(
      (std::vector<std::u16string>{u"Local Port", u"Standard TCP/IP Port", kFirmMonitor, u"USB Monitor"}),
      names);
  EXPECT_FALSE(system_->files().DeleteFileW(kMonitorDll));
  EXPECT_EQ(ERROR_ACCESS_DENIED, LastError());
  SetSpooler(SERVICE_CONTROL_STOP);
  EXPECT_TRUE(system_->files().DeleteFileW(kMonitorDll));
}

TEST_F(SimSpoolerTest, FirmPortConfigurationRoundTripsThroughXcvData) {
  ASSERT_TRUE(AddFirmMonitor());

  // A name of this form opens a channel to the port monitor, through which XcvDataW sends it named
  // commands. It needs SERVER_ACCESS_ADMINISTER.
  HANDLE xcv = Open(u",XcvMonitor Tavrine Scientific Port", SERVER_ACCESS_ADMINISTER);
  ASSERT_NE(nullptr, xcv) << LastError();
  // The configuration block has the port's name at its start, the address at byte 1044 and six
  // DWORDs from byte 2088. It is filled with zeros, so the texts are terminated although they are
  // copied in without their terminators.
  std::vector<BYTE> block(kFirmConfigBytes, 0);
  std::u16string port = u"TVS_10.0.0.7", address = u"10.0.0.7";
  std::memcpy(block.data(), port.c_str(), port.size() * 2);
  // flag and status start at values that no successful answer gives here, so a call that did not
  // write them would be noticed.
  DWORD flag = 7, needed = 0, status = 99;
  // XcvDataW reports on two levels. TRUE says that the command reached the monitor, and status
  // carries the monitor's own result. The second AddPort below shows the difference: it returns
  // TRUE with ERROR_ALREADY_EXISTS in status. The input is the first 522 bytes of the block, which
  // hold the port's name.
  auto portExists = [&] {
    EXPECT_TRUE(spooler().XcvDataW(xcv, u"PortExists", block.data(), 522, reinterpret_cast<BYTE *>(&flag), 4,
                                   &needed, &status));
    EXPECT_EQ(0u, status);
    return flag;
  };
  EXPECT_EQ(0u, portExists());
  EXPECT_TRUE(spooler().XcvDataW(xcv, u"AddPort", block.data(), 522, nullptr, 0, &needed, &status));
  EXPECT_EQ(0u, status);
  std::memcpy(block.data() + 1044, address.c_str(), address.size() * 2);
  // The first number is the port number, the second the protocol and the fifth the TLS switch, as
  // the test of the port dialogs reads them back.
  const DWORD numbers[] = {9100, 1, 1, 0, 1, 0};
  std::memcpy(block.data() + 2088, numbers, sizeof numbers);
  EXPECT_TRUE(
      spooler().XcvDataW(xcv, u"SetConfig", block.data(), kFirmConfigBytes, nullptr, 0, &needed, &status));
  EXPECT_EQ(0u, status);
  // Filled with 0xEE and not with zeros, so that the comparison with the block also fails for zero
  // bytes which GetConfig did not write.
  std::vector<BYTE> back(kFirmConfigBytes, 0xEE);
  EXPECT_TRUE(spooler().XcvDataW(xcv, u"GetConfig", block.data(), 522, back.data(), kFirmConfigBytes, &needed,
                                 &status));
  EXPECT_EQ(0u, status);
  EXPECT_EQ(block, back);
  EXPECT_EQ(1u, portExists());
  EXPECT_TRUE(spooler().XcvDataW(xcv, u"AddPort", block.data(), 522, nullptr, 0, &needed, &status));
  EXPECT_EQ(ERROR_ALREADY_EXISTS, status);
  spooler().ClosePrinter(xcv);

  // The port's own channel reads the same block; the port is listed under its monitor.
  HANDLE portChannel = Open(u",XcvPort TVS_10.0.0.7", SERVER_ACCESS_ADMINISTER);
  ASSERT_NE(nullptr, portChannel);
  // The port's own channel already knows which port is meant, so GetConfig takes no input here,
  // whereas the monitor's channel needs the name.
  std::vector<BYTE> again(kFirmConfigBytes, 0);
  EXPECT_TRUE(spooler().XcvDataW(portChannel, u"GetConfig", nullptr, 0, again.data(), kFirmConfigBytes,
                                 &needed, &status));
  EXPECT_EQ(block, again);
  spooler().ClosePrinter(portChannel);
  SpoolBuffer ports = Query([&](BYTE *b, DWORD n, DWORD *needed2, DWORD *returned) {
    return spooler().EnumPortsW(nullptr, 2, b, n, needed2, returned);
  });
  bool listed = false;
  for (DWORD i = 0; i < ports.count; ++i) {
    const auto &p = ports.At<PORT_INFO_2W>(i);
    listed =
        listed || (std::u16string(p.pPortName) == port && std::u16string(p.pMonitorName) == kFirmMonitor);
  }
  EXPECT_TRUE(listed);
  // Asking for an unknown monitor fails like asking for an unknown printer, with
  // ERROR_INVALID_PRINTER_NAME.
  EXPECT_EQ(nullptr, Open(u",XcvMonitor No Such Monitor", SERVER_ACCESS_ADMINISTER));
  EXPECT_EQ(ERROR_INVALID_PRINTER_NAME, LastError());
}

TEST_F(SimSpoolerTest, DocumentPropertiesMergesByDriverVersion) {
  ASSERT_TRUE(sim().AddDriver(Driver()));
  HANDLE h = AddPrinter(kSpoolerPrinter);
  ASSERT_NE(nullptr, h);
  // With no buffers and mode 0 the call returns the size needed: 220 public and 64 private bytes,
  // 284 in all.
  LONG size = spooler().DocumentPropertiesW(nullptr, h, nullptr, nullptr, nullptr, 0);
  ASSERT_EQ(284, size);
  std::vector<BYTE> defaults(size);
  auto *base = reinterpret_cast<DEVMODEW *>(defaults.data());
  ASSERT_EQ(IDOK, spooler().DocumentPropertiesW(nullptr, h, nullptr, base, nullptr, DM_OUT_BUFFER));
  std::vector<BYTE> driverPrivate(defaults.begin() + 220, defaults.end());
  // A pattern of its own makes it plain whether the private bytes in a result came from the caller
  // or from the driver's defaults.
  std::vector<BYTE> ownPrivate(64, 0x5A);

  // Private bytes are kept when both the driver version and the private size match the driver's;
  // if one differs, the driver's defaults take their place. The public fields are merged apart
  // from this: the orientation is taken even from another version, but only when its flag is set
  // in dmFields.
  const struct {
    const char *what;
    int versionChange;
    WORD extra;
    DWORD fields;
    bool keepsPrivate;
    short orientation;
  } cases[] = {
      {"same driver version keeps the private bytes", 0, 64, DM_ORIENTATION, true, DMORIENT_LANDSCAPE},
      {"another version resets them", 1, 64, DM_ORIENTATION, false, DMORIENT_LANDSCAPE},
      {"another private size resets them", 0, 32, DM_ORIENTATION, false, DMORIENT_LANDSCAPE},
      {"an orientation not flagged is not taken", 0, 64, 0, true, DMORIENT_PORTRAIT},
  };
  for (const auto &c : cases) {
    // Begins again from the driver's defaults, so a row differs from them only in what its columns
    // set.
    std::vector<BYTE> input(defaults);
    auto *in = reinterpret_cast<DEVMODEW *>(input.data());
    in->dmDriverVersion = static_cast<WORD>(base->dmDriverVersion + c.versionChange);
    in->dmDriverExtra = c.extra;
    in->dmFields = c.fields;
    in->dmOrientation = DMORIENT_LANDSCAPE;
    // extra may be at most 64, the size of ownPrivate and of the room behind the public part.
    std::memcpy(input.data() + 220, ownPrivate.data(), c.extra);
    std::vector<BYTE> output(size, 0);
    auto *out = reinterpret_cast<DEVMODEW *>(output.data());
    ASSERT_EQ(IDOK,
              spooler().DocumentPropertiesW(nullptr, h, nullptr, out, in, DM_IN_BUFFER | DM_OUT_BUFFER));
    EXPECT_EQ(c.orientation, out->dmOrientation) << c.what;
    EXPECT_EQ(base->dmDriverVersion, out->dmDriverVersion) << c.what;
    // All 64 private bytes are compared. In the row with 32 bytes the result must hold the
    // driver's whole default part, not half of the caller's bytes followed by half of the
    // defaults.
    EXPECT_EQ(c.keepsPrivate ? ownPrivate : driverPrivate,
              std::vector<BYTE>(output.begin() + 220, output.end()))
        << c.what;
  }

  // The printer's global device mode (level 8) is what SetPrinterW stored.
  std::vector<BYTE> global(defaults);
  auto *g = reinterpret_cast<DEVMODEW *>(global.data());
  g->dmFields = DM_ORIENTATION | DM_COPIES;
  g->dmOrientation = DMORIENT_LANDSCAPE;
  g->dmCopies = 3;
  std::memcpy(global.data() + 220, ownPrivate.data(), 64);
  // The structure has one member, the pointer to the device mode, so global must stay alive until
  // SetPrinterW has returned.
  PRINTER_INFO_8W level8{g};
  ASSERT_TRUE(spooler().SetPrinterW(h, 8, reinterpret_cast<BYTE *>(&level8), 0)) << LastError();
  SpoolBuffer stored = Printer(h, 8);
  // dm points into stored, which has to outlive the checks below.
  const DEVMODEW *dm = stored.At<PRINTER_INFO_8W>(0).pDevMode;
  ASSERT_NE(nullptr, dm);
  EXPECT_EQ(DMORIENT_LANDSCAPE, dm->dmOrientation);
  EXPECT_EQ(3, dm->dmCopies);
  EXPECT_EQ(0, std::memcmp(reinterpret_cast<const BYTE *>(dm) + 220, ownPrivate.data(), 64));
  spooler().ClosePrinter(h);
}

TEST_F(SimSpoolerTest, DefaultPrinterLivesInTheUsersDeviceValue) {
  ASSERT_TRUE(sim().AddDriver(Driver()));
  // Placed on COM1: and not on the helper's LPT1:, so the port in the Device value is seen to come
  // from the printer.
  HANDLE h = AddPrinter(kSpoolerPrinter, u"COM1:");
  ASSERT_NE(nullptr, h);
  WCHAR name[64] = {};
  DWORD chars = 64;
  EXPECT_FALSE(spooler().GetDefaultPrinterW(name, &chars));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, LastError());

  // Only an installed printer can become the default, so a missing name is refused.
  EXPECT_FALSE(spooler().SetDefaultPrinterW(u"Missing"));
  EXPECT_EQ(ERROR_INVALID_PRINTER_NAME, LastError());
  ASSERT_TRUE(spooler().SetDefaultPrinterW(kSpoolerPrinter));
  EXPECT_EQ(u"Zantor ZT410,winspool,COM1:", DefaultDevice());

  // Too small for "Zantor ZT410", whose 12 characters and terminator need 13. The failed call
  // writes 13 into chars, and the next call succeeds with exactly that.
  chars = 5;
  EXPECT_FALSE(spooler().GetDefaultPrinterW(name, &chars));
  EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, LastError());
  EXPECT_EQ(13u, chars);
  EXPECT_TRUE(spooler().GetDefaultPrinterW(name, &chars));
  EXPECT_EQ(std::u16string(kSpoolerPrinter), name);

  // A printer that is deleted is the default no more.
  EXPECT_TRUE(spooler().DeletePrinter(h));
  // Deleting the printer does not replace closing its handle. The Device value is checked
  // afterwards and must be gone.
  spooler().ClosePrinter(h);
  EXPECT_EQ(u"", DefaultDevice());
}

TEST_F(SimSpoolerTest, JobsAreListedAndDeletedOneByOne) {
  ASSERT_TRUE(sim().AddDriver(Driver()));
  HANDLE h = AddPrinter(kSpoolerPrinter);
  ASSERT_NE(nullptr, h);
  for (const char16_t *document : {u"label-1", u"label-2", u"label-3"}) {
    EXPECT_NE(0u, sim().AddJob(kSpoolerPrinter, document));
  }
  // Starts at job 0 and allows the largest count, so the whole queue is listed. The lambda asks
  // afresh on each call, which lets the test compare the queue before and after the deletions.
  auto jobs = [&] {
    return Query([&](BYTE *b, DWORD n, DWORD *needed, DWORD *returned) {
      return spooler().EnumJobsW(h, 0, 0xFFFFFFFF, 1, b, n, needed, returned);
    });
  };
  SpoolBuffer listed = jobs();
  ASSERT_EQ(3u, listed.count);
  EXPECT_EQ(std::u16string(u"label-2"), listed.At<JOB_INFO_1W>(1).pDocument);
  // Positions count from 1, while the records are indexed from 0, so the record at index 1 has
  // position 2.
  EXPECT_EQ(2u, listed.At<JOB_INFO_1W>(1).Position);
  EXPECT_EQ(3u, Printer(h, 2).At<PRINTER_INFO_2W>(0).cJobs);
  // Goes through the list taken earlier, so deleting jobs does not disturb the loop. The list also
  // still supplies an id of a deleted job for the failing call below.
  for (DWORD i = 0; i < listed.count; ++i) {
    EXPECT_TRUE(spooler().SetJobW(h, listed.At<JOB_INFO_1W>(i).JobId, 0, nullptr, JOB_CONTROL_DELETE));
  }
  EXPECT_EQ(0u, jobs().count);
  EXPECT_FALSE(spooler().SetJobW(h, listed.At<JOB_INFO_1W>(0).JobId, 0, nullptr, JOB_CONTROL_DELETE));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, LastError());
  spooler().ClosePrinter(h);
}

// A job lies in the spooler's folder as its shadow and data files, as on Windows: they
// go with the job, and a start of the spooler knows the jobs whose files are there (a job
// whose files were taken away while it was stopped is gone, one put back returns).
TEST_F(SimSpoolerTest, JobsLieInTheSpoolFolderAndAStartReadsThem) {
  ASSERT_TRUE(sim().AddDriver(Driver()));
  HANDLE h = AddPrinter(kSpoolerPrinter);
  ASSERT_NE(nullptr, h);
  const DWORD first = sim().AddJob(kSpoolerPrinter, u"Invoice 17.pdf");
  const DWORD second = sim().AddJob(kSpoolerPrinter, u"Invoice 18.pdf");
  ASSERT_NE(0u, first);
  // The file name is the job's id padded with zeros to five digits, so job 7 has 00007.SHD and
  // 00007.SPL. A longer id is written in full, and name has room for the ten digits of the largest
  // one.
  auto file = [&](DWORD id, const char *extension) {
    char name[16];
    std::snprintf(name, sizeof name, "%05u", static_cast<unsigned>(id));
    return u"C:\\Windows\\System32\\spool\\PRINTERS\\" + Utf8ToUtf16(name) + Utf8ToUtf16(extension);
  };
  // Opens a printer handle of its own and closes it again, so it works after h is closed and after
  // the service has been restarted.
  auto documents = [&] {
    HANDLE printer = nullptr;
    std::u16string name = kSpoolerPrinter;
    EXPECT_TRUE(spooler().OpenPrinterW(name.data(), &printer, nullptr));
    SpoolBuffer listed = Query([&](BYTE *b, DWORD n, DWORD *needed, DWORD *returned) {
      return spooler().EnumJobsW(printer, 0, 0xFFFFFFFF, 1, b, n, needed, returned);
    });
    std::vector<std::u16string> names;
    for (DWORD i = 0; i < listed.count; ++i) {
      names.push_back(listed.At<JOB_INFO_1W>(i).pDocument);
    }
    spooler().ClosePrinter(printer);
    return names;
  };
  IFiles &files = system_->files();
  for (const char *extension : {".SHD", ".SPL"}) {
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, files.GetFileAttributesW(file(first, extension).c_str())) << extension;
  }
  // Taken aside while the spooler is stopped: gone at its start, back at the next.
  spooler().ClosePrinter(h);
  SetSpooler(SERVICE_CONTROL_STOP);
  clock_->Advance(60000);
  // The shadow and the data file move together, since both make up the job. The added ".kept"
  // takes them out of the names that the start looks for, although they stay in the same folder.
  for (const char *extension : {".SHD", ".SPL"}) {
    ASSERT_TRUE(
        files.MoveFileExW(file(first, extension).c_str(), (file(first, extension) + u".kept").c_str(), 0));
  }
  SetSpooler(0);
  clock_->Advance(60000);
  EXPECT_EQ(std::vector<std::u16string>{u"Invoice 18.pdf"}, documents());
  SetSpooler(SERVICE_CONTROL_STOP);
  clock_->Advance(60000);
  for (const char *extension : {".SHD", ".SPL"}) {
    ASSERT_TRUE(
        files.MoveFileExW((file(first, extension) + u".kept").c_str(), file(first, extension).c_str(), 0));
  }
  SetSpooler(0);
  clock_->Advance(60000);
  // The job that was put back stands first again, as it did when it was added, although its files
  // returned later than the other's.
  EXPECT_EQ((std::vector<std::u16string>{u"Invoice 17.pdf", u"Invoice 18.pdf"}), documents());
  // Deleted and purged jobs take their files with them.
  HANDLE printer = nullptr;
  std::u16string name = kSpoolerPrinter;
  // documents() opens with no defaults, which is enough for listing. Here full access is asked
  // for, as this handle is used to delete and to purge.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(spooler().OpenPrinterW(name.data(), &printer, &all));
  EXPECT_TRUE(spooler().SetJobW(printer, second, 0, nullptr, JOB_CONTROL_DELETE));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, files.GetFileAttributesW(file(second, ".SHD").c_str()));
  // At level 0 there is no structure to set, and the last argument is a command for the printer.
  // It clears the first job, the one that was not deleted singly.
  EXPECT_TRUE(spooler().SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_PURGE)) << LastError();
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, files.GetFileAttributesW(file(first, ".SPL").c_str()));
  EXPECT_TRUE(documents().empty());
  spooler().ClosePrinter(printer);
}

TEST_F(SimSpoolerTest, PrinterPropertiesShareNamesAndDeletion) {
  ASSERT_TRUE(sim().AddDriver(Driver()));
  HANDLE first = AddPrinter(kSpoolerPrinter);
  HANDLE second = AddPrinter(u"Second", u"FILE:");
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  // Reads the printer's level 2 record, changes the share name and the attribute, and sends the
  // whole record back, so the other properties stay as they were. The new name is local text that
  // has to live until SetPrinterW returns.
  auto share = [&](HANDLE h, const char16_t *shareName) {
    DWORD needed = 0;
    EXPECT_FALSE(spooler().GetPrinterW(h, 2, nullptr, 0, &needed));
    EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, LastError());
    EXPECT_GT(needed, 0u);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(spooler().GetPrinterW(h, 2, buffer.data(), needed, &needed));
    auto *info = reinterpret_cast<PRINTER_INFO_2W *>(buffer.data());
    std::u16string text = shareName;
    info->pShareName = text.data();
    info->Attributes |= PRINTER_ATTRIBUTE_SHARED;
    return spooler().SetPrinterW(h, 2, buffer.data(), 0);
  };
  EXPECT_TRUE(share(first, u"labels")) << LastError();
  // "Labels" clashes with "labels" because share names are compared without regard to case.
  EXPECT_FALSE(share(second, u"Labels"));
  EXPECT_EQ(NERR_DuplicateShare, LastError());
  // Adding PRINTER_ENUM_SHARED narrows the list to shared printers, so the second one, whose
  // sharing was refused, is left out.
  SpoolBuffer shared = Printers(PRINTER_ENUM_LOCAL | PRINTER_ENUM_SHARED, 2);
  ASSERT_EQ(1u, shared.count);
  EXPECT_EQ(std::u16string(u"labels"), shared.At<PRINTER_INFO_2W>(0).pShareName);
  EXPECT_EQ(0x1248u, shared.At<PRINTER_INFO_2W>(0).Attributes);

  // Attributes changed through level 5 show in level 2.
  SpoolBuffer five = Printer(first, 5);
  // A copy of the record, so it can be changed, but its text pointers still lead into five, which
  // must live until the call is done.
  auto info5 = five.At<PRINTER_INFO_5W>(0);
  info5.Attributes |= PRINTER_ATTRIBUTE_DIRECT;
  EXPECT_TRUE(spooler().SetPrinterW(first, 5, reinterpret_cast<BYTE *>(&info5), 0));
  // Both changes add up: 0x1240 with the shared bit 0x8 is 0x1248, and with the direct bit 0x2 it
  // is 0x124A.
  EXPECT_EQ(0x124Au, Printer(first, 2).At<PRINTER_INFO_2W>(0).Attributes);

  // New names: another one moves the printer with its data, a change of case keeps it.
  auto rename = [&](HANDLE h, const char16_t *newName) {
    SpoolBuffer two = Printer(h, 2);
    auto info = two.At<PRINTER_INFO_2W>(0);
    std::u16string text = newName;
    info.pPrinterName = text.data();
    return spooler().SetPrinterW(h, 2, reinterpret_cast<BYTE *>(&info), 0);
  };
  // Stored before the names change, so that reading it afterwards shows the printer's data went
  // along.
  DWORD one = 1;
  std::u16string value = u"DisableTLSCert";
  ASSERT_EQ(ERROR_SUCCESS,
            spooler().SetPrinterDataW(second, value.data(), REG_DWORD, reinterpret_cast<BYTE *>(&one), 4));
  EXPECT_FALSE(rename(second, kSpoolerPrinter));
  EXPECT_EQ(ERROR_PRINTER_ALREADY_EXISTS, LastError());
  // Moves the printer to another name, back to its old one in capitals, and then changes the case
  // alone. The handle opened under the first name stays usable throughout.
  EXPECT_TRUE(rename(second, u"Shipping"));
  EXPECT_TRUE(rename(second, u"SECOND"));
  EXPECT_TRUE(rename(second, u"Second"));
  DWORD type = 0, needed = 0, read = 0;
  EXPECT_EQ(ERROR_SUCCESS, spooler().GetPrinterDataW(second, value.data(), &type,
                                                     reinterpret_cast<BYTE *>(&read), 4, &needed));
  EXPECT_EQ(1u, read);
  EXPECT_EQ(std::u16string(u"Second"), Printer(second, 2).At<PRINTER_INFO_2W>(0).pPrinterName);
  // Still two printers, so the names passed through on the way have left no entries behind.
  EXPECT_EQ(2u, Printers(PRINTER_ENUM_LOCAL, 1).count);

  spooler().ClosePrinter(first);
  spooler().ClosePrinter(second);
  // The denial takes effect when a handle is opened: full access is refused, while access for use
  // is granted. Such a handle then lacks the right to delete.
  ASSERT_TRUE(sim().SetDeniedDelete(u"Second", true));
  EXPECT_EQ(nullptr, Open(u"Second", PRINTER_ALL_ACCESS));
  EXPECT_EQ(ERROR_ACCESS_DENIED, LastError());
  HANDLE user = Open(u"Second", PRINTER_ACCESS_USE);
  ASSERT_NE(nullptr, user);
  EXPECT_FALSE(spooler().DeletePrinter(user));
  EXPECT_EQ(ERROR_ACCESS_DENIED, LastError());
  spooler().ClosePrinter(user);
  HANDLE owner = Open(kSpoolerPrinter, PRINTER_ALL_ACCESS);
  ASSERT_NE(nullptr, owner);
  EXPECT_TRUE(spooler().DeletePrinter(owner));
  spooler().ClosePrinter(owner);
  EXPECT_EQ(1u, Printers(PRINTER_ENUM_LOCAL, 1).count);
  std::u16string driver = kSpoolerDriver;
  EXPECT_FALSE(spooler().DeletePrinterDriverW(nullptr, nullptr, driver.data()));  // "Second" still uses it
}

TEST_F(SimSpoolerTest, ConnectionsAreListedApartFromLocalPrinters) {
  std::u16string connection = u"\\\\LABELSRV\\Shipping";
  EXPECT_TRUE(spooler().AddPrinterConnectionW(connection.data()));
  // A connection's name needs both a server and a printer, and this one stops after the server.
  std::u16string bad = u"\\\\LABELSRV";
  EXPECT_FALSE(spooler().AddPrinterConnectionW(bad.data()));
  EXPECT_EQ(ERROR_INVALID_PRINTER_NAME, LastError());
  // A connection does not count as a local printer, so it shows up only when
  // PRINTER_ENUM_CONNECTIONS is asked for.
  EXPECT_EQ(0u, Printers(PRINTER_ENUM_LOCAL, 1).count);
  SpoolBuffer all = Printers(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, 2);
  ASSERT_EQ(1u, all.count);
  EXPECT_EQ(connection, all.At<PRINTER_INFO_2W>(0).pPrinterName);
  // The server's name is the part of the connection's name before the printer, with its two
  // leading backslashes.
  EXPECT_EQ(std::u16string(u"\\\\LABELSRV"), all.At<PRINTER_INFO_2W>(0).pServerName);
  EXPECT_TRUE(spooler().DeletePrinterConnectionW(connection.data()));
  EXPECT_FALSE(spooler().DeletePrinterConnectionW(connection.data()));
  EXPECT_EQ(0u, Printers(PRINTER_ENUM_CONNECTIONS, 1).count);
}

TEST_F(SimSpoolerTest, LocalPortsAndTheirSerialSettings) {
  SpoolBuffer ports = Query([&](BYTE *b, DWORD n, DWORD *needed, DWORD *returned) {
    return spooler().EnumPortsW(nullptr, 2, b, n, needed, returned);
  });
  std::vector<std::u16string> local;
  for (DWORD i = 0; i < ports.count; ++i) {
    if (std::u16string(ports.At<PORT_INFO_2W>(i).pMonitorName) == u"Local Port") {
      local.emplace_back(ports.At<PORT_INFO_2W>(i).pPortName);
    }
  }
  // Sorted so that the check does not depend on the order of the enumeration. The comparison goes
  // by character code, which puts "nul:" behind the names in capitals.
  std::sort(local.begin(), local.end());
  EXPECT_EQ((std::vector<std::u16string>{u"COM1:", u"FILE:", u"LPT1:", u"nul:"}), local);

  COMMCONFIG config;
  // Too small on purpose. The failing call writes the full size back, and the second call uses it
  // unchanged.
  DWORD size = 8;
  EXPECT_FALSE(spooler().GetDefaultCommConfigW(u"COM1", &config, &size));
  EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, LastError());
  EXPECT_EQ(sizeof(COMMCONFIG), size);
  ASSERT_TRUE(spooler().GetDefaultCommConfigW(u"COM1", &config, &size));
  // The settings of an untouched port are 9600 baud, no parity, 8 data bits and one stop bit, for
  // which the code is 0.
  EXPECT_EQ(9600u, config.dcb.BaudRate);
  EXPECT_EQ(0, config.dcb.Parity);
  EXPECT_EQ(8, config.dcb.ByteSize);
  EXPECT_EQ(0, config.dcb.StopBits);
  EXPECT_FALSE(spooler().GetDefaultCommConfigW(u"COM7", &config, &size));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, LastError());

  WCHAR folder[MAX_PATH];
  DWORD needed = 0;
  // Without an environment the machine's own, x64, is used; the buffer's size is given in bytes.
  // The x86 environment has its own folder name, W32X86, and an unknown environment is refused.
  ASSERT_TRUE(spooler().GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE *>(folder),
                                                   sizeof folder, &needed));
  EXPECT_EQ(std::u16string(u"C:\\Windows\\System32\\spool\\drivers\\x64"), folder);
  std::u16string environment = u"Windows NT x86";
  ASSERT_TRUE(spooler().GetPrinterDriverDirectoryW(nullptr, environment.data(), 1,
                                                   reinterpret_cast<BYTE *>(folder), sizeof folder, &needed));
  EXPECT_EQ(std::u16string(u"C:\\Windows\\System32\\spool\\drivers\\W32X86"), folder);
  std::u16string wrong = u"Windows 4.0";
  EXPECT_FALSE(spooler().GetPrinterDriverDirectoryW(
      nullptr, wrong.data(), 1, reinterpret_cast<BYTE *>(folder), sizeof folder, &needed));
  EXPECT_EQ(ERROR_INVALID_ENVIRONMENT, LastError());
}

TEST_F(SimSpoolerTest, DriverPackageFunctionsExistFromVistaOn) {
  EXPECT_TRUE(spooler().HasDriverPackageFunctions());
  // Windows XP is version 5.1, before Vista's 6.0, so the driver package functions do not exist on
  // it.
  MachineDescription xp;
  xp.majorVersion = 5;
  xp.minorVersion = 1;
  xp.buildNumber = 2600;
  MakeSystem(xp);
  EXPECT_FALSE(spooler().HasDriverPackageFunctions());
  ULONG chars = MAX_PATH;
  WCHAR dest[MAX_PATH];
  // The call itself may still be made there and reports the absent function as an HRESULT, which
  // callers can handle like other failures.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND),
            spooler().UploadPrinterDriverPackageW(nullptr, u"C:\\pkg\\zantor.inf", nullptr, 0, nullptr, dest,
                                                  &chars));
}

TEST_F(SimSpoolerTest, DriverFromAPackageIsCopiedRegisteredAndItsPackageHeldWhileUsed) {
  // The model is followed from section to section: the manufacturer leads to Zantor.NTamd64, the
  // model "ZT410" there to ZT410.Install, and its CopyFiles to the list of files. ZTRES.DLL is in
  // that list but has no role as driver, data or configuration file, so it is reported as a
  // dependent file. The remark behind the semicolon must not become part of the hardware id, and
  // %Firm% is replaced from the Strings section.
  const char *inf =
      "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nProvider=%Firm%\r\n"
      "DriverVer=03/01/2024,2.1.7.0\r\n\r\n"
      "[Manufacturer]\r\nZantor=Zantor,NTamd64\r\n\r\n"
      "[Zantor.NTamd64]\r\n\"ZT410\" = ZT410.Install, USBPRINT\\ZantorZT410A1 ; the model\r\n\r\n"
      "[ZT410.Install]\r\nCopyFiles=ZT410.Files\r\nDriverFile=ZT410.DLL\r\nDataFile=ZT410.GPD\r\n"
      "ConfigFile=ZT410UI.DLL\r\n\r\n"
      "[ZT410.Files]\r\nZT410.DLL\r\nZT410.GPD\r\nZT410UI.DLL\r\nZTRES.DLL\r\n\r\n"
      "[Strings]\r\nFirm=\"Tavrine Scientific\"\r\n";
  WriteFile(u"C:\\Package\\x64\\zantor.inf", inf);
  for (const char16_t *file : {u"ZT410.DLL", u"ZT410.GPD", u"ZT410UI.DLL", u"ZTRES.DLL"}) {
    WriteFile((std::u16string(u"C:\\Package\\x64\\") + file).c_str(), "MZ " + Utf16ToUtf8(file));
  }
  WCHAR stored[MAX_PATH];
  // Four characters cannot hold the path of the stored INF, so the upload must report the short
  // buffer. chars is then set anew for the real call.
  ULONG chars = 4;
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER),
            spooler().UploadPrinterDriverPackageW(nullptr, u"C:\\Package\\x64\\zantor.inf", nullptr, 0,
                                                  nullptr, stored, &chars));
  chars = MAX_PATH;
  ASSERT_EQ(S_OK, spooler().UploadPrinterDriverPackageW(nullptr, u"C:\\Package\\x64\\zantor.inf", nullptr, 0,
                                                        nullptr, stored, &chars));
  std::u16string storedInf = stored;
  // rfind with position 0 tests whether the path begins with this text. What follows "amd64_" in
  // the folder's name is left open.
  EXPECT_EQ(0u, storedInf.rfind(u"C:\\Windows\\System32\\DriverStore\\FileRepository\\zantor.inf_amd64_", 0))
      << Utf16ToUtf8(storedInf);

  // The package is in the store, but it has no model of this name, so nothing can be installed
  // from it.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_UNKNOWN_PRINTER_DRIVER),
            spooler().InstallPrinterDriverFromPackageW(nullptr, stored, u"ZT999", nullptr, 0));
  ASSERT_EQ(S_OK, spooler().InstallPrinterDriverFromPackageW(nullptr, stored, u"ZT410", nullptr, 0));
  SpoolBuffer drivers = Drivers(6);
  ASSERT_EQ(1u, drivers.count);
  const auto &d = drivers.At<DRIVER_INFO_6W>(0);
  EXPECT_EQ(std::u16string(kDriverDll), d.pDriverPath);
  EXPECT_EQ(std::u16string(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZTRES.DLL"), d.pDependentFiles);
  EXPECT_EQ(std::u16string(u"Zantor"), d.pszMfgName);
  EXPECT_EQ(std::u16string(u"USBPRINT\\ZantorZT410A1"), d.pszHardwareID);
  EXPECT_EQ(std::u16string(u"Tavrine Scientific"), d.pszProvider);
  EXPECT_EQ(0x0002000100070000ULL, d.dwlDriverVersion);
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, system_->files().GetFileAttributesW(kDriverDll));

  // From here the order matters. The printer holds the driver and the driver holds the package, so
  // the package can be deleted only after the printer and then the driver are gone.
  HANDLE h = AddPrinter(kSpoolerPrinter);
  ASSERT_NE(nullptr, h);
  spooler().ClosePrinter(h);
  std::u16string driver = kSpoolerDriver;
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PRINTER_DRIVER_PACKAGE_IN_USE),
            spooler().DeletePrinterDriverPackageW(nullptr, stored, nullptr));
  h = Open(kSpoolerPrinter);
  ASSERT_TRUE(spooler().DeletePrinter(h));
  spooler().ClosePrinter(h);
  ASSERT_TRUE(spooler().DeletePrinterDriverW(nullptr, nullptr, driver.data()));
  EXPECT_EQ(S_OK, spooler().DeletePrinterDriverPackageW(nullptr, stored, nullptr));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, system_->files().GetFileAttributesW(stored));
}

// A package whose copy into the store fails leaves no folder there, as Windows cleans up.
TEST_F(SimSpoolerTest, APackageThatCannotBeCopiedLeavesNothingInTheStore) {
  const char *inf =
      "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nProvider=%Firm%\r\n"
      "DriverVer=03/01/2024,2.1.7.0\r\n\r\n"
      "[Manufacturer]\r\nZantor=Zantor,NTamd64\r\n\r\n"
      "[Zantor.NTamd64]\r\n\"ZT410\" = ZT410.Install, USBPRINT\\ZantorZT410A1\r\n\r\n"
      "[ZT410.Install]\r\nCopyFiles=ZT410.Files\r\nDriverFile=ZT410.DLL\r\n\r\n"
      "[ZT410.Files]\r\nZT410.DLL\r\nZTRES.DLL\r\n\r\n"
      "[Strings]\r\nFirm=\"Tavrine Scientific\"\r\n";
  WriteFile(u"C:\\Package\\x64\\zantor.inf", inf);
  WriteFile(u"C:\\Package\\x64\\ZT410.DLL", "MZ driver");
  // A folder where a file of the package belongs: its copy fails.
  ASSERT_TRUE(system_->files().CreateDirectoryW(u"C:\\Package\\x64\\ZTRES.DLL", nullptr));
  WCHAR stored[MAX_PATH];
  ULONG chars = MAX_PATH;
  // Checks only that the upload fails, not with which error; the point of the test is the state of
  // the store afterwards.
  EXPECT_NE(S_OK, spooler().UploadPrinterDriverPackageW(nullptr, u"C:\\Package\\x64\\zantor.inf", nullptr, 0,
                                                        nullptr, stored, &chars));
  WIN32_FIND_DATAW found;
  // Searches by wildcard, since a folder in the store carries a suffix that the test does not
  // know.
  HANDLE find = system_->files().FindFirstFileW(
      u"C:\\Windows\\System32\\DriverStore\\FileRepository\\zantor.inf_*", &found);
  EXPECT_EQ(INVALID_HANDLE_VALUE, find) << Utf16ToUtf8(found.cFileName);
  if (find != INVALID_HANDLE_VALUE) {
    system_->files().FindClose(find);
  }
}

TEST_F(SimSpoolerTest, ADriverInUseIsInstalledAgainFromItsPackageWithItsLoadedFilesMovedAside) {
  const char *inf =
      "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nProvider=Tavrine\r\n"
      "DriverVer=03/01/2024,2.1.7.0\r\n\r\n"
      "[Manufacturer]\r\nZantor=Zantor,NTamd64\r\n\r\n"
      "[Zantor.NTamd64]\r\n\"ZT410\" = ZT410.Install\r\n\r\n"
      "[ZT410.Install]\r\nCopyFiles=ZT410.Files\r\nDriverFile=ZT410.DLL\r\nDataFile=ZT410.GPD\r\n\r\n"
      "[ZT410.Files]\r\nZT410.DLL\r\nZT410.GPD\r\n";
  // Writes the package with the given DLL content and uploads it. The INF and the GPD are the same
  // each time, so two uploads differ in the DLL alone. Returns the path of the INF in the store.
  auto upload = [&](const std::string &dll) {
    WriteFile(u"C:\\Package\\zantor.inf", inf);
    WriteFile(u"C:\\Package\\ZT410.DLL", dll);
    WriteFile(u"C:\\Package\\ZT410.GPD", "*GPD");
    WCHAR stored[MAX_PATH];
    ULONG chars = MAX_PATH;
    EXPECT_EQ(S_OK, spooler().UploadPrinterDriverPackageW(nullptr, u"C:\\Package\\zantor.inf", nullptr, 0,
                                                          nullptr, stored, &chars));
    return std::u16string(stored);
  };
  const std::u16string first = upload("MZ first");
  ASSERT_EQ(S_OK, spooler().InstallPrinterDriverFromPackageW(nullptr, first.c_str(), u"ZT410", nullptr, 0));
  HANDLE h = AddPrinter(kSpoolerPrinter);
  ASSERT_NE(nullptr, h);
  spooler().ClosePrinter(h);
  // The host's path of the driver folder, so the contents can be read directly, past the
  // simulation's holds on loaded files.
  const std::string folder = system_->HostPath(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3");

  // The same package again (a second printer of the model): its files are those there.
  EXPECT_EQ(S_OK, spooler().InstallPrinterDriverFromPackageW(nullptr, first.c_str(), u"ZT410", nullptr, 0));
  EXPECT_EQ("MZ first", ReadHost(folder + "/ZT410.DLL"));
  // Files that equal those in place are not replaced, so nothing is moved aside and no Old folder
  // appears.
  EXPECT_FALSE(std::filesystem::exists(folder + "/Old"));

  // A changed driver file while the old one is loaded: the loaded one goes aside, still held.
  const std::u16string second = upload("MZ second");
  EXPECT_EQ(S_OK, spooler().InstallPrinterDriverFromPackageW(nullptr, second.c_str(), u"ZT410", nullptr, 0));
  EXPECT_EQ("MZ second", ReadHost(folder + "/ZT410.DLL"));
  // The loaded DLL now lies in the numbered folder Old/1, and the new one has its place. The GPD
  // did not change, so it stays where it was and has no copy in Old/1.
  EXPECT_EQ("MZ first", ReadHost(folder + "/Old/1/ZT410.DLL"));
  EXPECT_EQ("*GPD", ReadHost(folder + "/ZT410.GPD"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/Old/1/ZT410.GPD"));
  EXPECT_FALSE(
      system_->files().DeleteFileW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Old\\1\\ZT410.DLL"));
  EXPECT_EQ(ERROR_ACCESS_DENIED, LastError());
}

TEST_F(SimSpoolerTest, PortDialogsActFromTheirScriptedAnswers) {
  ASSERT_TRUE(AddFirmMonitor());
  // One line answers one dialog, and the lines are used from the top whichever call opens the
  // dialog: the first adds the port, the second cancels a configuration and the third changes it.
  // The fourth call finds no line and counts as cancelled.
  std::ofstream(root_ + "/ui/port-dialogs.jsonl")
      << R"({"answer": "IDOK", "name": "TVS_A", "address": "10.1.1.9", "portNumber": 6101, "protocol": 2})"
         "\n"
      << R"({"answer": "IDCANCEL"})"
         "\n"
      << R"({"answer": "IDOK", "tls": 1})"
         "\n";
  std::u16string monitor = kFirmMonitor, port = u"TVS_A";
  EXPECT_TRUE(spooler().AddPortW(nullptr, nullptr, monitor.data())) << LastError();
  EXPECT_FALSE(spooler().ConfigurePortW(nullptr, nullptr, port.data()));
  EXPECT_EQ(ERROR_CANCELLED, LastError());
  // This answer names only the TLS switch. The address, port number and protocol from the first
  // dialog must survive it, as the block read below shows.
  EXPECT_TRUE(spooler().ConfigurePortW(nullptr, nullptr, port.data()));
  EXPECT_FALSE(spooler().AddPortW(nullptr, nullptr, monitor.data()));  // no answer left: cancelled
  EXPECT_EQ(ERROR_CANCELLED, LastError());

  HANDLE xcv = Open(u",XcvPort TVS_A", SERVER_ACCESS_ADMINISTER);
  ASSERT_NE(nullptr, xcv);
  // Has the same layout as in the Xcv test: the name at the start, the address at byte 1044 and
  // the numbers from byte 2088.
  std::vector<BYTE> block(kFirmConfigBytes, 0);
  DWORD needed = 0, status = 1;
  ASSERT_TRUE(
      spooler().XcvDataW(xcv, u"GetConfig", nullptr, 0, block.data(), kFirmConfigBytes, &needed, &status));
  spooler().ClosePrinter(xcv);
  EXPECT_EQ(u"TVS_A", std::u16string(reinterpret_cast<const char16_t *>(block.data())));
  EXPECT_EQ(u"10.1.1.9", std::u16string(reinterpret_cast<const char16_t *>(block.data() + 1044)));
  DWORD numbers[6];
  std::memcpy(numbers, block.data() + 2088, sizeof numbers);
  EXPECT_EQ(6101u, numbers[0]);
  EXPECT_EQ(2u, numbers[1]);
  EXPECT_EQ(1u, numbers[4]);  // tls, from the second dialog
  std::u16string local = u"Local Port";
  // The built-in local port monitor offers no such dialog here, so the call fails as unsupported
  // and not as cancelled.
  EXPECT_FALSE(spooler().AddPortW(nullptr, nullptr, local.data()));
  EXPECT_EQ(ERROR_NOT_SUPPORTED, LastError());
}

TEST_F(SimSpoolerTest, PrinterDataNeedsAdministrationRights) {
  ASSERT_TRUE(sim().AddDriver(Driver()));
  HANDLE admin = AddPrinter(kSpoolerPrinter);
  ASSERT_NE(nullptr, admin);
  DWORD one = 1, type = 0, needed = 0, value = 0;
  std::u16string name = u"DisableTLSCert";
  EXPECT_EQ(ERROR_SUCCESS,
            spooler().SetPrinterDataW(admin, name.data(), REG_DWORD, reinterpret_cast<BYTE *>(&one), 4));
  // The printer data functions return their error code directly. Asking without a buffer gives
  // ERROR_MORE_DATA and the size, 4 bytes for a DWORD.
  EXPECT_EQ(ERROR_MORE_DATA, spooler().GetPrinterDataW(admin, name.data(), &type, nullptr, 0, &needed));
  EXPECT_EQ(4u, needed);
  EXPECT_EQ(ERROR_SUCCESS, spooler().GetPrinterDataW(admin, name.data(), &type,
                                                     reinterpret_cast<BYTE *>(&value), 4, &needed));
  EXPECT_EQ(REG_DWORD, type);
  EXPECT_EQ(1u, value);
  std::u16string missing = u"NoSuchValue";
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            spooler().GetPrinterDataW(admin, missing.data(), &type, nullptr, 0, &needed));
  spooler().ClosePrinter(admin);
  // The user is still an administrator here, so the refusal comes from the handle's lesser access
  // and not from the account.
  HANDLE user = Open(kSpoolerPrinter, PRINTER_ACCESS_USE);
  ASSERT_NE(nullptr, user);
  EXPECT_EQ(ERROR_ACCESS_DENIED,
            spooler().SetPrinterDataW(user, name.data(), REG_DWORD, reinterpret_cast<BYTE *>(&one), 4));
  spooler().ClosePrinter(user);

  // A user without administrator rights may use printers, not change or add them.
  MachineDescription machine;
  machine.administrator = false;
  // A description covers the whole machine, so the running Spooler service has to be named again;
  // otherwise the refusals below could come from a missing service.
  machine.services = {{.name = "Spooler", .state = SERVICE_RUNNING}};
  MakeSystem(machine);  // the same system, its printer and driver kept
  EXPECT_EQ(nullptr, AddPrinter(u"Another"));
  EXPECT_EQ(ERROR_ACCESS_DENIED, LastError());
  EXPECT_EQ(nullptr, Open(kSpoolerPrinter, PRINTER_ALL_ACCESS));
  EXPECT_EQ(ERROR_ACCESS_DENIED, LastError());
  EXPECT_EQ(nullptr, Open(u",XcvMonitor Local Port", SERVER_ACCESS_ADMINISTER));
  EXPECT_EQ(ERROR_ACCESS_DENIED, LastError());
  // Opening for use is still granted, which shows that the refusals above concern rights and that
  // the printer is there.
  HANDLE use = Open(kSpoolerPrinter, PRINTER_ACCESS_USE);
  EXPECT_NE(nullptr, use);
  spooler().ClosePrinter(use);
}

}  // namespace
}  // namespace win::sim::testing
