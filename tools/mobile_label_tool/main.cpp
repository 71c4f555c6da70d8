/*
 * Runs the command named by the first argument and gets back its output, its error text and an
 * exit code in one result. The commands return their text instead of printing it, and main writes
 * both parts out at the end.
 */
#include "snapshot_command.h"
#include "tool_language.h"
#include "znte_command.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

// No window: an offscreen application gives the text measures their fonts.
int main(int argc, char *argv[]) {
  // The platform plugin is picked while QGuiApplication is constructed, so the variable must be
  // set before that. A value the caller has already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QGuiApplication app(argc, argv);
  applyProgramLanguage();
  QStringList arguments = QCoreApplication::arguments().mid(1);
  // Without arguments the command is an empty string, which matches no branch and ends in the
  // usage text with exit code 2.
  const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
  MobileToolResult result;
  // Standard input is read for these two only; the znte commands take file names and would
  // otherwise wait for the end of a stream they don't use.
  if (command == QLatin1String("snapshot") || command == QLatin1String("layout")) {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
      std::fputs("error: cannot read standard input\n", stderr);
      return 1;
    }
    const QByteArray input = in.readAll();
    result = command == QLatin1String("layout") ? runLayoutCommand(arguments, input)
                                                : runSnapshotCommand(arguments, input);
  } else if (command == QLatin1String("open-znte")) {
    result = runOpenZnteCommand(arguments);
  } else if (command == QLatin1String("save-znte")) {
    result = runSaveZnteCommand(arguments);
  } else {
    result = MobileToolResult{2,
                              {},
                              "usage: mobile_label_tool snapshot [--no-print-defaults] < snapshot.json\n"
                              "       mobile_label_tool layout < snapshot.json\n"
                              "       mobile_label_tool open-znte FILE\n"
                              "       mobile_label_tool save-znte SNAPSHOT OUT [--share] [--redact]\n"};
  }
  std::fwrite(result.out.constData(), 1, size_t(result.out.size()), stdout);
  std::fwrite(result.err.constData(), 1, size_t(result.err.size()), stderr);
  return result.exitCode;
}
