/*
 * Finds a draft's thumbnail by bare file name, so a stored path still resolves after its folder
 * has moved. The caller takes the name list once with listFileNames and passes it to resolve,
 * which reduces the stored value with fileName and looks it up there before trying the numbered
 * names. A file added after the list was taken is therefore not found.
 */
#include "mobile_label_editor/drafts/label_draft_thumbnail_path.h"

#include "mobile_label_editor/drafts/label_draft_file_system.h"

std::optional<QString> LabelDraftThumbnailPath::fileName(const std::optional<QString> &path) {
  if (!path) {
    return std::nullopt;
  }
  QString text = path->trimmed();
  if (text.isEmpty()) {
    return std::nullopt;
  }
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Without a slash lastIndexOf gives -1, so the cut starts at 0 and keeps the whole text.
  const QString name = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
  if (name.isEmpty()) {
    return std::nullopt;
  }
  return name;
}

QStringList LabelDraftThumbnailPath::listFileNames(LabelDraftFileSystem &files, const QString &folder) {
  QStringList names;
  try {
    for (const auto &entry : files.list(folder)) {
      if (entry.kind == LabelDraftFileSystem::EntryKind::file) {
        if (const auto name = fileName(entry.name)) {
          names.push_back(*name);
        }
      }
    }
  } catch (const LabelDraftFileError &) {
    return {};
  }
  return names;
}

std::optional<QString> LabelDraftThumbnailPath::resolve(LabelDraftFileSystem &files, const QStringList &names,
                                                        const QString &folder, const QString &id,
                                                        const std::optional<QString> &stored) {
  if (!files.exists(folder)) {
    return std::nullopt;
  }
  if (const auto name = fileName(stored); name && names.contains(*name)) {
    return folder + QLatin1Char('/') + *name;
  }
  const QString prefix = QStringLiteral("thumb_") + id + QLatin1Char('_');
  const QString suffix = QStringLiteral(".png");
  const QString *best = nullptr;
  qint64 bestNumber = 0;
  for (const QString &name : names) {
    // The length test demands at least one character between prefix and suffix: for id "a1",
    // "thumb_a1_.png" has 9 + 4 = 13 characters and is skipped.
    if (!name.startsWith(prefix) || !name.endsWith(suffix, Qt::CaseInsensitive) ||
        name.size() <= prefix.size() + suffix.size()) {
      continue;
    }
    // Numbers are compared as numbers: "thumb_x_2000" is newer than "thumb_x_100".
    bool whole = false;
    const qint64 number =
        name.mid(prefix.size(), name.size() - prefix.size() - suffix.size()).toLongLong(&whole);
    // For id "a1", the file "thumb_a1_b_7.png" leaves "b_7", which is no number, so a thumbnail of
    // draft "a1_b" is not taken.
    if (whole && (!best || number > bestNumber)) {
      best = &name;
      bestNumber = number;
    }
  }
  if (!best) {
    return std::nullopt;
  }
  return folder + QLatin1Char('/') + *best;
}
