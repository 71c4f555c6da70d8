#pragma once

#include "shell/app_entry.h"

#include <QString>
#include <QVariant>

namespace runner {

// The runner's side of the channel "ZANTOR/Utility": "setHasUnsavedDocuments" with
// a bool stores the flag of the unsaved-documents guard and answers success with no
// value; without a bool (missing, text, the int 1) it answers INVALID_ARGUMENT
// "expected a bool argument" and the flag stays; any other method is not
// implemented.
app_entry::MethodResult handleUtilityChannelCall(const QString &method, const QVariant &argument);

inline constexpr const char *kSetHasUnsavedDocuments = "setHasUnsavedDocuments";
inline constexpr const char *kOnUpdateBlockedByUnsavedDocuments = "onUpdateBlockedByUnsavedDocuments";

}  // namespace runner
