#pragma once

#include "core/json_fwd.h"

#include <QString>

#include <memory>
#include <optional>

// One draft of the phone editor, owned by the draft store and changed by it only. Its
// snapshots are shared immutable maps: a change stores a new one.
struct LabelDraftRecord {
  using Snapshot = std::shared_ptr<const nlohmann::ordered_json>;

  // "draft_" + a number; always matches ^[A-Za-z0-9_-]+$.
  QString id;
  // Normalised label name; "" means unnamed.
  QString name;
  // Microseconds since the Unix epoch of the last change that counts; orders the list.
  qint64 updatedAt = 0;
  Snapshot spec;
  Snapshot content;
  Snapshot recoveryContent;
  // Opened in the content editor once, or holds content.
  bool hasEnteredContentEditor = false;
  // Once true it stays true.
  bool hasEverHadMeaningfulContent = false;
  // Full path of the thumbnail PNG.
  std::optional<QString> thumbPath;
  // Set by the restore only: the draft's file exists but could not be read. The file is
  // set aside under a new name first; only when that failed is it never written over in
  // this run.
  bool contentReadFailed = false;
  // Where the unreadable file now lies (file + ".corrupt." + milliseconds): the draft
  // is then written as any other.
  std::optional<QString> setAsidePath;

  // A name, a label format, content (committed or for recovery), a thumbnail or an
  // unreadable file: a draft without any of them never held an edit and is not listed
  // after a restart.
  bool heldAnEdit() const;

  // The label format's "labelWidth" / "labelHeight" in millimetres; none without a label format or key.
  std::optional<double> width() const;
  std::optional<double> height() const;
};
