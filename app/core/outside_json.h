#pragma once

#include "core/json_fwd.h"

#include <string>
#include <string_view>

// Reading JSON that comes from outside the program: files the user opens, printer
// replies and reports, answers of servers. Its values are later copied, compared,
// logged and written by recursive code, so a text nested deeper than any real
// document is refused before it is parsed; the stack can then never run out.
namespace core {

// The deepest nesting of objects and arrays accepted from outside. Real documents
// and replies nest a dozen levels at most.
inline constexpr int kMaxOutsideJsonDepth = 512;

// Whether the text nests objects and arrays deeper than limit (brackets inside
// strings do not count). Linear, and stops as soon as the limit is passed.
bool jsonNestsDeeperThan(std::string_view text, int limit = kMaxOutsideJsonDepth);

// How numbers are read: as the library reads them, or with an integer too long for
// 64 bits kept as the text of its digits (read as a floating-point number it would
// lose them), for answers whose numbers stand for texts such as keys or tokens.
enum class OutsideNumbers { asNumbers, longIntegersAsText };

// The JSON value of text, or a discarded value (is_discarded()) when the text is
// not JSON or nests deeper than kMaxOutsideJsonDepth; *error then says which. Linear
// in the text also for objects of very many keys (which the library's own parse of
// ordered objects is not); keys keep the library's order and repeated-key rule.
nlohmann::ordered_json parseOutsideJson(std::string_view text, std::string *error = nullptr,
                                        OutsideNumbers numbers = OutsideNumbers::asNumbers);

}  // namespace core
