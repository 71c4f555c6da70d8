/*
 * Picks the hunspell dictionary for a language code and runs the program once per call to sift a
 * word list. An empty set means that every word is known, while nullopt means that no verdict was
 * reached, so callers must tell the two apart.
 */
#include "i18n/checker/spelling.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace spelling {

QString dictionaryFor(const QString &code) {
  if (code == QLatin1String("cs")) {
    return QStringLiteral("cs_CZ");
  }
  if (code == QLatin1String("es")) {
    return QStringLiteral("es_ES");
  }
  // Any code but "cs" and "es" lands here, "zh" included.
  return QStringLiteral("en_US");
}

std::optional<QSet<QString>> unknownWords(const QString &dictionary, const QStringList &words) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("hunspell"));
  if (program.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/share/hunspell/%1.dic").arg(dictionary))) {
    return std::nullopt;
  }
  QProcess hunspell;
  hunspell.setProcessChannelMode(QProcess::SeparateChannels);
  // -l: print the words it does not know, one a line; -i: the input's encoding.
  hunspell.start(program, {QStringLiteral("-d"), dictionary, QStringLiteral("-i"), QStringLiteral("utf-8"),
                           QStringLiteral("-l")});
  if (!hunspell.waitForStarted()) {
    return std::nullopt;
  }
  hunspell.write(words.join(QLatin1Char('\n')).toUtf8() + '\n');
  // hunspell reads until its input ends; with the channel left open, the wait below, which has no
  // time limit, would not return.
  hunspell.closeWriteChannel();
  if (!hunspell.waitForFinished(-1) || hunspell.exitStatus() != QProcess::NormalExit) {
    return std::nullopt;
  }
  QSet<QString> unknown;
  for (const QByteArray &line : hunspell.readAllStandardOutput().split('\n')) {
    if (!line.isEmpty()) {
      unknown.insert(QString::fromUtf8(line));
    }
  }
  return unknown;
}

}  // namespace spelling
