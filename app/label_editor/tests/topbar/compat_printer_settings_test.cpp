#include "label_editor/views/topbar/compat_printer_settings_dialog.h"

#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/widget_manager.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "printer_sim/printer_simulator.h"
#include "printers/connection_status_holder.h"
#include "printers/printers_controller.h"
#include "shell/dialog_tips.h"
#include "shell/overlay_controllers.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/button_custom.h"
#include "support/test_elements.h"
#include "testing/clock_steps.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"
#include "transport/status_completer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

class CompatPrinterSettingsTest : public ::testing::Test {
 protected:
  CompatPrinterSettingsTest() {
    testing_support::resetPrinterGlobals();
    globals::compatPrinterIp.clear();
    globals::compatPrinterPort = 9100;
    globals::compatPrinterDpiIndex = 1;
    globals::allProperty = nlohmann::ordered_json::object();
    auto &locator = core::ServiceLocator::instance();
    printers = &locator.put<PrintersController>(std::make_unique<PrintersController>(), QStringLiteral("pc"));
    if (!locator.isRegistered<UpdateConnectInfo>())
      locator.put<UpdateConnectInfo>(std::make_unique<ConnectionStatusHolder>());
    window.resize(900, 600);
    window.show();
    QCoreApplication::processEvents();
  }
  ~CompatPrinterSettingsTest() override {
    compat_printer_settings::setTcpConnector({});
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    core::ServiceLocator::instance().remove<PrintersController>(QStringLiteral("pc"));
    globals::compatPrinterIp.clear();
    globals::compatPrinterPort = 9100;
    globals::compatPrinterDpiIndex = 1;
    testing_support::resetPrinterGlobals();
  }

  // Opens the dialog; the task completes when it has closed.
  CompatPrinterSettingsDialog *open() {
    shown = std::make_unique<RunningTask<void>>(showCompatPrinterSettings(&window, &editor));
    QCoreApplication::processEvents();
    return window.findChild<CompatPrinterSettingsDialog *>();
  }
  bool dialogClosed() { return shown && shown->done(); }
  void type(QLineEdit *field, const QString &text) {
    field->clear();
    QTest::keyClicks(field, text);
  }
  // Moves the test clock while the simulator's thread answers.
  void settle(qint64 ms) {
    for (qint64 spent = 0; spent < ms; spent += 50) {
      QTest::qWait(0);
      testing_support::processEventsFor(5);
      clock.advance(50);
    }
    testing_support::processEventsFor(20);
  }
  bool pumpUntil(const std::function<bool()> &done) {
    for (int i = 0; i < 400 && !done(); ++i)
      testing_support::processEventsFor(10);
    return done();
  }
  Barcode1DController *addCode128(const QString &uuid, int xDimension) {
    auto element = std::dynamic_pointer_cast<Barcode1DController>(
        ElementFactory::create(LabelWidgetType::code128, &editor, uuid));
    editor.addLabelItem(element, element->returnCopyValues());
    element->updateXDimension(xDimension, false);
    return element.get();
  }
  Barcode2DController *addQr(const QString &uuid, int xDimension) {
    auto element = std::dynamic_pointer_cast<Barcode2DController>(
        ElementFactory::create(LabelWidgetType::qrCode, &editor, uuid));
    editor.addLabelItem(element, element->returnCopyValues());
    element->updateXDimension(xDimension, false);
    return element.get();
  }
  shell::DialogTipsWithCancel *question() {
    return qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  }
  int warnings(const QString &text) { return int(log.text().count(text)); }

  LogCapture log;
  core::ManualClock &clock = log.clock();
  ScopedInterfaceLanguage english{false};
  core::MemoryPreferences store;
  core::ScopedPreferences scopedStore{store};
  LabelEditorController editor;
  PrintersController *printers = nullptr;
  QWidget window;
  std::unique_ptr<RunningTask<void>> shown;
};

// A connector that never answers: only the 3 s limit ends the test.
QCoro::Task<QString> neverAnswers(QString, quint16) {
  transport_func::StatusCompleter::Awaiter never{transport_func::StatusCompleter::create()};
  co_await never;
  co_return QString();
}

