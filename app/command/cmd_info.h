#pragma once

#include "link/sdk_reply_value.h"

#include <qcoro/qcorotask.h>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

class UpgradeFWController;

// The printer's information commands. Each sends one JSON body through the
// send-and-await and gives false on every failure.
namespace sdk_func {

// "getAllInfo" (lock wait 2000 ms, 15000 ms): false when the send fails, true
// otherwise; the reply finishing fills globals::allInfo on retCode 200.
QCoro::Task<bool> getAllInfo();
// "getAllProperty" (lock wait 2000 ms): as above for globals::allProperty.
QCoro::Task<bool> getAllproperty();
// "getPrinterSeries" (lock wait 2000 ms): the reply's value; a map is also kept in
// globals::printerSeries.
QCoro::Task<SdkReplyValue> getPrinterSeries();
// "getWifiInfo" under the name "inquire" (10000 ms): the reply's value; after a
// failed try the session is reconnected and the same body tried once more.
QCoro::Task<SdkReplyValue> getWifiInfo();
// "getDetectAd" {"type": type}: the reply's data.
QCoro::Task<SdkReplyValue> getDetectAd(nlohmann::ordered_json type);
// "sendTargetInfo" with the caller's map: true for retCode 200.
QCoro::Task<bool> sendTargetInfo(nlohmann::ordered_json data);

// With the "oldPrinters" setting: false when model occurs anywhere inside its joined
// names (so an empty model is false too), true otherwise. Without it, the older-printer
// test registered below decides; with neither, only an empty model is older.
bool isQvPrinter(const QString &model);
// The maker's table of older printers (true: an older model); the printers module
// registers it at start-up.
inline std::function<bool(const QString &model)> oldPrinterCheck;
// The joined older-printer names: the configuration setting "oldPrinters".
QString oldPrinters();

// The firmware update controller, made and registered in the service locator on
// first use; later calls give the registered one. The firmware module installs the
// maker (firmware_registration::install); without one this throws std::logic_error.
UpgradeFWController &upgradeFWController();
// Finds or registers the controller; installed once by the firmware module.
void setUpgradeFWControllerFactory(std::function<UpgradeFWController &()> factory);

}  // namespace sdk_func
