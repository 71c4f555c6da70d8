// cloud-sim: the fake cloud as a program, for the demo and for trying the account
// screens by hand. One-time codes are printed, since no mail leaves the machine.
#include "cloud_sim/cloud_simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("cloud-sim"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("A fake of the maker's cloud on a loopback address."));
  parser.addHelpOption();
  const QCommandLineOption address(QStringLiteral("address"),
                                   QStringLiteral("Loopback address to listen on."),
                                   QStringLiteral("address"), QStringLiteral("127.0.0.1"));
  const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free one)."),
                                QStringLiteral("port"), QStringLiteral("0"));
  const QCommandLineOption user(QStringLiteral("user"),
                                QStringLiteral("An account to create, e-mail:password."),
                                QStringLiteral("email:password"));
  parser.addOptions({address, port, user});
  parser.process(app);

  cloud_sim::CloudSimulator simulator;
  simulator.setMailListener([](const cloud_sim::SentMail &mail) {
    std::printf("[cloud-sim] mail to %s: code %s\n", mail.email.toUtf8().constData(),
                mail.code.toUtf8().constData());
    std::fflush(stdout);
  });
  for (const QString &entry : parser.values(user)) {
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    if (colon <= 0) {
      std::fprintf(stderr, "cloud-sim: --user needs e-mail:password\n");
      return 2;
    }
    simulator.addUser({entry.left(colon), entry.mid(colon + 1)});
  }
  QString error;
  const QHostAddress listenAddress(parser.value(address));
  if (listenAddress.isNull()) {
    std::fprintf(stderr, "cloud-sim: not an address: %s\n", parser.value(address).toUtf8().constData());
    return 2;
  }
  if (!simulator.start(listenAddress, &error, quint16(parser.value(port).toUInt()))) {
    std::fprintf(stderr, "cloud-sim: %s\n", error.toUtf8().constData());
    return 1;
  }
  std::printf("[cloud-sim] listening on %s\n", simulator.baseUrl().toUtf8().constData());
  std::fflush(stdout);
  return app.exec();
}