TEST_F(CompatPrinterSettingsTest, TheFieldsStartFromTheStoredSettingsAndFilterWhatIsTyped) {
  globals::compatPrinterIp = QStringLiteral("10.0.0.7");
  globals::compatPrinterPort = 9200;
  globals::compatPrinterDpiIndex = 9;  // clamped
  CompatPrinterSettingsDialog *dialog = open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->ipField()->text(), "10.0.0.7");
  EXPECT_EQ(dialog->portField()->text(), "9200");
  EXPECT_EQ(dialog->dpiIndex(), 2);
  EXPECT_EQ(dialog->ipField()->placeholderText(), "192.168.1.100");
  EXPECT_EQ(dialog->portField()->placeholderText(), "9100");
  EXPECT_EQ(dialog->dpiField()->items(), (QStringList{"203 dpi", "300 dpi", "600 dpi"}));
  struct Case {
    QLineEdit *field;
    QString typed;
    QString kept;
  };
  const Case cases[] = {
      {dialog->ipField(), "192.168.1.1a", "192.168.1.1"},
      {dialog->ipField(), "192.168.100.1001", "192.168.100.100"},  // no sixteenth character
      {dialog->ipField(), "abc", ""},
      {dialog->portField(), "910x0", "9100"},
      {dialog->portField(), "123456", "12345"},  // no sixth digit
  };
  for (const Case &c : cases) {
    type(c.field, c.typed);
    EXPECT_EQ(c.field->text(), c.kept) << c.typed.toStdString();
  }
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  EXPECT_TRUE(dialogClosed());
  EXPECT_EQ(store.getString(QStringLiteral("compat_printer_ip")), "");  // cancel stores nothing
}

TEST_F(CompatPrinterSettingsTest, AnEmptyAddressIsStoredWithoutATestOrAnEntry) {
  int dials = 0;
  compat_printer_settings::setTcpConnector([&dials](QString, quint16) -> QCoro::Task<QString> {
    ++dials;
    co_return QString();
  });
  CompatPrinterSettingsDialog *dialog = open();
  type(dialog->ipField(), "");
  type(dialog->portField(), "9300");
  dialog->setDpiIndex(0);
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  settle(100);
  EXPECT_TRUE(dialogClosed());
  EXPECT_EQ(dials, 0);
  EXPECT_TRUE(printers->connectedPrinterList.isEmpty());
  EXPECT_EQ(store.getString(QStringLiteral("compat_printer_ip"), "x"), "");
  EXPECT_EQ(store.getInt(QStringLiteral("compat_printer_port")), 9300);
  EXPECT_EQ(store.getInt(QStringLiteral("compat_printer_dpi_index")), 0);
  EXPECT_EQ(store.getInt(QStringLiteral("compat_print_transport")), 1);
}

TEST_F(CompatPrinterSettingsTest, PortsOutsideTheRangeAreRefusedAndAnEmptyPortIs9100) {
  EXPECT_EQ(compat_printer_settings::portFromField(""), 9100);
  EXPECT_EQ(compat_printer_settings::portFromField(" 9101 "), 9101);
  EXPECT_EQ(compat_printer_settings::portFromField("65535"), 65535);
  for (const char *bad : {"0", "65536", "70000", "99999"})
    EXPECT_FALSE(compat_printer_settings::portFromField(QString::fromLatin1(bad))) << bad;

  QList<quint16> dialled;
  compat_printer_settings::setTcpConnector([&dialled](QString, quint16 port) -> QCoro::Task<QString> {
    dialled << port;
    co_return QString();
  });
  CompatPrinterSettingsDialog *dialog = open();
  type(dialog->ipField(), "10.1.1.1");
  type(dialog->portField(), "70000");
  EXPECT_EQ(dialog->portField()->text(), "70000");
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  settle(100);
  EXPECT_TRUE(dialog->portRefused());
  EXPECT_FALSE(dialogClosed());
  EXPECT_TRUE(dialled.isEmpty());
  EXPECT_FALSE(store.contains(QStringLiteral("compat_printer_port")));
  // Typing mends the error state; an empty port is tested and stored as 9100.
  dialog->portField()->selectAll();
  QTest::keyClick(dialog->portField(), Qt::Key_Delete);
  EXPECT_TRUE(dialog->portField()->text().isEmpty());
  EXPECT_FALSE(dialog->portRefused());
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  settle(100);
  EXPECT_TRUE(dialogClosed());
  EXPECT_EQ(dialled, QList<quint16>{9100});
  EXPECT_EQ(store.getInt(QStringLiteral("compat_printer_port")), 9100);
}

