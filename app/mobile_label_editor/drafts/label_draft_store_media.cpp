// The draft store's media: the images and PDF pages of a content snapshot, the bulk of a
// label's data, are kept as raw bytes beside the draft files, so that the JSON stays
// small and the main loop never encodes or decodes them. Both jobs run on workers with a
// copy of their data.

#include "mobile_label_editor/drafts/label_draft_file_system.h"
#include "mobile_label_editor/drafts/label_draft_store.h"

#include <QSet>

#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;
using Kind = LabelDraftFileSystem::EntryKind;

// The bytes of a Base64 text, or none when it is not valid Base64.
std::optional<QByteArray> decodedBase64(const std::string &text) {
  auto result = QByteArray::fromBase64Encoding(
      QByteArray::fromStdString(text), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok) {
    return std::nullopt;
  }
  return std::move(result.decoded);
}

bool isNonEmptyText(const Json *value) {
  return value && value->is_string() && !value->get_ref<const std::string &>().empty();
}

const Json *shapeMember(const Json &shape, const char *key) {
  const auto found = shape.find(key);
  return found == shape.end() ? nullptr : &*found;
}

// The names a shape still refers to without carrying their Base64: a file that could not
// be read at the restore stays on disk for a later run.
void collectUnloadedReferences(const Json &shape, QSet<QString> &keep) {
  const Json *image = shapeMember(shape, "imageBase64");
  const Json *imageRef = shapeMember(shape, "imageBinaryRef");
  if (!isNonEmptyText(image) && imageRef && imageRef->is_string()) {
    keep.insert(QString::fromStdString(imageRef->get<std::string>()));
  }
  const Json *pages = shapeMember(shape, "pdfPages");
  const Json *pageRefs = shapeMember(shape, "pdfPageBinaryRefs");
  if (!(pages && pages->is_array() && !pages->empty()) && pageRefs && pageRefs->is_array()) {
    for (const Json &ref : *pageRefs) {
      if (ref.is_string()) {
        keep.insert(QString::fromStdString(ref.get<std::string>()));
      }
    }
  }
}
}  // namespace

bool InMemoryLabelDraftStore::_draftMediaNameIsSafe(const QString &name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QStringLiteral(".."));
}

bool InMemoryLabelDraftStore::_hasMediaReferences(const Json &content) {
  const Json *shapes = content.is_object() ? shapeMember(content, "shapes") : nullptr;
  if (!shapes || !shapes->is_array()) {
    return false;
  }
  for (const Json &shape : *shapes) {
    if (!shape.is_object()) {
      continue;
    }
    const Json *imageRef = shapeMember(shape, "imageBinaryRef");
    const Json *pageRefs = shapeMember(shape, "pdfPageBinaryRefs");
    if ((imageRef && imageRef->is_string()) || (pageRefs && pageRefs->is_array())) {
      return true;
    }
  }
  return false;
}

Json InMemoryLabelDraftStore::_externalizeContentMedia(LabelDraftFileSystem &files, const QString &draftsDir,
                                                       const QString &key, const Json &snapshot,
                                                       QStringList &inlineKept) {
  if (draftsDir.isEmpty() || !_isSafeDraftId(key)) {
    return snapshot;
  }
  return _externalizeDraftMediaJob(files, snapshot, draftsDir + QStringLiteral("/media/") + key, inlineKept);
}

