/*
 * Picks the text key of a failed connect by link type: 2 gives the Bluetooth key, every other
 * number, unknown ones included, the general one.
 */
#include "transport/link_failure_words.h"

#include "link/globals_printer_records.h"

namespace link_failure_words {

QString reconnectFailedKey(int connectType) {
  constexpr int kBluetoothLe = 2;
  return connectType == kBluetoothLe ? QStringLiteral("compatBluetoothConnectFailed")
                                     : QStringLiteral("reconnectFail");
}

QString reconnectFailedKey(const nlohmann::ordered_json &entry) {
  return reconnectFailedKey(globals::connectTypeOf(entry));
}

}  // namespace link_failure_words
