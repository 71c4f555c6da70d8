#pragma once

#include "assistant/printer_parameter_formatter.h"

#include <qcoro/qcorotask.h>

// The settings read behind an assistant's setting request: the phone settings
// controller's plain read of the current printer, and what the formatter needs of it.
namespace printer_settings_read {

// Reads every setting, the information and the series of the current printer through
// the registered phone settings controller. Throws when no settings controller is
// registered, and when the read failed and left no settings to answer from.
QCoro::Task<> readAll();

// The read-back maps, the current printer's model and the settings page's view of the
// darkness, speeds and choices (left empty, index -1, without a settings controller).
PrinterParameterContext context();

}  // namespace printer_settings_read
