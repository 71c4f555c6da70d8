#pragma once

#include "zint/zint_bindings_generated.h"

#include <QString>

#include <stdexcept>

// Opening the zint library and the process-wide function table. The library is
// opened by name at the first bound call, never linked, so a machine without it
// still starts; every barcode call goes through the functions below.
namespace zint {

// The library could not be opened, lacks a function, or is a release whose record
// layouts this binding does not follow. The text is the loader's (or the release
// check's); nothing is cached, so the next call tries again.
class LibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The soname of the 2.11 series, found by the system's library search.
inline constexpr const char *DefaultLibraryName = "libzint.so.2.11";

// The library to open: the setting "zintLibrary" (environment ZANTOR_ZINT_LIBRARY),
// else DefaultLibraryName.
QString libraryName();

// The table of the configured library, opened at the first call for that name. The
// release is checked when the library is opened. Throws LibraryError.
ZintBindings &bindings();

// The functions in use and the release they belong to: a test override's members
// first, the configured library's for the rest. Opens the library when needed (one
// configuration lookup), so a caller fetches them once per symbol.
struct LibraryCalls {
  ZintFunctions functions;
  int version = 0;
};
LibraryCalls libraryCalls();
// ZBarcode_Version() of the library in use, e.g. 21101 for 2.11.1.
int libraryVersion();

// 21101 -> "2.11.1" (a development build's extra digit is dropped).
QString versionText(int version);
// Whether the release's record layouts are the ones of zint_bindings_generated.h.
bool isSupportedVersion(int version);

// Test seam: while it lives, the bound calls go to the given functions instead of the
// library. Null members fall back to an enclosing override's, else the library's.
class ScopedFunctionOverride {
 public:
  explicit ScopedFunctionOverride(ZintFunctions functions);
  ~ScopedFunctionOverride();
  ScopedFunctionOverride(const ScopedFunctionOverride &) = delete;
  ScopedFunctionOverride &operator=(const ScopedFunctionOverride &) = delete;

 private:
  ZintFunctions _functions;
  const ZintFunctions *_previous;
};

}  // namespace zint
