#pragma once

#include <QString>

namespace settings {

// The display text of a translation key in the current language (the key itself
// while no Localization is registered).
QString tr(const QString &key);

}  // namespace settings
