#pragma once

// The project's JSON value, declared only. Every body, reply, document and stored file
// is an `nlohmann::ordered_json` (keys keep their order; 104.0 stays a real). Headers
// include this; a source file that builds, reads or copies values includes
// <nlohmann/json.hpp> itself, so the full library is compiled only where it is used.
#include <nlohmann/json_fwd.hpp>
