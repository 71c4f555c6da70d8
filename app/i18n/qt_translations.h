#pragma once

#include <QString>

// Qt's own texts (the file dialog's buttons and labels, the standard context menus) in
// the interface language: the toolkit's translations installed beside the program's.
namespace qt_translations {

// Installs Qt's translation of language (an interface language code: "en", "zh", "cs",
// "es") in place of the one installed before; English needs none. False when the
// toolkit has no translation of it here (Qt's English texts then stay).
bool install(const QString &language);

}  // namespace qt_translations
