#include "core/outside_json.h"

#include <nlohmann/json.hpp>

namespace core {

bool jsonNestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character, whatever it is
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > limit) {
        return true;
      }
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

nlohmann::ordered_json parseOutsideJson(std::string_view text, std::string *error) {
  if (jsonNestsDeeperThan(text)) {
    if (error) {
      *error = "nested deeper than " + std::to_string(kMaxOutsideJsonDepth) + " levels";
    }
    return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
  }
  try {
    return nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::ordered_json::exception &e) {
    if (error) {
      *error = e.what();
    }
    return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
  }
}

}  // namespace core
