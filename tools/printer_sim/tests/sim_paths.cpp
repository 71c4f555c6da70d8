#include "sim_paths.h"

namespace sim_test {

QString printerSimBinary() {
  return QStringLiteral(PRINTER_SIM_BINARY);
}

QString personasDir() {
  return QStringLiteral(PRINTER_SIM_PERSONAS);
}

}  // namespace sim_test
