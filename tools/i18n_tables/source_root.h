#pragma once

#include <QString>

namespace i18n_tables {

// The checkout the program was configured from, the default home of the tables and the
// glossary. Defined out of line so that the checkout's path is compiled into one file
// only and the program's other files stay the same in the compiler cache whatever
// folder the checkout is in.
QString sourceRoot();

}  // namespace i18n_tables
