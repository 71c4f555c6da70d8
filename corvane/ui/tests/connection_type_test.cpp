// The connection type page: the choices, the USB wait for a new supported printer, and
// the Bluetooth selection.
#include <fstream>

#include "package_fixture.h"
#include "ui/wizard/connection_type_page.h"
#include "wizard_fixture.h"

namespace app_test {
namespace {

using Page = CInstallPage_ConnectionType;

class ConnectionTypeTest : public engine_test::PackageFixtureOf<WizardFixture> {
 protected:
  void SetUp() override {
    PackageFixtureOf::SetUp();
    if (IsSkipped()) {
      return;
    }
  }
  // A machine as given; no printer, so the wizard opens on this page.
  // With prepare: what the system holds before the start (a printer there brings the
  // choice page first, whose Install leads here).
  void StartOn(const win::sim::MachineDescription &machine, const std::function<void()> &prepare = {}) {
    MakeAppSystem(machine);
    InstallPackage();
    if (prepare) {
      prepare();
    }
    StartWizard(Quoted());
    if (prepare) {
      ASSERT_TRUE(WaitFor([&] { return Shows(1007); }));
      ASSERT_TRUE(PressSoon("next"));
    }
    ASSERT_TRUE(WaitFor([&] { return Shows(Page::kUsb); }));
  }
  Page &ConnectionPage() { return *static_cast<Page *>(Wizard().FindPage(Page::kDialog)); }
  std::string Plug(const std::string &hardwareId, const std::string &port, const std::string &description) {
    EXPECT_EQ(0, Winsim("devices plug '" + hardwareId + "' --port " + port + " --desc '" + description + "'"))
        << winsimOutput_;
    return winsimOutput_;
  }
  static win::sim::MachineDescription WithBluetooth(bool library, bool radio = true) {
    win::sim::MachineDescription machine = AppMachine();
    machine.bluetooth.library = library;
    machine.bluetooth.radio = radio;
    return machine;
  }
};

TEST_F(ConnectionTypeTest, UsbWaitEndsOnlyForANewSupportedPrinter) {
  // A printer the system has a queue for does not end the wait; an unsupported one neither.
  StartOn(WithBluetooth(true), [&] {
    const std::string plugged = Plug("USBPRINT\\ZantorZT410A1", "USB001", "Zantor ZT410");
    ASSERT_NE(std::string::npos, plugged.find("USB001")) << plugged;
    ASSERT_EQ(0, Winsim("spooler add-driver 'Zantor ZT410'")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer Old USB001 'Zantor ZT410'")) << winsimOutput_;
    Plug("USBPRINT\\OtherMakerX1", "USB002", "Other X1");
  });
  ASSERT_TRUE(WaitFor([&] { return ConnectionPage().IsPolling(); }));
  // While waiting a disabled Finish reads "Next" in Next's place.
  EXPECT_EQ(u"Next", TextOf(12325));
  EXPECT_FALSE(win::user().IsWindowEnabled(ui_->Find(12325)));

  // Several scans pass (each scan pauses on the test's clock).
  const win::ULONGLONG start = clock_->GetTickCount64();
  ASSERT_TRUE(WaitFor([&] { return clock_->GetTickCount64() - start > 3 * 2000; }));
  EXPECT_TRUE(ConnectionPage().IsPolling());
  EXPECT_EQ(1, Wizard().GetActiveIndex()) << (Winsim("devices list"), winsimOutput_);

  // A second, supported printer without a queue moves the wizard on by itself.
  Plug("USBPRINT\\ZantorZT410A1", "USB003", "Zantor ZT410 #2");
  ASSERT_TRUE(WaitFor([&] { return Wizard().GetActiveIndex() > 1; }));
  EXPECT_EQ(2, Wizard().connectionType);
  EXPECT_FALSE(ConnectionPage().IsPolling());
}

TEST_F(ConnectionTypeTest, ChoosingNetworkStopsTheWaitAndRestoresTheButtons) {
  StartOn(WithBluetooth(true));
  ASSERT_TRUE(WaitFor([&] { return ConnectionPage().IsPolling(); }));
  // The animation's timer paints one frame after the other while the page waits.
  EXPECT_EQ(400, ConnectionPage().GetAnimation().GetLongestFrameDelay());
  ASSERT_TRUE(WaitFor([&] { return ConnectionPage().GetAnimation().GetNextFrame() >= 3; }));
  Screenshot("connection_usb_waiting");
  ASSERT_TRUE(ui_->Check(Page::kNetwork));
  ASSERT_TRUE(WaitFor([&] { return !ConnectionPage().IsPolling(); }));
  ASSERT_TRUE(WaitFor([&] { return TextOf(12325) == u"Finish"; })) << win::Utf16ToUtf8(TextOf(12325));
  ASSERT_TRUE(WaitFor([&] { return Shows(12324) && win::user().IsWindowEnabled(ui_->Find(12324)); }));
  EXPECT_NE(std::u16string::npos, TextOf(Page::kInstructions).find(u"Connect your printer to the network"));
  EXPECT_FALSE(Shows(Page::kAnimation));
  Screenshot("connection_network");
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Wizard().GetActiveIndex() > 0; }));
  EXPECT_EQ(1, Wizard().connectionType);
  // The page's thread never held the page's window while it waited.
  EXPECT_FALSE(std::filesystem::exists(sim_->root() + "/ui/deadlock.log"))
      << ReadHostFile(sim_->root() + "/ui/deadlock.log");
}

