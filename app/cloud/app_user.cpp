/*
 * Fills AppUser by position: all seven fields are strings, so a swapped pair would still compile.
 */
#include "cloud/app_user.h"

#include "cloud/cloud_json_text.h"

#include <nlohmann/json.hpp>

AppUser AppUser::fromJson(const nlohmann::ordered_json &json) {
  if (!json.is_object()) {
    return {};
  }
  using cloud::jsonText;
  return {jsonText(json, "name"),        jsonText(json, "email"),  jsonText(json, "phone_number"),
          jsonText(json, "id"),          jsonText(json, "region"), jsonText(json, "address"),
          jsonText(json, "organization")};
}
