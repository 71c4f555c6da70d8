// upgradedevmode and upgradepnp lines: a printer's settings captured, the printer
// reinstalled with another driver and its location, comment, per-user devmodes and
// driver settings put back; the global devmode reset; the hidden and offline toggle;
// saved driver settings that reach beyond the printer refused; a Plug and Play update.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "analysis/saved_settings.h"
#include "analysis/settings_capture.h"
#include "engine/app_folders.h"
#include "foundation/oregistry.h"
#include "platform/win_setupapi.h"
#include "upgrade_fixture.h"

namespace engine_test {
namespace {

using Bytes = std::vector<win::BYTE>;

constexpr const char *kOtherUser = "S-1-5-21-1004336348-1177238915-682003330-1002";

// The printer's level-2 settings the test looks at.
struct PrinterSettings {
  bool found = false;
  std::string location, comment;
  win::DWORD attributes = 0;
  Bytes devmode;
};

// Records the attributes of every level-2 SetPrinterW in front of the simulated spooler.
class AttributeRecordingSpooler : public win::ISpooler {
 public:
  explicit AttributeRecordingSpooler(win::ISpooler &inner) : inner_(inner) {}
  win::BOOL OpenPrinterW(win::LPCWSTR name, win::HANDLE *printer, const win::PRINTER_DEFAULTSW *d) override {
    return inner_.OpenPrinterW(name, printer, d);
  }
  win::BOOL ClosePrinter(win::HANDLE printer) override { return inner_.ClosePrinter(printer); }
  win::BOOL GetPrinterW(win::HANDLE p, win::DWORD level, win::BYTE *b, win::DWORD n,
                        win::DWORD *needed) override {
    return inner_.GetPrinterW(p, level, b, n, needed);
  }
  win::BOOL SetPrinterW(win::HANDLE p, win::DWORD level, win::BYTE *info, win::DWORD command) override {
    if (level == 2) {
      attributes.push_back(reinterpret_cast<const win::PRINTER_INFO_2W *>(info)->Attributes & 0x420);
    }
    return inner_.SetPrinterW(p, level, info, command);
  }
  win::LONG DocumentPropertiesW(void *w, win::HANDLE p, win::LPWSTR device, win::DEVMODEW *out,
                                win::DEVMODEW *in, win::DWORD mode) override {
    return inner_.DocumentPropertiesW(w, p, device, out, in, mode);
  }
  win::DWORD GetPrinterDataW(win::HANDLE p, win::LPWSTR name, win::DWORD *type, win::BYTE *data, win::DWORD n,
                             win::DWORD *needed) override {
    return inner_.GetPrinterDataW(p, name, type, data, n, needed);
  }
  std::vector<win::DWORD> attributes;