TEST_F(ConnectionTypeTest, ChoicesGiveTheirConnectionType) {
  struct Case {
    int radio;
    int type;
  };
  const Case cases[] = {{Page::kNetwork, 1}, {Page::kOther, 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.radio);
    EndWizard();
    StartOn(WithBluetooth(true));
    ASSERT_TRUE(ui_->Check(c.radio));
    ASSERT_TRUE(WaitFor([&] { return ui_->Press("next") && Wizard().GetActiveIndex() > 0; }));
    EXPECT_EQ(c.type, Wizard().connectionType);
  }
}

TEST_F(ConnectionTypeTest, WithoutTheBluetoothLibraryOtherTakesItsPlace) {
  StartOn(WithBluetooth(true));
  const win::RECT bluetoothPlace = RectOf(Page::kBluetooth);
  EndWizard();
  StartOn(WithBluetooth(false));
  EXPECT_FALSE(Shows(Page::kBluetooth));
  EXPECT_EQ(bluetoothPlace.top, RectOf(Page::kOther).top);
}

TEST_F(ConnectionTypeTest, ABluetoothDeviceThatIsNoPrinterIsRefusedOnlyAfterNext) {
  struct Case {
    const char *name;
    win::DWORD classOfDevice;
    bool throughAddDeviceButton;
    bool refusedWithMessage;
    bool movesOn;
  };
  const Case cases[] = {
      {"a printer", 0x040680, false, false, true},
      // An audio device: the major class 0x400 lacks the printer bits of 0x680.
      {"a headset after Next", 0x240404, false, true, false},
      {"a headset through the Add Device Wizard button", 0x240404, true, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EndWizard();
    win::sim::MachineDescription machine = WithBluetooth(true);
    machine.bluetooth.devices.push_back({"00:11:22:33:44:55", "Device", c.classOfDevice});
    machine.bluetooth.select = "00:11:22:33:44:55";
    StartOn(machine);
    ASSERT_TRUE(ui_->Check(Page::kBluetooth));
    if (c.movesOn) {
      ASSERT_TRUE(WaitFor([&] { return win::user().IsWindowEnabled(ui_->Find(12324)) != 0; }));
      Screenshot("connection_bluetooth");
    }
    if (c.throughAddDeviceButton) {
      ASSERT_TRUE(WaitFor([&] { return ui_->Click(Page::kAddDevice); }));
    } else {
      ASSERT_TRUE(PressSoon("next"));
    }
    if (c.movesOn) {
      ASSERT_TRUE(WaitFor([&] { return Wizard().GetActiveIndex() > 0; }));
      EXPECT_EQ(4, Wizard().connectionType);
    } else {
      ASSERT_TRUE(WaitFor([&] { return !c.refusedWithMessage || !Boxes().empty(); }));
      EXPECT_EQ(0, Wizard().GetActiveIndex());
    }
    const std::vector<MessageBoxRecord> boxes = Boxes();
    ASSERT_EQ(c.refusedWithMessage ? 1u : 0u, boxes.size());
    if (c.refusedWithMessage) {
      EXPECT_EQ("Please select a printer device.", boxes[0].text);
    }
  }
}

}  // namespace
}  // namespace app_test
