#pragma once

#include <QString>

// The built tool and the expected outputs; compiled into one file only, so the other
// test sources stay the same in the compiler cache whatever folder the checkout is in.
namespace mobile_tool_test {
QString toolBinary();
QString goldenDir();
}  // namespace mobile_tool_test
