// The phone prints a PDF over Bluetooth LE: an older printer the simulator advertises,
// linked over the phone's Bluetooth LE transport and made the compatibility printer as
// the system page's Bluetooth dialog makes it; the controller hears of it, and page 2 of
// a two-page PDF, two copies, goes over the link as the phone's pictures and reads back.
#include "pdf_print_fixture.h"

#include "link/ble_link.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile/mobile_controller.h"
#include "platform/ble/ble_client.h"
#include "platform/ble/sim_ble_client.h"
#include "testing/task_wait.h"

#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

namespace pdf_print_test {
namespace {

class PdfPrintOverBluetooth : public PdfPrintOnPhone {
 protected:
  PdfPrintOverBluetooth() : PdfPrintOnPhone(QByteArrayLiteral("pdf-ble-key-16!!")) {}
  void SetUp() override {
    PdfPrintOnPhone::SetUp();
    globals::mobileCompatBlePrinters.clear();
    globals::mobileCompatDefaultBleId.clear();
  }
  void TearDown() override {
    if (globals::bleHandle) {
      RunningTask<void> closing(globals::bleHandle->disConnectDevice());
      runWithTime([&] { return closing.done(); }, 100);
    }
    PdfPrintOnPhone::TearDown();
    platform_ble::setBleClient(nullptr);
    globals::compatibilityMode = false;
    globals::isOldPrinter = false;
    globals::mobileCompatBlePrinters.clear();
    globals::mobileCompatDefaultBleId.clear();
  }

  QTemporaryDir bleFolder;
  std::unique_ptr<platform_ble::SimBleClient> client;
};

TEST_F(PdfPrintOverBluetooth, PageTwoTwiceOverTheBluetoothLink) {
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = printer_sim::Persona::current(false);
  options.persona.legacyRawOnly = true;
  options.persona.ble.raw = true;
  options.bleFolder = bleFolder.path() + QStringLiteral("/ble");
  options.bleName = QStringLiteral("ZANTORBT-00B2");
  sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
  QString error;
  ASSERT_TRUE(sims.back()->start(&error)) << error.toStdString();
  printer_sim::PrinterSimulator &sim = *sims.back();
  const QString device = sim.bleAddress();
  client = std::make_unique<platform_ble::SimBleClient>(options.bleFolder);
  platform_ble::setBleClient(client.get());
  startPhone();
  window->show();
  ASSERT_NE(globals::bleHandle, nullptr);

  // What the compatibility Bluetooth dialog does with the device the user picked.
  RunningTask<bool> linking(globals::bleHandle->connectDevice(device));
  ASSERT_TRUE(runWithTime([&] { return linking.done(); }, 400));
  ASSERT_TRUE(linking.take());
  RunningTask<void> handing(dashboard().prepareCompatPrintBle(device, QStringLiteral("ZANTORBT-00B2"), 1));
  ASSERT_TRUE(runWithTime([&] { return handing.done(); }, 100));
  ASSERT_TRUE(globals::compatibilityMode);
  ASSERT_EQ(globals::connectType, 2);

  auto *routes = core::ServiceLocator::instance().tryFind<MobileController>();
  ASSERT_TRUE(routes && routes->openRoute(QStringLiteral("/print")));
  PrintAreaWidget *page = waitForPrintPage();
  ASSERT_NE(page, nullptr);
  PdfPrintController &controller = *page->controller();
  EXPECT_TRUE(controller.targetConnected());
  EXPECT_TRUE(controller.targetName().contains(QStringLiteral("ZANTORBT-00B2")))
      << controller.targetName().toStdString();

  choose(*page, pdf(QStringLiteral("two pages.pdf"), 2));
  ASSERT_EQ(controller.pageCount(), 2) << controller.message().toStdString();
  QTest::mouseClick(page->pageButton(1), Qt::LeftButton);
  QTest::mouseClick(page->moreCopiesButton(), Qt::LeftButton);
  ASSERT_EQ(controller.chosenPages(), std::vector<int>{2});
  ASSERT_EQ(controller.copies(), 2);
  ASSERT_TRUE(printed(*page)) << controller.message().toStdString() << log.text().toStdString();
  EXPECT_EQ(controller.sentLabels(), 2);

  ASSERT_TRUE(runWithTime([&] { return sim.state().printedLabels().labels.size() >= 2; }));
  const printer_sim::InterpretedJob job = sim.state().printedLabels();
  EXPECT_TRUE(job.errors.isEmpty()) << job.errors.join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(readBack(job), (QStringList{pageData(2), pageData(2)}));
  // In compatibility mode the pictures go as the phone's PCX, never a PNG.
  const QByteArray sent = sim.state().rawRecording();
  EXPECT_TRUE(sent.contains(QByteArrayLiteral("\x0a\x05\x01\x01"))) << "a PCX header";
  EXPECT_FALSE(sent.contains(QByteArrayLiteral("\x89PNG")));
  const QList<int> sizes = sim.bleWriteSizes();
  ASSERT_FALSE(sizes.isEmpty());
  EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), 244) << "within the link's write size";

