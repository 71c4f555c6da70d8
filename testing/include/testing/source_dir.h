#pragma once

#include <QString>

namespace testing_support {

// The repository's root, for tests that read fixtures from the source tree. The
// environment (ZANTOR_SOURCE_DIR) wins so a moved checkout can still be pointed at;
// the configure-time root is the default. Defined out of line so that the checkout's
// path is compiled into one file only and every other test file stays the same in
// the compiler cache whatever folder the checkout is in.
QString sourceDir();

}  // namespace testing_support
