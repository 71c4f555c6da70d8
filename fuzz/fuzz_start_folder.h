#pragma once

// A fuzz run works in a scratch folder of its own (whatever the readers write goes
// there), but the folders and files it is given are meant from the folder it was
// started in: the seed folder of ZANTOR_FUZZ_SEEDS, the corpus folders, and where
// libFuzzer writes its findings (crash-*, timeout-*). They are anchored there before
// the run changes folder.

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstring>
#include <vector>

namespace decoder_fuzz {

// The folder as given, or under start when it is relative; empty stays empty.
inline QString anchoredPath(const QString &path, const QString &start) {
  if (path.isEmpty())
    return path;
  return QDir::cleanPath(QDir(start).absoluteFilePath(path));
}

// libFuzzer's options that name a file or folder.
inline bool namesAPath(const QByteArray &option) {
  static const char *const kPathOptions[] = {
      "-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-merge_control_file=", "-features_dir="};
  for (const char *prefix : kPathOptions)
    if (option.startsWith(prefix))
      return true;
  return false;
}

// The command line with its corpus folders and path options anchored at start, and
// the findings written to start unless the line says where ("-artifact_prefix=").
inline std::vector<QByteArray> anchoredArguments(const std::vector<QByteArray> &arguments,
                                                 const QString &start) {
  std::vector<QByteArray> out;
  bool artifactsPlaced = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const QByteArray &argument = arguments[i];
    if (i == 0 || argument.isEmpty()) {
      out.push_back(argument);
    } else if (argument.startsWith('-')) {
      const qsizetype equals = argument.indexOf('=');
      if (namesAPath(argument) && equals > 0) {
        const QByteArray option = argument.left(equals + 1);
        const QByteArray value = argument.mid(equals + 1);
        artifactsPlaced =
            artifactsPlaced || option == "-artifact_prefix=" || option == "-exact_artifact_path=";
        // A prefix may end in a separator (a folder) or not (a file name's start).
        QByteArray anchored = anchoredPath(QString::fromLocal8Bit(value), start).toLocal8Bit();
        if (value.endsWith('/') && !anchored.endsWith('/'))
          anchored += '/';
        out.push_back(option + anchored);
      } else {
        out.push_back(argument);
      }
    } else {
      out.push_back(anchoredPath(QString::fromLocal8Bit(argument), start).toLocal8Bit());
    }
  }
  if (!artifactsPlaced && !out.empty())
    out.push_back("-artifact_prefix=" + QDir(start).absolutePath().toLocal8Bit() + '/');
  return out;
}

// Replaces libFuzzer's command line (which it reads after its initialisation) with the
// anchored one; the new line lives as long as the run.
inline void anchorCommandLine(int *argc, char ***argv, const QString &start) {
  if (!argc || !argv || !*argv)
    return;
  std::vector<QByteArray> given;
  for (int i = 0; i < *argc; ++i)
    given.emplace_back((*argv)[i]);
  static std::vector<QByteArray> kept;
  static std::vector<char *> pointers;
  kept = anchoredArguments(given, start);
  pointers.clear();
  for (QByteArray &argument : kept)
    pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = int(kept.size());
  *argv = pointers.data();
}

}  // namespace decoder_fuzz