  // Leaving compatibility mode: the controller hears the printer is gone, and says so.
  RunningTask<void> leaving(dashboard().disconnectActiveCompatConnection());
  ASSERT_TRUE(runWithTime([&] { return leaving.done(); }, 200));
  EXPECT_FALSE(controller.targetConnected());
  EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("pdfPrintPrinter"))->text(),
            QStringLiteral("No Printer Connected"));
}

// A current printer on its protocol session over Bluetooth LE (the encrypted channel,
// strict about the form of the requests): found by the home's Refresh, connected by a tap
// on its card, and its card's Print PDF sends page 1 over that session, where the
// printer prints it.
TEST_F(PdfPrintOverBluetooth, APageOverTheProtocolSessionOfACurrentPrinter) {
  const QString name = QStringLiteral("QV420 BLE desk");
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = printer_sim::Persona::current(true);
  options.persona.name = name;
  options.persona.allInfo["name"] = name.toStdString();
  options.persona.statusIntervalMs = 0;
  options.persona.strictRequestForm = true;
  options.channelKey = QByteArrayLiteral("pdf-ble-key-16!!");
  options.bleFolder = bleFolder.path() + QStringLiteral("/ble");
  sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
  QString error;
  ASSERT_TRUE(sims.back()->start(&error)) << error.toStdString();
  printer_sim::PrinterSimulator &sim = *sims.back();
  sim.state().setRawEcho(false);
  client = std::make_unique<platform_ble::SimBleClient>(options.bleFolder);
  platform_ble::setBleClient(client.get());
  startPhone();
  window->show();

  QTest::mouseClick(home()->refreshButton(), Qt::LeftButton);
  const QString scanned =
      QStringLiteral("PRINTER-") + sim.bleAddress().remove(u':').right(6) + QStringLiteral("-LE");
  ASSERT_TRUE(runWithTime([&] { return cardOf(scanned, false) != nullptr; }, 400))
      << log.text().toStdString();
  QTest::mouseClick(cardOf(scanned, false), Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(runWithTime([&] {
    return globals::isConnected && globals::connectType == 2 && !globals::isConnecting;
  })) << log.text().toStdString();
  // Once its information is read, the card takes the printer's own name.
  ASSERT_TRUE(runWithTime([this] { return !dashboard().postConnectionInit; })) << log.text().toStdString();
  settleAfterConnect();
  ASSERT_FALSE(globals::compatibilityMode) << "a current printer speaks its protocol";
  PrintAreaWidget *page = openFromCard(name.toLatin1().constData());
  ASSERT_NE(page, nullptr) << log.text().toStdString();
  PdfPrintController &controller = *page->controller();
  EXPECT_TRUE(controller.targetConnected());

  choose(*page, pdf(QStringLiteral("two pages.pdf"), 2));
  ASSERT_EQ(controller.pageCount(), 2) << controller.message().toStdString();
  QTest::mouseClick(page->pageButton(2), Qt::LeftButton);
  ASSERT_EQ(controller.chosenPages(), std::vector<int>{1});
  ASSERT_TRUE(printed(*page)) << controller.message().toStdString() << log.text().toStdString();
  EXPECT_EQ(controller.sentLabels(), 1);

  ASSERT_TRUE(runWithTime([&] { return sim.state().printedLabels().labels.size() >= 1; }))
      << "the printer took no label over its session";
  const printer_sim::InterpretedJob job = sim.state().printedLabels();
  EXPECT_TRUE(job.errors.isEmpty()) << job.errors.join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(readBack(job), (QStringList{pageData(1)}));
  const QList<int> sizes = sim.bleWriteSizes();
  ASSERT_FALSE(sizes.isEmpty());
  EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), 244) << "within the link's write size";
  EXPECT_FALSE(log.contains(QStringLiteral("strict:"))) << "every request in the channel's form";
}

}  // namespace
}  // namespace pdf_print_test
