#pragma once

#include <nlohmann/json.hpp>

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// What the editor keeps of the open document's file for the next save: the merge base
// and the entries of elements it could not restore.
struct LabelDocumentSource {
  std::optional<nlohmann::ordered_json> mergeBase;
  std::vector<nlohmann::ordered_json> preservedEntries;
  // Repair messages already shown; kept for the life of the editor.
  QSet<QString> shownSnapshotRepairs;
};
