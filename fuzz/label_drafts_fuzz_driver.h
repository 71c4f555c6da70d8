#pragma once

// First: the readers' headers take the JSON type by value.
#include <nlohmann/json.hpp>

#include "mobile_label_editor/drafts/label_draft_store.h"
#include "testing/config_defaults.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <memory>
#include <vector>

// The phone's label drafts as the restore at start reads them: the input as the index
// of the drafts and, under an index that names it, as a draft file.
namespace decoder_fuzz {

inline QTemporaryDir &labelDraftsDocuments() {
  static QTemporaryDir documents;
  static const bool configured =
      testing_support::installDefaultsConfig(QDir(documents.path()).filePath(QStringLiteral("zantor.json")),
                                             {{"phoneDocumentsDir", documents.path().toStdString()}});
  static_cast<void>(configured);
  return documents;
}

// How many drafts the restore lists.
inline std::size_t restoreLabelDrafts(const QByteArray &index, const QByteArray *draft) {
  QDir folder(QDir(labelDraftsDocuments().path()).filePath(QStringLiteral("label_drafts")));
  folder.removeRecursively();
  QDir().mkpath(folder.path());
  const auto write = [&](const QString &name, const QByteArray &bytes) {
    QFile file(folder.filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      file.write(bytes);
    }
  };
  write(QStringLiteral("index.json"), index);
  if (draft) {
    write(QStringLiteral("draft_1.json"), *draft);
  }
  InMemoryLabelDraftStore store;
  store.onInit();
  QCoro::waitFor(store.whenRestored());
  return store.draftList().size();
}

// An index that names draft_1.
inline QByteArray labelDraftsIndexOfOne() {
  return R"({"currentDraftId":"draft_1","drafts":[{"id":"draft_1","name":"One","updatedAt":"2025-09-15T13:41:48.123Z",)"
         R"("hasEnteredContentEditor":true,"hasEverHadMeaningfulContent":true}]})";
}

inline void labelDrafts(const QByteArray &input) {
  restoreLabelDrafts(input, nullptr);
  const QByteArray index = labelDraftsIndexOfOne();
  restoreLabelDrafts(index, &input);
}

inline std::vector<QByteArray> labelDraftsSeeds() {
  return {
      R"({"currentDraftId":"draft_1","drafts":[{"id":"draft_1","name":"One","updatedAt":"2025-09-15T13:41:48.123Z",)"
      R"("isPrinted":false},{"id":"draft_2","name":"Two"},{"id":"a.b"},5]})",
      R"({"spec":{"labelName":"One","width":40,"height":30},"content":{"elements":[{"type":"text","text":"A"}]},)"
      R"("recoveryContent":null})",
      "{}", "[]"};
}

}  // namespace decoder_fuzz
