// The printer link over Bluetooth LE against the simulator's peripheral: the real
// handshake and commands through the real send path, the stand-in peer reached
// over its Unix socket.
#include "../files_sim/command_sim_fixture.h"

#include "command/cmd_info.h"
#include "platform/ble/sim_ble_client.h"
#include "transport/ble_tool.h"

namespace {

class BleSimTest : public command_sim::CommandSimTest {
 protected:
  void TearDown() override {
    if (tool) {
      run(tool->disConnectDevice());
    }
    globals::bleHandle = nullptr;
    globals::connectType = 1;
    globals::currentBleId.clear();
    CommandSimTest::TearDown();
  }

  // Starts the printer as a peripheral and opens the session to it over BLE.
  bool connectOverBle(printer_sim::BleFaults faults = {}) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = command_sim::persona(GetParam());
    // The encrypted printer refuses a plain request after an encrypted answer: a link
    // that does not follow the channel its replies set fails here.
    options.persona.strictRequestForm = GetParam();
    options.channelKey = command_sim::kChannelKey;
    options.bleFolder = bleDir.path() + QStringLiteral("/ble");
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    EXPECT_TRUE(sim->start(&error)) << error.toStdString();
    sim->setBleFaults(faults);
    client = std::make_unique<platform_ble::SimBleClient>(options.bleFolder);
    tool = std::make_unique<BlueToothTool>(client.get());
    globals::bleHandle = tool.get();
    globals::connectType = 2;
    globals::currentBleId = sim->bleAddress();
    return run(sdk_func::connectPrinterSdkPack(), 3000);
  }

  QTemporaryDir bleDir;
  std::unique_ptr<platform_ble::SimBleClient> client;
  std::unique_ptr<BlueToothTool> tool;
};

TEST_P(BleSimTest, HandshakeAndInformationOverBluetooth) {
  ASSERT_TRUE(connectOverBle());
  globals::isConnected = true;
  EXPECT_EQ(tool->connectedId(), sim->bleAddress());
  EXPECT_TRUE(logged(QStringLiteral("INFO"), QStringLiteral("蓝牙连接成功")));
  globals::allInfo = nlohmann::ordered_json::object();
  EXPECT_TRUE(run(sdk_func::getAllInfo(), 3000));
  EXPECT_EQ(globals::allInfo, sim->state().allInfo());
  const QList<int> sizes = sim->bleWriteSizes();
  ASSERT_FALSE(sizes.isEmpty());
  EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), 244);
}

TEST_P(BleSimTest, TwoOrNoReceiveCharacteristicsFailTheConnect) {
  printer_sim::BleFaults faults;
  faults.receiveCharacteristics = 2;
  EXPECT_FALSE(connectOverBle(faults));
  EXPECT_EQ(tool->device, nullptr);
  EXPECT_TRUE(tool->writeCharacteristics.isEmpty());
}

// A label in the printer's language written on the session's link is printed, as one
// sent to the network printer's raw port is: the printer records it.
TEST_P(BleSimTest, ALabelWrittenOnTheSessionIsPrinted) {
  ASSERT_TRUE(connectOverBle());
  globals::isConnected = true;
  const QByteArray label = QByteArrayLiteral("N\r\nq200\r\nQ100,24\r\nLS10,10,6,60,60\r\nW1,1\r\n");
  ASSERT_TRUE(run(tool->writeToDevice(label), 3000));
  sim->sync();
  pumpUntil(
      [&] {
        return sim->state().rawJobs().size() == 1 && sim->state().rawJobs().front().size() == label.size();
      },
      1000);
  ASSERT_EQ(sim->state().rawJobs().size(), 1u);
  EXPECT_EQ(sim->state().rawJobs().front(), label);
  EXPECT_EQ(sim->state().printedLabels().labels.size(), 1u);
  EXPECT_TRUE(sim->state().printedLabels().errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(PlainChannel, BleSimTest, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(EncryptedChannel, BleSimTest, ::testing::Values(true));

}  // namespace
