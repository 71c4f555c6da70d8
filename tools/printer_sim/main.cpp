// printer-sim: a simulated printer on a loopback address, for the demo and for tests
// that run the application as a separate process.
#include "printer_sim/printer_simulator.h"

#include "core/sdk_log.h"
#include "core/timer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QTextStream>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

#include <stdexcept>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

// Quits the event loop on SIGINT and SIGTERM, so the USB device files are removed.
void quitOnSignals(QCoreApplication &app) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
    return;
  }
  auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
}

struct IntOption {
  const char *name;
  const char *valueName;
  const char *help;
  std::function<void(printer_sim::Faults &, qint64)> apply;
};

// The fault settings, each one option (see Faults for the meaning of counts).
const std::vector<IntOption> &faultOptions() {
  using printer_sim::Faults;
  static const std::vector<IntOption> options = {
      {"resend", "N", "Answer the next N data frames with 0x28 (send again); -1: all.",
       [](Faults &f, qint64 v) { f.resendRequests = int(v); }},
      {"out-of-step", "N", "Answer the next N data frames with 0x20 (identifiers out of step); -1: all.",
       [](Faults &f, qint64 v) { f.outOfStep = int(v); }},
      {"other-code", "N", "Answer the next N data frames with the code of --other-code-value; -1: all.",
       [](Faults &f, qint64 v) { f.otherCodeReplies = int(v); }},
      {"other-code-value", "CODE", "The control code of --other-code (default 4).",
       [](Faults &f, qint64 v) { f.otherCode = std::uint8_t(v); }},
      {"status-byte-replies", "N", "Answer the next N data frames with one status byte; -1: all.",
       [](Faults &f, qint64 v) { f.statusByteReplies = int(v); }},
      {"status-byte", "VALUE", "The status byte of --status-byte-replies (default 3).",
       [](Faults &f, qint64 v) { f.statusByte = std::uint8_t(v); }},
      {"bad-md5", "N", "Give the next N reply frames a wrong MD5; -1: all.",
       [](Faults &f, qint64 v) { f.badMd5 = int(v); }},
      {"no-reply", "N", "Leave the next N requests on the data link unanswered; -1: all.",
       [](Faults &f, qint64 v) { f.noReply = int(v); }},
      {"bad-check", "N", "Answer the next N identity checks with an empty status field; -1: all.",
       [](Faults &f, qint64 v) { f.badCheckReplies = int(v); }},
      {"delay", "MS", "Wait MS milliseconds before every answer on the data link.",
       [](Faults &f, qint64 v) { f.delayMs = v; }},
      {"stall-after", "BYTES", "Stop the next answer after BYTES bytes and say nothing more on that link.",
       [](Faults &f, qint64 v) { f.stallAfterBytes = v; }},
      {"refuse-connect", "N", "Answer the next N connect requests with 0x04 and close the link; -1: all.",
       [](Faults &f, qint64 v) { f.refuseConnect = int(v); }},
      {"close-after", "BYTES", "Cut the next answer after BYTES bytes and close the link.",
       [](Faults &f, qint64 v) { f.closeAfterBytes = v; }},
      {"split-pause", "MS", "Pause between the pieces of a split answer (default 20).",
       [](Faults &f, qint64 v) { f.splitPauseMs = v; }},
      {"status-garbage", "BYTES", "Write BYTES undecryptable bytes before every status message.",
       [](Faults &f, qint64 v) { f.statusGarbageBytes = int(v); }},
      {"slow-reader", "BYTES", "Read at most BYTES bytes per 100 ms from the data link.",
       [](Faults &f, qint64 v) { f.slowReaderBytes = v; }},
      {"raw-slow-reader", "BYTES",
       "Read at most BYTES bytes per 100 ms from each raw print connection, echoing nothing.",
       [](Faults &f, qint64 v) { f.rawSlowReaderBytes = v; }},
  };
  return options;
}

