#pragma once

// The rename dialog of a draft in "My Labels": one line of at most 50 characters.

#include <QString>

struct LabelDraftRecord;

namespace draft_rename_dialog {
constexpr int kMaxNameLength = 50;

// Shows the phone dialog over the window, starting from the draft's name (or the
// untitled text when it has none).
void show(const LabelDraftRecord &draft);
// Renames the draft to the trimmed text unless that is blank, then closes the dialog.
// The store normalises the name, so the untitled text leaves the draft unnamed.
void applyRename(const QString &id, const QString &text);
}  // namespace draft_rename_dialog
