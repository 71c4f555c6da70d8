// The command lines of the 64-bit port helper.
#include <gtest/gtest.h>

#include <cstdint>

#include "analysis/port_helper.h"
#include "platform/win_strings.h"

namespace {

std::string PortHelperText(const OString &text) {
  return win::Utf16ToUtf8(text.GetWide());
}

TEST(PortHelperTest, CommandLinesCarryWindowHandlesAsEightHexDigitsAndQuotedNames) {
  void *window = reinterpret_cast<void *>(static_cast<std::uintptr_t>(0x2A0b3c));
  struct Case {
    OString line;
    const char *expected;
  };
  const Case cases[] = {
      {PortHelperRemoveUsbPortCommand(OString("USB001")), "Wendlor64.exe -r USB001"},
      {PortHelperRemovePhantomsCommand(), "Wendlor64.exe -p"},
      {PortHelperUpdateDriverCommand(window, OString("USBPRINT\\ZantorZT410A1"),
                                     OString("C:\\Drivers\\z t.inf")),
       "Wendlor64.exe -u 002A0B3C \"USBPRINT\\ZantorZT410A1\" \"C:\\Drivers\\z t.inf\""},
      {PortHelperConfigurePortCommand(window, OString("IP_10.0.0.5")),
       "Wendlor64.exe -c 002A0B3C \"IP_10.0.0.5\""},
      {PortHelperAddPortCommand(nullptr, OString("Standard TCP/IP Port")),
       "Wendlor64.exe -a 00000000 \"Standard TCP/IP Port\""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.expected, PortHelperText(c.line));
  }
}

}  // namespace
