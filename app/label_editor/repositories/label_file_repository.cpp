/*
 * Keeps the list of recent files in the preferences, scans a folder tree into JSON and reads text
 * files under a size limit. The recent-files methods take a list, change it, store it and hand it
 * back, so the caller holds the current one. A scan starts in listAllFiles and recurses through
 * walk, which gets each folder's entries from _lister when one is set and from listFolder
 * otherwise; one counter is passed by reference through all levels.
 */
#include "label_editor/repositories/label_file_repository.h"

#include "core/preferences.h"
#include "core/sdk_log.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <dirent.h>
#include <sys/stat.h>

DirectoryScanResult::DirectoryScanResult()
    : _tree(std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::object())) {}
DirectoryScanResult::~DirectoryScanResult() = default;
// Copies the JSON itself, not the pointer, so a change to one result's tree does not show in the
// other.
DirectoryScanResult::DirectoryScanResult(const DirectoryScanResult &other)
    : fileCount(other.fileCount), _tree(std::make_unique<nlohmann::ordered_json>(*other._tree)) {}
DirectoryScanResult &DirectoryScanResult::operator=(const DirectoryScanResult &other) {
  if (this != &other) {
    *_tree = *other._tree;
    fileCount = other.fileCount;
  }
  return *this;
}

QStringList LabelFileRepository::loadRecentFiles() {
  QStringList list = core::preferences().getStringList(QString::fromLatin1(recentFilesKey));
  // Stored back only when a path went: every start reads the list, and a store that
  // cannot be written is then not tried (and said) for nothing.
  if (list.removeIf([](const QString &path) { return !QFileInfo::exists(path); }) > 0)
    saveRecentFiles(list);
  return list;
}

// Removing before prepending moves a known path to the front instead of doubling it: adding c to
// [a, b, c] gives [c, a, b]. The cut then drops paths from the end, the ones added longest ago.
QStringList LabelFileRepository::addToRecentFiles(QStringList list, const QString &path) {
  list.removeOne(path);
  list.prepend(path);
  if (list.size() > maxRecentFiles)
    list = list.mid(0, maxRecentFiles);
  saveRecentFiles(list);
  return list;
}

QStringList LabelFileRepository::removeFromRecentFiles(QStringList list, const QString &path) {
  list.removeOne(path);
  saveRecentFiles(list);
  return list;
}

void LabelFileRepository::saveRecentFiles(const QStringList &list) {
  try {
    core::preferences().setStringList(QString::fromLatin1(recentFilesKey), list);
  } catch (const core::PreferencesError &error) {
    // The list stays in use for this run; the store says once that it cannot keep it.
    sdk_func::warning(QStringLiteral("[LabelEditor] recent files not stored: ") +
                      QString::fromUtf8(error.what()));
  }
}

// No value means the folder could not be opened, which differs from an empty list for an empty
// folder. Entries come in the order readdir gives them, unsorted.
std::optional<std::vector<LabelFileRepository::Entry>> LabelFileRepository::listFolder(
    const QString &folder) {
  const QByteArray native = QFile::encodeName(folder);
  DIR *dir = ::opendir(native.constData());
  if (dir == nullptr)
    return std::nullopt;
  std::vector<Entry> entries;
  while (const dirent *item = ::readdir(dir)) {
    // Copied at once, since the next readdir may overwrite the record that item points to.
    const QByteArray name(item->d_name);
    if (name == "." || name == "..")
      continue;
    Entry entry;
    entry.path = folder + QLatin1Char('/') + QFile::decodeName(name);
    struct stat info {};
    // lstat: a link is never taken for what it points at.
    const QByteArray full = native + '/' + name;
    if (::lstat(full.constData(), &info) == 0) {
      if (S_ISREG(info.st_mode))
        entry.kind = Entry::Kind::file;
      else if (S_ISDIR(info.st_mode))
        entry.kind = Entry::Kind::folder;
      else if (S_ISLNK(info.st_mode)) {
        // A link whose target is gone fails stat and keeps the kind it started with. Leaving
        // folder links alone also keeps a link to a parent folder from sending the scan round in
        // circles.
        struct stat target {};
        // A link to a file counts as the file; a link to a folder is not followed.
        if (::stat(full.constData(), &target) == 0 && S_ISREG(target.st_mode))
          entry.kind = Entry::Kind::file;
      }
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return entries;
}

// The result starts from a copy of rootMap, or from an empty object when that is not one. The scan
// is added under the root's own name, replacing a value already there: "/data/labels" fills the
// key "labels".
DirectoryScanResult LabelFileRepository::listAllFiles(const QString &root,
                                                      const nlohmann::ordered_json &rootMap,
                                                      const std::optional<QString> &extension) const {
  DirectoryScanResult result;
  *result.tree() = rootMap.is_object() ? rootMap : nlohmann::ordered_json::object();
  walk(root, *result.tree(), extension, result.fileCount);
  return result;
}

// Sets one key in map, the folder's name, to an array of full file paths and one object per
// subfolder. A folder "labels" with a.txt and a subfolder "old" becomes {"labels": [{"old":
// [...]}, ".../a.txt"]}.
void LabelFileRepository::walk(const QString &folder, nlohmann::ordered_json &map,
                               const std::optional<QString> &extension, int &count) const {
  const std::string folderName = QFileInfo(folder).fileName().toStdString();
  const auto entries = _lister ? _lister(folder) : listFolder(folder);
  // A folder that cannot be listed becomes an empty array, so the rest of the scan goes on.
  if (!entries) {
    map[folderName] = nlohmann::ordered_json::array();
    return;
  }
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Entry &entry : *entries) {
    const QString name = QFileInfo(entry.path).fileName();
    // Skipping a folder here leaves out everything below it too, and neither its files nor a
    // skipped file are counted.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('_')))
      continue;
    if (entry.kind == Entry::Kind::file) {
      if (extension && !entry.path.endsWith(*extension, Qt::CaseSensitive))
        continue;
      ++count;
      list.push_back(entry.path.toStdString());
    } else if (entry.kind == Entry::Kind::folder) {
      nlohmann::ordered_json sub = nlohmann::ordered_json::object();
      walk(entry.path, sub, extension, count);
      // Inserting at the front keeps folders ahead of files, and puts a folder met later before
      // one met earlier.
      list.insert(list.begin(), std::move(sub));
    }
  }
  map[folderName] = std::move(list);
}

// A negative maxBytes means no limit. With a limit of 10, a file of 10 bytes is read and one of 11
// is refused; every failure is thrown as LabelFileReadError.
QString LabelFileRepository::readFileAsString(const QString &path, qint64 maxBytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw LabelFileReadError(
        QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
  if (maxBytes >= 0 && file.size() > maxBytes)
    throw LabelFileReadError(
        QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes).toStdString());
  // A file that grows while it is read is cut at the limit plus one byte, which still
  // fails the check below instead of filling memory.
  const QByteArray bytes = maxBytes >= 0 ? file.read(maxBytes + 1) : file.readAll();
  if (maxBytes >= 0 && bytes.size() > maxBytes)
    throw LabelFileReadError(
        QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes).toStdString());
  if (file.error() != QFileDevice::NoError)
    throw LabelFileReadError(
        QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
  // Stateless makes a character cut off at the end of the data count as an error instead of being
  // held back for more input. The decoding happens when the result becomes a QString, so
  // hasError() is asked only after that.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError())
    throw LabelFileReadError(QStringLiteral("%1 is not UTF-8 text").arg(path).toStdString());
  return text;
}