 private:
  win::ISpooler &inner_;
};

class ScriptEngineDevmodeTest : public UpgradeFixture {
 protected:
  static PrinterSettings ReadSettings(const std::u16string &name) {
    PrinterSettings settings;
    win::HANDLE printer = nullptr;
    if (!win::spooler().OpenPrinterW(name.c_str(), &printer, nullptr)) {
      return settings;
    }
    win::DWORD needed = 0;
    win::spooler().GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<std::uint64_t> block(needed / 8 + 1);
    auto *info = reinterpret_cast<win::PRINTER_INFO_2W *>(block.data());
    if (win::spooler().GetPrinterW(printer, 2, reinterpret_cast<win::BYTE *>(block.data()), needed,
                                   &needed)) {
      settings.found = true;
      settings.location = info->pLocation ? win::Utf16ToUtf8(info->pLocation) : "";
      settings.comment = info->pComment ? win::Utf16ToUtf8(info->pComment) : "";
      settings.attributes = info->Attributes;
      if (info->pDevMode) {
        const auto *bytes = reinterpret_cast<const win::BYTE *>(info->pDevMode);
        settings.devmode.assign(bytes, bytes + info->pDevMode->dmSize + info->pDevMode->dmDriverExtra);
      }
    }
    win::spooler().ClosePrinter(printer);
    return settings;
  }
  static void SetLocationAndComment(const std::u16string &name, const char16_t *location,
                                    const char16_t *comment) {
    win::PRINTER_DEFAULTSW all;
    all.DesiredAccess = win::PRINTER_ALL_ACCESS;
    win::HANDLE printer = nullptr;
    ASSERT_TRUE(win::spooler().OpenPrinterW(name.c_str(), &printer, &all));
    win::DWORD needed = 0;
    win::spooler().GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<std::uint64_t> block(needed / 8 + 1);
    auto *info = reinterpret_cast<win::PRINTER_INFO_2W *>(block.data());
    ASSERT_TRUE(
        win::spooler().GetPrinterW(printer, 2, reinterpret_cast<win::BYTE *>(block.data()), needed, &needed));
    std::u16string l = location, c = comment;
    info->pLocation = l.data();
    info->pComment = c.data();
    ASSERT_TRUE(win::spooler().SetPrinterW(printer, 2, reinterpret_cast<win::BYTE *>(info), 0));
    win::spooler().ClosePrinter(printer);
  }
  // The driver's default devmode of the printer (public part and private bytes).
  static Bytes DefaultDevmode(const std::u16string &name) {
    win::HANDLE printer = nullptr;
    EXPECT_TRUE(win::spooler().OpenPrinterW(name.c_str(), &printer, nullptr));
    std::u16string device = name;
    const win::LONG size =
        win::spooler().DocumentPropertiesW(nullptr, printer, device.data(), nullptr, nullptr, 0);
    Bytes bytes(static_cast<std::size_t>(size > 0 ? size : 0));
    win::spooler().DocumentPropertiesW(nullptr, printer, device.data(),
                                       reinterpret_cast<win::DEVMODEW *>(bytes.data()), nullptr,
                                       win::DM_OUT_BUFFER);
    win::spooler().ClosePrinter(printer);
    return bytes;
  }
  // A devmode of the old driver with its copies and a private part of its own.
  static Bytes UserDevmode(const Bytes &base, short copies, win::BYTE privateFill) {
    Bytes bytes = base;
    auto *dm = reinterpret_cast<win::DEVMODEW *>(bytes.data());
    dm->dmCopies = copies;
    dm->dmOrientation = win::DMORIENT_LANDSCAPE;
    std::fill(bytes.begin() + dm->dmSize, bytes.end(), privateFill);
    return bytes;
  }
  static short Copies(const Bytes &devmode) {
    return devmode.size() >= sizeof(win::DEVMODEW)
               ? reinterpret_cast<const win::DEVMODEW *>(devmode.data())->dmCopies
               : short(-1);
  }
  static short Orientation(const Bytes &devmode) {
    return reinterpret_cast<const win::DEVMODEW *>(devmode.data())->dmOrientation;
  }
  static Bytes Private(const Bytes &devmode) {
    const auto *dm = reinterpret_cast<const win::DEVMODEW *>(devmode.data());
    return Bytes(devmode.begin() + dm->dmSize, devmode.end());
  }
  static void SetBinary(const std::string &path, const Bytes &bytes) {
    ORegistry registry;
    ASSERT_GE(registry.SetBinary(OString(path.c_str()), bytes.data(), static_cast<int>(bytes.size())), 0)
        << path;
  }
  static Bytes ReadBinary(const std::string &path) {
    ORegistry registry;
    const std::uint32_t size = registry.GetValueSize(OString(path.c_str()));
    if (size == 0xFFFFFFFFu) {
      return {};
    }
    Bytes bytes(size);
    registry.GetValue(OString(path.c_str()), bytes.data(), static_cast<int>(size));
    return bytes;
  }
  std::u16string TempFile(const std::string &name) {
    return (GetWizardTempDirectory() + "\\" + name.c_str()).GetWide();
  }
  bool Exists(const std::u16string &path) { return std::filesystem::exists(HostPathOfNew(path)); }
  // Runs the ticket from the upgrade driver set: its lines, then the install pass.
  std::uint32_t RunInstall(std::initializer_list<std::string> lines) {
    Installer installer;
    ScriptEngine engine(&installer, Ticket(lines), OString(kUpgradeSetFolder), nullptr);
    ProcessAll(engine);
    return engine.Install(false);
  }
  // Runs a lone line at once; its ProcessLine result.
  std::uint32_t RunLine(const std::string &line) {
    Installer installer;
    ScriptEngine engine(&installer, Ticket({line}), OString(kUpgradeSetFolder), nullptr);
    return engine.ProcessLine();
  }
};

TEST_F(ScriptEngineDevmodeTest, SettingsCapturedBeforeAReinstallAreBackAfterIt) {
  InstallPrinter("ZT410", "Office");
  SetLocationAndComment(u"Office", u"Shelf 3", u"Labels");
  const Bytes oldDefault = DefaultDevmode(u"Office");
  const std::string self =
      "USERS:" + system().Context().machine.userSid + "\\Printers\\DevModePerUser\\Office";
  const std::string other = std::string("USERS:") + kOtherUser + "\\Printers\\DevModePerUser\\Office";
  SetBinary(self, UserDevmode(oldDefault, 4, 0xAB));
  SetBinary(other, UserDevmode(oldDefault, 7, 0xCD));
  ORegistry registry;
  const std::uint32_t darkness = 21;
  ASSERT_GE(registry.SetValue(OString("PRINT:Printers\\Office\\PrinterDriverData\\Settings\\Darkness"),
                              &darkness, 4, win::REG_DWORD),
            0);
  ASSERT_GE(registry.SetValue(OString("PRINT:Printers\\Office\\PrinterDriverData\\Settings\\Media\\Type"),
                              u"Gap", 8, win::REG_SZ),
            0);
  ASSERT_GE(registry.SetValue(
                OString("CURRENT_USER:SOFTWARE\\Tavrine Scientific\\Drivers\\Printers\\Office\\Speed"), u"4",
                4, win::REG_SZ),
            0);

  // The capture, as the wizard makes it while it builds the ticket.
  {
    win::HANDLE printer = nullptr;
    ASSERT_TRUE(win::spooler().OpenPrinterW(u"Office", &printer, nullptr));
    win::DWORD needed = 0;
    win::spooler().GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<std::uint64_t> block(needed / 8 + 1);
    ASSERT_TRUE(
        win::spooler().GetPrinterW(printer, 2, reinterpret_cast<win::BYTE *>(block.data()), needed, &needed));
    win::spooler().ClosePrinter(printer);
    const OString folder = GetWizardTempDirectory();
    ASSERT_TRUE(CaptureDevmodes(folder, OString("Office"), OString("Office"),
                                reinterpret_cast<win::PRINTER_INFO_2W *>(block.data())));
    ASSERT_TRUE(CaptureDriverSettings(folder, OString("Office"), OString("Office")));
  }
  ASSERT_TRUE(Exists(TempFile("Office.dat")));
  ASSERT_TRUE(Exists(TempFile("tvt_Office.dsd")));

  // The removal of the old printer and driver; one user's devmode stays in the
  // registry (changed since the capture), the other's is gone.
  {
    win::PRINTER_DEFAULTSW all;
    all.DesiredAccess = win::PRINTER_ALL_ACCESS;
    win::HANDLE printer = nullptr;
    ASSERT_TRUE(win::spooler().OpenPrinterW(u"Office", &printer, &all));
    ASSERT_TRUE(win::spooler().DeletePrinter(printer));
    win::spooler().ClosePrinter(printer);
    std::u16string environment = u"Windows x64", driver = u"ZT410";
    ASSERT_TRUE(win::spooler().DeletePrinterDriverW(nullptr, environment.data(), driver.data()));
  }
  registry.Delete(OString("PRINT:Printers\\Office\\PrinterDriverData\\Settings"));
  registry.Delete(OString("CURRENT_USER:SOFTWARE\\Tavrine Scientific\\Drivers\\Printers\\Office"));
  SetBinary(self, UserDevmode(oldDefault, 9, 0xAB));
  registry.Delete(OString(other.c_str()));

  EXPECT_EQ(std::uint32_t(ProcessLine_Success),
            RunInstall({"install /model:\"ZT410\" /name:\"Office\" /port:\"LPT1\"",
                        "upgradedevmode /name:\"Office\""}));

  const PrinterSettings after = ReadSettings(u"Office");
  ASSERT_TRUE(after.found);
  EXPECT_EQ("Shelf 3", after.location);
  EXPECT_EQ("Labels", after.comment);
  const Bytes newDefault = DefaultDevmode(u"Office");
  ASSERT_NE(reinterpret_cast<const win::DEVMODEW *>(oldDefault.data())->dmDriverVersion,
            reinterpret_cast<const win::DEVMODEW *>(newDefault.data())->dmDriverVersion);
  const Bytes selfAfter = ReadBinary(self), otherAfter = ReadBinary(other);
  ASSERT_EQ(newDefault.size(), selfAfter.size());
  ASSERT_EQ(newDefault.size(), otherAfter.size());
  EXPECT_EQ(9, Copies(selfAfter)) << "the registry's devmode is converted, not the saved one";
  EXPECT_EQ(7, Copies(otherAfter)) << "the saved devmode where the registry has none";
  EXPECT_EQ(win::DMORIENT_LANDSCAPE, Orientation(otherAfter));
  EXPECT_EQ(Private(newDefault), Private(selfAfter)) << "another driver version's private part is reset";
  EXPECT_EQ(Private(newDefault), Private(otherAfter));
  EXPECT_EQ(newDefault, after.devmode) << "the global devmode is the new driver's default";
  EXPECT_EQ(0u, after.attributes & 0x420);
  EXPECT_FALSE(Exists(TempFile("Office.dat")));
  EXPECT_FALSE(Exists(TempFile("tvt_Office.dsd")));
  std::uint32_t read = 0;
  EXPECT_EQ(4, registry.GetValue(OString("PRINT:Printers\\Office\\PrinterDriverData\\Settings\\Darkness"),
                                 &read, 4));
  EXPECT_EQ(21u, read);
  EXPECT_EQ("Gap",
            Narrow(registry.GetString(
                OString("PRINT:Printers\\Office\\PrinterDriverData\\Settings\\Media\\Type"), OString(""))));
  EXPECT_EQ("4", Narrow(registry.GetString(
                     OString("CURRENT_USER:SOFTWARE\\Tavrine Scientific\\Drivers\\Printers\\Office\\Speed"),
                     OString(""))));
}

TEST_F(ScriptEngineDevmodeTest,
       WithoutSavedDevmodesThePrinterIsHiddenAndOfflineOnceAndAnUnchangedPackageFolderStays) {
  InstallPrinter("ZT410", "Office");
  // A global devmode of its own, and a driver package folder that stays the same.
  Bytes changed = DefaultDevmode(u"Office");
  reinterpret_cast<win::DEVMODEW *>(changed.data())->dmCopies = 5;
  {
    win::PRINTER_DEFAULTSW all;
    all.DesiredAccess = win::PRINTER_ALL_ACCESS;
    win::HANDLE printer = nullptr;
    ASSERT_TRUE(win::spooler().OpenPrinterW(u"Office", &printer, &all));
    win::PRINTER_INFO_8W info;
    info.pDevMode = reinterpret_cast<win::DEVMODEW *>(changed.data());
    ASSERT_TRUE(win::spooler().SetPrinterW(printer, 8, reinterpret_cast<win::BYTE *>(&info), 0));
    std::u16string package = u"C:\\Windows\\System32\\DriverStore\\FileRepository\\zt400.inf_amd64_1";
    std::u16string value = u"DriverPackage";
    ASSERT_EQ(win::DWORD(win::ERROR_SUCCESS),
              win::spooler().SetPrinterDataW(printer, value.data(), win::REG_SZ,
                                             reinterpret_cast<win::BYTE *>(package.data()),
                                             static_cast<win::DWORD>((package.size() + 1) * 2)));
    win::spooler().ClosePrinter(printer);
  }
  WriteHost(u"C:\\Windows\\System32\\DriverStore\\FileRepository\\zt400.inf_amd64_1\\zt400.inf", "inf");
  ASSERT_EQ(5, Copies(ReadSettings(u"Office").devmode));

  auto recording = std::make_shared<SpoolerInFrontSystem<AttributeRecordingSpooler>>(sim_->shared());
  std::uint32_t result = 0;
  {
    win::ScopedSystem scope(recording);
    result = RunLine("upgradedevmode /name:\"Office\"");
  }
  EXPECT_EQ(std::uint32_t(ProcessLine_Success | ProcessLine_EndOfTicket), result);
  EXPECT_EQ((std::vector<win::DWORD>{0x420, 0}), recording->inFront().attributes);
  // The global devmode is what the driver makes of the printer's: its public fields.
  EXPECT_EQ(5, Copies(ReadSettings(u"Office").devmode));
  EXPECT_TRUE(Exists(u"C:\\Windows\\System32\\DriverStore\\FileRepository\\zt400.inf_amd64_1\\zt400.inf"));
}

TEST_F(ScriptEngineDevmodeTest, APrinterThatCannotBeOpenedFailsTheLineButItsFilesAreStillUsed) {
  const OString folder = GetWizardTempDirectory();
  DevmodeInfo devmodes;
  ASSERT_TRUE(devmodes.Save(SavedDevmodesPath(folder, OString("Gone"))));
  EXPECT_EQ(std::uint32_t(ProcessLine_Failed | ProcessLine_EndOfTicket),
            RunLine("upgradedevmode /name:\"Gone\""));
  EXPECT_FALSE(Exists(TempFile("Gone.dat")));
}

TEST_F(ScriptEngineDevmodeTest, SavedDriverSettingsAreImportedOnlyWithinThePrintersOwnKeys) {
  InstallPrinter("ZT410", "Office");
  const std::string driverData = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\";
  struct Case {
    const char *name;
    const char *keyPath;
    std::vector<std::string> lines;
    bool imported;
  } cases[] = {
      {"the printer's own settings",
       "PRINT:Printers\\Office\\PrinterDriverData\\Settings",
       {"[" + driverData + "Office\\PrinterDriverData\\Settings]", "\"Mark\"=\"own\"", ""},
       true},
      {"the user's settings of the printer",
       "CURRENT_USER:SOFTWARE\\Tavrine Scientific\\Drivers\\Printers\\Office",
       {"[HKEY_CURRENT_USER\\SOFTWARE\\Tavrine Scientific\\Drivers\\Printers\\Office\\Sub]",
        "\"Mark\"=\"user\"", ""},
       true},
      {"a key line beyond the record's key",
       "PRINT:Printers\\Office\\PrinterDriverData\\Settings",
       {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run]", "\"Mark\"=\"run\"", ""},
       false},
      {"another printer's key",
       "PRINT:Printers\\Other\\PrinterDriverData\\Settings",
       {"[" + driverData + "Other\\PrinterDriverData\\Settings]", "\"Mark\"=\"other\"", ""},
       false},
      {"a name that only begins like the printer's",
       "PRINT:Printers\\Office\\PrinterDriverData\\Settings",
       {"[" + driverData + "Office2\\PrinterDriverData\\Settings]", "\"Mark\"=\"office2\"", ""},
       false},
      {"a deletion line",
       "PRINT:Printers\\Office\\PrinterDriverData\\Settings",
       {"[-" + driverData + "Office\\PrinterDriverData]", "",
        "[" + driverData + "Office\\PrinterDriverData\\Settings]", "\"Mark\"=\"deleting\"", ""},
       false},
      {"the printer's key itself",
       "PRINT:Printers\\Office",
       {"[" + driverData + "Office]", "\"Mark\"=\"printer\"", ""},
       false},
  };
  const OString folder = GetWizardTempDirectory();
  ORegistry registry;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DriverSettingsInfo settings;
    auto record = std::make_unique<DriverSettingData>();
    OStringArray lines;
    for (const auto &line : c.lines) {
      lines.Add(OString(line.c_str()));
    }
    record->SetLines(OString(c.keyPath), lines);
    settings.Add(std::move(record));
    ASSERT_TRUE(settings.Save(SavedDriverSettingsPath(folder, OString("Office"))));
    RunLine("upgradedevmode /name:\"Office\"");
    EXPECT_FALSE(Exists(TempFile("tvt_Office.dsd")));
    const std::string dumpAfter = DumpSimulatedSystem(sim_->root());
    EXPECT_EQ(c.imported, dumpAfter.find("Mark") != std::string::npos);
    EXPECT_EQ(!c.imported, Logged("and are not imported"));
    if (c.imported) {
      // Taken out again for the next case.
      registry.Delete(OString("PRINT:Printers\\Office\\PrinterDriverData\\Settings"));
      registry.Delete(OString("CURRENT_USER:SOFTWARE\\Tavrine Scientific\\Drivers\\Printers\\Office"));
    }
  }
}

