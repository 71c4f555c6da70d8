#pragma once

#include "zint/zint.h"
#include "zint/zint_request.h"

#include <zint.h>

#include <QByteArray>

#include <atomic>

// The library's own functions, linked directly, for the tests' overrides and the bare
// comparison runs.
namespace zint_test {

inline zint::native::zint_symbol *toNative(::zint_symbol *symbol) {
  return reinterpret_cast<zint::native::zint_symbol *>(symbol);
}
inline ::zint_symbol *toLibrary(zint::native::zint_symbol *symbol) {
  return reinterpret_cast<::zint_symbol *>(symbol);
}

// Counts the symbols made and freed while it lives; the calls go to the library.
class CountingZint {
 public:
  CountingZint();
  static std::atomic<int> created;
  static std::atomic<int> deleted;

 private:
  zint::ScopedFunctionOverride _override;
};

// Points the configured library at another file while it lives.
class ScopedZintLibraryName {
 public:
  explicit ScopedZintLibraryName(const QByteArray &name);
  ~ScopedZintLibraryName();

 private:
  QByteArray _previous;
  bool _hadPrevious;
};

}  // namespace zint_test
