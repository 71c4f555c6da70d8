#include "core/outside_json.h"

#include <nlohmann/json.hpp>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace core {

namespace {

using nlohmann::ordered_json;
using OrderedFields = std::vector<std::pair<const std::string, ordered_json>>;

// Builds the value the way ordered_json::parse does, but finds an object's keys
// through an index once it has more than a few: the library's own parse looks each
// key up by walking all keys before it, so an object of n keys took n * n / 2
// comparisons (a 5 MB settings file of flat keys, minutes). A repeated key keeps its
// first place and takes its last value, as with the library's parse.
class OrderedJsonBuilder final : public nlohmann::json_sax<ordered_json> {
 public:
  explicit OrderedJsonBuilder(OutsideNumbers numbers) : _numbers(numbers) {}

  ordered_json root;
  std::string error;

  bool null() override { return put(nullptr); }
  bool boolean(bool value) override { return put(value); }
  bool number_integer(number_integer_t value) override { return put(value); }
  bool number_unsigned(number_unsigned_t value) override { return put(value); }
  bool number_float(number_float_t value, const string_t &written) override {
    if (_numbers == OutsideNumbers::longIntegersAsText && isIntegerLiteral(written)) {
      return put(written);
    }
    return put(value);
  }
  bool string(string_t &value) override { return put(std::move(value)); }
  bool binary(binary_t &value) override { return put(ordered_json::binary(std::move(value))); }
  bool start_object(std::size_t) override {
    _open.push_back({place(ordered_json::object()), {}});
    return true;
  }
  bool key(string_t &name) override {
    Open &object = _open.back();
    auto &fields = static_cast<OrderedFields &>(object.value->get_ref<ordered_json::object_t &>());
    std::size_t at = fields.size();
    if (!object.index.empty()) {
      if (const auto found = object.index.find(name); found != object.index.end()) {
        at = found->second;
      }
    } else {
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].first == name) {
          at = i;
          break;
        }
      }
    }
    if (at == fields.size()) {
      if (!object.index.empty()) {
        object.index.emplace(name, at);
      }
      fields.emplace_back(std::move(name), nullptr);
      if (object.index.empty() && fields.size() > kScanKeys) {
        object.index.reserve(fields.size() * 2);
        for (std::size_t i = 0; i < fields.size(); ++i) {
          object.index.emplace(fields[i].first, i);
        }
      }
    }
    _pending = &fields[at].second;
    return true;
  }
  bool end_object() override {
    _open.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    _open.push_back({place(ordered_json::array()), {}});
    return true;
  }
  bool end_array() override {
    _open.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e) override {
    error = e.what();
    return false;
  }

 private:
  // Objects of up to this many keys are searched key by key.
  static constexpr std::size_t kScanKeys = 16;

  struct Open {
    ordered_json *value;
    std::unordered_map<std::string, std::size_t> index;  // empty while the object is small
  };

  // Where a new value goes: the root, the end of the open array, or the value of the
  // open object's last key. The pointer stays good while the value is filled: its
  // container grows only after it is closed.
  ordered_json *place(ordered_json value) {
    if (_open.empty()) {
      root = std::move(value);
      return &root;
    }
    ordered_json &container = *_open.back().value;
    if (container.is_array()) {
      auto &items = container.get_ref<ordered_json::array_t &>();
      items.push_back(std::move(value));
      return &items.back();
    }
    *_pending = std::move(value);
    return _pending;
  }
  bool put(ordered_json value) {
    place(std::move(value));
    return true;
  }

  // An integer written without fraction or exponent: a float only because it does not
  // fit 64 bits.
  static bool isIntegerLiteral(const std::string &written) {
    const std::size_t from = !written.empty() && written[0] == '-' ? 1 : 0;
    return written.size() > from && written.find_first_not_of("0123456789", from) == std::string::npos;
  }

  OutsideNumbers _numbers;
  std::vector<Open> _open;
  ordered_json *_pending = nullptr;
};

}  // namespace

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

nlohmann::ordered_json parseOutsideJson(std::string_view text, std::string *error, OutsideNumbers numbers) {
  if (jsonNestsDeeperThan(text)) {
    if (error) {
      *error = "nested deeper than " + std::to_string(kMaxOutsideJsonDepth) + " levels";
    }
    return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
  }
  OrderedJsonBuilder builder(numbers);
  if (!nlohmann::ordered_json::sax_parse(text, &builder)) {
    if (error) {
      *error = builder.error;
    }
    return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
  }
  return std::move(builder.root);
}

}  // namespace core