qint64 parseNumber(const QString &text, const QString &option) {
  bool ok = false;
  const qint64 value =
      text.startsWith(QLatin1String("0x")) ? text.mid(2).toLongLong(&ok, 16) : text.toLongLong(&ok);
  if (!ok) {
    throw std::invalid_argument(("--" + option + ": not a number: " + text).toStdString());
  }
  return value;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("printer-sim"));
  QTextStream out(stdout);
  QTextStream err(stderr);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "A simulated label printer on one loopback address: data port 9001 (plain or encrypted channel), "
      "status port 9000, raw port 9100 and UDP discovery on 5354, optionally a USB device for the "
      "communication library's simulated backend. The channel key comes from the configuration "
      "(\"aesChannelKey\", or the environment variable ZANTOR_AES_CHANNEL_KEY), never from the command "
      "line."));
  parser.addHelpOption();
  const QCommandLineOption address(
      QStringLiteral("address"),
      QStringLiteral("Listen on this loopback address, or on an address of one of this machine's "
                     "interfaces (default: a free 127.x.y.z)."),
      QStringLiteral("A"));
  const QCommandLineOption persona(
      QStringLiteral("persona"),
      QStringLiteral("The printer's persona file (default: a built-in current printer "
                     "on the encrypted channel)."),
      QStringLiteral("FILE"));
  const QCommandLineOption usbDir(QStringLiteral("usb-dir"),
                                  QStringLiteral("Plug the printer in as a USB device in this folder "
                                                 "(QVMESSAGE_USB_BACKEND=sim:DIR)."),
                                  QStringLiteral("DIR"));
  const QCommandLineOption bleDir(QStringLiteral("ble-dir"),
                                  QStringLiteral("Advertise the printer as a Bluetooth LE peripheral in this "
                                                 "folder (ZANTOR_BLE_BACKEND=sim:DIR)."),
                                  QStringLiteral("DIR"));
  const QCommandLineOption bleName(
      QStringLiteral("ble-name"),
      QStringLiteral("The printer's advertised Bluetooth LE name (with --ble-dir; "
                     "default PRINTER-xxxxxx-LE)."),
      QStringLiteral("NAME"));
  const QCommandLineOption bleOther(
      QStringLiteral("ble-other"),
      QStringLiteral("Another device that only advertises in the --ble-dir folder, "
                     "as ADDRESS,NAME,RSSI (repeatable)."),
      QStringLiteral("DEVICE"));
  const QCommandLineOption statusInterval(
      QStringLiteral("status-interval"),
      QStringLiteral("Send \"req;status;N\" every MS milliseconds (0: only when "
                     "a status session opens)."),
      QStringLiteral("MS"));
  const QCommandLineOption discoveryFields(QStringLiteral("discovery-fields"),
                                           QStringLiteral("Answer discovery in the 8-, 9- or 10-field form."),
                                           QStringLiteral("N"));
  const QCommandLineOption splitAt(QStringLiteral("split-at"),
                                   QStringLiteral("Write answers in pieces cut at these byte positions "
                                                  "(comma-separated; negative counts from the end)."),
                                   QStringLiteral("LIST"));
  const QCommandLineOption deaf(QStringLiteral("deaf-heartbeat"),
                                QStringLiteral("Leave the heartbeat pings of the status port unanswered."));
  const QCommandLineOption stallReading(
      QStringLiteral("stall-reading"),
      QStringLiteral("Stop reading the data links, so the sender's writes wait."));
  const QCommandLineOption closedStatus(QStringLiteral("closed-status-port"),
                                        QStringLiteral("Refuse connections to the status port."));
  const QCommandLineOption closedData(QStringLiteral("closed-data-port"),
                                      QStringLiteral("Refuse connections to the data port (9001)."));
  const QCommandLineOption discoverySilent(
      QStringLiteral("discovery-silent"), QStringLiteral("Leave discovery requests on UDP 5354 unanswered."));
  const QCommandLineOption closedRaw(QStringLiteral("closed-raw-port"),
                                     QStringLiteral("Refuse connections to the raw print ports (9100)."));
  const QCommandLineOption rawRecord(
      QStringLiteral("raw-record"),
      QStringLiteral("Append every printer-language byte received (port 9100 and "
                     "USB) to this file."),
      QStringLiteral("FILE"));
  const QCommandLineOption logDir(QStringLiteral("log-dir"),
                                  QStringLiteral("Write the log file logs.txt into this folder."),
                                  QStringLiteral("DIR"));
  const QCommandLineOption writeLabels(
      QStringLiteral("write-labels"),
      QStringLiteral("Write every label the raw print jobs print as label-<n>.png into this folder."),
      QStringLiteral("DIR"));
  const QCommandLineOption inspectEvery(
      QStringLiteral("inspect-every"),
      QStringLiteral("Let the camera inspect the next label every MS milliseconds (0: never)."),
      QStringLiteral("MS"));
  const QCommandLineOption announceTakeover(
      QStringLiteral("announce-takeover"),
      QStringLiteral(
          "Tell the open status sessions that HOST took the printer over, after --announce-after s."),
      QStringLiteral("HOST"));
  const QCommandLineOption announceAfter(QStringLiteral("announce-after"),
                                         QStringLiteral("Seconds before --announce-takeover (default 10)."),
                                         QStringLiteral("S"));
  parser.addOptions({announceTakeover, announceAfter});
  const QCommandLineOption failCommand(
      QStringLiteral("fail-command"),
      QStringLiteral("Answer the named command with CODE (default 500) instead of carrying it out, COUNT "
                     "times (default 1; -1: always) after SKIP answers carried out (default 0); "
                     "repeatable, one command each."),
      QStringLiteral("COMMAND[:COUNT[:CODE[:SKIP]]]"));
  parser.addOption(failCommand);
  parser.addOptions({address, persona, usbDir, bleDir, bleName, bleOther, statusInterval, discoveryFields,
                     splitAt, deaf, closedStatus, closedData, discoverySilent, closedRaw, rawRecord, logDir,
                     writeLabels, inspectEvery, stallReading});
  std::vector<QCommandLineOption> faultFlags;
  for (const IntOption &o : faultOptions()) {
    faultFlags.emplace_back(QString::fromLatin1(o.name), QString::fromLatin1(o.help),
                            QString::fromLatin1(o.valueName));
    parser.addOption(faultFlags.back());
  }
  parser.process(app);

  try {
    if (parser.isSet(logDir)) {
      sdk_func::setLogDirectory(parser.value(logDir));
    }
    printer_sim::SimulatorOptions options;
    options.persona = parser.isSet(persona) ? printer_sim::Persona::load(parser.value(persona))
                                            : printer_sim::Persona::current(true);
    if (parser.isSet(statusInterval)) {
      options.persona.statusIntervalMs =
          parseNumber(parser.value(statusInterval), QStringLiteral("status-interval"));
    }
    if (parser.isSet(discoveryFields)) {
      options.persona.discoveryFields =
          int(parseNumber(parser.value(discoveryFields), QStringLiteral("discovery-fields")));
    }
    if (parser.isSet(address)) {
      options.address = QHostAddress(parser.value(address));
      // An interface's address only where one of this machine's interfaces holds it
      // (the demo's own network namespace): the printer is then found by the search.
      if (options.address.isNull() ||
          (!options.address.isLoopback() && !QNetworkInterface::allAddresses().contains(options.address))) {
        throw std::invalid_argument(
            "--address must be a loopback address such as 127.0.5.7 or an address of one of this "
            "machine's interfaces");
      }
    } else {
      options.address = printer_sim::pickLoopbackAddress();
    }
    options.usbFolder = parser.value(usbDir);
    options.bleFolder = parser.value(bleDir);
    options.bleName = parser.value(bleName);
    for (const QString &other : parser.values(bleOther)) {
      const QStringList parts = other.split(QLatin1Char(','));
      if (parts.size() != 3) {
        throw std::invalid_argument("--ble-other takes ADDRESS,NAME,RSSI");
      }
      options.bleOthers << printer_sim::BleAdvertisement{
          parts[0].trimmed(), parts[1], int(parseNumber(parts[2].trimmed(), QStringLiteral("ble-other")))};
    }

    printer_sim::Faults faults;
    for (size_t i = 0; i < faultFlags.size(); ++i) {
      if (parser.isSet(faultFlags[i])) {
        faultOptions()[i].apply(faults,
                                parseNumber(parser.value(faultFlags[i]), faultFlags[i].names().first()));
      }
    }
    if (parser.isSet(splitAt)) {
      for (const QString &piece : parser.value(splitAt).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        faults.splitAt << parseNumber(piece.trimmed(), QStringLiteral("split-at"));
      }
    }
    for (const QString &spec : parser.values(failCommand)) {
      auto [command, fault] = printer_sim::parseCommandFault(spec);
      faults.commandFaults[command] = fault;
    }
    faults.deafHeartbeat = parser.isSet(deaf);
    faults.stallReading = parser.isSet(stallReading);
    faults.statusPortClosed = parser.isSet(closedStatus);
    faults.dataPortClosed = parser.isSet(closedData);
    faults.discoverySilent = parser.isSet(discoverySilent);

    printer_sim::PrinterSimulator simulator(options);
    simulator.faults().set(faults);
    QString error;
    if (!simulator.start(&error)) {
      err << "printer-sim: " << error << Qt::endl;
      return 1;
    }
    if (parser.isSet(closedRaw) && !simulator.setRawPortOpen(false, &error)) {
      err << "printer-sim: " << error << Qt::endl;
      return 1;
    }
    out << "printer simulator \"" << options.persona.name << "\" listening on " << options.address.toString()
        << " (data 9001, status 9000, raw 9100, discovery udp 5354"
        << (options.persona.aesChannel ? ", encrypted channel)" : ", plain channel)") << Qt::endl;
    if (!options.usbFolder.isEmpty()) {
      out << "USB device: " << simulator.usbSocketPath() << Qt::endl;
    }

    // The camera inspects a label now and then, as on a running line.
    core::Timer inspector;
    if (parser.isSet(inspectEvery)) {
      const qint64 every = parseNumber(parser.value(inspectEvery), QStringLiteral("inspect-every"));
      QObject::connect(&inspector, &core::Timer::timeout, &app, [&simulator] { simulator.inspectLabel(); });
      if (every > 0)
        inspector.start(every);
    }

    // Another computer takes the printer over once, for the takeover demo.
    core::Timer announcer;
    if (parser.isSet(announceTakeover)) {
      const qint64 after = parser.isSet(announceAfter)
                               ? parseNumber(parser.value(announceAfter), QStringLiteral("announce-after"))
                               : 10;
      const QString host = parser.value(announceTakeover);
      QObject::connect(&announcer, &core::Timer::timeout, &app, [&simulator, &announcer, host] {
        announcer.stop();
        simulator.announceTakeover(host);
      });
      announcer.start(after * 1000);
    }

    // The recording is copied out as it grows, soon enough that the file of a simulator
    // killed mid-job holds what it had read.
    core::Timer recorder;
    qsizetype recorded = 0;
    if (parser.isSet(rawRecord)) {
      const QString path = parser.value(rawRecord);
      QObject::connect(&recorder, &core::Timer::timeout, &app, [&simulator, &recorded, path, &err] {
        const QByteArray all = simulator.state().rawRecording();
        if (all.size() <= recorded) {
          return;
        }
        QFile file(path);
        if (!file.open(QIODevice::Append) || file.write(all.mid(recorded)) < 0) {
          err << "printer-sim: cannot append to " << path << ": " << file.errorString() << Qt::endl;
          return;
        }
        recorded = all.size();
      });
      recorder.start(10);
    }
    // The printed labels are written anew whenever a raw job grows.
    core::Timer labelWriter;
    qsizetype interpreted = 0;
    if (parser.isSet(writeLabels)) {
      const QString folder = parser.value(writeLabels);
      QObject::connect(&labelWriter, &core::Timer::timeout, &app, [&simulator, &interpreted, folder, &err] {
        qsizetype size = 0;
        for (const QByteArray &job : simulator.state().rawJobs())
          size += job.size();
        if (size == interpreted)
          return;
        interpreted = size;
        if (!printer_sim::writeLabelPages(simulator.state().printedLabels().labels, folder))
          err << "printer-sim: cannot write the labels into " << folder << Qt::endl;
      });
      labelWriter.start(500);
    }
    quitOnSignals(app);
    const int code = app.exec();
    simulator.stop();
    return code;
  } catch (const std::exception &e) {
    err << "printer-sim: " << e.what() << Qt::endl;
    return 2;
  }
}
