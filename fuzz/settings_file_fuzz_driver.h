#pragma once

// First: the readers' headers take the JSON type by value.
#include <nlohmann/json.hpp>

#include "link/aes.h"
#include "settings/settings_file.h"

#include <QByteArray>

#include <vector>

// A settings file (.zntu) as the import reads it: the bytes as they stand, and the
// same bytes sealed with the channel key, so that mutations reach the JSON inside.
namespace decoder_fuzz {

inline void settingsFile(const QByteArray &input) {
  static_cast<void>(settings_file::decode(input));
  static_cast<void>(settings_file::decode(aes::encryptAesChunk(input)));
}

inline std::vector<QByteArray> settingsFileSeeds() {
  return {
      R"({"allProperty":{"printMode":1,"darkness":15,"speed":[4,"ips"]},"allInfo":{"errId":0,"SN":"A1"},"printerSeries":{"name":"ZT"}})",
      R"({"allProperty":{},"allInfo":{},"printerSeries":{}})",
      QByteArray(2048, '{'),
  };
}

}  // namespace decoder_fuzz
