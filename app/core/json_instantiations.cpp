// The one instantiation of the ordered JSON type's classes that every target using the
// shared precompiled headers links (see json_instantiations.h). Compiled without those
// headers, so the declarations below are the definitions.
#define ZANTOR_JSON_INSTANTIATE
#include "core/json_instantiations.h"
