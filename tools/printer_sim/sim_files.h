#pragma once

#include "printer_sim/persona.h"

#include <QDateTime>
#include <QString>

namespace printer_sim {

// A file's change time as the printer writes it: the C library's ctime layout, the
// day padded to two places and a line feed at the end ("Fri Jan  5 12:34:56 2024\n").
QString printerFileTime(const QDateTime &when);

// The base persona with a file tree to walk: nested folders and a folder row of its
// own ("empty/") among the user files (type 3), the label formats a.json, b.JSON,
// c.txt and the folder "forms/" (type 6), and the rotated logs "system.log.1" and
// "printer.log.2" (type 4).
Persona withFileTree(Persona base);

// The base persona with count graphics files (type 2) spread over three folder
// levels (ten folders per level), for listings of printer-sized length.
Persona withManyFiles(Persona base, int count);

}  // namespace printer_sim
