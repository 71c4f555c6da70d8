#pragma once

// The phone route of "My Labels".

#include <QString>

namespace draft_list_route {
inline const QString kRoute = QStringLiteral("/label_editor");
// Whether the route was set when the program loaded (a reference that keeps the
// registration linked into programs that use the library).
bool installed();
}  // namespace draft_list_route