TEST_F(ScriptEngineDevmodeTest, APlugAndPlayLineUpdatesTheDeviceAndRestoresTheStoredDefaultDevmode) {
  MakeUpgradeSystem(kWindows10x86, 32);
  InstallUpgradeSet(u"C:\\pkg");
  WriteHost(u"C:\\pkg\\Zantor.inf", ReadHost(u"C:\\pkg\\ZT400.inf"));
  AddNode(u"USBPRINT\\ZantorZT410A1\\1", win::GUID_DEVCLASS_PRINTER, u"USB001");
  InstallPrinter("ZT410", "ZT410");
  Bytes stored = DefaultDevmode(u"ZT410");
  reinterpret_cast<win::DEVMODEW *>(stored.data())->dmCopies = 3;
  SetBinary("PRINT:Printers\\ZT410\\Default DevMode", stored);
  const std::string before = DumpSimulatedSystem(sim_->root());

  EXPECT_EQ(std::uint32_t(ProcessLine_EndOfTicket | Process_Terminate),
            RunLine("upgradepnp /printer:\"ZT410\" /hardwareID:\"USBPRINT\\ZantorZT410A1\""));
  EXPECT_EQ(before, DumpSimulatedSystem(sim_->root())) << "without an INF nothing is done";

  EXPECT_EQ(std::uint32_t(ProcessLine_Success | ProcessLine_EndOfTicket),
            RunLine("upgradepnp /printer:\"ZT410\" /hardwareID:\"USBPRINT\\ZantorZT410A1\" "
                    "/infPath:\"C:\\pkg\\Zantor.inf\""));
  EXPECT_EQ(3, Copies(ReadSettings(u"ZT410").devmode));
  const std::u16string driverKey =
      u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows NT x86\\Drivers\\Version-3\\ZT410";
  EXPECT_NE(std::u16string::npos, ReadValue(driverKey, u"InfPath").Text().find(u"\\Zantor.inf"))
      << "the device's driver comes from the given INF";
  EXPECT_EQ((Bytes{0, 0, 0, 0, 6, 0, 6, 0}), ReadValue(driverKey, u"DriverVersion").bytes);
}

TEST_F(ScriptEngineDevmodeTest, TheCaptureSavesUnderTheNewNameAndDriverSettingsOnlyWhenThereAreSome) {
  InstallPrinter("ZT410", "Office");
  const OString folder = GetWizardTempDirectory();
  ASSERT_TRUE(CaptureDevmodes(folder, OString("Office"), OString("Front"), nullptr));
  EXPECT_FALSE(CaptureDriverSettings(folder, OString("Office"), OString("Front")));
  EXPECT_EQ(std::string("\0\0\0\0", 4), ReadHost(TempFile("Front.dat"))) << "saved even when empty";
  EXPECT_FALSE(Exists(TempFile("tvt_Front.dsd")));
  EXPECT_FALSE(Exists(TempFile("Office.dat")));
}

}  // namespace
}  // namespace engine_test
