#pragma once

#include "printer_sim/persona.h"

#include <QByteArray>

namespace printer_sim {

// The printer's error and option database: an SQLite file with the tables
// "option" and "err_info" built from rows given as JSON objects (each key a column).
// Throws std::runtime_error when SQLite cannot build it.
QByteArray buildSigDb(const Json &tables);

}  // namespace printer_sim