TEST_F(CompatPrinterSettingsTest, ANewResolutionRescalesEveryBarcodeAndTheSameOneNone) {
  compat_printer_settings::setTcpConnector(
      [](QString, quint16) -> QCoro::Task<QString> { co_return QString(); });
  Barcode1DController *linear = addCode128("code", 3);
  Barcode2DController *matrix = addQr("qr", 3);
  const int undoEntries = int(editor.undoRedoController()->undoList().size());
  struct Case {
    int storedIndex;
    int chosenIndex;
    int expected;
  };
  // 300 -> 600 doubles; the same resolution changes nothing; 600 -> 203 rounds up.
  const Case cases[] = {{1, 2, 6}, {2, 2, 6}, {2, 0, 3}};
  for (const Case &c : cases) {
    globals::compatPrinterDpiIndex = c.storedIndex;
    CompatPrinterSettingsDialog *dialog = open();
    type(dialog->ipField(), "");
    dialog->setDpiIndex(c.chosenIndex);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    settle(100);
    ASSERT_TRUE(dialogClosed());
    EXPECT_EQ(linear->xDimension(), c.expected) << c.storedIndex << "->" << c.chosenIndex;
    EXPECT_EQ(matrix->xDimension(), c.expected);
  }
  EXPECT_EQ(int(editor.undoRedoController()->undoList().size()), undoEntries);
}

TEST_F(CompatPrinterSettingsTest, TheSameAddressTwiceMakesOneEntryWhateverTheLetterCase) {
  compat_printer_settings::setTcpConnector(
      [](QString, quint16) -> QCoro::Task<QString> { co_return QString(); });
  // An entry of the same uid in other letters is already listed.
  printers->connectedPrinterList.append(PrinterEntry(nlohmann::ordered_json{{"name", "Old"},
                                                                            {"uid", "COMPAT:10.2.2.2:9100"},
                                                                            {"IP", "10.2.2.2"},
                                                                            {"connectType", 1},
                                                                            {"isOldPrinter", true}}));
  for (int round = 0; round < 2; ++round) {
    CompatPrinterSettingsDialog *dialog = open();
    type(dialog->ipField(), "10.2.2.2");
    type(dialog->portField(), "9100");
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    settle(200);
    ASSERT_TRUE(pumpUntil([this] { return dialogClosed(); }));
  }
  EXPECT_EQ(printers->connectedPrinterList.size(), 1);
  EXPECT_EQ(printers->connectedPrinterList[0].text("name"), "Old");
}

// Against the printer simulator on a loopback address of its own.
class CompatPrinterSimTest : public CompatPrinterSettingsTest {
 protected:
  void SetUp() override {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    ip = options.address.toString();
  }
  void TearDown() override {
    testing_support::processEventsFor(5);
    sim->stop();
  }
  void confirmWith(CompatPrinterSettingsDialog *dialog) {
    type(dialog->ipField(), ip);
    type(dialog->portField(), "9100");
    dialog->setDpiIndex(1);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  }
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  QString ip;
};

TEST_F(CompatPrinterSimTest, AnOpenRawPortStoresTheSettingsAndMakesThePrinterPrimary) {
  CompatPrinterSettingsDialog *dialog = open();
  confirmWith(dialog);
  EXPECT_TRUE(dialog->isTesting());
  ASSERT_TRUE(pumpUntil([this] { return dialogClosed(); }));
  ASSERT_EQ(printers->connectedPrinterList.size(), 1);
  const PrinterEntry entry = printers->connectedPrinterList[0];
  const nlohmann::ordered_json expected = {
      {"name", "Compat (" + ip.toStdString() + ")"},
      {"driverName", ""},
      {"message", "IP : " + ip.toStdString()},
      {"IP", ip.toStdString()},
      {"model", "Compatible"},
      {"uid", "compat:" + ip.toStdString() + ":9100"},
      {"status", -1},
      {"usbport", 0},
      {"icon", PrintersController::modelPic(QStringLiteral("Compatible")).toStdString()},
      {"connectType", 1},
      {"isOldPrinter", true},
      {"networkPort", 9100}};
  for (auto it = expected.begin(); it != expected.end(); ++it)
    EXPECT_EQ(entry.value(it.key().c_str()), it.value()) << it.key();
  EXPECT_EQ(printers->getMainPrinterIndex(), 0);
  EXPECT_EQ(globals::connectType, 1);
  EXPECT_EQ(globals::currentIp, ip);
  EXPECT_EQ(globals::allProperty["networkPort"], 9100);
  EXPECT_EQ(store.getString(QStringLiteral("compat_printer_ip")), ip);
  EXPECT_EQ(store.getInt(QStringLiteral("compat_printer_port")), 9100);
  EXPECT_EQ(store.getInt(QStringLiteral("compat_printer_dpi_index")), 1);
  EXPECT_EQ(store.getInt(QStringLiteral("compat_print_transport")), 1);
  EXPECT_EQ(warnings(QStringLiteral("TCP 连通性测试失败")), 0);
}

