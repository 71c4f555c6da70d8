#pragma once

// The built shared library, for the tests that read or load it by path. Defined out
// of line so that the build folder's path is compiled into one file only and the test
// batches stay the same in the compiler cache whatever folder the checkout is in.
namespace qvm_test {

const char *libraryPath();

}  // namespace qvm_test
