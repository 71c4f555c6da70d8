#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// A label document file that could not be read, or is not UTF-8.
class LabelFileReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The label documents under a folder: a map from the folder's base name to a list of
// its sub-folders' maps (first) and its matching files' paths; and how many files.
struct DirectoryScanResult {
  nlohmann::ordered_json *tree() { return _tree.get(); }
  const nlohmann::ordered_json &treeValue() const { return *_tree; }
  int fileCount = 0;

  DirectoryScanResult();
  ~DirectoryScanResult();
  DirectoryScanResult(const DirectoryScanResult &other);
  DirectoryScanResult &operator=(const DirectoryScanResult &other);

 private:
  std::unique_ptr<nlohmann::ordered_json> _tree;
};

// The recent label files (preferences key "labeleditor_recent_files", most recent
// first, at most 15), the folder walk of the label folder and the reading of a file.
class LabelFileRepository {
 public:
  static constexpr const char *recentFilesKey = "labeleditor_recent_files";
  static constexpr int maxRecentFiles = 15;

  // The stored list without the paths whose files are gone; stored back when one went.
  QStringList loadRecentFiles();
  // The path moved (or put) to the front, at most 15 kept; stored.
  QStringList addToRecentFiles(QStringList list, const QString &path);
  // The list without the path's first occurrence; stored.
  QStringList removeFromRecentFiles(QStringList list, const QString &path);
  // A store that cannot be written is logged (and said by the store); the list is
  // returned all the same, so the run keeps it.
  void saveRecentFiles(const QStringList &list);

  // One entry of a folder listing.
  struct Entry {
    enum class Kind { file, folder, other };
    QString path;
    Kind kind = Kind::other;
  };
  // A folder's direct entries in the order the file system lists them; none when the
  // folder cannot be listed. Symbolic links to folders come as `other`, so the walk
  // never follows them (a cycle of links cannot make it endless).
  using Lister = std::function<std::optional<std::vector<Entry>>(const QString &folder)>;
  static std::optional<std::vector<Entry>> listFolder(const QString &folder);

  // Walks the folder into the map under its base name: sub-folders first (in reverse
  // listing order), then the files whose path ends with the extension (case-sensitive;
  // every file without one); names that are empty or begin with "." or "_" skipped; a
  // folder that cannot be listed gives an empty list.
  DirectoryScanResult listAllFiles(const QString &root, const nlohmann::ordered_json &rootMap,
                                   const std::optional<QString> &extension) const;
  // Lists folders with another lister (tests); an empty one puts the file system back.
  void setLister(Lister lister) { _lister = std::move(lister); }

  // The whole file as strict UTF-8. Throws LabelFileReadError, also (before reading)
  // for a file larger than maxBytes when a limit is given.
  static QString readFileAsString(const QString &path, qint64 maxBytes = -1);

 private:
  void walk(const QString &folder, nlohmann::ordered_json &map, const std::optional<QString> &extension,
            int &count) const;

  Lister _lister;
};
