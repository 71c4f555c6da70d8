#pragma once

// The ordered JSON type's classes are instantiated once, in json_instantiations.cpp,
// instead of in every file that uses them: the shared precompiled headers include this
// after <nlohmann/json.hpp>, so a file's object holds only its own code and the small
// members the optimiser inlines. Parsing, dumping, copying and destroying values is
// otherwise compiled and optimised again in every unity batch.
//
// Left to implicit instantiation: the mutable iterator (its converting constructor
// from the const iterator does not compile for every member) and the object's vector of
// pairs (its copy assignment is deleted for `const` keys); member templates such as
// `get<T>()` are instantiated where they are used.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef ZANTOR_JSON_INSTANTIATE
#define ZANTOR_JSON_TEMPLATE template
#else
#define ZANTOR_JSON_TEMPLATE extern template
#endif

namespace zantor_json_inputs {
// The two inputs the code parses from: a std::string and a character range (a
// literal, QByteArray::constData(), a begin/end pair of bytes).
using String = nlohmann::detail::iterator_input_adapter<std::string::const_iterator>;
using Chars = nlohmann::detail::iterator_input_adapter<const char *>;
}  // namespace zantor_json_inputs

ZANTOR_JSON_TEMPLATE class nlohmann::basic_json<nlohmann::ordered_map>;
ZANTOR_JSON_TEMPLATE class nlohmann::ordered_map<std::string, nlohmann::ordered_json>;
ZANTOR_JSON_TEMPLATE class std::vector<nlohmann::ordered_json>;
ZANTOR_JSON_TEMPLATE class nlohmann::detail::iter_impl<const nlohmann::ordered_json>;
ZANTOR_JSON_TEMPLATE class nlohmann::detail::json_ref<nlohmann::ordered_json>;
ZANTOR_JSON_TEMPLATE class nlohmann::detail::serializer<nlohmann::ordered_json>;
ZANTOR_JSON_TEMPLATE class nlohmann::detail::lexer<nlohmann::ordered_json, zantor_json_inputs::String>;
ZANTOR_JSON_TEMPLATE class nlohmann::detail::lexer<nlohmann::ordered_json, zantor_json_inputs::Chars>;
ZANTOR_JSON_TEMPLATE class nlohmann::detail::parser<nlohmann::ordered_json, zantor_json_inputs::String>;
ZANTOR_JSON_TEMPLATE class nlohmann::detail::parser<nlohmann::ordered_json, zantor_json_inputs::Chars>;
ZANTOR_JSON_TEMPLATE class nlohmann::detail::json_sax_dom_parser<nlohmann::ordered_json>;
ZANTOR_JSON_TEMPLATE class nlohmann::detail::json_sax_dom_callback_parser<nlohmann::ordered_json>;

#undef ZANTOR_JSON_TEMPLATE
