// The real program, offscreen, against a simulated printer on a loopback address of its
// own: what it does with printers from its start on, observed through the status lines
// it writes when ZANTOR_STATUS_TRACE=1.

#include "core/qsettings_preferences.h"
#include "printer_sim/printer_simulator.h"
#include "testing/program_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace {

constexpr int kGenerousMs = 60000;
const QByteArray kE2eChannelKey = QByteArrayLiteral("e2e-channel-key1");

class ZantorWithPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    program = QCoreApplication::applicationDirPath() + QStringLiteral("/zantor");
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    testing_support::prepareProgramHome(home);
    QDir(home.path()).mkpath(QStringLiteral("usb"));
  }

  void TearDown() override {
    if (zantor.state() != QProcess::NotRunning) {
      zantor.kill();
      zantor.waitForFinished();
    }
    if (sim) {
      sim->stop();
    }
  }

  // The preferences file the program reads (the user's configuration folder).
  QString preferencesFile() const {
    return home.filePath(QStringLiteral("config/Zantor Electronics Co., Ltd./ZANTOR/preferences.ini"));
  }

  QString startPrinter(bool onUsb) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(true);
    // Like a real printer, it reports its status on a cadence, not only when the status
    // session opens: the settings read-back after the connect resets the shown status.
    options.persona.statusIntervalMs = 1000;
    options.channelKey = kE2eChannelKey;
    if (onUsb) {
      options.usbFolder = home.filePath(QStringLiteral("usb"));
    }
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    EXPECT_TRUE(sim->start(&error)) << error.toStdString();
    return options.address.toString();
  }

  void startProgram() {
    QProcessEnvironment env = testing_support::programEnvironment(home);
    env.insert(QStringLiteral("ZANTOR_AES_CHANNEL_KEY"), QString::fromLatin1(kE2eChannelKey));
    env.insert(QStringLiteral("QVMESSAGE_USB_BACKEND"),
               QStringLiteral("sim:") + home.filePath(QStringLiteral("usb")));
    env.insert(QStringLiteral("ZANTOR_STATUS_TRACE"), QStringLiteral("1"));
    zantor.setProcessEnvironment(env);
    zantor.setWorkingDirectory(home.path());
    zantor.setProcessChannelMode(QProcess::MergedChannels);
    zantor.start(program, {});
    ASSERT_TRUE(zantor.waitForStarted());
    started.start();
  }

  // Reads the program's output as it comes until a status line satisfies the test (or
  // the program ends, or the generous bound passes); gives that line.
  QString waitForStatus(const std::function<bool(const QString &)> &accept) {
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < kGenerousMs) {
      while (zantor.canReadLine()) {
        const QString line = QString::fromUtf8(zantor.readLine()).trimmed();
        output << line;
        // The program's console prints some texts without a line end, so a status
        // line may follow one of them on the same line.
        const qsizetype at = line.indexOf(QLatin1String("[ZANTOR] status "));
        if (at >= 0 && accept(line.mid(at))) {
          return line.mid(at);
        }
      }
      if (zantor.state() != QProcess::Running) {
        break;
      }
      zantor.waitForReadyRead(500);
    }
    return {};
  }

  QString transcript() const { return output.join('\n'); }

  // The printer the program reconnects at its start.
  void storeNetworkPrinter(const QString &address) {
    core::QSettingsPreferences store(preferencesFile());
    const nlohmann::ordered_json saved{{"name", "Desk"}, {"IP", address.toStdString()}, {"connectType", 1}};
    store.setString(QStringLiteral("connect_printer_info"), QString::fromStdString(saved.dump()));
  }

  // Lets the program run (its output read) until the printer's command log satisfies
  // the test, or the generous bound passes.
  bool waitForCommands(const std::function<bool(const QStringList &)> &accept) {
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < kGenerousMs && zantor.state() == QProcess::Running) {
      if (accept(sim->state().commands())) {
        return true;
      }
      zantor.waitForReadyRead(200);
      while (zantor.canReadLine()) {
        output << QString::fromUtf8(zantor.readLine()).trimmed();
      }
    }
    return accept(sim->state().commands());
  }

  QTemporaryDir home;
  QString program;
  QProcess zantor;
  QElapsedTimer started;
  QStringList output;
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
};

TEST_F(ZantorWithPrinter, StoredNetworkPrinterIsReconnectedAtStartAndItsStatusShown) {
  const QString address = startPrinter(false);
  storeNetworkPrinter(address);
  startProgram();
  const QString connected = waitForStatus([&](const QString &line) {
    return line.contains(QLatin1String("connected=1")) && line.contains("msg=Host : " + address);
  });
  ASSERT_FALSE(connected.isEmpty()) << transcript().toStdString();
  EXPECT_TRUE(connected.contains("IP : " + address)) << connected.toStdString();
  // The status the printer reports reaches the listed entry.
  const QString withStatus = waitForStatus([&](const QString &line) {
    return line.contains("IP : " + address + " [") && !line.contains("IP : " + address + " []");
  });
  EXPECT_FALSE(withStatus.isEmpty()) << transcript().toStdString();
  std::fprintf(stderr, "network printer connected after %lld ms\n",
               static_cast<long long>(started.elapsed()));
}

TEST_F(ZantorWithPrinter, ConnectReadsTheSettingsBackAndThenLoadsTheErrorDatabase) {
  const QString address = startPrinter(false);
  storeNetworkPrinter(address);
  startProgram();
  // The read-back's three commands, in order, and after them the database download.
  const auto readBackThenDatabase = [](const QStringList &commands) {
    const qsizetype info = commands.indexOf(QStringLiteral("getAllInfo"));
    const qsizetype properties = commands.indexOf(QStringLiteral("getAllProperty"), info + 1);
    const qsizetype series = commands.indexOf(QStringLiteral("getPrinterSeries"), properties + 1);
    return info >= 0 && properties > info && series > properties &&
           commands.indexOf(QStringLiteral("fileDownload"), series + 1) > series;
  };
  EXPECT_TRUE(waitForCommands(readBackThenDatabase))
      << sim->state().commands().join(' ').toStdString() << "\n"
      << transcript().toStdString();
}

TEST_F(ZantorWithPrinter, UsbPrinterAppearsAndIsPrunedWhenUnplugged) {
  startPrinter(true);
  startProgram();
  const QString connected = waitForStatus([](const QString &line) {
    return line.contains(QLatin1String("connected=1")) && line.contains(QLatin1String("msg=USB : "));
  });
  ASSERT_FALSE(connected.isEmpty()) << transcript().toStdString();
  std::fprintf(stderr, "USB printer connected after %lld ms\n", static_cast<long long>(started.elapsed()));
  EXPECT_TRUE(connected.contains(QLatin1String("printers=USB : "))) << connected.toStdString();

  sim->unplugUsb();
  const QString pruned = waitForStatus([](const QString &line) {
    return line.contains(QLatin1String("connected=0")) && line.endsWith(QLatin1String("printers="));
  });
  EXPECT_FALSE(pruned.isEmpty()) << transcript().toStdString();
  // The status line shows the text of the state, not its key.
  EXPECT_TRUE(pruned.contains(QLatin1String("msg=Not Connected"))) << pruned.toStdString();
}

}  // namespace
