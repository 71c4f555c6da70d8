#pragma once

#include "printers/printer_entry.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The fields that the printer rows show and the message lines of the printer lists.
namespace printer_display_fields {

// None for no value; else the value as text, trimmed; none when that is empty or,
// lower-cased, "nothing" or "null".
std::optional<QString> _usablePrinterField(const nlohmann::ordered_json &value);
std::optional<QString> _usablePrinterField(const std::optional<QString> &value);

// The usable "name", else the usable "IP", else the empty text.
QString printerDisplayName(const PrinterEntry &entry);
// "icon" when it is a non-empty text, else the generic picture.
QString printerDisplayIcon(const PrinterEntry &entry);
QString printerDisplayMessage(const PrinterEntry &entry);

// ip trimmed and lower-cased is "nothing" and usbport is at least 1.
bool isUsbPrinterDiscovery(const std::optional<QString> &ip, const nlohmann::ordered_json &usbport);
// The first usable of ip and wifiIP; else the usable hostname with ".local" (kept
// when it already ends so); else none.
std::optional<QString> resolvePrinterNetworkEndpoint(const std::optional<QString> &ip,
                                                     const std::optional<QString> &hostname,
                                                     const std::optional<QString> &wifiIP);

// A port as three digits with leading zeros (3 gives 003).
QString threeDigitPort(int port);
// "USB : 003"
QString usbMessage(int port);
// "IP : a " and, with a USB port, "IP : a ; USB : 002".
QString networkMessage(const QString &address, int usbport);

}  // namespace printer_display_fields
