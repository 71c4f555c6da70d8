/*
 * Implements two scoped test helpers: one sends symbol creation and deletion through counters to
 * the linked library, the other changes the environment variable that names the library and later
 * restores it. Both act on state shared by the whole process.
 */
#include "support/zint_test_support.h"

namespace zint_test {

std::atomic<int> CountingZint::created{0};
std::atomic<int> CountingZint::deleted{0};

CountingZint::CountingZint()
    : _override({
          .create =
              [] {
                ++created;
                return toNative(ZBarcode_Create());
              },
          .encodeAndBufferVector = nullptr,
          .deleteSymbol =
              [](zint::native::zint_symbol *symbol) {
                ++deleted;
                ZBarcode_Delete(toLibrary(symbol));
              },
          .version = nullptr,
      }) {
  // The counters are static, so they are cleared here for each new object.
  created = 0;
  deleted = 0;
}

ScopedZintLibraryName::ScopedZintLibraryName(const QByteArray &name)
    : _previous(qgetenv("ZANTOR_ZINT_LIBRARY")),
      _hadPrevious(qEnvironmentVariableIsSet("ZANTOR_ZINT_LIBRARY")) {
  qputenv("ZANTOR_ZINT_LIBRARY", name);
}

ScopedZintLibraryName::~ScopedZintLibraryName() {
  // An empty previous value may mean unset or set to nothing; the flag tells them apart.
  if (_hadPrevious) {
    qputenv("ZANTOR_ZINT_LIBRARY", _previous);
  } else {
    qunsetenv("ZANTOR_ZINT_LIBRARY");
  }
}

}  // namespace zint_test