Json InMemoryLabelDraftStore::_externalizeDraftMediaJob(LabelDraftFileSystem &files, const Json &content,
                                                        const QString &mediaPath, QStringList &inlineKept) {
  const Json *shapes = content.is_object() ? shapeMember(content, "shapes") : nullptr;
  if (mediaPath.isEmpty() || !shapes || !shapes->is_array()) {
    return content;
  }
  QSet<QString> written;
  QSet<QString> keep;
  // Decoded first, written once the whole copy is made.
  std::vector<std::pair<QString, QByteArray>> pending;
  // The copy is built key by key: the Base64 texts, megabytes each, are decoded from the
  // caller's value and never copied.
  Json copy = Json::object();
  for (auto it = content.begin(); it != content.end(); ++it) {
    if (it.key() != "shapes") {
      copy[it.key()] = it.value();
      continue;
    }
    Json outShapes = Json::array();
    for (std::size_t i = 0; i < shapes->size(); ++i) {
      const Json &shape = (*shapes)[i];
      if (!shape.is_object()) {
        outShapes.push_back(shape);
        continue;
      }
      const QString prefix = QStringLiteral("shape_%1_").arg(i);
      Json out = Json::object();
      for (auto field = shape.begin(); field != shape.end(); ++field) {
        if (field.key() != "imageBase64" && field.key() != "pdfPages") {
          out[field.key()] = field.value();
        } else {
          out[field.key()] = nullptr;  // keeps the key's place; filled in below
        }
      }
      collectUnloadedReferences(shape, keep);

      if (const Json *image = shapeMember(shape, "imageBase64")) {
        if (!isNonEmptyText(image)) {
          out["imageBase64"] = *image;
        } else {
          const QString name = prefix + QStringLiteral("image.bin");
          if (auto bytes = decodedBase64(image->get_ref<const std::string &>())) {
            pending.emplace_back(name, std::move(*bytes));
            written.insert(name);
            out["imageBinaryRef"] = name.toStdString();
            out["imageBase64"] = nullptr;
          } else {
            // Not Base64: kept in the JSON as it is, and no older file stands in for it.
            out["imageBase64"] = *image;
            out.erase("imageBinaryRef");
            inlineKept.push_back(name);
          }
        }
      }

      if (const Json *pages = shapeMember(shape, "pdfPages")) {
        if (!pages->is_array() || pages->empty()) {
          out["pdfPages"] = *pages;
        } else {
          std::vector<std::pair<QString, QByteArray>> decoded;
          bool allBase64 = true;
          for (std::size_t j = 0; j < pages->size() && allBase64; ++j) {
            const Json &page = (*pages)[j];
            if (!isNonEmptyText(&page)) {
              continue;
            }
            if (auto bytes = decodedBase64(page.get_ref<const std::string &>())) {
              decoded.emplace_back(prefix + QStringLiteral("pdf_%1.bin").arg(j), std::move(*bytes));
            } else {
              allBase64 = false;
              inlineKept.push_back(prefix + QStringLiteral("pdf_%1.bin").arg(j));
            }
          }
          if (allBase64) {
            Json refs = Json::array();
            for (auto &[name, bytes] : decoded) {
              written.insert(name);
              refs.push_back(name.toStdString());
              pending.emplace_back(name, std::move(bytes));
            }
            out["pdfPageBinaryRefs"] = std::move(refs);
            out["pdfPages"] = Json::array();
          } else {
            // The pages stay in the JSON together, in their order.
            out["pdfPages"] = *pages;
            out.erase("pdfPageBinaryRefs");
          }
        }
      }
      outShapes.push_back(std::move(out));
    }
    copy["shapes"] = std::move(outShapes);
  }
  const bool folderThere = files.exists(mediaPath);
  if (pending.empty() && !folderThere) {
    return copy;
  }
  // A link in place of the folder would send the bytes elsewhere: it goes, a folder comes.
  if (folderThere && files.kindOf(mediaPath) != Kind::folder) {
    files.remove(mediaPath);
  }
  files.makePath(mediaPath);
  for (const auto &[name, bytes] : pending) {
    label_draft_file_system::writeAtomically(files, mediaPath + QLatin1Char('/') + name, bytes,
                                             /*syncFolder=*/false);
  }
  if (!pending.empty()) {
    files.syncFolder(mediaPath);
  }

  // Media of earlier saves that the snapshot no longer uses.
  try {
    for (const auto &entry : files.list(mediaPath)) {
      if ((entry.kind == Kind::file || entry.kind == Kind::link) && !written.contains(entry.name) &&
          !keep.contains(entry.name)) {
        try {
          files.remove(mediaPath + QLatin1Char('/') + entry.name);
        } catch (const LabelDraftFileError &) {
        }
      }
    }
  } catch (const LabelDraftFileError &) {
  }
  return copy;
}

Json InMemoryLabelDraftStore::_hydrateDraftMediaJob(LabelDraftFileSystem &files, const Json &content,
                                                    const QString &mediaPath) {
  Json c = content;
  Json *shapes = c.is_object() && c.contains("shapes") ? &c["shapes"] : nullptr;
  if (mediaPath.isEmpty() || !shapes || !shapes->is_array()) {
    return c;
  }
  const auto readable = [&](const Json &ref) -> std::optional<QString> {
    if (!ref.is_string()) {
      return std::nullopt;
    }
    const QString name = QString::fromStdString(ref.get<std::string>());
    const QString path = mediaPath + QLatin1Char('/') + name;
    if (!_draftMediaNameIsSafe(name) || !files.exists(path)) {
      return std::nullopt;
    }
    return path;
  };
  for (Json &shape : *shapes) {
    if (!shape.is_object()) {
      continue;
    }
    if (const Json *ref = shapeMember(shape, "imageBinaryRef")) {
      if (const auto path = readable(*ref)) {
        try {
          shape["imageBase64"] = files.readAll(*path).toBase64().toStdString();
        } catch (const LabelDraftFileError &) {
          // The reference stays, and so does its file: a later run may read it.
        }
      }
    }
    if (const Json *refs = shapeMember(shape, "pdfPageBinaryRefs"); refs && refs->is_array()) {
      Json pages = Json::array();
      bool unreadable = false;
      for (const Json &ref : *refs) {
        if (const auto path = readable(ref)) {
          try {
            pages.push_back(files.readAll(*path).toBase64().toStdString());
          } catch (const LabelDraftFileError &) {
            unreadable = true;
          }
        }
      }
      // A page that exists but cannot be read leaves the pages as stored, so that the
      // next write keeps every page file instead of renumbering the rest over it.
      if (!unreadable) {
        shape["pdfPages"] = std::move(pages);
      }
    }
  }
  return c;
}
