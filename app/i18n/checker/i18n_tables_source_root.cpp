/*
 * Gives the root of the source tree as the string the build defines.
 */
#include "i18n/checker/i18n_tables_source_root.h"

namespace i18n_tables {

QString sourceRoot() {
  return QStringLiteral(ZANTOR_SOURCE_ROOT);
}

}  // namespace i18n_tables
