#pragma once

// Files the build makes for the tests. Defined out of line so that the build folder's
// path is compiled into one file only and the test batches stay the same in the
// compiler cache whatever folder the checkout is in.
namespace zint_test {

// A library that answers as another zint release.
const char *fakeReleaseLibrary();

}  // namespace zint_test
