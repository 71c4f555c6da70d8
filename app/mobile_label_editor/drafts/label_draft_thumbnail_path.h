#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class LabelDraftFileSystem;

// Where a draft's thumbnail is: stored names reduced to a bare file name (paths from
// any platform), and the newest "thumb_<id>_<n>.png" when the stored file is gone.
class LabelDraftThumbnailPath {
 public:
  LabelDraftThumbnailPath() = delete;

  // Trimmed, "\" read as "/", the last component; none for none or an empty result.
  static std::optional<QString> fileName(const std::optional<QString> &path);
  // The names of the folder's files (links not followed), in listing order; empty when
  // the folder cannot be listed.
  static QStringList listFileNames(LabelDraftFileSystem &files, const QString &folder);
  // folder + "/" + the stored name when it is listed, else the listed
  // "thumb_<id>_<n>.png" with the largest whole n; none when neither or no folder.
  static std::optional<QString> resolve(LabelDraftFileSystem &files, const QStringList &names,
                                        const QString &folder, const QString &id,
                                        const std::optional<QString> &stored);
};
