#pragma once

#include "core/json_redact.h"
#include "core/outside_json.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

// Outside JSON as every reader takes it: parsed under the nesting limit, then copied,
// masked and written as the logs do.
namespace decoder_fuzz {

inline void outsideJson(const QByteArray &input) {
  const nlohmann::ordered_json value =
      core::parseOutsideJson(std::string_view(input.constData(), size_t(input.size())));
  if (!value.is_discarded()) {
    static_cast<void>(core::redactedJsonText(value));
    static_cast<void>(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
  static_cast<void>(core::redactSensitiveJsonInText(QString::fromUtf8(input)));
}

inline std::vector<QByteArray> outsideJsonSeeds() {
  return {R"({"cmd":"heartBeat","retCode":200,"data":{"userPassword":"x","list":[1,2.5,true,null]}})",
          R"([{"a":"\u00e9\n"},{"b":[[[]]]}])", QByteArray(600, '[') + QByteArray(600, ']'), "1e300", "\"\\"};
}

}  // namespace decoder_fuzz
