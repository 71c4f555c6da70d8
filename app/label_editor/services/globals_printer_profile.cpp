/*
 * Answers printer questions from the global printer state and the registered printers controller,
 * keeping no copy, so a change there shows at the next call. Older printers and compatibility mode
 * take their own branch for resolution and for the fallback port. Loosely typed JSON fields go
 * through one integer reader, and unusable values end in a default.
 */
#include "label_editor/services/globals_printer_profile.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "printers/printer_entry.h"
#include "printers/printers_controller.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {
// An int, or integer text; nothing for anything else.
std::optional<long long> profileIntegerOf(const nlohmann::ordered_json &value) {
  if (value.is_number_integer())
    return value.get<long long>();
  if (value.is_null())  // no text to read (the common case of a missing field)
    return std::nullopt;
  bool ok = false;
  const long long parsed = jsonText(value).trimmed().toLongLong(&ok);
  return ok ? std::optional<long long>(parsed) : std::nullopt;
}
}  // namespace

bool GlobalsPrinterProfile::legacyPrinter() {
  return globals::isOldPrinter || globals::compatibilityMode;
}

// The legacy index is clamped (5 becomes 2), whereas an out-of-range "tphDpi" counts as missing
// and gives 1.
int GlobalsPrinterProfile::dpiIndex() const {
  if (legacyPrinter())
    return std::clamp(globals::compatPrinterDpiIndex, 0, 2);
  const auto found = globals::printerSeries.is_object() ? globals::printerSeries.find("tphDpi")
                                                        : globals::printerSeries.end();
  // Read in place: the editor's layout asks for the resolution of every barcode.
  if (found == globals::printerSeries.end())
    return 1;
  return normalizeDpiIndex(*found).value_or(1);
}

// The range is tested before narrowing to int; otherwise 4294967297 would wrap to 1 and pass.
std::optional<int> GlobalsPrinterProfile::normalizeDpiIndex(const nlohmann::ordered_json &value) {
  const std::optional<long long> index = profileIntegerOf(value);
  if (index && *index >= 0 && *index <= 2)
    return int(*index);
  return std::nullopt;
}

PrintTarget GlobalsPrinterProfile::resolveTarget() const {
  PrintTarget target;
  target.connectType = globals::connectType;
  target.ip = globals::currentIp;
  target.usbPort = globals::currentUsbPort;
  target.printPort = _resolvePrintPort();
  return target;
}

// The main connected printer's own port comes first, even for a legacy printer. Next comes the
// settings' port, for non-legacy printers only, and last 9100.
int GlobalsPrinterProfile::_resolvePrintPort() {
  if (PrintersController *printers =
          core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"))) {
    const int index = printers->getMainPrinterIndex();
    if (index >= 0 && index < printers->connectedPrinterList.size()) {
      const std::optional<long long> port =
          profileIntegerOf(printers->connectedPrinterList[index].value("networkPort"));
      // A port above 65535 cannot be dialled: skipped like 0.
      if (port && *port > 0 && *port <= 65535)
        return int(*port);
    }
  }
  // Unlike the printer's entry, the settings value must be a JSON integer; text such as "9101" is
  // not parsed here.
  const nlohmann::ordered_json &settings = globals::allProperty;
  const auto found = settings.is_object() ? settings.find("networkPort") : settings.end();
  if (legacyPrinter() || found == settings.end() || !found->is_number_integer())
    return 9100;
  return found->get<int>();
}
