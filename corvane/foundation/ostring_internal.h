#pragma once
// Helpers shared by the OString sources (not part of the library's interface).

#include <cstddef>
#include <cstdint>

namespace ostring_internal {

// Code page 1208 or a multi-byte page (0 resolved to the system's ANSI page): texts of
// such a page are handled in wide form.
bool IsWideCodePage(std::int32_t codePage);
const char *EmptyNarrow();
const char16_t *EmptyWide();
std::size_t WideLen(const char16_t *text);

}  // namespace ostring_internal
