// update-sim: the fake update server on a loopback address, for the demo and for tests
// that run the application as a separate process.
#include "update_sim/update_server_simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("A fake update server on loopback."));
  parser.addHelpOption();
  const QCommandLineOption address(QStringLiteral("address"),
                                   QStringLiteral("Loopback address to listen on."),
                                   QStringLiteral("address"), QStringLiteral("127.0.0.1"));
  const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free one)."),
                                QStringLiteral("port"), QStringLiteral("0"));
  const QCommandLineOption notes(QStringLiteral("release-notes"),
                                 QStringLiteral("File served as /releaseNotes.json."),
                                 QStringLiteral("file"));
  const QCommandLineOption firmware(
      QStringLiteral("firmware-version"),
      QStringLiteral(
          "Offer an application firmware of this version (/release/version.json and its package)."),
      QStringLiteral("version"));
  parser.addOptions({address, port, notes, firmware});
  parser.process(app);

  const QHostAddress host(parser.value(address));
  if (!host.isLoopback()) {
    QTextStream(stderr) << "update-sim: only loopback addresses are served\n";
    return 2;
  }
  update_sim::UpdateServerSimulator server;
  if (parser.isSet(notes)) {
    QFile file(parser.value(notes));
    if (!file.open(QIODevice::ReadOnly)) {
      QTextStream(stderr) << "update-sim: cannot read " << file.fileName() << '\n';
      return 2;
    }
    server.setRoute(QStringLiteral("/releaseNotes.json"), update_sim::Route{200, file.readAll()});
  }
  if (!server.listen(host, quint16(parser.value(port).toUInt()))) {
    QTextStream(stderr) << "update-sim: cannot listen on " << host.toString() << '\n';
    return 1;
  }
  if (parser.isSet(firmware)) {
    server.offerFirmware(parser.value(firmware));
  }
  QTextStream(stdout) << server.baseUrl().toString() << Qt::endl;
  return app.exec();
}