TEST_F(CompatPrinterSimTest, AClosedRawPortIsTriedTwiceThenAsked) {
  ASSERT_TRUE(sim->setRawPortOpen(false));
  CompatPrinterSettingsDialog *dialog = open();
  confirmWith(dialog);
  const QString line = QStringLiteral("TCP 连通性测试失败 ") + ip + QStringLiteral(":9100: ");
  ASSERT_TRUE(pumpUntil([&] { return warnings(line) == 1; }));
  // The second try waits 700 ms on the test clock.
  clock.advance(650);
  testing_support::processEventsFor(50);
  EXPECT_EQ(warnings(line), 1);
  clock.advance(60);
  ASSERT_TRUE(pumpUntil([&] { return warnings(line) == 2; }));
  ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; }));
  EXPECT_FALSE(dialog->isTesting());
  EXPECT_EQ(question()->showMessage().toStdString(),
            shell::Tips().connectFail()["showMessage"].get<std::string>());
  // Cancel keeps the dialog for a correction; nothing is stored.
  QTest::mouseClick(question()->cancelButton(), Qt::LeftButton);
  settle(500);
  EXPECT_FALSE(dialogClosed());
  EXPECT_FALSE(store.contains(QStringLiteral("compat_printer_ip")));
  EXPECT_TRUE(printers->connectedPrinterList.isEmpty());
  // Asked again, confirm stores anyway.
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return warnings(line) == 3; }));
  clock.advance(710);
  ASSERT_TRUE(pumpUntil([&] { return question() != nullptr && warnings(line) == 4; }));
  QTest::mouseClick(question()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([this] { return dialogClosed(); }));
  EXPECT_EQ(store.getString(QStringLiteral("compat_printer_ip")), ip);
  EXPECT_EQ(printers->connectedPrinterList.size(), 1);
}

TEST_F(CompatPrinterSimTest, ClosingTheDialogDuringTheTestStoresNothing) {
  ASSERT_TRUE(sim->setRawPortOpen(false));
  CompatPrinterSettingsDialog *dialog = open();
  confirmWith(dialog);
  const QString line = QStringLiteral("TCP 连通性测试失败 ") + ip;
  ASSERT_TRUE(pumpUntil([&] { return warnings(line) == 1; }));
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  EXPECT_TRUE(dialogClosed());
  clock.advance(1000);
  testing_support::processEventsFor(100);
  EXPECT_EQ(warnings(line), 1);  // no second try
  EXPECT_EQ(question(), nullptr);
  EXPECT_FALSE(store.contains(QStringLiteral("compat_printer_ip")));
  EXPECT_TRUE(printers->connectedPrinterList.isEmpty());
}

TEST_F(CompatPrinterSettingsTest, AConnectorThatNeverAnswersFailsAfterThreeSeconds) {
  compat_printer_settings::setTcpConnector(neverAnswers);
  RunningTask<bool> test(compat_printer_settings::testTcp(QStringLiteral("10.9.9.9"), 9100));
  clock.advance(2990);
  EXPECT_FALSE(test.done());
  clock.advance(20);
  ASSERT_TRUE(test.done());
  EXPECT_FALSE(test.take());
  EXPECT_EQ(warnings(QStringLiteral("TCP 连通性测试失败 10.9.9.9:9100: connect timed out after 3000 ms")), 1);
}

TEST_F(CompatPrinterSettingsTest, AConfirmWhileTestingDoesNothing) {
  int dials = 0;
  compat_printer_settings::setTcpConnector([&dials](QString, quint16) {
    ++dials;
    return neverAnswers({}, 0);
  });
  CompatPrinterSettingsDialog *dialog = open();
  type(dialog->ipField(), "10.3.3.3");
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog->isTesting());
  EXPECT_EQ(dials, 1);
  EXPECT_TRUE(dialog->confirmButton()->text().isEmpty());  // the busy indicator instead
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  clock.advance(10000);
  EXPECT_TRUE(dialogClosed());
}

}  // namespace
