#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// Printer identities and the printer records kept in the preferences: the display
// name of a model's series, the phone's target id of a printer entry, the phone's
// default printer ("mobile_default_printer") and the desktop's last connected
// printer ("connect_printer_info").
namespace globals {

// "Pimora Series", "Dorrin Series", "QV Series", "Torvin Series", "Kelmar Series" or
// "Rookel Series": the first series word the model name contains ("QV Series" when
// none).
QString modelName(const QString &model);

// The address the phone reaches a printer entry by: for Bluetooth LE (connectType 2)
// the first usable of "bleTransportId", "IP", "advertisedMac", "bleMac",
// "MACAddress"; otherwise the bare IPv4 address of "IP", "wifiIP" or "connection"
// (an "IP :" label and a ":port" dropped, blanks removed). Empty when none is usable;
// "Unknown" is never usable. connectType is 1 when absent.
QString mobilePrinterTargetId(const nlohmann::ordered_json &entry);

// The kind of link a printer entry is reached by, its "connectType": 0 USB, 1 network,
// 2 Bluetooth LE; a number or its text, 1 when absent or unreadable.
int connectTypeOf(const nlohmann::ordered_json &entry);

// The phone's default printer entry; empty until saved or read.
inline nlohmann::ordered_json mobileDefaultPrinter = nlohmann::ordered_json::object();
// Number of the latest default-printer save or delete. Saves and deletes run one
// after another; a step writes only while its number is still the latest (checked
// before and after the store is opened), so the stored value always ends as the
// last request, whatever the order in which earlier writes finish.
inline qint64 _mobileDefaultPrinterSaveGeneration = 0;

// Builds the record (the entry's 26 known keys with text, number, bool or null
// values, then "id" = the target id, "isPrimary" "true" and "lastConnectedAt" the
// local time), puts it into mobileDefaultPrinter at once and stores its JSON text.
// Nothing happens for an entry without a target id. The task fails only with its
// own step's failure; later steps still run.
QCoro::Task<> saveMobileDefaultPrinterInfo(nlohmann::ordered_json entry);
// Empties mobileDefaultPrinter at once and removes the stored record.
QCoro::Task<> deleteMobileDefaultPrinterInfo();
// A copy of the record: the one in memory, else the stored one (then kept in
// memory). None when nothing usable is stored; a stored text that is not JSON is
// removed.
QCoro::Task<std::optional<nlohmann::ordered_json>> readMobileDefaultPrinterInfo();

// The record of a default-printer save (without storing it).
nlohmann::ordered_json mobileDefaultPrinterRecord(const nlohmann::ordered_json &entry,
                                                  const QString &targetId);

// The desktop's last connected printer, stored as its JSON text.
void saveConnectPrinterInfo(const nlohmann::ordered_json &entry);
// None when absent or not a JSON object.
std::optional<nlohmann::ordered_json> readConnectPrinterInfo();
// False when there was none.
bool deleteConnectPrinterInfo();

}  // namespace globals
