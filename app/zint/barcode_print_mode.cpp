/*
 * Maps the print mode to and from text, with toJson and toString both building on name.
 */
#include "zint/barcode_print_mode.h"

#include <nlohmann/json.hpp>

BarcodePrintMode BarcodePrintMode::fromJson(const nlohmann::ordered_json &value) {
  // The type test comes first, since get_ref throws on a non-string value.
  return value.is_string() && value.get_ref<const std::string &>() == "command" ? command : image;
}

QString BarcodePrintMode::name() const {
  return _value == command ? QStringLiteral("command") : QStringLiteral("image");
}

nlohmann::ordered_json BarcodePrintMode::toJson() const {
  return name().toStdString();
}

QString BarcodePrintMode::toString() const {
  return QStringLiteral("BarcodePrintMode.") + name();
}
