/*
 * Maps numeric printer status codes to translation keys by scanning one of two constant tables.
 * The same number can mean different things in each: 4 is "printing" in the USB table but "error"
 * in the status-port table, so a code must go to the function that matches its source. Both
 * functions share one search and differ only in table and fallback.
 */
#include "transport/printer_status_texts.h"

#include <array>

namespace printer_status {
namespace {

// Keys must stay within Latin-1, because the public functions convert them with fromLatin1.
struct StatusText {
  int code;
  const char *key;
};

// Codes not listed give "error".
constexpr std::array kUsbTable{
    StatusText{.code = 0, .key = "ready"},
    StatusText{.code = 1, .key = "error"},
    StatusText{.code = 2, .key = "error"},
    StatusText{.code = 3, .key = "error"},
    StatusText{.code = 4, .key = "printing"},
    StatusText{.code = 5, .key = "deleting"},
    StatusText{.code = 6, .key = "upgrading"},
    StatusText{.code = 7, .key = "sleeping"},
    StatusText{.code = kNoStatus, .key = ""},
    StatusText{.code = 13, .key = "DEF_ERR_RFID_WRITE_FAILED"},
    StatusText{.code = 109, .key = "DEF_ERR_RFID_WRITE_FAILED"},
    StatusText{.code = 23, .key = "DEF_LANG_CALIBRATING"},
    StatusText{.code = 24, .key = "DEF_LANG_CALIBRATING"},
    StatusText{.code = 82, .key = "DEF_ERR_MOVEDETECT_FIND_RIBBON_FAILED"},
    StatusText{.code = 83, .key = "mediaDetectionError"},
    StatusText{.code = 86, .key = "DEF_ERR_CUTTING_FAILED"},
    StatusText{.code = 87, .key = "headOpen"},
    StatusText{.code = 88, .key = "pause"},
    StatusText{.code = 213, .key = "ribbonOut"},
    StatusText{.code = kLinkLost, .key = ""},
};

// Codes not listed give no text.
constexpr std::array kStatusPortTable{
    StatusText{.code = 0, .key = "ready"},     StatusText{.code = 1, .key = "printing"},
    StatusText{.code = 2, .key = "pause"},     StatusText{.code = 3, .key = "deleting"},
    StatusText{.code = 4, .key = "error"},     StatusText{.code = 5, .key = "printerInit"},
    StatusText{.code = 6, .key = "upgrading"}, StatusText{.code = 7, .key = "sleeping"},
};

// The first matching row wins, so a second row for the same code would never be reached. A listed
// empty key is returned as it is and does not trigger the fallback.
template <class Table>
const char *lookup(const Table &table, int code, const char *fallback) {
  for (const auto &row : table) {
    if (row.code == code) {
      return row.key;
    }
  }
  return fallback;
}

}  // namespace

// Code 50 has no row and gives "error", while kNoStatus and kLinkLost need their rows to give an
// empty text instead.
QString exportStatusKey(int code) {
  return QString::fromLatin1(lookup(kUsbTable, code, "error"));
}

QString exportStatusExKey(int code) {
  return QString::fromLatin1(lookup(kStatusPortTable, code, ""));
}

}  // namespace printer_status
