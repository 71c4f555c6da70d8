/*
 * Turns the ZANTOR_SOURCE_ROOT macro, which has to expand to a string literal, into a QString.
 */
#include "i18n_tables/source_root.h"

namespace i18n_tables {

QString sourceRoot() {
  return QStringLiteral(ZANTOR_SOURCE_ROOT);
}

}  // namespace i18n_tables
