#pragma once

// The phone route of "My Labels".

#include <QString>

namespace draft_list_route {
inline const QString kRoute = QStringLiteral("/label_editor");
}  // namespace draft_list_route
