#pragma once

// The phone route of "My Labels".

#include <QString>

namespace draft_list_route {
inline const QString kRoute = QStringLiteral("/label_editor");
// Puts the route into the phone shell's table (again, after a test cleared it); done
// once when the program loads.
bool install();
}  // namespace draft_list_route
