#pragma once

#include <QString>

// The program and the persona files, for the tests that start or read them. Defined
// out of line so that the checkout's and the build folder's paths are compiled into
// one file only and the test batches stay the same in the compiler cache whatever
// folder the checkout is in.
namespace sim_test {

QString printerSimBinary();
QString personasDir();

}  // namespace sim_test
