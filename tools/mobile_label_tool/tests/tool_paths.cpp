/*
 * Turns the two paths defined at compile time into strings for the tests.
 */
#include "tool_paths.h"

namespace mobile_tool_test {
QString toolBinary() {
  return QStringLiteral(MOBILE_LABEL_TOOL_BINARY);
}
QString goldenDir() {
  return QStringLiteral(MOBILE_LABEL_TOOL_GOLDEN);
}
}  // namespace mobile_tool_test
