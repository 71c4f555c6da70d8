/*
 * Checks printer elements against a simulated spooler and device manager: removal, purging of
 * jobs, access rights, driver updates for plug and play devices and the presence of USB devices.
 * Message boxes, shell notices and runs of the helper program leave records, from which the tests
 * tell whether a question was asked or a notice sent. Queued answers and the helper's exit code
 * must be in place before the call that meets them. Tests that build a new Windows for each row
 * also have to add the driver or package again, since the one from the setup is gone with the old
 * system.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/app_services.h"
#include "analysis/printer_element.h"
#include "analysis/printer_names.h"
#include "device_removal_fixture.h"
#include "platform/linux/sim_answers.h"
#include "platform/win_shell.h"

namespace engine_test {
namespace printer_element_test {

class PrinterElementTest : public DeviceRemovalFixture {
 protected:
  void SetUp() override {
    // The simulated system has to exist before a driver can be added to it. Printers made by
    // AddPrinter refer to that driver by name.
    DeviceRemovalFixture::SetUp();
    AddDriver(u"ZT410", u"Windows x64", u"tvdzt4.gpd", u"tvuzt4.dll");
  }
  void AddPrinter(const std::u16string &name, const std::u16string &port = u"LPT1:",
                  const std::u16string &share = u"") {
    AddLocalPrinter(name, u"ZT410", port, share);
  }
  std::vector<std::string> Printers() {
    OStringArray names;
    GetPrinterNames(names);
    std::vector<std::string> out;
    for (int i = 0; i < names.GetSize(); ++i) {
      out.push_back(Narrow(names[i]));
    }
    return out;
  }
  int Jobs(const char16_t *printer) {
    win::HANDLE handle = nullptr;
    if (!win::spooler().OpenPrinterW(printer, &handle, nullptr)) {
      // Tells a printer that cannot be opened from one with an empty queue, which gives 0.
      return -1;
    }
    win::DWORD needed = 0, returned = 0;
    // Called without a buffer just to learn the size needed; the second call fills the buffer.
    win::spooler().EnumJobsW(handle, 0, 100, 1, nullptr, 0, &needed, &returned);
    // Elements of 8 bytes keep the job records aligned. The extra element covers a remainder and
    // keeps the block from being empty: 100 bytes give 13 elements, or 104 bytes.
    std::vector<std::uint64_t> block(needed / 8 + 1);
    win::spooler().EnumJobsW(handle, 0, 100, 1, reinterpret_cast<win::BYTE *>(block.data()), needed, &needed,
                             &returned);
    win::spooler().ClosePrinter(handle);
    return static_cast<int>(returned);
  }
  // Collects the notices about changed printers, which the removal sends when another printer has
  // become the default. Other shell notices are left out.
  std::vector<std::string> Updates() {
    std::vector<std::string> items;
    for (const auto &record : ShellRecords()) {
      if (record.event == win::SHCNE_UPDATEITEM && record.flags == win::SHCNF_PRINTERW) {
        items.push_back(record.item);
      }
    }
    return items;
  }
};

// A printer that is not there counts as removed. A new default is chosen only if the removed
// printer was the default and another one is left.
TEST_F(PrinterElementTest, RemovalLeavesTheFirstPrinterDefaultWhenTheDefaultWent) {
  const struct {
    const char *name;
    std::vector<const char16_t *> printers;
    const char16_t *defaultPrinter;
    const char16_t *removed;
    bool result;
    const char *defaultAfter;  // "(first)": the first printer of the spooler's list
    bool announced;
    const char *logged;
  } cases[] = {
      {"a printer that is not there",
       {u"Office", u"Archive"},
       u"Archive",
       u"Nobody",
       true,
       "Archive",
       false,
       "PrinterElement::Remove: OpenPrinter returned ERROR_INVALID_PRINTER_NAME. There is not printer to "
       "delete, returning success"},
      {"the default among others",
       {u"Office", u"Archive", u"Label"},
       u"Office",
       u"Office",
       true,
       "(first)",
       true,
       "PrinterElement::Remove: Calling SetDefaultPrinter with: "},
      {"another than the default",
       {u"Office", u"Archive"},
       u"Archive",
       u"Office",
       true,
       "Archive",
       false,
       "PrinterElement::Remove: DeletePrinter returned success"},
      {"the last printer",
       {u"Office"},
       u"Office",
       u"Office",
       true,
       "",
       false,
       "PrinterElement::Remove: DeletePrinter returned success"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    MakeWindows(WindowsRelease{});
    AddDriver(u"ZT410", u"Windows x64", u"tvdzt4.gpd", u"tvuzt4.dll");
    for (const char16_t *printer : c.printers) {
      AddPrinter(printer);
    }
    ASSERT_TRUE(win::spooler().SetDefaultPrinterW(c.defaultPrinter));
    // Office is in the list of each row, so the jobs can be added before it is known which printer
    // goes. Where Office is removed, its queue is not empty.
    Spooler().AddJob(u"Office", u"Label 1");
    Spooler().AddJob(u"Office", u"Label 2");

    PrinterElement element{OString(c.removed)};
    EXPECT_EQ(c.result, element.Remove());
    const std::vector<std::string> left = Printers();
    EXPECT_EQ(left.end(), std::find(left.begin(), left.end(), win::Utf16ToUtf8(c.removed)));
    // Taken from the list after the removal, so the test does not depend on the order in which the
    // spooler lists its printers.
    const std::string expectedDefault =
        std::string(c.defaultAfter) == "(first)" ? (left.empty() ? "" : left.front()) : c.defaultAfter;
    EXPECT_EQ(expectedDefault, Narrow(GetDefaultPrinterName()));
    // Only a newly chosen default is announced. With the last printer gone there is no name left
    // to announce.
    EXPECT_EQ(c.announced ? std::vector<std::string>{expectedDefault} : std::vector<std::string>{},
              Updates());
    // The notice of deletion is sent in each row, also for the printer that was not there.
    EXPECT_TRUE(Notified(win::SHCNE_DELETE, win::SHCNF_PRINTERW, win::Utf16ToUtf8(c.removed)));
    EXPECT_TRUE(Logged(c.logged));
    // The jobs went without a question.
    EXPECT_TRUE(Records("messagebox").empty());
  }
}

TEST_F(PrinterElementTest, APrinterThatCannotBeDeletedOrAMissingConnectionStays) {
  AddPrinter(u"Office");
  // The refusal shows up when the printer is opened, before a deletion is tried: error 5 is
  // Windows' access denied.
  ASSERT_TRUE(Spooler().SetDeniedDelete(u"Office", true));
  EXPECT_FALSE(PrinterElement(OString("Office")).Remove());
  EXPECT_TRUE(Logged("PrinterElement::Remove: OpenPrinter returned Error: 0x00000005"));
  EXPECT_EQ(std::vector<std::string>{"Office"}, Printers());

  std::u16string connection = u"\\\\SERVER1\\Shared";
  // The call takes a writable string, which is why the name is held in a variable and passed
  // through data().
  ASSERT_TRUE(win::spooler().AddPrinterConnectionW(connection.data()));
  PrinterElement shared{OString(connection.c_str())};
  EXPECT_TRUE(shared.IsConnection());
  EXPECT_TRUE(shared.Remove());
  EXPECT_TRUE(Logged("PrinterElement::Remove: Calling DeletePrinterConnection"));
  // Unlike a local printer, a connection that is already gone makes the removal fail.
  EXPECT_FALSE(shared.Remove());
  EXPECT_TRUE(Logged("PrinterElement::Remove: DeletePrinterConnection failed on: \\\\SERVER1\\Shared"));
}

TEST_F(PrinterElementTest, PurgingWithAWindowAsksOnceAndCancelKeepsEveryJob) {
  InstallProgramStrings();
  AddPrinter(u"Office");
  AddPrinter(u"Idle");
  Spooler().AddJob(u"Office", u"Label 1");
  Spooler().AddJob(u"Office", u"Label 2");
  // Its address merely stands in for a window handle. A window makes PurgeJobs ask, while the
  // removal test above sees no box.
  int window = 0;
  // Queued ahead of the purge and used up by its first question, so the second purge gets the
  // normal answer.
  ASSERT_TRUE(win::sim::QueueMessageBoxAnswer(sim_->root(), "There are print jobs spooled", win::IDCANCEL));
  PrinterElement office{OString("Office")};
  EXPECT_FALSE(office.PurgeJobs(&window));
  EXPECT_EQ(2, Jobs(u"Office"));
  auto boxes = Records("messagebox");
  // Has to hold before boxes[0] is read. One question covers both jobs.
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(
      "There are print jobs spooled in the print queue.  These must be removed before the printer can be "
      "deleted.  Delete the print jobs in the queue?",
      boxes[0]["text"].get<std::string>());
  EXPECT_EQ(win::MB_OKCANCEL, boxes[0]["type"].get<unsigned>());
  EXPECT_EQ(Narrow(AppWizardTitle()), boxes[0]["caption"].get<std::string>());

  EXPECT_TRUE(office.PurgeJobs(&window));  // answered OK
  EXPECT_EQ(0, Jobs(u"Office"));
  // An empty queue succeeds without a question, so the count stays at 2: one box cancelled, one
  // answered OK.
  EXPECT_TRUE(PrinterElement(OString("Idle")).PurgeJobs(&window));
  EXPECT_EQ(2u, Records("messagebox").size());
}

TEST_F(PrinterElementTest, AccessRightsTellPrintersTheUserMayNotDelete) {
  AddPrinter(u"Office");
  AddPrinter(u"Locked");
  ASSERT_TRUE(Spooler().SetDeniedDelete(u"Locked", true));
  EXPECT_EQ(win::PRINTER_ALL_ACCESS, PrinterElement(OString("Office")).GetAccessRights());
  PrinterElement locked{OString("Locked")};
  EXPECT_EQ(win::PRINTER_ACCESS_USE, locked.GetAccessRights());
  // Asked once: the answer stays for the element's life.
  ASSERT_TRUE(Spooler().SetDeniedDelete(u"Locked", false));
  EXPECT_EQ(win::PRINTER_ACCESS_USE, locked.GetAccessRights());
  // A new element asks the spooler again and sees the right restored. Code that needs the present
  // state must therefore not reuse an old element.
  EXPECT_EQ(win::PRINTER_ALL_ACCESS, PrinterElement(OString("Locked")).GetAccessRights());
  // Another failure than a refusal does not hide the printer from removal.
  EXPECT_EQ(win::PRINTER_ALL_ACCESS, PrinterElement(OString("Nobody")).GetAccessRights());
}

// Cuts up to the first backslash, and only if text stands before it: A\B\C keeps B\C, while an id
// that starts with a backslash stays whole.
TEST_F(PrinterElementTest, HardwareIdsLoseTheirEnumerator) {
  const struct {
    const char *given, *kept;
  } cases[] = {{"USBPRINT\\ZantorZT410A1", "ZantorZT410A1"},
               {"\\ZantorZT410A1", "\\ZantorZT410A1"},
               {"ZantorZT410A1", "ZantorZT410A1"},
               {"A\\B\\C", "B\\C"}};
  for (const auto &c : cases) {
    PrinterElement printer{OString("P")};
    printer.SetHardwareId(OString(c.given));
    EXPECT_EQ(c.kept, Narrow(printer.GetHardwareId())) << c.given;
  }
}

TEST_F(PrinterElementTest, PlugAndPlayUpdatesWalkTheHardwareIds) {
  // An id without a device is passed over as long as another one succeeds later. After a plain
  // update the walk goes on, so a failing second id turns the result to false. Where the driver is
  // as good already, the update is forced for that id and the same second id no longer spoils the
  // result.
  const struct {
    const char *name;
    const char *ids;
    bool updatedBefore;  // the device has the package's driver already
    bool result;
    const char *logged;  // "" for none
  } cases[] = {
      {"one id", "USBPRINT\\ZantorZT410A1", false, true, ""},
      {"the first id without a device, the second updated", "USBPRINT\\NoSuch,USBPRINT\\ZantorZT410A1", false,
       true, ""},
      {"the first id updated, the second failing otherwise", "USBPRINT\\ZantorZT410A1,USBPRINT\\NoSuch",
       false, false, ""},
      {"a driver as good already: that id is forced", "USBPRINT\\ZantorZT410A1,USBPRINT\\NoSuch", true, true,
       ""},
      {"no id with a device", "USBPRINT\\NoSuch,USBPRINT\\Gone", false, false,
       "PrinterElement::LogPnpUpgradeError: Error updating PnP device driver for . GetLastError: "
       "0xE000020B(ERROR_NO_SUCH_DEVINST)"},
      {"a single comma", ",", false, false, "(ERROR_NO_SUCH_DEVINST)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    MakeWindows(kWindows10x86);
    InstallPackage();
    AddNode(u"USBPRINT\\ZantorZT410A1\\1", win::GUID_DEVCLASS_PRINTER, u"USB001");
    const OString inf = OString(kPackageFolder) + u"\\ZT400.inf";
    // A first update by another element gives the device the package's driver, so the update under
    // test meets one that is as good.
    if (c.updatedBefore) {
      ASSERT_TRUE(
          PrinterElement(OString("ZT410")).UpdatePnpDriver(inf, nullptr, OString("USBPRINT\\ZantorZT410A1")));
    }
    PrinterElement printer{OString("ZT410")};
    EXPECT_EQ(c.result, printer.UpdatePnpDriver(inf, nullptr, OString(c.ids)));
    // An empty text skips the check; it does not claim that nothing was logged.
    if (*c.logged) {
      EXPECT_TRUE(Logged(c.logged));
    }
  }
  // With no id at all there is nothing to update, which counts as a failure.
  EXPECT_FALSE(PrinterElement(OString("ZT410")).UpdatePnpDriver(OString("x.inf"), nullptr, OString("")));
}

TEST_F(PrinterElementTest, UnderWow64ThePortHelperUpdatesAndItsExitCodeIsTheResult) {
  InstallHelper();
  InstallPackage();
  AddNode(u"USBPRINT\\ZantorZT410A1\\1", win::GUID_DEVCLASS_PRINTER, u"USB001");
  const OString inf = OString(kPackageFolder) + u"\\ZT400.inf";
  int window = 0;
  {
    // The simulated helper ends with the number in this file. It must be written before the
    // update, and it comes back as the error 0x00000005 in the log.
    std::ofstream(sim_->root() + "/ui/wendlor64-update.exit") << 5;
    PrinterElement printer{OString("ZT410")};
    EXPECT_FALSE(printer.UpdatePnpDriver(inf, &window, OString("USBPRINT\\ZantorZT410A1,USBPRINT\\Other")));
    // The element has taken over the first id of the list, without its enumerator.
    EXPECT_EQ("ZantorZT410A1", Narrow(printer.GetHardwareId()));
    EXPECT_TRUE(
        Logged("PrinterElement::LogPnpUpgradeError: Error updating PnP device driver for ZantorZT410A1. "
               "GetLastError: 0x00000005"));
    ASSERT_EQ(1u, HelperRuns().size());
    const std::string arguments = HelperRuns()[0].arguments;
    // Position 0 means that the arguments begin with the switch. The whole list of ids goes to the
    // helper in one run, so the element does not start it once for each id.
    EXPECT_EQ(0u, arguments.find("-u ")) << arguments;
    EXPECT_NE(std::string::npos, arguments.find("USBPRINT\\ZantorZT410A1,USBPRINT\\Other")) << arguments;
  }
  {
    // A helper still at work after the two waits has done its part.
    std::filesystem::remove(sim_->root() + "/ui/wendlor64-update.exit");
    // While this file exists the helper does not finish, so both waits run out.
    const std::string hold = sim_->root() + "/ui/wendlor64-update.hold";
    std::ofstream(hold) << "";
    const win::ULONGLONG before = clock_->GetTickCount64();
    EXPECT_TRUE(
        PrinterElement(OString("ZT410")).UpdatePnpDriver(inf, &window, OString("USBPRINT\\ZantorZT410A1")));
    // The time is read from the test's clock: the two waits together must come to at least 30
    // seconds.
    EXPECT_GE(clock_->GetTickCount64() - before, 30000u);
    // Lets the helper finish, so that its second record is written before the test ends and its
    // folder is cleaned up.
    std::filesystem::remove(hold);
    EXPECT_TRUE(WaitForRecords("wendlor64", 2));
  }
}

TEST_F(PrinterElementTest, AUsbDeviceIsPresentByTheDriverItDescribesOrByItsHardwareId) {
  MakeWindows(kWindows10x86);
  win::sim::DeviceManager devices(system().Context());
  win::sim::DeviceNode node, made;
  node.instanceId = u"USBPRINT\\ZantorZT410A1\\1";
  node.hardwareIds = {u"USBPRINT\\ZantorZT410A1"};
  node.description = u"ZT410";
  ASSERT_TRUE(devices.Plug(node, u"USB001", made));
  // A connection or a printer on another kind of port is ruled out even if the driver fits.
  // Otherwise one match is enough, by the device's description or by its hardware id, and neither
  // match depends on case.
  const struct {
    const char *name, *driver, *hardwareId;
    bool connection, onUsbPort, present;
  } cases[] = {
      {"\\\\SERVER1\\Office", "ZT410", "", true, true, false},
      {"Office", "ZT410", "", false, false, false},
      {"Office", "zt410", "", false, true, true},
      {"Office", "Other Driver", "USBPRINT\\ZANTORZT410A1", false, true, true},
      {"Office", "Other Driver", "USBPRINT\\ZantorZT999", false, true, false},
  };
  for (const auto &c : cases) {
    PrinterElement printer{OString(c.name)};
    printer.SetConnection(c.connection);
    printer.SetOnUsbPort(c.onUsbPort);
    printer.SetDriverName(OString(c.driver));
    // The setter drops the enumerator, so the comparison works with ZANTORZT410A1 and not with the
    // full id.
    printer.SetHardwareId(OString(c.hardwareId));
    EXPECT_EQ(c.present, printer.IsUsbDevicePresent()) << c.name << " " << c.driver << " " << c.hardwareId;
  }
  // The driver name still equals the device's description, so the false below comes from the
  // device being absent.
  ASSERT_TRUE(devices.Unplug(u"USBPRINT\\ZantorZT410A1\\1"));
  PrinterElement unplugged{OString("Office")};
  unplugged.SetOnUsbPort(true);
  unplugged.SetDriverName(OString("ZT410"));
  EXPECT_FALSE(unplugged.IsUsbDevicePresent());
}

TEST_F(PrinterElementTest, TheInfoBufferGivesTheRecordOfThePrinterAsked) {
  AddPrinter(u"Office", u"COM1:", u"OfficeShare");
  AddPrinter(u"Archive", u"LPT1:");
  PrinterInfoBuffer buffer;
  const win::PRINTER_INFO_2W *office = buffer.Get(OString("Office"));
  ASSERT_NE(nullptr, office);
  EXPECT_EQ("COM1:", win::Utf16ToUtf8(office->pPortName));
  // The same buffer serves both requests, so the first record is read before this call and not
  // touched after it.
  const win::PRINTER_INFO_2W *archive = buffer.Get(OString("Archive"));
  ASSERT_NE(nullptr, archive);
  EXPECT_EQ("Archive", win::Utf16ToUtf8(archive->pPrinterName));
  EXPECT_EQ("LPT1:", win::Utf16ToUtf8(archive->pPortName));
  EXPECT_EQ(nullptr, buffer.Get(OString("Nobody")));

  OStringArray local, shares;
  GetLocalPrinterNames(local);
  GetPrinterShareNames(shares);
  ASSERT_EQ(2, local.GetSize());
  // Two local printers give one share name: a printer without a share is left out of the list and
  // adds no empty entry.
  ASSERT_EQ(1, shares.GetSize());
  EXPECT_EQ("OfficeShare", Narrow(shares[0]));
  ASSERT_TRUE(win::spooler().SetDefaultPrinterW(u"Office"));
  EXPECT_TRUE(IsDefaultPrinter(OString("Office")));
  // The name must match the default printer's exactly, including its case.
  EXPECT_FALSE(IsDefaultPrinter(OString("office")));
}

}  // namespace printer_element_test
}  // namespace engine_test
