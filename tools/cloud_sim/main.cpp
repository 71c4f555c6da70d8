// cloud-sim: the fake cloud as a program, for the demo and for trying the account
// screens by hand. One-time codes are printed, since no mail leaves the machine.
#include "cloud_sim/cloud_simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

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
  const QCommandLineOption omiScript(QStringLiteral("omi-script"),
                                     QStringLiteral("The assistant's script (JSON) for the chat."),
                                     QStringLiteral("file"));
  const QCommandLineOption omiFiles(
      QStringLiteral("omi-files"), QStringLiteral("Folder served under /omi-files/."), QStringLiteral("dir"));
  const QCommandLineOption ossBucket(QStringLiteral("oss-bucket"),
                                     QStringLiteral("Bucket the /oss form post must name; the access key "
                                                    "secret is read from CLOUD_SIM_OSS_SECRET."),
                                     QStringLiteral("bucket"));
  const QCommandLineOption ossKeyId(QStringLiteral("oss-key-id"),
                                    QStringLiteral("Access key id the /oss form post must carry."),
                                    QStringLiteral("id"));
  parser.addOptions({address, port, user, omiScript, omiFiles, ossBucket, ossKeyId});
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
  if (parser.isSet(omiScript)) {
    QFile script(parser.value(omiScript));
    QString problem;
    if (!script.open(QIODevice::ReadOnly) || !simulator.setOmiScript(script.readAll(), &problem)) {
      std::fprintf(stderr, "cloud-sim: cannot use the assistant script %s: %s\n",
                   parser.value(omiScript).toUtf8().constData(),
                   (problem.isEmpty() ? script.errorString() : problem).toUtf8().constData());
      return 2;
    }
  }
  if (parser.isSet(omiFiles)) {
    if (!QFileInfo(parser.value(omiFiles)).isDir()) {
      std::fprintf(stderr, "cloud-sim: not a folder: %s\n", parser.value(omiFiles).toUtf8().constData());
      return 2;
    }
    simulator.setOmiFiles(parser.value(omiFiles));
  }
  if (parser.isSet(ossBucket) || parser.isSet(ossKeyId)) {
    simulator.setOssCredentials(parser.value(ossBucket), parser.value(ossKeyId),
                                qEnvironmentVariable("CLOUD_SIM_OSS_SECRET"));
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
